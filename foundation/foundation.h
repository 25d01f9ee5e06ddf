// foundation/foundation.h
// Start-up of the foundation folder: every module's _Init, each after the modules it uses.
#pragma once

namespace qur {

void foundation_Init();

}  // namespace qur
