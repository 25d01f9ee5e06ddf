// windows/ddesock.cpp
#include "windows/ddesock.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "foundation/util.h"

namespace qur {
namespace {

// Between ddesock_Open and a successful ddesock_Connect the descriptor is open while connected is
// false; connected is never true without a descriptor. The input may hold part of a message or
// several at once.
struct State {
  int fd = -1;
  bool connected = false;
  std::string in;  // bytes received and not yet taken as a message
};
State g;

bool valid_word(std::string_view w, bool capitals_only) {
  if (w.empty()) return false;
  for (char c : w) {
    // Bytes from 128 up fail whether char is signed or not: they are either negative or above 126.
    bool ok = capitals_only ? (c >= 'A' && c <= 'Z') : (c > ' ' && c < 127);
    if (!ok) return false;
  }
  return true;
}

// Splits a protocol line into its words; false when it is no message.
bool parse_line(std::string_view line, DdeMessage& m, std::size_t& count) {
  // There is one slot more than a message may have words. A fourth word is stored and refused by
  // the count below; a fifth is refused before it could be written past the array.
  std::string_view w[4];
  int n = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    if (j == i || n == 4) return false;  // doubled blank or too many words
    w[n++] = line.substr(i, j - i);
    i = j + 1;
    if (j < line.size() && i == line.size()) return false;  // trailing blank
  }
  if (n < 2 || n > 3 || !valid_word(w[0], true) || !valid_word(w[1], false)) return false;
  m.kind = std::string(w[0]);
  m.item = std::string(w[1]);
  m.data.clear();
  m.has_data = n == 3;
  count = 0;
  if (m.has_data) {
    // Four digits keep the count at 9999 or less, so the sum cannot overflow before it is compared
    // with DdeMaxBlock. Leading zeros are accepted.
    if (w[2].size() > 4) return false;
    for (char c : w[2]) {
      if (c < '0' || c > '9') return false;
      count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    if (count > static_cast<std::size_t>(DdeMaxBlock)) return false;
  }
  return true;
}

// One whole message from the front of the input, when it is all there.
enum class Take { Whole, More, Garbage };
Take take_message(DdeMessage& m) {
  std::size_t end = g.in.find('\n');
  // Without a line end the input may still grow into a line, but only up to DdeMaxLine bytes; this
  // keeps a server that sends no line end from filling the memory.
  if (end == std::string::npos) return g.in.size() > static_cast<std::size_t>(DdeMaxLine) ? Take::Garbage : Take::More;
  if (end > static_cast<std::size_t>(DdeMaxLine)) return Take::Garbage;
  std::size_t count = 0;
  if (!parse_line(std::string_view(g.in).substr(0, end), m, count)) return Take::Garbage;
  // Nothing is removed until the whole block is there, so the line is parsed again at the next
  // call. For "DATA DataItem1 5" the line end is at 16 and 16 + 1 + 5 = 22 bytes are needed; with
  // 19 received the answer is More.
  if (g.in.size() < end + 1 + count) return Take::More;
  m.data = g.in.substr(end + 1, count);
  g.in.erase(0, end + 1 + count);
  return Take::Whole;
}

}  // namespace

void ddesock_Init() {
  // The close comes first, since the reset would otherwise lose an open descriptor.
  ddesock_Close();
  g = State{};
}

std::string ddesock_Endpoint(std::string_view service, std::string_view topic) {
  return "qur-dde/" + std::string(service) + "/" + std::string(topic) + "/" +
         IntToStr(static_cast<std::int64_t>(getuid()));
}

bool ddesock_Open() {
  ddesock_Close();
  g.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return g.fd >= 0;
}

bool ddesock_Connect(const std::string& endpoint) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract namespace: the leading zero byte keeps the name off the file system, so no stale file stays.
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + endpoint.size());
  // The name and its leading zero byte must fit in sun_path before the copy. The length given to
  // connect ends with the name, because further zero bytes would count as part of an abstract
  // name.
  bool up = g.fd >= 0 && endpoint.size() + 1 <= sizeof(address.sun_path);
  if (up) {
    std::memcpy(address.sun_path + 1, endpoint.data(), endpoint.size());
    up = connect(g.fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  }
  // Any user may bind an abstract name: talk only to a server of our own user.
  ucred peer{};
  socklen_t peer_size = sizeof peer;
  up = up && getsockopt(g.fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) == 0 && peer.uid == getuid();
  if (!up) ddesock_Close();
  g.connected = up;
  return up;
}

bool ddesock_Send(std::string_view kind, std::string_view item, const std::string* data) {
  if (!g.connected) return false;
  std::string out(kind);
  out.append(" ").append(item);
  // An empty block is still announced, with count 0; only a null pointer leaves the count out.
  if (data != nullptr) out.append(" ").append(IntToStr(static_cast<std::int64_t>(data->size())));
  out += '\n';
  if (data != nullptr) out += *data;
  std::size_t sent = 0;
  while (sent < out.size()) {
    // The socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error result instead of a SIGPIPE that would end the program.
    ssize_t n = send(g.fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

DdeRead ddesock_Read(DdeMessage& message, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // The end time is fixed once, so interrupted calls and messages arriving in pieces do not start
  // the wait anew.
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!g.connected) return DdeRead::Closed;
    // Input already received is tried before the socket, so messages that came in one recv are
    // returned one per call without waiting.
    switch (take_message(message)) {
      case Take::Whole: return DdeRead::Message;
      case Take::Garbage: ddesock_Close(); return DdeRead::Garbage;
      case Take::More: break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{g.fd, POLLIN, 0};
    // With no time left poll still looks once, so a timeout of 0 picks up what has already
    // arrived.
    int ready = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return DdeRead::Timeout;
    char buffer[1024];
    ssize_t n = recv(g.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Closing also drops an unfinished message left in the input.
      ddesock_Close();
      return DdeRead::Closed;
    }
    g.in.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ddesock_Connected() { return g.connected; }

int ddesock_WaitHandle() { return g.connected ? g.fd : -1; }

// May be called at any time, also twice: the descriptor is set to -1 after the close, so a number
// the system has since reused is not closed.
void ddesock_Close() {
  if (g.fd >= 0) close(g.fd);
  g.fd = -1;
  g.connected = false;
  g.in.clear();
}

}  // namespace qur
