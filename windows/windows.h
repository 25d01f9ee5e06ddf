// windows/windows.h
// Start-up of the windows folder: the lts folder first, then every module here after those it
// uses. The folder stands below the LOTOS tools and the illustrator, whose Windows forms call it.
#pragma once

namespace qur {

void windows_Init();

}  // namespace qur
