// lotos/lotos.h
// Start-up of the LOTOS front end: the windows folder (and so lts) first, then every module here
// after those it uses. The record kinds are registered here, and their order reaches the
// statistics report.
#pragma once

namespace qur {

void lotos_Init();

}  // namespace qur
