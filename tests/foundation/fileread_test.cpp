// tests/foundation/fileread_test.cpp
#include "foundation/fileread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;

// Drives the line reader, whose state (current and previous line, column, line count) is shared
// and not tied to one stream. For most tests Open writes a text to a temporary file, resets the
// count and loads the first line, so that line has number 1. The tests then advance by characters,
// blanks, tokens or delimited values and check where the reader stands. A loaded line has lost its
// line end and gained one blank, so expected lines end in a blank.
class fileread : public ::testing::Test {
 protected:
  void SetUp() override { foundation_Init(); }
  void TearDown() override {
    if (f_ != nullptr) std::fclose(f_);
  }
  // Opens the text as the input file and loads its first line, as the readers do.
  std::FILE* Open(const std::string& text) {
    if (f_ != nullptr) std::fclose(f_);
    // The stream is stored before anything is read, so one whose first line halts the program is
    // still closed by the next Open or by TearDown.
    f_ = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f_);
    std::rewind(f_);
    ResetLineCount();
    ReadNextLine(f_);
    return f_;
  }
  std::FILE* f_ = nullptr;
};

TEST_F(fileread, CommentsAndBlankLinesVanish) {
  InputFile in = OpenInputFile(std::string(QUR_TEST_DATA) + "/fourlines.lts");
  ASSERT_TRUE(in);
  ResetLineCount();
  ReadNextLine(in.get());
  EXPECT_EQ(CurrentLine(), "A ");
  EXPECT_EQ(LineCount(), 1);
  NextChar(in.get());  // onto the added blank
  EXPECT_TRUE(IsChar(' '));
  NextChar(in.get());  // from the last character into the next line
  EXPECT_EQ(CurrentLine(), "B  ");
  EXPECT_EQ(PreviousLine(), "A ");
  EXPECT_EQ(LineCount(), 2);
  EXPECT_EQ(Column(), 1);
  ReadNextLine(in.get());
  EXPECT_EQ(CurrentLine(), "");
  EXPECT_EQ(CurrentChar(), EndOfFileChar);
  NextChar(in.get());  // no longer moves
  // The read that met the end of the file raised the count to 3; NextChar at the end adds nothing
  // more.
  EXPECT_EQ(LineCount(), 3);
  EXPECT_EQ(CurrentChar(), EndOfFileChar);
}

// The character 26 marks the end of the stream: inside the file it would end its line unseen.
TEST_F(fileread, Ctrl_ZOnlyAsTheLastByte) {
  SetProgramPath("qurtest");
  std::FILE* f = Open("1 A 1\x1a");
  EXPECT_EQ(CurrentLine(), "1 A 1\x1a ");
  // Open has loaded the line "x" already, so the next read reaches the line that holds just the
  // last byte.
  f = Open("x\r\n\x1a");
  ReadNextLine(f);
  EXPECT_EQ(CurrentLine(), "\x1a ");
  for (const char* text : {"1 A 1\x1a 2\r\n", "x\x1a\r\ny\r\n"}) {
    test::Halted h = test::RunToHalt([&] { Open(text); });
    EXPECT_EQ(h.lines, std::vector<std::string>{"qurtest io-error: character 26 (Ctrl-Z) inside the file near line 1"});
  }
}

TEST_F(fileread, ATabLineIsDeliveredAndSkipWhitePassesIt) {
  std::FILE* f = Open("\t\nx\n");
  EXPECT_EQ(CurrentLine(), "\t ");
  SkipWhite(f);
  EXPECT_TRUE(IsChar('x'));
  EXPECT_EQ(LineCount(), 2);
}

TEST_F(fileread, BlanksStayOnTheLine) {
  std::FILE* f = Open("  \t a\n b\n");
  SkipBlanks(f);
  EXPECT_TRUE(IsChar('a'));
  NextChar(f);  // the added blank is the last character: SkipBlanks does not leave the line
  SkipBlanks(f);
  EXPECT_TRUE(IsChar(' '));
  EXPECT_EQ(LineCount(), 1);
}

