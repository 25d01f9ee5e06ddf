// tests/foundation/halt_test.cpp
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Checks how a program ends: the line a halt writes and the exit code that results. RunToHalt
// catches a halt so that the test goes on, while RunProgram runs a main function and hands back
// its return value or the code of its halt. Where RunProgram is expected to write, the console is
// led into a string and released afterwards.
TEST(halt, ModuleHaltWritesOneLineAndExitsZero) {
  test::Halted h = test::RunToHalt([] { ModuleHalt("bdefine", "Node pointer invalid in DisposeNode"); });
  EXPECT_EQ(h.exit_code, 0);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_EQ(h.lines[0], "error in module bdefine: Node pointer invalid in DisposeNode");
}

TEST(halt, CheckMessageIsBuiltOnlyWhenTheCheckFails) {
  int builds = 0;
  auto check = [](bool failed, CheckMessage message) {
    if (failed) ModuleHalt("qurenv", message.Text());
  };
  // A passing check gets the lambda but does not run it, so the text costs nothing and builds
  // stays 0.
  check(false, [&] { ++builds; return std::string("never"); });
  EXPECT_EQ(builds, 0);
  test::Halted h = test::RunToHalt([&] {
    check(true, [&] {
      ++builds;
      return "number too large: " + std::to_string(7);
    });
  });
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module qurenv: number too large: 7"}));
  const std::string text = "fixed";
  // CheckMessage also takes a finished string in place of a function that builds one.
  EXPECT_EQ(test::RunToHalt([&] { check(true, text); }).lines[0], "error in module qurenv: fixed");
}

TEST(halt, RunProgramReturnsHaltCodeAndTurnsBadAllocIntoMemoryHalt) {
  char arg0[] = "/usr/local/bin/qurnor";
  char arg1[] = "in.lts";
  char arg2[] = "-DEFEXT";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  // The return type is spelt out because the body has no return statement; it would otherwise be
  // deduced as void.
  EXPECT_EQ(RunProgram(3, argv, [](int, char**) -> int { HaltProgram(10); }), 10);
  EXPECT_EQ(ProgramPath(), "/usr/local/bin/qurnor");
  EXPECT_EQ(ProgramParams(), (std::vector<std::string>{"in.lts", "-DEFEXT"}));
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) { return 1; }), 1);

  std::string text;
  ConsoleCaptureTo(&text);
  // An exception for lack of memory that leaves the main function is turned into a message and,
  // without a halt code, exit code 0.
  int code = RunProgram(1, argv, [](int, char**) -> int { throw std::bad_alloc(); });
  ConsoleCaptureTo(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "Not enough continuous memory\n");
}

// The comparator's exit code 0 means "equivalent": its halts that would end with 0 take another code.
TEST(halt, RunProgramWithHaltCodeMapsOnlyHaltsThatEndWithZero) {
  char arg0[] = "qurcoma";
  char* argv[] = {arg0, nullptr};
  std::string text;
  ConsoleCaptureTo(&text);
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) -> int { ModuleHalt("bdefine", "x"); }, 2), 2);
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) -> int { HaltProgram(10); }, 2), 10);
  // A returned 0 is a result, not a halt, so it stays 0 although halts with 0 become 2.
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) { return 0; }, 2), 0);
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) { return 1; }, 2), 1);
  EXPECT_EQ(RunProgram(1, argv, [](int, char**) -> int { throw std::bad_alloc(); }, 2), 2);
  ConsoleCaptureTo(nullptr);
  EXPECT_EQ(text, "error in module bdefine: x\nNot enough continuous memory\n");
}

}  // namespace
}  // namespace qur
