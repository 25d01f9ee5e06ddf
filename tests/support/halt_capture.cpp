// tests/support/halt_capture.cpp
#include "tests/support/halt_capture.h"

#include <gtest/gtest.h>

#include "foundation/console.h"
#include "foundation/halt.h"

namespace qur::test {

// Runs test code with the console redirected to a local string and returns the text cut into
// lines. The string dies with the call, so both runners must end the redirection on every way out,
// exceptions included.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Halted RunToHalt(const std::function<void()>& fn) {
  std::string text;
  Halted h;
  ConsoleCaptureTo(&text);
  try {
    fn();
    // This records a failure without throwing, so the caller still gets a result, with exit_code
    // -1.
    ADD_FAILURE() << "expected a halt, but the code returned";
  } catch (const ProgramHalt& halt) {
    h.exit_code = halt.exit_code;
  } catch (...) {
    ConsoleCaptureTo(nullptr);
    throw;
  }
  ConsoleCaptureTo(nullptr);
  h.lines = SplitLines(text);
  return h;
}

std::vector<std::string> CaptureLines(const std::function<void()>& fn) {
  std::string text;
  ConsoleCaptureTo(&text);
  try {
    fn();
  } catch (...) {
    ConsoleCaptureTo(nullptr);
    throw;
  }
  ConsoleCaptureTo(nullptr);
  return SplitLines(text);
}

}  // namespace qur::test
