// illustrator/objects/objects.cpp
#include "illustrator/objects/objects.h"

#include "illustrator/objects/tstream.h"
#include "windows/windows.h"

namespace qur {

// Starts the windows layer before the stream registry built above it.
void objects_Init() {
  windows_Init();
  tstream_Init();
}

}  // namespace qur
