// windows/textwin.cpp
#include "windows/textwin.h"

#include "foundation/exitcode.h"
#include "foundation/flavour.h"
#include "foundation/halt.h"
#include "lts/param.h"

namespace qur {

void textwin_Init() {}

void CloseTextWindow() { HaltProgram(ExitNormal); }  // the terminal stays; only the program ends

void EndTextWindow() {
  if (WindowsFlavour && !ParamKeepWindow()) CloseTextWindow();
}

}  // namespace qur
