// foundation/console.cpp
#include "foundation/console.h"

#include <cstdio>

namespace qur {
namespace {
std::string* g_capture = nullptr;
}  // namespace

void ConsoleWrite(std::string_view text) {
  if (g_capture != nullptr) {
    g_capture->append(text);
    return;
  }
  // The programs write from one thread; a progress mark of one byte should not pay for a lock,
  // nor for a call.
  if (text.size() == 1) {
    putc_unlocked(text[0], stdout);
  } else {
    fwrite_unlocked(text.data(), 1, text.size(), stdout);
  }
}

void ConsoleLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

void ConsoleFlush() {
  if (g_capture == nullptr) std::fflush(stdout);
}

void ConsoleCaptureTo(std::string* capture) {
  ConsoleFlush();
  g_capture = capture;
}

}  // namespace qur
