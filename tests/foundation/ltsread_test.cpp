// tests/foundation/ltsread_test.cpp
#include "foundation/ltsread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/fileread.h"
#include "foundation/foundation.h"
#include "foundation/qurenv.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;

struct Read {
  Lines items;    // "arc s t l" and "sym n text", in the order of the calls
  Lines console;  // what the reader wrote
  bool ok = false;
};

// The callbacks have no parameter for a context, so they find their target here. It points to a
// local of Body and may be used only while that call runs.
Read* g_read = nullptr;

void CollectArc(std::int16_t s, std::int16_t t, std::int16_t l) {
  g_read->items.push_back("arc " + std::to_string(s) + " " + std::to_string(t) + " " + std::to_string(l));
}
void CollectSymbol(std::int16_t n, const std::string& text) {
  g_read->items.push_back("sym " + std::to_string(n) + " " + text);
}

class ltsread : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation_Init();
  }

  // Opens the text as a file, positioned as a reader leaves it after opening.
  InputFile Open(const std::string& text) {
    const std::string path = test::WriteScratchFile("in.lts", text);
    // The count is shared by the reader functions; without the reset, line numbers in reports
    // would run on from the text before.
    ResetLineCount();
    return OpenInputFile(path);
  }

  Read Body(const std::string& text) {
    Read r;
    g_read = &r;
    InputFile f = Open("ROOT |1|\nEND_HEADER\n" + text);
    r.console = test::CaptureLines([&] {
      Lines header;
      // The header has to be read first, as it leaves the stream where the body begins.
      EXPECT_TRUE(ReadHeader(f.get(), Collect(header)));
      r.ok = ReadLTSBody(f.get(), CollectArc, CollectSymbol);
    });
    return r;
  }

  // Keeps the entries as "key=value", in the order the reader hands them on.
  static HeaderEntrySink Collect(Lines& entries) {
    // The sink keeps a reference, so the list must live as long as the sink is used.
    return [&entries](const std::string& key, const std::string& value) { entries.push_back(key + "=" + value); };
  }
};

TEST_F(ltsread, HeaderEntriesAreNotTiedToLines) {
  InputFile f = Open(
      "LTS |B| FILE |a b|   -- comment\r\n"
      "\tHISTORY #x|y#\n"
      "\n"
      "-- only a comment\n"
      "NOTE |one\n"
      "two|  ROOT\t/7/\n"
      "END_HEADER rest is not read\n");
  Lines h;
  bool ok = false;
  Lines console = test::CaptureLines([&] { ok = ReadHeader(f.get(), Collect(h)); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(console.empty());
  // Delimiters differ by entry: #x|y# gives x|y and /7/ gives 7. The value of NOTE crosses a line
  // end, where the blank added to the line joins "one" and "two".
  EXPECT_EQ(h, (Lines{"LTS=B", "FILE=a b", "HISTORY=x|y", "NOTE=one two", "ROOT=7"}));
}

TEST_F(ltsread, HeaderFailures) {
  struct Case {
    const char* text;
    Lines console;
  };
  const Case cases[] = {
      // no END_HEADER before the end of the file
      {"LTS |B|\n", {}},
      // a character that cannot start a key
      {"LTS |B|\n= |x|\nEND_HEADER\n", {}},
      {"LTS |B|\nFILE |never closed\nEND_HEADER\n",
       {"Error in file -- missing delimiter in header field", "The erroneous input line was: ",
        "3:  END_HEADER "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputFile f = Open(c.text);
    Lines h;
    bool ok = true;
    Lines console = test::CaptureLines([&] { ok = ReadHeader(f.get(), Collect(h)); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(console, c.console);
  }
}

TEST_F(ltsread, BodyHandsOnSymbolsAndArcsAndSkipsNodes) {
  Read r = Body(
      "SYMBOLS and text after the name\n"
      "0 i\n"
      "  7\n"
      "12 a!b(c)\n"
      "  END_SYMBOLS\n"
      "ARCS\n"
      "1 2 3 -- a comment ends the line\n"
      "0\t4   12\n"
      "\tEND_ARCS\n"
      "NODES\n"
      "1 A 1 2 anything at all\n"
      "%%%\n"
      "END_NODES\n"
      "not read\n");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.console.empty());
  // A symbol may lack its text: the line with 7 gives an empty one, and the blank after 7 comes
  // from CollectSymbol. Lines under NODES are passed over unchecked up to END_NODES, even "%%%".
  EXPECT_EQ(r.items, (Lines{"sym 0 i", "sym 7 ", "sym 12 a!b(c)", "arc 1 2 3", "arc 0 4 12"}));
}

TEST_F(ltsread, BodyFailuresStopWithTheirReport) {
  struct Case {
    const char* name;
    std::string body;
    Lines console;
  };
  const std::string symbols = "SYMBOLS\nEND_SYMBOLS\n";
  const std::string arcs = "ARCS\nEND_ARCS\n";
  const Case cases[] = {
      {"indented section name", " SYMBOLS\n",
       {"   3   SYMBOLS ", "      ^ SYMBOLS expected", "       ERROR IN INPUT FILE", ""}},
      {"wrong section name", symbols + "ARCZ\n",
       {"   5  ARCZ ", "          ^ ARCS expected", "       ERROR IN INPUT FILE", ""}},
      {"blank inside a symbol", "SYMBOLS\n4 get coin\n",
       {"Error in format of edge symbols --occurred near line 4", "The last data read was: ", "Arc number: 4",
        "; Arc label: get", "The last input line was: ", "4 get coin "}},
      {"extra arc field", symbols + "ARCS\n1 2 3 4\n",
       {"Error in format of arc list --occurred near line 6", "The last data read was: ",
        "Source node: 1; Target node: 2; Arc label: 3", "The last input line was: ", "1 2 3 4 "}},
      {"signed arc field", symbols + "ARCS\n1 -2 3\n",
       {"Error in format of arc list --occurred near line 6", "The last data read was: ",
        "Source node: 1; Target node: ; Arc label: ", "The last input line was: ", "1 -2 3 "}},
      {"end of file in ARCS", symbols + "ARCS\n1 2 3\n",
       {"Error in format of arc list --occurred near line 7", "The last data read was: ",
        "Source node: ; Target node: ; Arc label: ", "The last input line was: ", ""}},
      {"end of file in NODES", symbols + arcs + "NODES\n1 D\n",
       {"Error in format of node list --occurred near line 9", "The file ends before END_NODES"}},
      {"arc number beyond 16 bits", symbols + "ARCS\n1 32768 3\n",
       {"Error: number 32768 too large --occurred near line 6", "The last input line was: ", "1 32768 3 "}},
      {"symbol number beyond 16 bits", "SYMBOLS\n99999 a\n",
       {"Error: number 99999 too large --occurred near line 4", "The last input line was: ", "99999 a "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = Body(c.body);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.console, c.console);
  }
}

TEST_F(ltsread, LongestSixteenBitNumbersPass) {
  // The limit is on the value, not on the number of digits: 00032767 passes as 32767, the largest
  // signed 16-bit number, while 32768 is refused above.
  Read r = Body("SYMBOLS\n32767 x\nEND_SYMBOLS\nARCS\n32767 00032767 0\nEND_ARCS\nNODES\nEND_NODES\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.items, (Lines{"sym 32767 x", "arc 32767 32767 0"}));
}

}  // namespace
}  // namespace qur
