// windows/lineedit.cpp
#include "windows/lineedit.h"

#include "foundation/console.h"
#include "foundation/util.h"
#include "windows/ddelink.h"
#include "windows/keyboard.h"

namespace qur {
namespace {

constexpr int KeyBackspace = 8;
constexpr int KeyCtrlX = 24;
constexpr int KeyEsc = 27;
constexpr int KeyDelete = 127;

struct State {
  EditLink link{dde_take_text, dde_poll, dde_wait_handle};
  bool after_cr = false;  // the last key read was a CR, whose LF then ends no second line
};
State g;

// The range ends at '}', so '~' (126) is ignored like a control key.
bool accepted_char(int key) { return key >= 32 && key <= 125; }

void blank_field() { ConsoleWrite("\r>" + std::string(EditWidth, ' ')); }

void show(const std::string& text, std::string_view after) {
  ConsoleWrite("\r>" + text);
  ConsoleWrite(after);
  ConsoleFlush();
}

// The mark shows where the next character goes; a full field has no room for it.
std::string_view mark(const std::string& text) { return text.size() < EditWidth ? "_" : ""; }

void draw_field(const std::string& text) {
  blank_field();
  show(text, mark(text));
}

}  // namespace

// The reset also puts the three DDE functions back in place of a link set by lineedit_SetLink.
void lineedit_Init() { g = State{}; }

void lineedit_SetLink(const EditLink& link) { g.link = link; }

bool edit_line(std::string& text) {
  std::string edited = text.substr(0, EditWidth);
  draw_field(edited);
  enum { Editing, Accepted, Abandoned, Ended } end = Editing;
  bool link_due = true;  // what reached the link before this edit (during a step's report) comes first
  bool key_waiting = false;
  while (end == Editing) {
    std::string offered = g.link.take_text();
    if (!offered.empty()) {
      blank_field();
      edited = offered;  // not limited to the width
      end = Accepted;
      break;
    }
    if (!key_waiting) {
      // While the link has notices kept, the keyboard is looked at but not waited for.
      key_waiting = link_due ? KeyWaiting() : WaitForKeyOr(g.link.wait_handle());
      const DdePolled polled = g.link.poll();
      link_due = polled.kept;
      if (polled.wrote) draw_field(edited);
      continue;  // the link's text, when it brought one, goes before the key
    }
    key_waiting = false;
    const int key = ReadKey();
    const bool after_cr = g.after_cr;
    g.after_cr = key == '\r';
    if (accepted_char(key)) {
      if (edited.size() < EditWidth) {
        edited += static_cast<char>(key);
        show(edited, mark(edited));
      }
    } else if (key == KeyBackspace || key == KeyDelete) {
      if (!edited.empty()) {
        edited.pop_back();
        show(edited, edited.size() < EditWidth - 1 ? "_ " : "_");  // the blank clears the old mark
      }
    } else if (key == '\r' || (key == '\n' && !after_cr)) {
      end = Accepted;
    } else if (key == KeyCtrlX) {
      blank_field();
      edited.clear();
      show(edited, "");
    } else if (key == KeyEsc) {
      end = Abandoned;
    } else if (key == KeyEndOfInput) {
      end = Ended;
    }  // an extended key is read whole and dropped; every other key is ignored
  }
  blank_field();
  if (end == Accepted) text = edited;
  ConsoleWrite("\r>" + (end == Accepted ? edited : text));
  ConsoleWrite("\n");
  ConsoleFlush();
  return end != Ended;
}

bool read_command(std::string& first, std::string& second, std::string& third) {
  std::string line;
  bool more = edit_line(line);
  first = ExtractWord(1, line);
  second = ExtractWord(2, line);
  third = ExtractWord(3, line);
  return more;
}

}  // namespace qur
