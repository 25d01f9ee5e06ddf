// illustrator/illustrator.cpp
#include "illustrator/illustrator.h"

#include "illustrator/garclay.h"
#include "illustrator/glayout.h"
#include "illustrator/gload.h"
#include "illustrator/grlow.h"
#include "illustrator/grlowwin.h"
#include "illustrator/grprocs.h"
#include "illustrator/grsvg.h"
#include "illustrator/grwindow.h"
#include "illustrator/gtypes.h"
#include "illustrator/picture/picture.h"

namespace qur {

// Runs the start-up routines of the illustrator's modules in a fixed order, so that a module's
// state is set before that of the modules that build on it.
void illustrator_Init() {
  picture_Init();
  gtypes_Init();
  gload_Init();
  garclay_Init();
  grsvg_Init();
  grwindow_Init();
  grlow_Init();
  grlowwin_Init();
  grprocs_Init();
  glayout_Init();
}

}  // namespace qur
