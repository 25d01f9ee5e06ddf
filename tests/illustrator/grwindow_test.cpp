// tests/illustrator/grwindow_test.cpp
// Runs only under the virtual X server that run-xvfb.sh starts (it sets QUR_XVFB).
#include "illustrator/grwindow.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "illustrator/grlowx11.h"
#include "illustrator/gtypes.h"
#include "tests/illustrator/illu_support.h"
#include "tests/illustrator/winsys/xobserver.h"

namespace qur {
namespace {

using test::IlluTest;
using Observer = test::XObserver;

// The user's input while the window is shown: the given answers, and no end while the test runs.
class OpenInput {
 public:
  explicit OpenInput(const std::string& answers = "") {
    EXPECT_EQ(pipe(fds_), 0);
    EXPECT_EQ(write(fds_[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    file_ = fdopen(fds_[0], "r");
    SetInputStream(file_);
  }
  ~OpenInput() {
    SetInputStream(nullptr);
    if (file_ != nullptr) std::fclose(file_);
    close(fds_[1]);
  }

 private:
  int fds_[2] = {-1, -1};
  std::FILE* file_ = nullptr;
};

// Presses Esc in the window some seconds later, unless the test is done first: a wait that would
// not end by itself ends, and the test goes on.
class LateEscape {
 public:
  LateEscape() : child_(fork()) {
    if (child_ != 0) return;
    sleep(5);
    Observer screen;
    if (screen.Find("qurillu")) screen.PressKey(XK_Escape);
    _exit(0);
  }
  ~LateEscape() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

 private:
  pid_t child_;
};

class grwindow : public IlluTest {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, and the test body does not run.
    if (std::getenv("QUR_XVFB") == nullptr) GTEST_SKIP() << "needs the virtual X server of run-xvfb.sh";
    IlluTest::SetUp();
    GrForceFile(false);
  }
  // Opens the drawing, which must be a window.
  static void OpenWindow() {
    gr_open();
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(Observer().Find("qurillu")) << "the drawing went to a file";
  }
};

std::string Hex(GrRgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The picture window's pixel as another client sees it.
std::string HexOnScreen(int x, int y) {
  Observer screen;
  if (!screen.Find("qurillu")) return "no window";
  screen.Grab();
  return screen.HexAt(x, y);
}

TEST_F(grwindow, ShowsEveryPaletteColourInAWindowNamedAfterTheProgram) {
  for (bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "normal");
    illustrator_Init();
    GrForceFile(false);
    inverse_mode = inverse;
    line_thickness = 4;
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    gr_clear();
    for (std::int16_t c = 0; c <= 15; ++c) {
      gr_set_color(c);
      gr_line(100, static_cast<std::int16_t>(20 + 20 * c), 300, static_cast<std::int16_t>(20 + 20 * c));
    }
    gr_set_color(14);
    gr_circle(80, 60, 20);  // the pixel (400, 300) plus a radius of 20
    gr_set_color(10);
    gr_text(100, 80, "10", 7);  // its right end and middle at the pixel (500, 400)
    WindowDraw(GrDisplayList(), GrInverse());

    Observer screen;
    ASSERT_TRUE(screen.Find("qurillu"));
    screen.Grab();
    for (std::int16_t c = 0; c <= 15; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(screen.HexAt(200, 20 + 20 * c), Hex(GrPaletteColour(c, inverse)));
    }
    EXPECT_EQ(screen.HexAt(5, 470), inverse ? "ffffff" : "000000");
    EXPECT_EQ(screen.HexAt(420, 300), Hex(GrPaletteColour(14, inverse)));
    EXPECT_EQ(screen.HexAt(400, 300), Hex(GrPaletteColour(0, inverse)));  // circles stay unfilled
    // Text takes 6 pixels a character and 7 rows about its middle.
    int inside = 0, outside = 0;
    for (int y = 380; y < 420; ++y) {
      for (int x = 470; x < 520; ++x) {
        if (screen.HexAt(x, y) != Hex(GrPaletteColour(10, inverse))) continue;
        ++(x >= 488 && x < 500 && y >= 397 && y < 404 ? inside : outside);
      }
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);

    gr_close();
  }
}

TEST_F(grwindow, WaitEndsOnReturnEscOrClosingWhileTheInputStaysSilent) {
  struct Case {
    const char* name;
    void (*act)(Observer&);
  };
  const Case cases[] = {
      {"Esc", [](Observer& o) { o.PressKey(XK_Escape); }},
      {"Return", [](Observer& o) { o.PressKey(XK_Return); }},
      {"closed", [](Observer& o) { o.AskToClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    OpenInput silent;
    Observer screen;
    ASSERT_TRUE(screen.Find("qurillu"));
    c.act(screen);
    gr_wait();
    gr_close();
  }
}

TEST_F(grwindow, ALineAlreadyReadFromTheInputEndsTheWait) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  OpenInput input("4\n\nNEXT\n");  // all there at once
  std::string line;
  ASSERT_TRUE(ReadInputLine(line));  // the node count
  EXPECT_EQ(line, "4");
  {
    LateEscape late;
    gr_wait();
  }
  gr_close();
  ASSERT_TRUE(ReadInputLine(line));
  EXPECT_EQ(line, "NEXT");  // the wait took the empty line; it did not end by the late Esc
}

TEST_F(grwindow, AWindowDestroyedByAnotherClientEndsTheWait) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  gr_line(0, 0, 10, 10);
  Observer screen;
  ASSERT_TRUE(screen.Find("qurillu"));
  screen.Destroy();
  WindowDraw(GrDisplayList(), GrInverse());  // before the wait knows: the drawing fails unseen
  OpenInput silent;
  gr_wait();
  gr_close();  // destroys nothing more
  EXPECT_FALSE(Observer().Find("qurillu"));
}

TEST_F(grwindow, DrawsAgainWhenUncovered) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  line_thickness = 4;
  gr_set_color(12);
  gr_line(100, 100, 300, 100);
  WindowDraw(GrDisplayList(), GrInverse());
  Observer screen;
  ASSERT_TRUE(screen.Find("qurillu"));
  screen.Uncover();
  EXPECT_EQ(HexOnScreen(200, 100), "000000");
  OpenInput answer("\n");
  gr_wait();  // the exposure has come before the line: it is handled first
  EXPECT_EQ(HexOnScreen(200, 100), Hex(GrPaletteColour(12, false)));
  gr_close();
}

TEST_F(grwindow, WaitEndsAtTheEndOfTheInput) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  gr_line(0, 0, 10, 10);
  // Reading /dev/null reports the end at once, so the wait returns with no key or close request.
  std::FILE* empty = std::fopen("/dev/null", "r");
  SetInputStream(empty);
  gr_wait();
  gr_close();
  SetInputStream(nullptr);
  std::fclose(empty);
  EXPECT_FALSE(Observer().Find("qurillu"));
}

}  // namespace
}  // namespace qur
