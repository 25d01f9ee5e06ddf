// tests/lotos/spretty_test.cpp: spacing marks, wrapping and indentation of the pretty-print writer.
#include "lotos/spretty.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/console.h"
#include "foundation/textout.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

// Everything written to standard output by fn, line ends included.
std::string Output(const std::function<void()>& fn) {
  std::string text;
  ConsoleCaptureTo(&text);
  fn();
  ConsoleCaptureTo(nullptr);
  return text;
}

void Words(std::initializer_list<const char*> words) {
  for (const char* w : words) pretty_word(pretty_stdout, w);
}

TEST(spretty, StartingWritesALineEnd) { EXPECT_EQ(Output([] { spretty_Init(); }), "\n"); }

TEST(spretty, BlanksFollowTheMarks) {
  struct Case { std::function<void()> words; const char* want; };
  const Case cases[] = {
      {[] { Words({"a ", " b", " c"}); }, "a b c"},
      {[] { Words({"a ", "b ", "c"}); }, "a b c"},
      {[] { Words({"x", "y"}); }, "xy"},
      {[] { Words({"a ", "\bb"}); }, "ab"},                // +1 and -1 give no blank
      {[] { Words({"f", "\b(\b", "x", "\b)"}); }, "f(x)"},
      {[] { Words({" a"}); }, "a"},                         // nothing before the first word of a line
      {[] { Words({"a ", " ", "b"}); }, "a  b"},           // a lone blank is a word of its own
      {[] { pretty_integer(pretty_stdout, -32000); }, "-32000"},
      {[] { Words({std::string(100, 'z').c_str()}); }, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
      {[] { Words({(std::string(99, 'z') + " ").c_str(), "y"}); },  // the cut comes first and takes the mark
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Output([&] {
                pretty_reset_empty(pretty_stdout);
                c.words();
              }),
              std::string("\n") + c.want);
  }
}

TEST(spretty, WrapsBeforeColumn78AndTheFirstPrefixIsNotCounted) {
  const std::string w(9, 'w');
  const std::string out = Output([&] {
    pretty_reset(pretty_stdout, "**********");
    for (int i = 0; i < 14; ++i) pretty_word(pretty_stdout, w + " ");
  });
  // The first line ends after seven words (69 columns without the prefix), the second after six
  // (10 + 59 columns), and every line starts with the prefix.
  std::string line1 = "**********" + w, line2 = "**********" + w, line3 = "**********" + w;
  for (int i = 1; i < 7; ++i) line1 += " " + w;
  for (int i = 1; i < 6; ++i) line2 += " " + w;
  EXPECT_EQ(out, "\n" + line1 + "\n" + line2 + "\n" + line3);
}

TEST(spretty, IndentationAndTheLineStartAfterAClose) {
  const std::string x(19, 'x');
  const std::string out = Output([&] {
    pretty_reset_empty(pretty_stdout);
    pretty_word(pretty_stdout, "P ");
    pretty_word_open(pretty_stdout, "( ");
    for (int i = 0; i < 6; ++i) pretty_word(pretty_stdout, x + " ");
    pretty_word_close(pretty_stdout, ") ");  // the indentation falls below the line's
    pretty_word(pretty_stdout, "Q ");
    pretty_word_open(pretty_stdout, "[ ");
    pretty_word(pretty_stdout, "a ");
    pretty_word_close(pretty_stdout, "] ");  // back to the line's own indentation
    pretty_word(pretty_stdout, "R");
  });
  EXPECT_EQ(out, "\nP ( " + x + " " + x + " " + x + "\n   " + x + " " + x + " " + x + " )\nQ [ a ] R");
}

TEST(spretty, CloseWithAForcedLineStartKeepsTheWordOnTheLine) {
  const std::string out = Output([] {
    pretty_reset_empty(pretty_stdout);
    pretty_word_open(pretty_stdout, "( ");
    pretty_newline(pretty_stdout);
    pretty_word_close(pretty_stdout, "a ");  // indent 0 < 3: the next word starts a line
    pretty_word_close(pretty_stdout, ") ");  // the force is suspended for a closing word
    pretty_word(pretty_stdout, "b");
  });
  EXPECT_EQ(out, "\n(\n   a )\nb");
}

// Closes without opens take the indent below 0: such lines start at column 0 and wrap as any other.
TEST(spretty, NegativeIndentStartsLinesAtTheMargin) {
  const std::string w(9, 'w');
  const std::string out = Output([&] {
    pretty_reset_empty(pretty_stdout);
    pretty_word_close(pretty_stdout, "a ");  // indent -3, below the line's 0: the next word starts a line
    for (int i = 0; i < 8; ++i) pretty_word(pretty_stdout, w + " ");
  });
  // Seven words take 69 columns; the eighth would end in column 79.
  std::string line = w;
  for (int i = 1; i < 7; ++i) line += " " + w;
  EXPECT_EQ(out, "\na\n" + line + "\n" + w);
}

TEST(spretty, FilesGetCrLfLineEnds) {
  const std::string path = test::WriteScratchFile("pretty.txt", "");
  TextOut out;
  ASSERT_TRUE(out.Open(path));
  pretty_reset(&out, "# ");
  pretty_word(&out, "a ");
  pretty_newline(&out);
  pretty_word(&out, "b");
  ASSERT_TRUE(out.Close());
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "\r\n# a\r\n# b");
}

}  // namespace
}  // namespace qur
