// tests/windows/lineedit_test.cpp
#include "windows/lineedit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/console.h"
#include "windows/keyboard.h"
#include "windows/windows.h"

namespace qur {
namespace {

// The 78 blanks are the width of the field after the prompt. The editor writes this once at the
// start of an edit and again before the final text.
const std::string Field = "\r>" + std::string(78, ' ');  // the blank field

// The link of these tests: its text arrives with the given poll of the editor, counted from 1.
struct FakeLink {
  int offer_at = 0;
  std::string text;
  int polls = 0;
  bool taken = false;
};
// Shared by the test and the link functions below, which take no arguments and so have no other
// way to reach it.
FakeLink fake;

std::string fake_take() {
  if (fake.polls < fake.offer_at || fake.taken) return "";
  fake.taken = true;
  return fake.text;
}
DdePolled fake_poll() {
  ++fake.polls;
  return {};
}
int fake_handle() { return -1; }

class lineedit : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_Init();
    // Starts the poll count afresh, so that offer_at means the same in every test.
    fake = FakeLink{};
    lineedit_SetLink({fake_take, fake_poll, fake_handle});
  }
  void TearDown() override {
    // The capture points at a string local to a test or to Edit, so it must not outlive them.
    ConsoleCaptureTo(nullptr);
    if (keys_ >= 0) close(keys_);
    windows_Init();
  }
  // The keys arrive through a pipe that ends after them.
  void Type(const std::string& keys) {
    // A test may call this repeatedly, as the loop over the cases does; the previous pipe is
    // closed first.
    if (keys_ >= 0) close(keys_);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Everything is written before anybody reads, so the keys must fit into the pipe's buffer. The
    // longest input here has 81 bytes.
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // With the write end closed, a read after the last key reports the end of input instead of
    // waiting for more.
    close(fds[1]);
    keys_ = fds[0];
    keyboard_UseInput(keys_);
  }
  // Runs one edit, returns what it wrote.
  std::string Edit(std::string& text, bool& more) {
    // The text goes in as the start value and comes back as the result; more receives what
    // edit_line returned, false once the input has ended.
    std::string out;
    ConsoleCaptureTo(&out);
    more = edit_line(text);
    ConsoleCaptureTo(nullptr);
    return out;
  }
  int keys_ = -1;
};

