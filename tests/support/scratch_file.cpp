// tests/support/scratch_file.cpp
#include "tests/support/scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qur::test {

// Builds a folder path from the running test's suite and name, and reads and writes files as raw
// bytes so that line ends stay unchanged. ScratchPath needs a running test, because the test info
// is null outside one.
std::string ScratchPath(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = ::testing::TempDir();
  dir /= std::string("qur_") + info->test_suite_name() + "_" + info->name();
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

std::string WriteScratchFile(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchPath(name);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qur::test
