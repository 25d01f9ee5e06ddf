// foundation/doze.h
// dozer's wait: the tick counter, its handler on the timer tick, and the wait that ends
// when the counter passes the limit or a key is pressed.
#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>

namespace qur {

inline constexpr int DozerSlot = 1;

// Ticks since the wait began; only TickHandler writes it, from the timer interrupt.
extern std::atomic<std::int32_t> TickCount;

void doze_Init();

void TickHandler();

// The command-line count: leading blanks, an optional sign and digits, within 32 bits;
// anything else counts as 0.
std::int32_t TickLimit(std::string_view text);

// Drops waiting keys, installs TickHandler and waits until TickCount exceeds the limit
// (limit + 1 ticks) or a key is pressed; the key is left unread.
void Doze(std::int32_t limit);

}  // namespace qur
