// tests/fuzz/fileread_fuzz.cpp
// Reads arbitrary bytes as an LTS/AG header through the tokenizer into a header list, as the
// readers do, with the tokenizer's reports captured.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/util.h"
#include "lts/header.h"
#include "lts/lts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::rewind(f);
  std::string console;
  ConsoleCaptureTo(&console);
  lts_Init();
  FileHeader* header = NewHeader();
  try {
    ResetLineCount();
    ReadNextLine(f);
    std::string key, value;
    bool error = false;
    while (CurrentChar() != EndOfFileChar && !error) {
      ReadToken(f, key);
      if (key.empty()) {
        ReportError("key expected");
        NextChar(f);
        continue;
      }
      if (key == "END_HEADER") {
        SkipBlanks(f);
        ReadUntil(f, value, CharSet{}.Add(' '));
        StrToLong(value);  // may stop the program on a number beyond 32 bits
        continue;
      }
      ReadDelimited(f, value, error);
      InsertHeaderEntry(header, key, value);
      if (FindHeaderKey(header, "DEL")) DeleteHeaderEntry(header);
    }
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  header_Init();
  std::fclose(f);
  return 0;
}
