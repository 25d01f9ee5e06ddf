// tests/lotos/sinput_test.cpp: line files and source lines.
#include "lotos/sinput.h"

#include <gtest/gtest.h>

#include <string>

#include "lotos/fileinpu.h"
#include "tests/lotos/lotos_files.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

struct Line {
  int status = -1;
  int length = -1;
  std::string text;
};

Line ReadSourceLine(line_file& lf, std::uint16_t n) {
  line_record record;
  Line got;
  get_source_line(lf, n, record, got.status);
  got.length = record.length;
  got.text = record.text;
  return got;
}

Line OnlyLine(const std::string& raw) {
  line_file lf;
  open_line_file(lf, test::WriteScratchFile("one_line.txt", raw + "\r\n"));
  return ReadSourceLine(lf, 1);
}

TEST(sinput, ExpandsTabsBlanksControlsAndMeasuresTheSignificantPart) {
  struct Case { std::string raw; int status; int length; std::string text; };
  const Case cases[] = {
      {"a\tb", LineRead, 5, "a   b "},                 // a tab in column 2 reaches the stop at 4
      {"ab\tc", LineRead, 5, "ab  c "},
      {"\tx", LineRead, 5, "    x "},                  // a tab in column 1 gives four blanks
      {"abc\td", LineRead, 5, "abc d "},               // at least one blank
      {"abcd\te", LineRead, 9, "abcd    e "},
      {" \t \t", LineRead, 0, "         "},           // no significant character, yet read
      {"x\001\037y  ", LineRead, 4, "x  y   "},        // control characters are blanks
      {"\xe4\x7f", LineRead, 2, "\xe4\x7f "},          // codes above the blank are significant
      {"", LineRead, 0, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const Line got = OnlyLine(c.raw);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(sinput, LineLengthLimits) {
  const std::string col127 = std::string(126, ' ') + "z";
  Line got = OnlyLine(col127);
  EXPECT_EQ(got.status, LineRead);
  EXPECT_EQ(got.length, 127);
  EXPECT_EQ(got.text, col127 + " ");

  got = OnlyLine(col127 + "z");  // significant text in column 128
  EXPECT_EQ(got.status, LineTooLong);
  EXPECT_EQ(got.length, 128);
  EXPECT_EQ(got.text, col127 + " ");  // cut back to 127 columns and the blank

  got = OnlyLine(std::string(31, '\t') + "\tz");  // the same through tabs
  EXPECT_EQ(got.status, LineTooLong);

  EXPECT_EQ(OnlyLine(std::string(127, 'q') + std::string(127, ' ')).status, LineRead);  // 254 raw characters
  got = OnlyLine(std::string(255, ' '));
  EXPECT_EQ(got.status, LineTooLong);  // too long although nothing is significant
  EXPECT_EQ(got.length, 0);
  EXPECT_EQ(got.text.size(), 128u);
}

TEST(sinput, LinesAreReachedForwardAndBackward) {
  line_file lf;
  open_line_file(lf, test::DataFile("five_lines.txt"));
  EXPECT_EQ(ReadSourceLine(lf, 3).text, "third ");
  EXPECT_EQ(ReadSourceLine(lf, 1).text, "first ");  // reopens the file
  EXPECT_EQ(ReadSourceLine(lf, 2).text, "second ");
  EXPECT_EQ(ReadSourceLine(lf, 5).text, "fifth ");  // the last line has no line end
  EXPECT_EQ(ReadSourceLine(lf, 10).status, LineMissing);
  EXPECT_EQ(ReadSourceLine(lf, 6).status, LineMissing);
  EXPECT_EQ(ReadSourceLine(lf, 4).text, "fourth ");
  close_line_file(lf);
  EXPECT_EQ(lf.next_line, 0);
  EXPECT_EQ(ReadSourceLine(lf, 1).status, LineMissing);  // a closed file reads as empty
}

TEST(sinput, MissingFileReadsAsEmpty) {
  line_file lf;
  open_line_file(lf, test::DataFile("no_such_file.lot"));
  EXPECT_EQ(lf.next_line, 0);
  EXPECT_EQ(lf.wanted_line, 0);
  const Line got = ReadSourceLine(lf, 1);
  EXPECT_EQ(got.status, LineMissing);
  EXPECT_EQ(got.length, 0);
}

TEST(fileinpu, SuccessiveReadsDeliverSuccessiveLines) {
  line_file lf;
  open_line_file(lf, test::DataFile("five_lines.txt"));
  EXPECT_EQ(lf.next_line, 1);
  seek_line_file(lf, 2);
  EXPECT_EQ(read_line_file(lf), "second");
  EXPECT_EQ(read_line_file(lf), "third");
  EXPECT_EQ(lf.next_line, 4);
  seek_line_file(lf, 5);
  EXPECT_FALSE(line_file_eof(lf));
  EXPECT_EQ(read_line_file(lf), "fifth");
  EXPECT_TRUE(line_file_eof(lf));
  EXPECT_EQ(read_line_file(lf), "");
  seek_line_file(lf, 9);  // past the end the wanted line falls back to the end
  EXPECT_TRUE(line_file_eof(lf));
  EXPECT_EQ(lf.wanted_line, 6);
}

}  // namespace
}  // namespace qur
