// tests/illustrator/winsys/msgbox_test.cpp
#include "illustrator/winsys/msgbox.h"

#include <gtest/gtest.h>

#include "foundation/console.h"
#include "illustrator/winsys/winsys.h"

namespace qur {
namespace {

// Captures the console to check that a message box without a display becomes one line, caption
// first although the text is the first argument. The capture ends before out is read.
TEST(MessageBox, WithoutADisplayWritesCaptionAndTextAsALine) {
  winsys_Init();
  std::string out;
  ConsoleCaptureTo(&out);
  MessageBox("Not implemented text insertion", "Error in application");
  ConsoleCaptureTo(nullptr);
  EXPECT_EQ(out, "Error in application: Not implemented text insertion\n");
}

}  // namespace
}  // namespace qur
