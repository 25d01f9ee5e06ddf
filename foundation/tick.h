// foundation/tick.h
// The host facilities under dozer, in its own terms: interrupt vectors with the timer tick,
// the keyboard, an idle pause, and the break keys. tick_linux.cpp puts them on signals,
// an interval timer and the terminal; unit tests link a fake in its place.
#pragma once
#include <cstdint>

namespace qur {

inline constexpr std::uint8_t TimerTickInt = 0x1C;     // the user timer tick
inline constexpr long TickMicroseconds = 54925;        // 18.2 ticks per second

using IntHandler = void (*)();

// What an interrupt was bound to before a handler was installed, kept by value; all zero
// means nothing saved. Only the host layer looks inside.
struct IntVector {
  alignas(16) unsigned char host[256];
};

// Vectors. Only TimerTickInt is bound to anything on this host.
void GetIntVec(std::uint8_t interrupt, IntVector& vector);
void SetIntVec(std::uint8_t interrupt, IntHandler handler);  // and starts the interrupt's source
void RestoreIntVec(std::uint8_t interrupt, const IntVector& vector);
// From inside a handler: pass the interrupt on to what the saved vector names, if anything.
void ChainIntVec(std::uint8_t interrupt, const IntVector& vector);

// Keyboard. Keys stay where they are: KeyPressed looks, it never reads.
void DropKeys();    // discards every key typed so far
bool KeyPressed();

// Sleeps until an interrupt arrives or a key is pressed, at most about one tick.
void IdleUntilInterrupt();

// Break keys and termination requests run on_break, then end the program as they would have.
void CatchBreak(void (*on_break)());

}  // namespace qur
