// tests/fuzz/sfilein_fuzz.cpp
// Reads arbitrary bytes as the LTS file of an external process with the gates a and b, and computes
// the transitions of its root. Every input must either be read or end the program through a halt.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sfilein.h"
#include "behaviour/sssg.h"
#include "foundation/console.h"
#include "foundation/halt.h"
#include "lotos/sgatelis.h"
#include "lotos/sgates.h"
#include "lotos/ssymbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  const std::string name = (std::filesystem::temp_directory_path() / "qur_sfilein_fuzz.lts").string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SetProgramPath("fuzz");
  std::string console;
  ConsoleCaptureTo(&console);
  behaviour_Init();
  bexpr_store_init();
  try {
    symbols_init();
    gate_list gates = nullptr;
    gate_list_add(gates, gate_add("b"));
    gate_list_add(gates, gate_add("a"));
    bexpr root = read_external_lts(name, gates);
    set_root_process(root);
    state_space_reset();
    bool incomplete = false;
    expand_state(root_state(), incomplete);
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  behaviour_Init();
  std::filesystem::remove(name);
  return 0;
}
