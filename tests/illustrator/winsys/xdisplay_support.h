// tests/illustrator/winsys/xdisplay_support.h
// What the tests on the virtual X server share: the skip outside it, a window to show, the second
// client run beside the message loop, and its screenshots read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "illustrator/raster/canvas.h"
#include "illustrator/winsys/application.h"
#include "illustrator/winsys/winback.h"
#include "illustrator/winsys/winsys.h"
#include "tests/support/scratch_file.h"

namespace qur::test {

inline bool UnderXvfb() { return std::getenv("QUR_XVFB") != nullptr; }

// Each test starts with a fresh window system on the X server.
class OnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderXvfb()) GTEST_SKIP() << "needs the virtual X server of run-xvfb.sh";
    winsys_Init();
    ASSERT_TRUE(OpenWinBackend());
  }
  void TearDown() override { winsys_Init(); }
};

// A white window with a red square at (10, 10)-(30, 30).
class Square : public TAppWindow {
 public:
  explicit Square(std::string title) : TAppWindow(nullptr, std::move(title)) { Attr = WinRect{40, 40, 200, 120}; }
  std::string GetClassName() const override { return "SquareClass"; }
  bool ClassDoubleClicks() const override { return true; }
  void Paint(DeviceContext* dc, const WinRect&) override {
    HGDIOBJ brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ old_brush = dc->SelectObject(brush);
    HGDIOBJ old_pen = dc->SelectObject(pen);
    dc->Rectangle(10, 10, 30, 30);
    dc->SelectObject(old_brush);
    dc->SelectObject(old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
};

class SquareApp : public TApp {
 public:
  explicit SquareApp(std::string title) : TApp(std::move(title)) {}
  void InitMainWindow() override { MainWindow = std::make_unique<Square>(Name); }
};

// The second client, started before the loop that must answer it; Finish gives its exit code.
class SecondClient {
 public:
  explicit SecondClient(const std::string& args) {
    pipe_ = popen((std::string(QUR_BIN_DIR) + "/xwintool " + args).c_str(), "r");
  }
  int Finish(std::string& out) {
    if (pipe_ == nullptr) return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe_) != nullptr) out += buffer;
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~SecondClient() {
    if (pipe_ != nullptr) pclose(pipe_);
  }

 private:
  std::FILE* pipe_ = nullptr;
};

// A binary PPM as the second client writes it; an empty canvas when it is not one.
inline Canvas ReadPpm(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  int width = 0, height = 0, max = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || max != 255) {
    return Canvas(0, 0, false);
  }
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (bytes.size() < start + static_cast<std::size_t>(width) * height * 3) return Canvas(0, 0, false);
  Canvas c(width, height, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = start + (static_cast<std::size_t>(y) * width + x) * 3;
      c.Set(x, y, RGB(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1]),
                      static_cast<unsigned char>(bytes[at + 2])));
    }
  }
  return c;
}

}  // namespace qur::test
