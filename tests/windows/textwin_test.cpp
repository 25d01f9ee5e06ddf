// tests/windows/textwin_test.cpp
#include "windows/textwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/flavour.h"
#include "foundation/halt.h"
#include "tests/support/halt_capture.h"
#include "windows/windows.h"

namespace qur {
namespace {

class textwin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WindowsFlavour) GTEST_SKIP() << "only the Windows forms have a text window to close";
    windows_Init();
  }
  void TearDown() override { SetProgramParams({}); }
};

// qurnor and qurssg end there in both flavours; the console forms go on to their normal end.
TEST(textwin_console, TheNormalEndClosesNothing) {
  if (WindowsFlavour) GTEST_SKIP() << "the Windows forms close their text window there";
  windows_Init();
  SetProgramParams({"in.lts", "out.lts"});
  EXPECT_NO_THROW(EndTextWindow());
  SetProgramParams({});
}

TEST_F(textwin, ClosingEndsWithZeroAfterTheLastLine) {
  SetProgramParams({"in.lts", "out.lts"});
  // With two parameters there is no third place for an option, so EndTextWindow halts. The
  // captured lines show that the line written before it still comes out.
  test::Halted h = test::RunToHalt([] {
    ConsoleLine("   Total time used for processing =   0.1 seconds");
    EndTextWindow();
  });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"   Total time used for processing =   0.1 seconds"}));
}

TEST_F(textwin, WeInTheThirdToFifthPlaceKeepsTheWindow) {
  struct Case {
    std::vector<std::string> params;
    bool kept;
  };
  const Case cases[] = {
      {{"spec.lot", "spec.lts", "-we"}, true},
      {{"spec.lot", "spec.lts", "-DEFEXT", "-WE"}, true},
      {{"spec.lot", "spec.lts", "-DEFEXT", "x", "-we"}, true},
      {{"spec.lot", "spec.lts"}, false},
      {{"spec.lot", "spec.lts", "-We"}, false},                     // mixed case is no option
      {{"spec.lot", "spec.lts", "a", "b", "c", "-we"}, false},     // the sixth place is not looked at
      {{"-we", "spec.lot", "spec.lts"}, false},                     // the file places do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.size() > 2 ? c.params.back() : "two parameters");
    SetProgramParams(c.params);
    if (c.kept) {
      EXPECT_NO_THROW(EndTextWindow());
    } else {
      EXPECT_EQ(test::RunToHalt([] { EndTextWindow(); }).exit_code, 0);
    }
  }
}

}  // namespace
}  // namespace qur
