// windows/windows.cpp
#include "windows/windows.h"

#include "lts/lts.h"

namespace qur {

void windows_Init() { lts_Init(); }

}  // namespace qur
