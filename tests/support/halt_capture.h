// tests/support/halt_capture.h
// Runs code that must halt, and captures what it wrote to the console, without forking.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qur::test {

struct Halted {
  std::vector<std::string> lines;  // console lines, without line ends
  int exit_code = -1;
};

// Fails the current test when fn returns instead of halting.
Halted RunToHalt(const std::function<void()>& fn);

// Console lines written by fn (which must not halt).
std::vector<std::string> CaptureLines(const std::function<void()>& fn);

// Splits console text into lines; a last line without a line end counts as a line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace qur::test
