// foundation/halt.cpp
#include "foundation/halt.h"

#include <new>
#include <utility>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/host.h"

namespace qur {
namespace {
// Turns an early end into an exception: HaltProgram throws, and RunProgram, having stored the path
// and parameters for later queries, catches it and hands main a code. Locals in between are
// destroyed on the way, but a halt needs a RunProgram or another catcher above it.
std::string g_program_path;
std::vector<std::string> g_program_params;
}  // namespace

void HaltProgram(int exit_code) {
  ConsoleFlush();
  throw ProgramHalt{exit_code};
}

void ModuleHalt(std::string_view module, std::string_view message) {
  std::string line = "error in module ";
  line.append(module).append(": ").append(message);
  ConsoleLine(line);
  HaltProgram(ExitNormal);
}

const std::string& ProgramPath() { return g_program_path; }

void SetProgramPath(std::string_view path) { g_program_path = path; }

const std::vector<std::string>& ProgramParams() { return g_program_params; }

void SetProgramParams(std::vector<std::string> params) { g_program_params = std::move(params); }

int RunProgram(int argc, char** argv, ProgramBody body) { return RunProgram(argc, argv, body, ExitNormal); }

int RunProgram(int argc, char** argv, ProgramBody body, int halt_code) {
  SetProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i] != nullptr ? argv[i] : "");
  SetProgramParams(std::move(params));
  try {
    int code = body(argc, argv);
    ConsoleFlush();
    return code;
  } catch (const ProgramHalt& h) {
    return h.exit_code == ExitNormal ? halt_code : h.exit_code;
  } catch (const std::bad_alloc&) {
    ConsoleLine("Not enough continuous memory");
    ConsoleFlush();
    return halt_code;
  }
}

int RunProgramOnStack(int argc, char** argv, ProgramBody body, std::size_t stack_bytes) {
  struct Job {
    int argc;
    char** argv;
    ProgramBody body;
    int code;
  } job{argc, argv, body, 0};
  auto run = [](void* j) {
    Job* job = static_cast<Job*>(j);
    job->code = RunProgram(job->argc, job->argv, job->body);
  };
  if (!HostRunOnStack(stack_bytes, run, &job)) run(&job);
  return job.code;
}

}  // namespace qur
