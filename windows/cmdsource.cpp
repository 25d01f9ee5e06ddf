// windows/cmdsource.cpp
#include "windows/cmdsource.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "foundation/console.h"
#include "foundation/flavour.h"
#include "foundation/util.h"
#include "windows/ddelink.h"
#include "windows/lineedit.h"

namespace qur {
namespace {

constexpr std::size_t MaxCommandLine = 255;  // a longer console command line is refused

struct State {
  bool dde_active = false;
};
State g;

}  // namespace

void cmdsource_Init() { g = State{}; }

void CommandSourceStart() {
  if constexpr (WindowsFlavour) g.dde_active = dde_start();
}

bool CommandSourceRead(std::string& word, std::string& argument) {
  if constexpr (WindowsFlavour) {
    std::string third;
    return read_command(word, argument, third);
  }
  for (;;) {
    ConsoleWrite(">");
    ConsoleFlush();
    if (AtEndOfFile(stdin)) return false;
    bool too_long = false;
    const std::string line = ReadLine(stdin, MaxCommandLine, &too_long);
    if (too_long) {  // refused whole, and the session goes on with the next line
      SkipLine(stdin);
      ConsoleLine("command line too long: max len = " + IntToStr(MaxCommandLine));
      continue;
    }
    word = ExtractWord(1, line);
    argument = ExtractWord(2, line);
    return true;
  }
}

void CommandSourceStep(std::int32_t source, std::int32_t target, std::string_view gate) {
  if (!g.dde_active) return;
  dde_poke(IntToStr(std::abs(source)) + " " + IntToStr(std::abs(target)) + " " + std::string(gate));
}

void CommandSourceStop() {
  if constexpr (WindowsFlavour) dde_stop();
}

}  // namespace qur
