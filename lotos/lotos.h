// lotos/lotos.h
// Start-up of the LOTOS front end: the lts folder (and so the foundation) first, then every module here
// after those it uses. The record kinds are registered here, and their order reaches the
// statistics report.
#pragma once

namespace qur {

void lotos_Init();

}  // namespace qur
