// tests/tools/ddeserver.cpp
// A scripted data-entry server for the tests of the simulator's link. It listens where the link
// connects, returns as soon as it listens, then serves one connection in the background: it
// answers subscriptions, requests and pokes, logs every message it receives, and does what its
// script says before the Nth message of a kind is answered.
//
//   ddeserver SCRIPT LOG
// Script lines:
//   set ITEM TEXT        the item's text, sent with its terminating zero byte (TEXT may be empty)
//   bare ITEM TEXT       the item's text, sent without a zero byte
//   fill ITEM N          the item's text: N letters "x" and a zero byte
//   clear ITEM           the item has no data
//   nack ITEM            refuse subscriptions to the item
//   on KIND N ACTION     before answering the Nth ADVISE, REQUEST or POKE: ACTION is one of the
//                        lines above, or notify ITEM, drop (end the connection unanswered),
//                        garbage (a line that is no message), long (a line that is too long)
//                        or delay MS (answer that much later)
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <fcntl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int WaitForClientMs = 10000;  // a server nobody connects to goes away

struct Rule {
  std::string kind;
  int n = 0;
  std::string action;  // a script line
};

struct Server {
  std::map<std::string, std::string> items;  // the bytes a request answers with
  std::map<std::string, bool> refused;
  std::vector<Rule> rules;
  std::map<std::string, int> seen;
  int client = -1;
  int log = -1;
  bool dropped = false;
};

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void run_line(Server& s, const std::string& line) {
  std::istringstream in(line);
  std::string word, item;
  in >> word >> item;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  if (word == "set") s.items[item] = rest + '\0';
  else if (word == "bare") s.items[item] = rest;
  else if (word == "fill") s.items[item] = std::string(std::stoul(rest), 'x') + '\0';
  else if (word == "clear") s.items.erase(item);
  else if (word == "nack") s.refused[item] = true;
  else if (word == "notify") send_all(s.client, "CHANGED " + item + "\n");
  else if (word == "drop") s.dropped = true;
  else if (word == "delay") usleep(static_cast<useconds_t>(std::stoul(item)) * 1000);
  else if (word == "garbage") send_all(s.client, "HELLO\n");
  else if (word == "long") send_all(s.client, "DATA " + std::string(200, 'X') + "\n");
  else if (word == "on") {
    Rule r;
    r.kind = item;
    std::istringstream rule(rest);
    rule >> r.n;
    std::getline(rule, r.action);
    if (!r.action.empty() && r.action[0] == ' ') r.action.erase(0, 1);
    s.rules.push_back(r);
  }
}

void answer(Server& s, const std::string& kind, const std::string& item, const std::string& data) {
  std::string log = kind;
  log.append(" ").append(item);
  if (kind == "POKE") log.append(" ").append(std::to_string(data.size())).append("\n").append(data);
  log += '\n';
  if (write(s.log, log.data(), log.size()) < 0) return;
  int n = ++s.seen[kind];
  for (const Rule& r : s.rules)
    if (r.kind == kind && r.n == n) run_line(s, r.action);
  if (s.dropped) return;
  if (kind == "ADVISE") {
    send_all(s.client, (s.refused[item] ? "NACK " : "ACK ") + item + "\n");
  } else if (kind == "REQUEST") {
    auto it = s.items.find(item);
    if (it == s.items.end())
      send_all(s.client, "NODATA " + item + "\n");
    else
      send_all(s.client, "DATA " + item + " " + std::to_string(it->second.size()) + "\n" + it->second);
  } else {
    send_all(s.client, "ACK " + item + "\n");
  }
}

void serve(Server& s) {
  std::string in;
  char buffer[1024];
  while (!s.dropped) {
    std::size_t end = in.find('\n');
    if (end == std::string::npos) {
      ssize_t n = recv(s.client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      in.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    std::istringstream line(in.substr(0, end));
    std::string kind, item;
    std::size_t count = 0;
    line >> kind >> item;
    if (!(line >> count)) count = 0;
    while (in.size() < end + 1 + count) {
      ssize_t n = recv(s.client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      in.append(buffer, static_cast<std::size_t>(n));
    }
    std::string data = in.substr(end + 1, count);
    in.erase(0, end + 1 + count);
    answer(s, kind, item, data);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ddeserver SCRIPT LOG\n");
    return 2;
  }
  Server s;
  std::ifstream script(argv[1]);
  for (std::string line; std::getline(script, line);)
    if (!line.empty() && line[0] != '#') run_line(s, line);
  s.log = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (s.log < 0) {
    std::perror(argv[2]);
    return 2;
  }
  std::string name = "qur-dde/DataEntry/SampledData/" + std::to_string(getuid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 1) != 0) {
    std::perror("ddeserver");
    return 2;
  }
  std::fflush(nullptr);
  if (fork() != 0) return 0;  // listening: the caller may connect now
  int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);  // never hold the caller's output open
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, WaitForClientMs) <= 0) return 0;
  s.client = accept(listener, nullptr, nullptr);
  close(listener);
  if (s.client < 0) return 0;
  serve(s);
  close(s.client);
  return 0;
}
