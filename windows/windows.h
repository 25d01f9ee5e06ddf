// windows/windows.h
// Start-up of the windows folder: the lts folder first, then every module here after those it uses.
#pragma once

namespace qur {

void windows_Init();

}  // namespace qur
