// tests/lotos/lotos_files.h
// Inputs of the LOTOS tests: fixture files named short and relative, as the scanner keeps at most
// 60 characters of a file name, and runs of blanks for long lines.
#pragma once
#include <filesystem>
#include <string>

namespace qur::test {

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A fixture file, named relative to the working folder to keep the name short.
inline std::string DataFile(const std::string& name) {
  return std::filesystem::relative(std::filesystem::path(QUR_TEST_DATA) / name).string();
}

}  // namespace qur::test
