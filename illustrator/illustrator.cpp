// illustrator/illustrator.cpp
#include "illustrator/illustrator.h"

#include "illustrator/garclay.h"
#include "illustrator/glayout.h"
#include "illustrator/gload.h"
#include "illustrator/grlow.h"
#include "illustrator/grprocs.h"
#include "illustrator/gtypes.h"
#include "illustrator/picture/picture.h"
#include "lts/lts.h"

namespace qur {

void illustrator_Init() {
  // The drawing back end's picture points to the picture library's shared tools: it is dropped
  // before the library drops them.
  grlow_Init();
  picture_Init();
  lts_Init();
  gtypes_Init();
  gload_Init();
  garclay_Init();
  grprocs_Init();
  glayout_Init();
}

}  // namespace qur
