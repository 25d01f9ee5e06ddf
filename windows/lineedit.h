// windows/lineedit.h
// The simulator's command line in the text window: a one-line editor on the current row that also
// takes a line offered by the data-entry link as if it had been typed and accepted.
// The field is drawn with carriage returns only, so a pipe sees the same bytes as a terminal.
#pragma once
#include <string>

#include "windows/ddelink.h"

namespace qur {

inline constexpr int EditWidth = 78;  // characters of the field after the prompt

// Where the editor takes the link's text. The DDE link unless a test puts its own in place.
struct EditLink {
  std::string (*take_text)();
  DdePolled (*poll)();    // lets the link handle what arrived, between two polls of the editor
  int (*wait_handle)();   // what to wait on beside the keyboard; -1 when nothing
};
void lineedit_SetLink(const EditLink& link);

// Edits the text in the field; accepted (CR, LF, CR LF or the link's text) it becomes the edited
// text, abandoned (Esc) it stays as it was. False, with the text as it was, when the input has ended.
// What the link brings goes before the keys that wait meanwhile: they stay for the next line.
bool edit_line(std::string& text);
// The first three words of a line from edit_line on an empty text; false when the input has ended.
bool read_command(std::string& first, std::string& second, std::string& third);

void lineedit_Init();

}  // namespace qur
