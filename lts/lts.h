// lts/lts.h
// Start-up of the lts folder: the foundation first, then every module here after those it uses.
#pragma once

namespace qur {

void lts_Init();

}  // namespace qur
