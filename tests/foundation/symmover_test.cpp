// tests/foundation/symmover_test.cpp
#include "foundation/symmover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "tests/support/halt_capture.h"

namespace qur {
namespace {

namespace fs = std::filesystem;

TEST(symmover, ShortSymbolLine) {
  // Lines of one section in order: the running number counts only the numbered symbols.
  struct Case { const char* line; const char* want; };
  const Case cases[] = {
      {"0 i", "0 i"},
      {"1 send!1:INT", "1 send!1:INT#1"},
      {"2 recv", "2 recv#2"},
      {"3 abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN", "3 abcdefghijklmnopqrstuvwxyz0123#3"},
      {"00 zero", "00 zero"},
      {"x 5", "x 5"},
      {"4x y", "4x y"},
      {"-4 y", "-4 y"},
      {"", ""},
      {"007 bond", "007 bond#4"},
      {"  5 a b", "5 a#5"},  // words are blank-separated: the rest of the line is left out
      {"6", "6 #6"},
      {"99999999999999999999 big", "99999999999999999999 big#7"},  // no 32-bit value is needed
      {"7\tx", "7\tx"},  // a tab is not a separator: the first word is not a number
  };
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ShortSymbolLine(c.line, count), c.want);
  }
}

class symmover_files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("symmover_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(symmover_files, RecognisesFilesByTheirFirstLine) {
  struct Case { const char* bytes; bool lts_or_ag; bool sym; };
  const Case cases[] = {
      {"LTS |B|\r\n", true, false},
      {"   AG |x|\n", true, false},
      {"AGENDA\r\n", true, false},  // begins with AG
      {"SYMBOLS a.lts\r\n1 a\r\n", false, true},
      {"\tLTS |B|\r\n", false, false},  // only blanks are skipped
      {"lts\r\n", false, false},
      {"   \r\nLTS\r\n", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string name = Write("f", c.bytes);
    EXPECT_EQ(IsLtsOrAgFile(name), c.lts_or_ag);
    EXPECT_EQ(IsSymFile(name), c.sym);
  }
  EXPECT_FALSE(IsLtsOrAgFile(Path("missing")));
  EXPECT_FALSE(IsSymFile(Path("missing")));
}

TEST_F(symmover_files, LineOverTheLimitStopsInsteadOfBeingCut) {
  const std::string longest(MaxSymLineLength - 2, 'x');
  std::string in = Write("in.lts", "LTS |B|\r\nSYMBOLS\r\n1 " + longest + "\r\nEND_SYMBOLS\r\n");
  MoveSymbolsOut(in, Path("out.lts"), Path("out.sym"));
  EXPECT_EQ(Read("out.sym"), "SYMBOLS " + in + "\r\n1 " + longest + "\r\n");

  in = Write("in.lts", "LTS |B|\r\nSYMBOLS\r\n1 " + longest + "y\r\nEND_SYMBOLS\r\n");
  test::Halted h = test::RunToHalt([&] { MoveSymbolsOut(in, Path("out.lts"), Path("out.sym")); });
  EXPECT_EQ(h.exit_code, SymFileExit);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error: line longer than 255 characters in file " + in});
  // A run that stops writes nothing: the file of the run before stays whole.
  EXPECT_EQ(Read("out.lts"), "LTS |B|\r\nSYMBOLS\r\n1 " + longest.substr(0, 30) + "#1\r\nEND_SYMBOLS\r\n");

  std::string sym = Write("in.sym", "SYMBOLS a\r\n1 " + longest + "yy\r\n");
  in = Write("in.lts", "LTS |B|\r\nSYMBOLS\r\nEND_SYMBOLS\r\n");
  h = test::RunToHalt([&] { MoveSymbolsIn(sym, in, Path("back.lts")); });
  EXPECT_EQ(h.exit_code, SymFileExit);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error: line longer than 255 characters in file " + sym});
}

// Lines that moving in drops are not held to the line limit: the first line of the symbol file
// names the input as given, however long its path, and the section it replaces may be long.
TEST_F(symmover_files, DroppedLinesMayBeLong) {
  const std::string sub = std::string(250, 'd') + "/";
  fs::create_directories(dir_ / sub);
  const std::string lts = "LTS |B|\r\nSYMBOLS\r\n0 i\r\n1 " + std::string(60, 'a') + "\r\nEND_SYMBOLS\r\nENDLTS\r\n";
  const std::string in = Write(sub + "in.lts", lts);
  MoveSymbolsOut(in, Path(sub + "short.lts"), Path(sub + "in.sym"));
  MoveSymbolsIn(Path(sub + "in.sym"), Path(sub + "short.lts"), Path(sub + "back.lts"));
  EXPECT_EQ(Read(sub + "back.lts"), lts);

  const std::string long_labels = Write("long.lts", "LTS |B|\r\nSYMBOLS\r\n1 " + std::string(300, 'x') + "\r\nEND_SYMBOLS\r\n");
  MoveSymbolsIn(Path(sub + "in.sym"), long_labels, Path("back.lts"));
  EXPECT_EQ(Read("back.lts"), "LTS |B|\r\nSYMBOLS\r\n0 i\r\n1 " + std::string(60, 'a') + "\r\nEND_SYMBOLS\r\n");
}

// A name that is spelt differently but leads to the input must not be created over it.
TEST_F(symmover_files, AnotherNameOfTheSameFileCountsAsTheSame) {
  const std::string lts = "LTS |B|\r\nSYMBOLS\r\n1 a\r\nEND_SYMBOLS\r\nENDLTS\r\n";
  const std::string sym = "SYMBOLS in.lts\r\n1 a\r\n";
  const std::string in = Write("in.lts", lts);
  const std::string saved = Write("in.sym", sym);
  fs::create_symlink(in, Path("link.lts"));
  fs::create_hard_link(in, Path("hard.lts"));
  const std::string dotted = (dir_ / "." / "in.lts").string();
  const std::string dotted_sym = (dir_ / "." / "in.sym").string();
  fs::create_symlink("y.lts", Path("dangling.lts"));
  // x.lts exists only where a case says so: two names of a file not made yet count as the same too,
  // as the second would replace the first.
  struct Case { const char* what; bool out; std::string a, b, c; bool x_exists; };
  const Case cases[] = {
      {"new file by ./", true, in, dotted, Path("x.sym"), false},
      {"new file by a symbolic link", true, in, Path("link.lts"), Path("x.sym"), false},
      {"new file by a hard link", true, in, Path("hard.lts"), Path("x.sym"), false},
      {"symbol file by ./", true, in, Path("x.lts"), dotted, false},
      {"new file and symbol file", true, in, Path("x.lts"), (dir_ / "." / "x.lts").string(), true},
      {"new file and symbol file not made yet", true, in, Path("x.lts"), (dir_ / "." / "x.lts").string(), false},
      {"new file and a dangling link to it", true, in, Path("y.lts"), Path("dangling.lts"), false},
      {"moving in, new file by ./", false, saved, in, dotted, false},
      {"moving in, new file over the symbol file", false, saved, in, dotted_sym, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Path("x.lts"));
    if (c.x_exists) Write("x.lts", "");
    test::Halted h = test::RunToHalt([&] {
      if (c.out) {
        MoveSymbolsOut(c.a, c.b, c.c);
      } else {
        MoveSymbolsIn(c.a, c.b, c.c);
      }
    });
    EXPECT_EQ(h.exit_code, SymSameNameExit);
    EXPECT_EQ(h.lines, std::vector<std::string>{"error: input and output files cannot be same"});
    EXPECT_EQ(Read("in.lts"), lts);
    EXPECT_EQ(Read("in.sym"), sym);
    EXPECT_FALSE(fs::exists(Path("x.sym")));
  }
}

// Choosing the direction reads the first line of a pipe; the move must still see that line.
TEST_F(symmover_files, PipeIsReadOnce) {
  const std::string fifo = Path("in.lts");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "LTS |B|\r\nSYMBOLS\r\n1 coin\r\nEND_SYMBOLS\r\n"; });
  EXPECT_TRUE(InputExists(fifo));
  EXPECT_TRUE(IsLtsOrAgFile(fifo));
  EXPECT_FALSE(IsSymFile(fifo));
  MoveSymbolsOut(fifo, Path("out.lts"), Path("out.sym"));
  writer.join();
  EXPECT_EQ(Read("out.lts"), "LTS |B|\r\nSYMBOLS\r\n1 coin#1\r\nEND_SYMBOLS\r\n");
  EXPECT_EQ(Read("out.sym"), "SYMBOLS " + fifo + "\r\n1 coin\r\n");
}

TEST_F(symmover_files, FileThatCannotBeCreatedOrWrittenStops) {
  std::string in = Write("in.lts", "LTS |B|\r\n");
  std::string nowhere = Path("no/such/dir/out.lts");
  test::Halted h = test::RunToHalt([&] { MoveSymbolsOut(in, Path("out.lts"), nowhere); });
  EXPECT_EQ(h.exit_code, SymFileExit);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error: cannot create file " + nowhere});
  EXPECT_FALSE(fs::exists(Path("out.lts")));  // the first file is not left empty

  std::string sym = Write("in.sym", "SYMBOLS in.lts\r\n");
  h = test::RunToHalt([&] { MoveSymbolsIn(sym, in, nowhere); });
  EXPECT_EQ(h.exit_code, SymFileExit);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error: cannot create file " + nowhere});

  h = test::RunToHalt([&] { MoveSymbolsOut(in, "/dev/full", Path("out.sym")); });
  EXPECT_EQ(h.exit_code, SymFileExit);
  EXPECT_EQ(h.lines, std::vector<std::string>{"error: cannot write file /dev/full"});
}

}  // namespace
}  // namespace qur
