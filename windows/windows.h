// windows/windows.h
// Start-up of the windows folder: the lts folder first, then every module here after those it
// uses. The programs that use it start it first: the folders they start after it start lts and
// the foundation again, which would drop the record kinds those folders register if it came last.
#pragma once

namespace qur {

void windows_Init();

}  // namespace qur
