// illustrator/illustrator.cpp
#include "illustrator/illustrator.h"

#include "lts/lts.h"

namespace qur {

void illustrator_Init() { lts_Init(); }

}  // namespace qur
