// illustrator/winsys/msgbox.cpp
#include "illustrator/winsys/msgbox.h"

#include <string>

#include "foundation/console.h"
#include "illustrator/winsys/winback.h"

namespace qur {

// Writes and flushes the console line first, so it is already out while a modal box waits for the
// user.
void MessageBox(std::string_view text, std::string_view caption) {
  ConsoleLine(std::string(caption) + ": " + std::string(text));
  ConsoleFlush();
  WinBackend& backend = CurrentWinBackend();
  if (backend.HasDisplay()) backend.ModalMessage(std::string(caption), std::string(text));
}

}  // namespace qur
