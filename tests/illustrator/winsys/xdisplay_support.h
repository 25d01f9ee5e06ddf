// tests/illustrator/winsys/xdisplay_support.h
// What the tests on the virtual X server share: the skip outside it, the second client run beside
// the message loop, and its screenshots read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "illustrator/raster/canvas.h"

namespace qur::test {

inline bool UnderXvfb() { return std::getenv("QUR_XVFB") != nullptr; }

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

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A binary PPM as the second client writes it; an empty canvas when it is not one.
inline Canvas ReadPpm(const std::string& path) {
  const std::string bytes = ReadFile(path);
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
