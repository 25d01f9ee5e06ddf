// foundation/halt.cpp
#include "foundation/halt.h"

#include <new>

#include "foundation/console.h"

namespace qur {
namespace {
std::string g_program_path;
}  // namespace

void HaltProgram(int exit_code) {
  ConsoleFlush();
  throw ProgramHalt{exit_code};
}

void ModuleHalt(std::string_view module, std::string_view message) {
  std::string line = "error in module ";
  line.append(module).append(": ").append(message);
  ConsoleLine(line);
  HaltProgram(0);
}

const std::string& ProgramPath() { return g_program_path; }

void SetProgramPath(std::string_view path) { g_program_path = path; }

int RunProgram(int argc, char** argv, ProgramBody body) {
  SetProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  try {
    int code = body(argc, argv);
    ConsoleFlush();
    return code;
  } catch (const ProgramHalt& h) {
    return h.exit_code;
  } catch (const std::bad_alloc&) {
    ConsoleLine("Not enough continuous memory");
    ConsoleFlush();
    return 0;
  }
}

}  // namespace qur
