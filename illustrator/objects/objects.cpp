// illustrator/objects/objects.cpp
#include "illustrator/objects/objects.h"

#include "foundation/foundation.h"
#include "illustrator/objects/tstream.h"

namespace qur {

void objects_Init() {
  foundation_Init();
  tstream_Init();
}

}  // namespace qur
