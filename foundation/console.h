// foundation/console.h
// Console output: every line a program writes to standard output goes through here,
// so that tests can capture it without touching the process's file descriptors.
#pragma once
#include <string>
#include <string_view>

namespace qur {

void ConsoleWrite(std::string_view text);  // text without a line end
void ConsoleLine(std::string_view text);   // text, then a line end
void ConsoleFlush();

// Tests: while a capture is set, console text is appended to it instead of standard output.
void ConsoleCaptureTo(std::string* capture);

}  // namespace qur
