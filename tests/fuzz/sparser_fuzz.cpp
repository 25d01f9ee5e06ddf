// tests/fuzz/sparser_fuzz.cpp
// Parses arbitrary text as a LOTOS specification, as the generator does before it generates. Every
// input must either parse or end the program through a halt (an error listing).
#include <cstddef>
#include <cstdint>
#include <string>

#include "lotos/sparser.h"
#include "tests/fuzz/lotos_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qur::fuzz::RunOnInputFile(data, size, "qur_sparser_fuzz.lot",
                                   [](const std::string& name) {
    if (!qur::parse_file(name)) qur::fuzz::FailLoudly("the parser did not find " + name);
  });
}
