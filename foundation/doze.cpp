// foundation/doze.cpp
#include "foundation/doze.h"

#include <limits>

#include "foundation/intslot.h"
#include "foundation/tick.h"

namespace qur {

// Waits by polling a counter that the tick handler raises; TickLimit turns text into the bound
// that Doze compares it with.
std::atomic<std::int32_t> TickCount{0};
static_assert(std::atomic<std::int32_t>::is_always_lock_free, "the handler must not take a lock");

void doze_Init() { TickCount = 0; }

void TickHandler() {
  TickCount.fetch_add(1, std::memory_order_relaxed);
  ChainIntHandler(DozerSlot);
}

std::int32_t TickLimit(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{1} << 31) return 0;  // stops the digits before the value can wrap
  }
  if (negative) value = -value;
  // The loop lets 2147483648 through so that -2147483648 is accepted; without the minus it is
  // refused here and gives 0.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

void Doze(std::int32_t limit) {
  DropKeys();
  InstallIntHandler(TimerTickInt, DozerSlot, TickHandler);
  // Cleared after the handler is installed, so earlier ticks do not count. With limit 0 the first
  // tick ends the wait; a negative limit ends it at once.
  TickCount = 0;
  while (!KeyPressed() && TickCount.load() <= limit) IdleUntilInterrupt();
}

}  // namespace qur
