// lotos/stypes.cpp
#include "lotos/stypes.h"

namespace qur {

void stypes_Init() {}

}  // namespace qur
