// illustrator/winsys/msgbox.h
// The message box: its caption and text as a line on standard output, and, when the back end has a
// display, a modal box with an OK button that waits for the user.
#pragma once
#include <string_view>

namespace qur {

// The line is the caption, ": " and the text.
void MessageBox(std::string_view text, std::string_view caption);

}  // namespace qur
