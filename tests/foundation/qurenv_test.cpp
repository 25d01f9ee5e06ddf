// tests/foundation/qurenv_test.cpp
#include "foundation/qurenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

#include "foundation/textout.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

// Checks the services that the programs take from their surroundings: number conversion, the file
// open mode, file dates, opening input files, the clock and free memory. The date test writes its
// own file, sets the time on it and removes it again.
TEST(qurenv, StrToLongCode) {
  struct Case { const char* text; std::int32_t value; std::int16_t code; };
  // Code 0 means that the text starts with a digit, not that all of it is a number: "12x" gives
  // value 0 with code 0, "x1" gives code -1.
  const Case cases[] = {{"123", 123, 0}, {"12x", 0, 0}, {"x1", 0, -1}, {"-1", 0, -1}, {"", 0, -1},
                        {"007", 7, 0},   {"99999999999x", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 55 shows that both results are written on failure too.
    std::int32_t value = 55;
    std::int16_t code = 55;
    StrToLongCode(c.text, value, code);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(code, c.code);
  }
}

TEST(qurenv, FileModeIsReadOnlyAndSaved) {
  qurenv_Init();
  EXPECT_EQ(FileOpenMode(), ReadOnlyFileMode);
  SaveFileMode();
  EXPECT_EQ(FileOpenMode(), ReadOnlyFileMode);
  RestoreFileMode();
  EXPECT_EQ(FileOpenMode(), ReadOnlyFileMode);
}

// Writes a file and dates it to the given local time.
std::string DatedFile(const char* name, int year, int month, int day, int hour, int minute, int second) {
  std::string path = name;  // in the test's own working folder
  TextOut out;
  EXPECT_TRUE(out.Open(path));
  out.Line("LTS |B|");
  // The file is closed before it is dated, since a later write would change its time.
  EXPECT_TRUE(out.Close());
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so June 1994 is stored as 94 and 5.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // With -1, mktime finds out itself whether daylight saving time applies.
  local.tm_isdst = -1;
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
  return path;
}

TEST(qurenv, FileDateTextInLocalTime) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoFileDate;
  struct Case { int y, mo, d, h, mi, s; const char* want; };
  const Case cases[] = {{1999, 12, 31, 23, 59, 58, "1999-12-31 23:59:58"},
                        {1994, 6, 9, 9, 5, 4, "1994-06-09  9:05:04"},
                        {1994, 6, 9, 12, 5, 4, "1994-06-09 12:05:04"},
                        {2030, 1, 2, 0, 0, 7, "2030-01-02  0:00:07"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    std::string path = DatedFile("qurenv_dated.lts", c.y, c.mo, c.d, c.h, c.mi, c.s);
    InputFile in = OpenInputFile(path);
    ASSERT_TRUE(in);
    EXPECT_EQ(FileDateText(in.get()), c.want);
    std::filesystem::remove(path);
  }
}

TEST(qurenv, FileDateIsEmptyInTheWindowsForms) {
  if (!WindowsFlavour) GTEST_SKIP() << "the console forms write the file date";
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FileDateText(f), "");
  std::fclose(f);
}

TEST(qurenv, OpenInputFileRefusesMissingFilesAndDirectories) {
  EXPECT_FALSE(OpenInputFile("no/such/file"));
  // On Linux fopen opens a directory for reading, so refusing one takes a check of its own.
  EXPECT_FALSE(OpenInputFile(QUR_TEST_DATA));
  EXPECT_TRUE(OpenInputFile(std::string(QUR_TEST_DATA) + "/fourlines.lts"));
}

TEST(qurenv, ClockAndHeap) {
  std::int32_t t = MsSinceMidnight();
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 24 * 60 * 60 * 1000);
  // Both clocks move in steps of 10 ms.
  EXPECT_EQ(t % 10, 0);
  EXPECT_EQ(TimeMs() % 10, 0);
  EXPECT_GT(FreeHeapBytes(), 200);
}

// The guard must fire while the machine or the group still has memory to spare: Linux grants more
// than it has, and its killer ends a process without a message.
TEST(qurenv, FreeBytesOfTheTightestBound) {
  constexpr std::int64_t M = std::int64_t{1} << 20;
  constexpr std::int64_t G = std::int64_t{1} << 30;
  struct Case { const char* what; HostMemory m; std::int64_t want; };
  const Case cases[] = {
      {"nothing known", {}, std::numeric_limits<std::int64_t>::max()},
      {"machine", {32 * G, 10 * G, -1, -1, -1, -1}, 9 * G},
      {"machine nearly full", {32 * G, 512 * M, -1, -1, -1, -1}, 0},
      {"group", {32 * G, 10 * G, 2 * G, 1536 * M, -1, -1}, 448 * M},
      {"group full", {32 * G, 10 * G, 2 * G, 2 * G, -1, -1}, 0},
      {"address space", {32 * G, 10 * G, 2 * G, 0, 1 * G, 400 * M}, 624 * M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FreeBytesOf(c.m), c.want);
  }
}

}  // namespace
}  // namespace qur
