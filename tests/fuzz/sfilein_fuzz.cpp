// tests/fuzz/sfilein_fuzz.cpp
// Reads arbitrary bytes as the LTS file of an external process with the gates a and b, and computes
// the transitions of its root. Every input must either be read or end the program through a halt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "behaviour/sfilein.h"
#include "behaviour/sssg.h"
#include "lotos/sgatelis.h"
#include "lotos/sgates.h"
#include "lotos/ssymbols.h"
#include "tests/fuzz/lotos_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  return fuzz::RunOnInputFile(data, size, "qur_sfilein_fuzz.lts", [](const std::string& name) {
    symbols_init();
    gate_list gates = nullptr;
    gate_list_add(gates, gate_add("b"));
    gate_list_add(gates, gate_add("a"));
    bexpr root = read_external_lts(name, gates);
    set_root_process(root);
    state_space_reset();
    bool incomplete = false;
    expand_state(root_state(), incomplete);
  });
}
