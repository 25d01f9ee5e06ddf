// windows/windows.cpp
#include "windows/windows.h"

#include "lts/lts.h"
#include "windows/textwin.h"

namespace qur {

void windows_Init() {
  lts_Init();
  textwin_Init();
}

}  // namespace qur
