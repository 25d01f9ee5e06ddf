// tests/fuzz/lotos_fuzz_run.h
// The frame of the fuzz targets of the LOTOS tools: the input goes to a temporary file, the tools
// start with an empty behaviour store, their console output is captured, and a halt ends the input
// as it ends the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "foundation/console.h"
#include "foundation/halt.h"

namespace qur::fuzz {

// Runs body with the name of a file holding the input; file_name is the file's name in the
// temporary folder.
template <class Body>
int RunOnInputFile(const std::uint8_t* data, std::size_t size, const char* file_name, Body body) {
  const std::string name = (std::filesystem::temp_directory_path() / file_name).string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SetProgramPath("fuzz");
  std::string console;
  ConsoleCaptureTo(&console);
  behaviour_Init();
  bexpr_store_init();
  try {
    body(name);
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  behaviour_Init();
  std::filesystem::remove(name);
  return 0;
}

}  // namespace qur::fuzz
