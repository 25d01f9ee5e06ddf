// tests/behaviour/lotos_fuzz_run_test.cpp
#include "tests/fuzz/lotos_fuzz_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lotos/sparser.h"

namespace qur {
namespace {

// Under a long TMPDIR the input's path passed the file-name limit, and every input was "not found".
TEST(lotos_fuzz_run, TheInputOpensWhateverTheTemporaryFolder) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / std::string(50, 't');
  std::filesystem::create_directories(folder);
  setenv("TMPDIR", folder.c_str(), 1);
  const std::string text = "SPECIFICATION s [a] : NOEXIT\nBEHAVIOUR\n  a; stop\nENDSPEC\n";
  bool parsed = false;
  fuzz::RunOnInputFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "qur_frame.lot",
                       [&parsed](const std::string& name) { parsed = parse_file(name); });
  if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  std::filesystem::remove(folder);
  EXPECT_TRUE(parsed);
}

}  // namespace
}  // namespace qur
