// behaviour/behaviour.h
// Start-up of the behaviour folder: the lotos folder first, then every module here after those it uses.
#pragma once

namespace qur {

void behaviour_Init();

}  // namespace qur
