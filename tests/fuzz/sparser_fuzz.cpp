// tests/fuzz/sparser_fuzz.cpp
// Parses arbitrary text as a LOTOS specification, as the generator does before it generates. Every
// input must either parse or end the program through a halt (an error listing).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "foundation/console.h"
#include "foundation/halt.h"
#include "lotos/sparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  const std::string name = (std::filesystem::temp_directory_path() / "qur_sparser_fuzz.lot").string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SetProgramPath("fuzz");
  std::string console;
  ConsoleCaptureTo(&console);
  behaviour_Init();
  bexpr_store_init();
  try {
    parse_file(name);
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  behaviour_Init();
  std::filesystem::remove(name);
  return 0;
}
