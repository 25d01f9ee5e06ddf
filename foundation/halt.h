// foundation/halt.h
// The one way a program ends early, and the frame every main runs in.
// A halt flushes standard output and throws ProgramHalt, so main returns its code and tests catch it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qur {

struct ProgramHalt {
  int exit_code;
};

// Flush standard output and end the program with the exit code.
[[noreturn]] void HaltProgram(int exit_code);
// "error in module " + module + ": " + message, exit code 0.
[[noreturn]] void ModuleHalt(std::string_view module, std::string_view message);

// The message of a module check: a fixed text, or a callable that builds it and is called only
// when the check fails, so that checks on every arc, number or name cost nothing while they pass.
class CheckMessage {
 public:
  CheckMessage(const char* text) : text_(text) {}
  CheckMessage(std::string_view text) : text_(text) {}
  CheckMessage(const std::string& text) : text_(text) {}
  template <class Build>
    requires std::is_invocable_r_v<std::string, const Build&>
  CheckMessage(const Build& build)
      : build_(&build), call_([](const void* b) { return std::string((*static_cast<const Build*>(b))()); }) {}

  std::string Text() const { return call_ != nullptr ? call_(build_) : std::string(text_); }

 private:
  std::string_view text_;
  const void* build_ = nullptr;
  std::string (*call_)(const void* build) = nullptr;
};

// The path by which the program was started (argv[0]); empty until RunProgram sets it.
const std::string& ProgramPath();
void SetProgramPath(std::string_view path);
// The program's parameters (argv[1] onwards), as given; empty until RunProgram sets them.
const std::vector<std::string>& ProgramParams();
void SetProgramParams(std::vector<std::string> params);

// Runs a program's main block: sets the program path and parameters, returns the code of a caught ProgramHalt
// (0 when the block returns normally) and turns an allocation failure into the out-of-memory halt.
using ProgramBody = int (*)(int argc, char** argv);
int RunProgram(int argc, char** argv, ProgramBody body);
// For a program whose exit code 0 is a verdict a batch script tests (the comparator's "equivalent"):
// a halt or the out-of-memory halt that would end with 0 ends with halt_code; other codes are kept.
int RunProgram(int argc, char** argv, ProgramBody body, int halt_code);
// RunProgram on a thread whose stack holds stack_bytes, so that how deep the program may recurse
// does not hang on the stack it was started with; on this thread when no such thread can be made.
int RunProgramOnStack(int argc, char** argv, ProgramBody body, std::size_t stack_bytes);

}  // namespace qur
