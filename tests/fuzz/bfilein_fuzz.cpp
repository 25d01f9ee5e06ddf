// tests/fuzz/bfilein_fuzz.cpp
// Reads arbitrary bytes as an LTS file and as an AG file (and as the comparator's second AG) through
// the readers of the converters. Every input must either be read or end the program through a halt;
// a file that was read must also write and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/ltsread.h"
#include "lts/baccset.h"
#include "lts/bagread.h"
#include "lts/bdefine.h"
#include "lts/bfilein.h"
#include "lts/bfileout.h"
#include "lts/bfilesup.h"
#include "lts/header.h"
#include "lts/ips_unit.h"
#include "lts/lts.h"

namespace {

using namespace qur;

void InitModules() {
  lts_Init();
}

using Reader = void (*)(LtsGraph*&, const std::string&, FileHeader*&);

// Reads the file; when that works, writes it and reads the written file, which must not fail.
void RoundTrip(Reader read, const std::string& in, const std::string& out, bool ag) {
  LtsGraph* graph = nullptr;
  FileHeader* header = nullptr;
  try {
    read(graph, in, header);
    WriteLTSFile(graph, in, out, header, ag);
  } catch (const ProgramHalt&) {
    return;
  }
  try {
    read(graph, out, header);
  } catch (const ProgramHalt&) {
    ConsoleCaptureTo(nullptr);
    std::fprintf(stderr, "a written file does not read back\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string base = "/tmp/qur_bfilein_fuzz_" + std::to_string(getpid());
  const std::string in = base + ".in", out = base + ".out";
  std::FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  SetProgramPath("fuzz");
  std::string console;
  ConsoleCaptureTo(&console);
  InitModules();
  RoundTrip(ReadLts, in, out, false);
  InitModules();
  RoundTrip(ReadAg, in, out, true);
  InitModules();
  try {
    LtsGraph* first = nullptr;
    LtsGraph* second = nullptr;
    FileHeader* header = nullptr;
    ReadAg(first, in, header);
    ReadAg2(second, in, header, first);
  } catch (const ProgramHalt&) {
  }
  InitModules();
  ConsoleCaptureTo(nullptr);
  std::remove(in.c_str());
  std::remove(out.c_str());
  return 0;
}