TEST_F(fileread, TokenAndDelimitedValue) {
  // The first character of a value is its delimiter, so inside '...' the | is ordinary text.
  std::FILE* f = Open("NODE_COUNT |12| ARC_COUNT\t'a|b'\nEND_HEADER\n");
  std::string text;
  bool error = true;
  ReadToken(f, text);
  EXPECT_EQ(text, "NODE_COUNT");
  ReadDelimited(f, text, error);
  EXPECT_EQ(text, "12");
  EXPECT_FALSE(error);
  ReadToken(f, text);
  EXPECT_EQ(text, "ARC_COUNT");
  ReadDelimited(f, text, error);
  EXPECT_EQ(text, "a|b");
  ReadToken(f, text);
  EXPECT_EQ(text, "END_HEADER");
  // At the end of the file a token comes back empty, without a halt.
  ReadToken(f, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(CurrentChar(), EndOfFileChar);
}

TEST_F(fileread, TokenIsEmptyBeforeANonTokenCharacter) {
  std::FILE* f = Open("  |x|\n");
  // The old text shows that ReadToken clears its result even when it takes no character.
  std::string text = "old";
  ReadToken(f, text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(IsChar('|'));
}

TEST_F(fileread, AnOpenValueRunsAcrossLinesToTheNextDelimiter) {
  std::FILE* f = Open("FILE |a b\nROOT |1|\n");
  std::string text;
  bool error = true;
  ReadToken(f, text);
  Lines lines = test::CaptureLines([&] { ReadDelimited(f, text, error); });
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(error);
  EXPECT_EQ(text, "a b ROOT ");
}

TEST_F(fileread, AMissingDelimiterAtTheEndOfTheFileIsReported) {
  std::FILE* f = Open("LTS |B|\nFILE |a b\n\n-- tail\n");
  std::string text;
  bool error = false;
  ReadToken(f, text);
  ReadDelimited(f, text, error);
  ReadToken(f, text);
  Lines lines = test::CaptureLines([&] { ReadDelimited(f, text, error); });
  EXPECT_TRUE(error);
  EXPECT_EQ(lines, (Lines{"Error in file -- missing delimiter in header field", "The erroneous input line was: ",
                          "2:  FILE |a b "}));
}

TEST_F(fileread, ReportErrorPutsTheCaretUnderTheCurrentCharacter) {
  std::FILE* f = Open("SYMBOLS\nARCS\n 1 2 x\n");
  ReadNextLine(f);
  ReadNextLine(f);
  SkipBlanks(f);
  // SkipBlanks stops on 1; four steps pass over the blank, 2 and another blank to x.
  for (int i = 0; i < 4; ++i) NextChar(f);
  ASSERT_TRUE(IsChar('x'));
  Lines lines = test::CaptureLines([] { ReportError("digit expected"); });
  // The line number takes six places and x is the sixth character of its line, so both x and the
  // caret stand at index 11.
  EXPECT_EQ(lines, (Lines{"   3   1 2 x ", "           ^ digit expected", "       ERROR IN INPUT FILE", ""}));
  EXPECT_EQ(lines[1].find('^'), lines[0].find('x'));
}

TEST_F(fileread, LongLinesAreKeptWhole) {
  const std::string value(300, 'v');
  std::FILE* f = Open("K |" + value + "|\n");
  std::string text;
  bool error = true;
  ReadToken(f, text);
  ReadDelimited(f, text, error);
  EXPECT_EQ(text, value);
  EXPECT_FALSE(error);
}

TEST_F(fileread, IsLTSFile) {
  const std::string data = QUR_TEST_DATA;
  EXPECT_TRUE(IsLTSFile(data + "/lts_indented.lts"));
  EXPECT_FALSE(IsLTSFile(data + "/lts_lower.lts"));
  EXPECT_FALSE(IsLTSFile(data + "/lts_second_line.lts"));
  EXPECT_FALSE(IsLTSFile(data + "/missing.lts"));
}

}  // namespace
}  // namespace qur
