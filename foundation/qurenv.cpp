// foundation/qurenv.cpp
#include "foundation/qurenv.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "foundation/flavour.h"
#include "foundation/halt.h"
#include "foundation/host.h"

namespace qur {
namespace {

// Reading the system's free-memory figure costs system calls, and the memory guards ask before
// every new record: a figure younger than this is given again.
constexpr std::chrono::milliseconds kFreeHeapRefresh{10};
// The figure is asked for at every allocation, where even reading the clock shows in a profile:
// the clock is read at every so many calls only.
constexpr std::int32_t kFreeHeapClockCalls = 64;

struct State {
  int open_mode = ReadOnlyFileMode;
  int saved_mode = ReadOnlyFileMode;
  std::int64_t free_heap = 0;
  std::chrono::steady_clock::time_point free_heap_time{};
  bool free_heap_known = false;
  std::int32_t free_heap_calls = 0;  // since the clock was last read
};
State g;

// value + 100 with its leading "1" replaced by the separator: "-06", ":05".
std::string TwoDigits(char separator, int value) {
  std::string text = std::to_string(value + 100);
  text[0] = separator;
  return text;
}

}  // namespace

void qurenv_Init() { g = State{}; }

void qurenv_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("qurenv", message.Text());
}

int FileOpenMode() { return g.open_mode; }

void SaveFileMode() {
  g.saved_mode = g.open_mode;
  g.open_mode = ReadOnlyFileMode;
}

void RestoreFileMode() { g.open_mode = g.saved_mode; }

InputFile OpenInputFile(const std::string& name) {
  InputFile file(std::fopen(name.c_str(), "rb"));
  if (!file) return file;
  // A directory opens but cannot be read: treat it as a file that does not open.
  int c = std::fgetc(file.get());
  if (std::ferror(file.get())) return InputFile();
  if (c != EOF) std::ungetc(c, file.get());
  return file;
}

void StrToLongCode(std::string_view text, std::int32_t& value, std::int16_t& code, bool halt_when_too_large) {
  value = 0;
  if (text.empty() || text[0] < '0' || text[0] > '9') {
    code = -1;
    return;
  }
  code = 0;
  std::int64_t v = 0;
  bool too_large = false;
  for (char c : text) {
    if (c < '0' || c > '9') return;  // not a number: 0
    if (!too_large) {
      v = v * 10 + (c - '0');
      too_large = v > std::numeric_limits<std::int32_t>::max();
    }
  }
  qurenv_Check(too_large && halt_when_too_large, [&] { return "number too large: " + std::string(text); });
  value = too_large ? 0 : static_cast<std::int32_t>(v);
}

std::string FileDateText(std::FILE* file) {
  // The Windows forms write no file date, so a HISTORY value made with it begins with a blank.
  if constexpr (WindowsFlavour) return "";
  HostDateTime t;
  if (!HostFileTime(file, &t)) return "";
  std::string text = std::to_string(t.year);
  text += TwoDigits('-', t.month);
  text += TwoDigits('-', t.day);
  std::string hour = std::to_string(t.hour);
  text.append(3 - hour.size(), ' ');
  text += hour;
  text += TwoDigits(':', t.minute);
  text += TwoDigits(':', t.second);
  return text;
}

std::int32_t MsSinceMidnight() {
  HostTimeOfDay t = HostLocalTime();
  return (((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths) * 10;
}

std::int32_t TimeMs() { return MsSinceMidnight(); }

std::int64_t FreeHeapBytes() {
  if (g.free_heap_known && ++g.free_heap_calls < kFreeHeapClockCalls) return g.free_heap;
  g.free_heap_calls = 0;
  auto now = std::chrono::steady_clock::now();
  if (!g.free_heap_known || now - g.free_heap_time >= kFreeHeapRefresh) {
    g.free_heap = FreeBytesOf(HostMemoryFigures());
    g.free_heap_time = now;
    g.free_heap_known = true;
  }
  return g.free_heap;
}

std::int64_t FreeBytesOf(const HostMemory& m) {
  std::int64_t bytes = std::numeric_limits<std::int64_t>::max();
  auto bound = [&bytes](std::int64_t limit, std::int64_t used, std::int64_t reserve) {
    if (limit >= 0 && used >= 0) bytes = std::min(bytes, std::max<std::int64_t>(0, limit - used - reserve));
  };
  if (m.machine_available >= 0) bound(m.machine_available, 0, std::max<std::int64_t>(m.machine_total, 0) / MemoryReserveShare);
  bound(m.group_limit, m.group_used, m.group_limit / MemoryReserveShare);
  bound(m.address_limit, m.address_used, 0);
  return bytes;
}

}  // namespace qur
