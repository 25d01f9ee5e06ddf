// tests/support/scratch_file.cpp
#include "tests/support/scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace qur::test {

std::string ScratchPath(const std::string& name) {
  // The test's names are long, so the folder is named by a tag of them.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::size_t tag = std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name());
  const std::filesystem::path dir = std::filesystem::path("scratch") / std::to_string(tag % 1000000007);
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
