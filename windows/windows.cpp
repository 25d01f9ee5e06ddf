// windows/windows.cpp
#include "windows/windows.h"

#include "lts/lts.h"
#include "windows/cmdsource.h"
#include "windows/ddelink.h"
#include "windows/ddesock.h"
#include "windows/keyboard.h"
#include "windows/lineedit.h"
#include "windows/textwin.h"

namespace qur {

void windows_Init() {
  lts_Init();
  textwin_Init();
  ddesock_Init();
  ddelink_Init();
  keyboard_Init();
  lineedit_Init();
  cmdsource_Init();
}

}  // namespace qur
