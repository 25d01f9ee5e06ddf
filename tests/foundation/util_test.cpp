// tests/foundation/util_test.cpp
#include "foundation/util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/halt.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// A temporary file holding the bytes; closed when the test ends.
struct TempFile {
  std::FILE* f = std::tmpfile();
  // The rewind puts reading at the first byte; C also requires such a repositioning between
  // writing to a stream and reading from it.
  explicit TempFile(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
  }
  ~TempFile() { std::fclose(f); }
};

TEST(util, NumbersAndCase) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToStr(5000000000LL), "5000000000");

  struct Case { const char* text; std::int32_t want; };
  // Anything but digits alone gives 0, even a sign, a leading blank or a digit run with a letter
  // after it. The last case is the largest 32-bit value.
  const Case cases[] = {{"123", 123}, {"12x", 0}, {"-5", 0}, {"", 0}, {" 7", 0}, {"2147483647", 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToLong(c.text), c.want);
  }

  // Only the ASCII letters change; a byte above 127 passes through as it is.
  EXPECT_EQ(UpperStr("aZ_b9\xe4"), "AZ_B9\xe4");
  EXPECT_EQ(LowerStr("aZ_B9\xc4"), "az_b9\xc4");
}

TEST(util, StrToLongStopsOnANumberBeyond32Bits) {
  // One more than the largest 32-bit value halts, unlike malformed text, which quietly gives 0.
  // The halt still carries exit code 0, so the message is what tells the failure.
  test::Halted h = test::RunToHalt([] { StrToLong("2147483648"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error in module qurenv: number too large: 2147483648"});
}

TEST(util, StrToLongOrZeroGivesZeroBeyond32Bits) {
  struct Case { const char* text; std::int32_t want; };
  const Case cases[] = {{"2147483647", 2147483647}, {"2147483648", 0}, {"99999999999999999999", 0}, {"12x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToLongOrZero(c.text), c.want);
  }
}

TEST(util, PaddingAndReals) {
  EXPECT_EQ(PadLeft("12", 4), "  12");
  // The width is a minimum: longer text is not cut.
  EXPECT_EQ(PadLeft("12345", 4), "12345");
  struct Case { double value; const char* want; };
  // Halves round away from zero: 2.25 and -1.25 are exact in binary and give 2.3 and -1.3, where
  // rounding to even would give 2.2 and -1.2. The last value needs seven characters and overruns
  // the width of 5.
  const Case cases[] = {{2.25, "  2.3"}, {0.04, "  0.0"}, {-1.25, " -1.3"}, {123.456, "123.5"}, {86399.99, "86400.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RealToStr(c.value, 5, 1), c.want);
  }
  EXPECT_EQ(RealToStr(7, 3, 0), "  7");
}

TEST(util, Paths) {
  struct Case { const char* path; const char* file; const char* base; const char* dir; };
  // Backslash, slash and colon all end the folder part, which keeps its separator. The base name
  // stops at the first dot of the file name, so a.b.c gives a, while dots in folder names do not
  // count.
  const Case cases[] = {
      {"C:\\TOOLS\\NAME.EXT", "NAME.EXT", "NAME", "C:\\TOOLS\\"},
      {"a.b.c", "a.b.c", "a", ""},
      {"dir/", "", "", "dir/"},
      {"C:\\X\\Y.LTS", "Y.LTS", "Y", "C:\\X\\"},
      {"C:Y.LTS", "Y.LTS", "Y", "C:"},
      {"Y.LTS", "Y.LTS", "Y", ""},
      {"\\Y", "Y", "Y", "\\"},
      {"./qurnor", "qurnor", "qurnor", "./"},
      {"/usr/local/bin/qurnor", "qurnor", "qurnor", "/usr/local/bin/"},
      {"../run.d/spec", "spec", "spec", "../run.d/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.file);
    EXPECT_EQ(BaseName(c.path), c.base);
    EXPECT_EQ(DirPart(c.path), c.dir);
  }
}

TEST(util, ChangeExtKeepsLongNamesWhole) {
  struct Case { std::string path; const char* ext; std::string want; };
  const std::string long_name(100, 'n');
  // Everything from the first dot of the file name is replaced, so spec.old.ext becomes spec.lts;
  // the dot in the folder b.c stays.
  const Case cases[] = {
      {"dir\\spec.old.ext", "lts", "dir\\spec.lts"},
      {"spec", "lts", "spec.lts"},
      {"out.x", "agm", "out.agm"},
      {"a/b.c/d.e", "ag", "a/b.c/d.ag"},
      {"deep/" + long_name + ".lot", "lts", "deep/" + long_name + ".lts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    ChangeExt(path, c.ext);
    EXPECT_EQ(path, c.want);
  }
  EXPECT_EQ(FileNamePart(long_name), long_name);
}

TEST(util, FileExists) {
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("no/such/file.lts"));
  EXPECT_FALSE(FileExists(QUR_TEST_DATA));  // a directory opens but cannot be read
  EXPECT_TRUE(FileExists(std::string(QUR_TEST_DATA) + "/fourlines.lts"));
}

TEST(util, Words) {
  // Positions count from 1: GO starts at 3, 12 at 8 and x at 11. A position of 0 means there is no
  // such word, which also covers word number 0.
  const std::string text = "  GO   12 x";
  EXPECT_EQ(WordPos(1, text), 3);
  EXPECT_EQ(WordPos(2, text), 8);
  EXPECT_EQ(WordPos(3, text), 11);
  EXPECT_EQ(WordPos(4, text), 0);
  EXPECT_EQ(WordPos(0, text), 0);
  EXPECT_EQ(WordPos(1, "   "), 0);
  EXPECT_EQ(ExtractWord(1, text), "GO");
  EXPECT_EQ(ExtractWord(2, text), "12");
  EXPECT_EQ(ExtractWord(3, text), "x");
  EXPECT_EQ(ExtractWord(4, text), "");
  EXPECT_EQ(ExtractWord(1, "a\tb c"), "a\tb");  // tabs do not separate words
}

TEST(util, BannerUsageAndIOError) {
  // The usage and error lines below show this path cut down to qurnor, without folder and
  // extension.
  SetProgramPath("/usr/local/bin/qurnor.exe");
  EXPECT_EQ(test::CaptureLines([] { Banner("LTS Normalizer"); }),
            std::vector<std::string>{"QUR LTS Normalizer/v2.01"});
  // With false the call just returns; true halts with the message, as checked below.
  EXPECT_NO_THROW(IOError(false, "lts header"));

  test::Halted usage = test::RunToHalt([] { UsageHalt("input_file.lts output_file.lts"); });
  EXPECT_EQ(usage.exit_code, 0);
  EXPECT_EQ(usage.lines, std::vector<std::string>{"Usage: qurnor input_file.lts output_file.lts"});

  test::Halted io = test::RunToHalt([] { IOError(true, "ROOT not found"); });
  EXPECT_EQ(io.exit_code, 0);
  EXPECT_EQ(io.lines, std::vector<std::string>{"qurnor io-error: ROOT not found"});
  // The path outlives the test, so it is emptied for the tests that follow.
  SetProgramPath("");
}

TEST(util, CheckMemoryPassesWithAFreeHeap) { EXPECT_NO_THROW(CheckMemory()); }

TEST(util, ReadLineEnds) {
  // All three line ends count as one end each, and after a lone "\r" the z must not be lost.
  for (const char* bytes : {"abc\r\nz", "abc\nz", "abc\rz"}) {
    SCOPED_TRACE(bytes);
    TempFile t(bytes);
    EXPECT_EQ(ReadLine(t.f), "abc");
    EXPECT_FALSE(AtEndOfFile(t.f));
    EXPECT_EQ(ReadLine(t.f), "z");
    EXPECT_TRUE(AtEndOfFile(t.f));
    // Reading on at the end of the file gives an empty line, so only AtEndOfFile tells it from a
    // real one.
    EXPECT_EQ(ReadLine(t.f), "");
  }
  TempFile at_end("abc");
  EXPECT_EQ(ReadLine(at_end.f), "abc");
  EXPECT_TRUE(AtEndOfFile(at_end.f));

  // The pair "\r\n" ends the first empty line and the single "\n" the second; no third line
  // follows the last end.
  TempFile empty_lines("\r\n\n");
  EXPECT_EQ(ReadLine(empty_lines.f), "");
  EXPECT_EQ(ReadLine(empty_lines.f), "");
  EXPECT_TRUE(AtEndOfFile(empty_lines.f));
}

TEST(util, ReadLineKeepsLongLinesWhole) {
  const std::string line(1000, 'x');
  TempFile t(line + "\r\nnext\r\n");
  EXPECT_EQ(ReadLine(t.f), line);
  // Shows that the long line was consumed with its end, leaving no rest to be taken for the next
  // line.
  EXPECT_EQ(ReadLine(t.f), "next");
}

TEST(util, ReadLineWithALimitStopsAtIt) {
  TempFile t("abcdef\nabc\nxyz");
  bool too_long = false;
  EXPECT_EQ(ReadLine(t.f, 3, &too_long), "abc");
  EXPECT_TRUE(too_long);
  SkipLine(t.f);  // the rest of the first line
  EXPECT_EQ(ReadLine(t.f, 3, &too_long), "abc");
  EXPECT_FALSE(too_long);
  EXPECT_EQ(ReadLine(t.f, 3, &too_long), "xyz");
  EXPECT_FALSE(too_long);
  EXPECT_TRUE(AtEndOfFile(t.f));

  std::FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(ReadLine(zero, 255, &too_long).size(), 255u);
  EXPECT_TRUE(too_long);
  std::fclose(zero);
}

}  // namespace
}  // namespace qur
