// tests/fuzz/lotos_fuzz_run.h
// The frame of the fuzz targets of the LOTOS tools: the input goes to a file in the working folder,
// the tools start with an empty behaviour store, their console output is captured, and a halt ends
// the input as it ends the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur::fuzz {

// A target whose input never reaches the tools tests nothing: it stops the run instead of passing.
[[noreturn]] inline void FailLoudly(const std::string& why) {
  std::fprintf(stderr, "fuzz frame: %s\n", why.c_str());
  std::abort();
}

// Runs body with the name of a file holding the input. file_name is short and used as it is, in
// the working folder: a longer path (under a long TMPDIR, say) would pass the file-name limits and
// make every input "not found".
template <class Body>
int RunOnInputFile(const std::uint8_t* data, std::size_t size, const char* file_name, Body body) {
  const std::string name = file_name;
  {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) FailLoudly("cannot write the input file " + name);
  }
  if (!FileExists(name)) FailLoudly("cannot open the input file " + name);
  std::string console;
  try {
    // A halt in the start-up (out of memory, say) ends the input like any other.
    SetProgramPath("fuzz");
    ConsoleCaptureTo(&console);
    behaviour_Init();
    bexpr_store_init();
    body(name);
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  behaviour_Init();
  std::filesystem::remove(name);
  return 0;
}

}  // namespace qur::fuzz
