// windows/ddelink.cpp
#include "windows/ddelink.h"

#include <chrono>

#include "foundation/console.h"
#include "windows/ddesock.h"

namespace qur {
namespace {

const char* const ServiceName = "DataEntry";
const char* const TopicName = "SampledData";
const char* const ItemNames[3] = {"DataItem1", "DataItem2", "DataItem3"};
constexpr int MaxStringHandle = 255;  // longest name a string handle holds

enum Handle { ServiceHandle, TopicHandle, Item1Handle, HandleCount = Item1Handle + 3 };

struct State {
  bool initialized = false;                // the instance of the link
  std::string strings[HandleCount];        // a string handle is its slot while the name is not empty
  DdeConv conv = 0;                        // kept after a disconnect; transactions then fail
  std::string pending;
  int notices = 0;                         // "item changed" notices not yet handled
  bool disconnected = false;               // the end of the connection, not yet reported
  int late = 0;                            // answers still owed to transactions that timed out
};
State g;

// The connection has ended or cannot be trusted: it is closed, and the end reported at the next poll.
void give_up() {
  ddesock_Close();
  g.disconnected = true;
}

bool valid_item(const std::string& item) {
  for (const char* name : ItemNames)
    if (item == name) return true;
  return false;
}

// A message that no transaction awaits: a notice is kept, the answer of a timed-out transaction is
// dropped, anything else means the server is out of step and the connection is given up.
void take_unsolicited(const DdeMessage& m) {
  if (m.kind == "CHANGED" && !m.has_data && valid_item(m.item)) {
    ++g.notices;
  } else if (m.kind != "CHANGED" && g.late > 0) {
    --g.late;
  } else {
    give_up();
  }
}

// One transaction: sends it and waits for its answer, keeping the notices that come before it.
// False when there is no answer of a kind the transaction allows.
bool transact(std::string_view kind, const char* item, const std::string* data, int timeout_ms,
              const char* yes, const char* no, DdeMessage& reply) {
  if (g.conv == 0 || !ddesock_Connected()) return false;
  if (!ddesock_Send(kind, item, data)) {
    give_up();
    return false;
  }
  // Notices that come first do not stretch the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    DdeRead r = ddesock_Read(reply, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (r == DdeRead::Timeout) {
      ++g.late;
      return false;
    }
    if (r != DdeRead::Message) {
      give_up();
      return false;
    }
    if (reply.kind == "CHANGED" || g.late > 0) {
      take_unsolicited(reply);
      if (!ddesock_Connected()) return false;
      continue;
    }
    bool is_yes = reply.kind == yes && reply.has_data == (kind == "REQUEST");
    bool is_no = reply.kind == no && !reply.has_data;
    if (reply.item != item || (!is_yes && !is_no)) {
      give_up();
      return false;
    }
    return is_yes;
  }
}

}  // namespace

void ddelink_Init() {
  ddesock_Close();
  g = State{};
}

std::string dde_text_of(std::string_view data) {
  std::string text;
  for (char c : data) {
    // Control characters would reach the terminal as commands of its own; the text ends there.
    if (static_cast<unsigned char>(c) < 32 || c == 127 || text.size() == static_cast<std::size_t>(DdeMaxText)) break;
    text += c;
  }
  return text;
}

bool dde_start() {
  ddelink_Init();
  g.initialized = ddesock_Open();
  if (!g.initialized) {
    ConsoleLine("Can't initialize");
  } else {
    g.strings[ServiceHandle] = ServiceName;
    g.strings[TopicHandle] = TopicName;
    for (int i = 0; i < 3; ++i) g.strings[Item1Handle + i] = ItemNames[i];
    bool all = true;
    for (const std::string& s : g.strings) all = all && !s.empty() && s.size() <= MaxStringHandle;
    if (!all) {
      ConsoleLine("Can't create DDE strings!");
    } else if (ddesock_Connect(ddesock_Endpoint(g.strings[ServiceHandle], g.strings[TopicHandle]))) {
      g.conv = 1;
    } else {
      ConsoleLine("Can't start DDE conversation!");
    }
  }
  bool ok = dde_advise();
  g.pending.clear();  // values present at start-up are not commands
  return ok;
}

bool dde_advise() {
  bool ok = true;
  DdeMessage reply;
  for (const char* item : ItemNames) {
    if (!transact("ADVISE", item, nullptr, DdeAdviseTimeoutMs, "ACK", "NACK", reply)) {
      ConsoleLine("Cannot perform Advise Transaction");
      ok = false;
    }
  }
  dde_request_items(g.conv);
  return ok;
}

void dde_request_items(DdeConv conv) {
  if (conv == 0) return;
  DdeMessage reply;
  for (const char* item : ItemNames)
    if (transact("REQUEST", item, nullptr, DdeRequestTimeoutMs, "DATA", "NODATA", reply))
      g.pending = dde_text_of(reply.data);  // the last item that answers wins, even when empty
}

std::uint32_t dde_callback(DdeXtyp type, DdeConv conv) {
  switch (type) {
    case XTYP_ADVDATA:
    case XTYP_REQUEST:
      dde_request_items(conv);
      return DDE_FACK;
    case XTYP_DISCONNECT:
      ConsoleLine("Disconnected");
      ConsoleFlush();
      return 0;
    default:
      return 0;
  }
}

void dde_poke(std::string_view text) {
  std::string data(text);
  data += '\0';  // the server takes the text with its terminating zero byte
  DdeMessage reply;
  transact("POKE", ItemNames[0], &data, DdePokeTimeoutMs, "ACK", "NACK", reply);
  dde_request_items(g.conv);
}

std::string dde_take_text() {
  std::string text;
  text.swap(g.pending);
  return text;
}

DdePolled dde_poll() {
  DdeMessage m;
  while (ddesock_Connected()) {
    DdeRead r = ddesock_Read(m, 0);
    if (r == DdeRead::Timeout) break;
    if (r == DdeRead::Message)
      take_unsolicited(m);
    else
      give_up();
  }
  // Notices that arrive while these callbacks run wait for the next poll.
  for (int n = g.notices; n > 0; --n) {
    --g.notices;
    dde_callback(XTYP_ADVDATA, g.conv);
  }
  DdePolled polled;
  polled.kept = g.notices > 0;
  if (g.disconnected) {
    g.disconnected = false;
    ConsoleWrite("\n");  // the editor's field is on the current row
    dde_callback(XTYP_DISCONNECT, g.conv);
    polled.wrote = true;
  }
  return polled;
}

int dde_wait_handle() { return ddesock_WaitHandle(); }

void dde_stop() {
  for (std::string& s : g.strings) s.clear();
  if (g.initialized) ddesock_Close();
  g.initialized = false;
  g.conv = 0;
}

}  // namespace qur
