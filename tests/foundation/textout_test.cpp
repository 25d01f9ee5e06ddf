// tests/foundation/textout_test.cpp
#include "foundation/textout.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace qur {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, so a test can compare both the bytes of the target and the
// full list of names after TextOut has finished or been abandoned.
class textout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes that run side by side out of each other's folder;
    // clearing it first removes leftovers if a number comes up again.
    dir_ = fs::temp_directory_path() / ("textout_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Binary mode here and in Put keeps "\r\n" as two bytes, so the checks see the line ends that
  // were really written.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name in the folder: a temporary file left behind shows here.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // The result of Line is not looked at: a write that fails has to show in the result of Close.
  static bool Write(const std::string& path, const std::string& line) {
    TextOut out;
    if (!out.Open(path)) return false;
    out.Line(line);
    return out.Close();
  }
  fs::path dir_;
};

TEST_F(textout, ReplacesTheTargetWithItsPermissionsOnlyWhenComplete) {
  ASSERT_TRUE(Write(Path("new.lts"), "new"));
  EXPECT_EQ(Read("new.lts"), "new\r\n");

  Put("old.lts", "old\r\n");
  // Mode 0640 is set explicitly, so the check after Close does not depend on the umask of the test
  // run.
  fs::permissions(Path("old.lts"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    TextOut out;
    ASSERT_TRUE(out.Open(Path("old.lts")));
    out.Line("half");
    EXPECT_EQ(Read("old.lts"), "old\r\n");  // nothing lands before Close
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(Read("old.lts"), "half\r\n");
  EXPECT_EQ(fs::status(Path("old.lts")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), (std::set<std::string>{"new.lts", "old.lts"}));
}

// A halt unwinds through the writer without Close.
TEST_F(textout, FileNotClosedLeavesTheTargetAsItWas) {
  Put("out.lts", "old\r\n");
  {
    TextOut out;
    ASSERT_TRUE(out.Open(Path("out.lts")));
    out.Line("never");
  }
  EXPECT_EQ(Read("out.lts"), "old\r\n");
  {
    // The same without an old file: Open alone, with no Close, must not leave fresh.lts behind.
    TextOut out;
    ASSERT_TRUE(out.Open(Path("fresh.lts")));
  }
  EXPECT_EQ(Names(), std::set<std::string>{"out.lts"});
}

// A file-size limit makes the write fail as a full disk does.
TEST_F(textout, WriteThatFailsKeepsTheOldContent) {
  Put("out.lts", "old\r\n");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead, so this must come before the limit is lowered.
  auto* saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit changes, so it can be raised again below. The first text is 100002 bytes
  // with its line end, far beyond 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = Write(Path("out.lts"), std::string(100000, 'x'));
  // Text beyond what is held in memory fails in a piece written before Close.
  bool ok_in_pieces = true;
  {
    TextOut out;
    ok_in_pieces = out.Open(Path("out.lts"));
    for (int i = 0; i < 100; ++i) out.Line(std::string(10000, 'y'));
    // Close stands first in the expression so that it runs even when Open has failed.
    ok_in_pieces = out.Close() && ok_in_pieces;
  }
  // Limit and handler go back before the checks, because the limit holds for the whole process and
  // would also hit files the test framework writes. The results wait in the two flags until then.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(ok_in_pieces);
  EXPECT_EQ(Read("out.lts"), "old\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{"out.lts"});
}

// A file larger than what is held in memory arrives whole, and only at Close, in the order of
// its lines however they were written: as text, in place, or as one text longer than a piece.
TEST_F(textout, LargeFileLandsWholeAtClose) {
  Put("big.lts", "old\r\n");
  std::string expected;
  {
    TextOut out;
    ASSERT_TRUE(out.Open(Path("big.lts")));
    for (int i = 0; i < 100000; ++i) {
      const std::string line = std::to_string(i) + " " + std::to_string(i + 1) + " 7";
      if (i % 2 == 0) {
        out.Line(line);
      } else {
        char* p = out.LineRoom();
        out.EndLine(std::copy(line.begin(), line.end(), p));
      }
      expected += line + "\r\n";
      if (i == 50000) {
        const std::string long_text(300000, 'z');
        out.Write(long_text);
        expected += long_text;
      }
    }
    out.Write("END");
    expected += "END";
    EXPECT_EQ(Read("big.lts"), "old\r\n");
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(Read("big.lts"), expected);
  EXPECT_EQ(Names(), std::set<std::string>{"big.lts"});
}

TEST_F(textout, LinkIsFollowedAndStays) {
  fs::create_directories(dir_ / "real");
  Put("real/a.lts", "old\r\n");
  // A relative link is resolved from the folder that holds the link, not from the working
  // directory of the test.
  fs::create_symlink("real/a.lts", dir_ / "link.lts");
  ASSERT_TRUE(Write(Path("link.lts"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.lts"));
  EXPECT_EQ(Read("real/a.lts"), "new\r\n");

  // The target does not exist yet: it must be created where the link points, with the link itself
  // kept.
  fs::create_symlink("real/b.lts", dir_ / "dangling.lts");
  ASSERT_TRUE(Write(Path("dangling.lts"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.lts"));
  EXPECT_EQ(Read("real/b.lts"), "made\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"real", "link.lts", "dangling.lts"}));
}

TEST_F(textout, TargetsThatCannotBeCreated) {
  fs::create_directories(dir_ / "folder");
  TextOut out;
  // One writer is used for both failed Opens, and Close must then report failure too, as there is
  // no file to complete.
  EXPECT_FALSE(out.Open(Path("no/such/dir/out.lts")));
  EXPECT_FALSE(out.Open(Path("folder")));
  EXPECT_FALSE(out.Close());
  EXPECT_EQ(Names(), std::set<std::string>{"folder"});
}

// A device is written as it is, never replaced by a file.
TEST_F(textout, DeviceIsWrittenInPlace) {
  // Each write to /dev/full fails for lack of space, so false shows that the text went to the
  // device itself; a regular file put in its place would have taken it.
  EXPECT_FALSE(Write("/dev/full", "x"));
  struct stat st {};
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(textout, TerminatingSignalRemovesTheTemporaryFile) {
  Put("out.lts", "old\r\n");
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // An ignored signal stays ignored across fork, and a shell may start background jobs with
      // SIGINT ignored.
      std::signal(signal_number, SIG_DFL);  // as in a program started in the foreground
      TextOut out;
      if (out.Open(Path("out.lts"))) {
        out.Line("lost");
        std::raise(signal_number);
      }
      // Reached only if Open failed or the signal did not end the child; the normal exit then
      // fails the WIFSIGNALED check. _exit also keeps the child from running TearDown on the
      // folder it shares with the parent.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The cleanup must not swallow the signal: the parent has to see the child ended by that same
    // signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    EXPECT_EQ(Read("out.lts"), "old\r\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.lts"});
  }
}

}  // namespace
}  // namespace qur
