// windows/keyboard.h
// The keyboard of the text window, on standard input. A terminal is put in raw mode for the time
// the program runs (no line editing, no echo; Ctrl-C still interrupts) and restored at every end
// and while the program is stopped by Ctrl-Z; a pipe or a file is read as it is. Keys are read one
// at a time, so those typed ahead of the program's end stay for the next program.
// Only keyboard.cpp includes the terminal headers.
#pragma once

namespace qur {

inline constexpr int KeyExtended = 256;     // a function or arrow key, read whole
inline constexpr int KeyEndOfInput = -1;

// Sleeps until a key is waiting or the handle (when not -1) has something to read; true when a key is waiting.
bool WaitForKeyOr(int handle);
bool KeyWaiting();  // without waiting
// The next key: a character code 0..255, KeyExtended or KeyEndOfInput. Waits when none is there.
int ReadKey();

// Tests: read the keys from this descriptor instead of standard input.
void keyboard_UseInput(int fd);
void keyboard_Init();

}  // namespace qur
