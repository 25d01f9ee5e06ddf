// tests/fuzz/picstream_fuzz.cpp
// Reads arbitrary bytes as picture-stream records and as a clipboard block. Every input must either
// read or leave the stream in error (what Get built is freed); reading never ends the program, so a
// halt is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/halt.h"

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  static const bool started = [] {
    picture_Init();
    RegisterKepTypes();
    InitKepLibrary();
    return true;
  }();
  (void)started;
  std::vector<std::uint8_t> block(data, data + size);
  std::string console;
  ConsoleCaptureTo(&console);
  try {
    TMemoryStream s(block);
    while (s.Status == stOk && s.Position < s.Size) {
      const std::uint32_t before = s.Position;
      delete s.Get();
      if (s.Position == before) break;
    }
    TObject* mapping = nullptr;
    TObject* graphic = nullptr;
    if (ReadKepBlock(block, mapping, graphic)) {
      delete mapping;
      delete graphic;
    }
  } catch (const ProgramHalt&) {
    ConsoleCaptureTo(nullptr);
    std::fprintf(stderr, "reading ended the program: %s\n", console.c_str());
    std::abort();
  }
  ConsoleCaptureTo(nullptr);
  return 0;
}
