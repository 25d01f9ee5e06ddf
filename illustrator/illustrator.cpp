// illustrator/illustrator.cpp
#include "illustrator/illustrator.h"

#include "windows/windows.h"

namespace qur {

void illustrator_Init() { windows_Init(); }

}  // namespace qur
