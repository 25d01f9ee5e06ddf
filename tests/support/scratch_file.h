// tests/support/scratch_file.h
// Files for tests that read or write through the file system: one scratch folder per running test,
// so that test cases run in parallel never share a file. The paths stay relative and short: the
// LOTOS scanner keeps at most 60 characters of a file name, and its error listing reopens the file
// by that name.
#pragma once
#include <string>

namespace qur::test {

// The path of a file in the current test's scratch folder.
std::string ScratchPath(const std::string& name);
// Writes the bytes to the scratch file and returns its path.
std::string WriteScratchFile(const std::string& name, const std::string& bytes);
// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace qur::test
