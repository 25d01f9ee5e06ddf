// windows/textwin.cpp
#include "windows/textwin.h"

#include "foundation/halt.h"
#include "lts/param.h"

namespace qur {

void textwin_Init() {}

#if QUR_WINDOWS_VARIANT
void CloseTextWindow() { HaltProgram(0); }  // the terminal stays; only the program ends

void EndTextWindow() {
  if (!ParamKeepWindow()) CloseTextWindow();
}
#endif

}  // namespace qur
