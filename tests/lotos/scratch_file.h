// tests/lotos/scratch_file.h
// Files of the LOTOS tests. Their names stay relative and short: the scanner keeps at most 60
// characters of a file name, and the error listing reopens the file by that name.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace qur::test {

// A file written into a scratch folder of the build, for inputs too long or too odd for a fixture.
// Tests run in parallel, so the name carries a tag of the test's name.
inline std::string ScratchFile(const std::string& name, const std::string& bytes) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::size_t tag = std::hash<std::string>{}(std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::create_directories("scratch");
  const std::string path = "scratch/" + std::to_string(tag % 1000000007) + "_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A fixture file, named relative to the working folder to keep the name short.
inline std::string DataFile(const std::string& name) {
  return std::filesystem::relative(std::filesystem::path(QUR_TEST_DATA) / name).string();
}

}  // namespace qur::test
