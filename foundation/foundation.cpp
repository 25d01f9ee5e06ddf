// foundation/foundation.cpp
#include "foundation/foundation.h"

#include "foundation/fileread.h"
#include "foundation/ltsread.h"
#include "foundation/memstat.h"
#include "foundation/qurenv.h"
#include "foundation/symmover.h"

namespace qur {

// Runs the initialisers in a fixed sequence; a new module's call belongs below those it builds on.
void foundation_Init() {
  qurenv_Init();
  memstat_Init();
  fileread_Init();
  ltsread_Init();
  symmover_Init();
}

}  // namespace qur
