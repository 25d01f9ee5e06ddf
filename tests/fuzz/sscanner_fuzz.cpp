// tests/fuzz/sscanner_fuzz.cpp
// Scans arbitrary bytes as a LOTOS source file to its end, with the checks a parser makes on
// every token, and ends with an expected-token listing at the end of the file; a scanner error
// writes its listing (which reopens the file) and halts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/console.h"
#include "foundation/halt.h"
#include "lotos/lotos.h"
#include "lotos/serror.h"
#include "lotos/sscanner.h"
#include "lotos/stokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qur;
  const std::string name = (std::filesystem::temp_directory_path() / "qur_sscanner_fuzz.lot").string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string console;
  ConsoleCaptureTo(&console);
  lotos_Init();
  try {
    open_source(name);
    next_token();
    int tokens = 0;
    while (current_token != tok_eof) {
      if (++tokens == 3) {  // the same file scanned in the middle of itself
        push_scanner_state();
        open_source(name);
        for (next_token(); current_token != tok_eof; next_token()) check_token({tok_identifier});
        close_source();
        pop_scanner_state();
      }
      if (!accept_token(sym_semicolon)) {
        check_token({tok_identifier, tok_number});
        next_token();
      }
    }
    close_source();
    check_token({kw_stop, kw_exit});
    expect_token(tok_string);  // a listing at the end of the file
  } catch (const ProgramHalt&) {
  }
  ConsoleCaptureTo(nullptr);
  sscanner_Init();
  return 0;
}
