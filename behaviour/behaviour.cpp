// behaviour/behaviour.cpp
#include "behaviour/behaviour.h"

#include "lotos/lotos.h"

namespace qur {

void behaviour_Init() { lotos_Init(); }

}  // namespace qur