TEST_F(lineedit, TranscriptsOfKeys) {
  const std::string x77(77, 'x'), x78(78, 'x');
  std::string typed80;
  // One redraw for each accepted key: k = 2 gives "\r>xx_". At 78 the field is full and the mark
  // is left out, and the two refused keys add nothing.
  for (int k = 1; k <= 78; ++k) typed80 += "\r>" + std::string(k, 'x') + (k < 78 ? "_" : "");
  struct Case {
    const char* name;
    std::string start, keys;
    // The exact bytes written. After a deletion a blank follows the mark to cover the old one:
    // "ab_" becomes "a_ ". From 78 characters to 77 no blank is needed, as a full field had no
    // mark.
    std::string want_out, want_text;
    bool want_more;
  };
  // The literal is split after \x18 because the c that follows is a hex digit and would be taken
  // into the escape.
  const Case cases[] = {
      {"typed and accepted by CR", "", "GO 12\r",
       Field + "\r>_" "\r>G_" "\r>GO_" "\r>GO _" "\r>GO 1_" "\r>GO 12_" + Field + "\r>GO 12\n", "GO 12", true},
      {"LF accepts as CR does", "", "ab\n", Field + "\r>_" "\r>a_" "\r>ab_" + Field + "\r>ab\n", "ab", true},
      {"backspace clears the old mark", "", "ab\bc\r",
       Field + "\r>_" "\r>a_" "\r>ab_" "\r>a_ " "\r>ac_" + Field + "\r>ac\n", "ac", true},
      {"DEL deletes like backspace; nothing to delete does nothing", "", "a\x7f\x7f\b\r",
       Field + "\r>_" "\r>a_" "\r>_ " + Field + "\r>\n", "", true},
      {"Ctrl-X empties the field", "", "ab\x18" "c\r",
       Field + "\r>_" "\r>a_" "\r>ab_" + Field + "\r>" "\r>c_" + Field + "\r>c\n", "c", true},
      {"Esc abandons: the text stays", "old", "ab\x1b",
       Field + "\r>old_" "\r>olda_" "\r>oldab_" + Field + "\r>old\n", "old", true},
      {"tilde and other control keys are ignored", "", "a~\x01\tb\r",
       Field + "\r>_" "\r>a_" "\r>ab_" + Field + "\r>ab\n", "ab", true},
      {"arrow and function keys are read whole and dropped", "", "a\x1b[A\x1b[15~\x1bOPb\r",
       Field + "\r>_" "\r>a_" "\r>ab_" + Field + "\r>ab\n", "ab", true},
      {"the 79th and 80th characters are refused", "", std::string(80, 'x') + "\r",
       Field + "\r>_" + typed80 + Field + "\r>" + x78 + "\n", x78, true},
      {"backspace at the full width writes no blank", x78, "\b\r",
       Field + "\r>" + x78 + "\r>" + x77 + "_" + Field + "\r>" + x77 + "\n", x77, true},
      {"a longer start text is cut to the width", x78 + "yy", "\r",
       Field + "\r>" + x78 + Field + "\r>" + x78 + "\n", x78, true},
      {"end of input ends the edit as it was", "old", "ab",
       Field + "\r>old_" "\r>olda_" "\r>oldab_" + Field + "\r>old\n", "old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.keys);
    std::string text = c.start;
    bool more = true;
    std::string out = Edit(text, more);
    EXPECT_EQ(out, c.want_out);
    EXPECT_EQ(text, c.want_text);
    EXPECT_EQ(more, c.want_more);
  }
}

TEST_F(lineedit, LinkTextTakesOverHalfWay) {
  fake.offer_at = 4;  // after three keys
  fake.text = "USE 1";
  Type("GO 1\r");
  std::string text;
  bool more = false;
  // Polls 1 to 3 give nothing and are each followed by a key: G, O and the blank. Poll 4 brings
  // the text, which replaces the typed one and ends the edit without a CR. The field is blanked
  // twice here, not once.
  EXPECT_EQ(Edit(text, more), Field + "\r>_" "\r>G_" "\r>GO_" "\r>GO _" + Field + Field + "\r>USE 1\n");
  EXPECT_EQ(text, "USE 1");
  EXPECT_TRUE(more);
  // The keys not yet read stay for the next line.
  EXPECT_EQ(ReadKey(), '1');
}

TEST_F(lineedit, LinkTextIsNotCutToTheWidth) {
  // The link is polled before the first key is read, so its text wins although the input is
  // already at its end.
  fake.offer_at = 1;
  fake.text = std::string(100, 'g');
  Type("");
  std::string text, out;
  bool more = false;
  out = Edit(text, more);
  // All 100 characters survive, whereas a start text is cut to 78.
  EXPECT_EQ(text, fake.text);
  EXPECT_EQ(out, Field + "\r>_" + Field + Field + "\r>" + fake.text + "\n");
}

TEST_F(lineedit, ReadCommandGivesThreeWords) {
  Type("GO 12\r" "a  b c d\r\n" "\n" "\r\n" "HELP\r\n" "\x1b");
  std::string out;
  ConsoleCaptureTo(&out);
  std::string w1, w2, w3;
  EXPECT_TRUE(read_command(w1, w2, w3));
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "GO|12|");
  EXPECT_TRUE(read_command(w1, w2, w3));
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "a|b|c");
  // CR LF is one line end: the LF and the CR LF after it are an empty line each.
  EXPECT_TRUE(read_command(w1, w2, w3));
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "||");
  EXPECT_TRUE(read_command(w1, w2, w3));
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "||");
  EXPECT_TRUE(read_command(w1, w2, w3));
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "HELP||");
  EXPECT_TRUE(read_command(w1, w2, w3));  // Esc: an empty command
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "||");
  EXPECT_FALSE(read_command(w1, w2, w3));  // the input has ended
  EXPECT_EQ(w1 + "|" + w2 + "|" + w3, "||");
  ConsoleCaptureTo(nullptr);
}

}  // namespace
}  // namespace qur
