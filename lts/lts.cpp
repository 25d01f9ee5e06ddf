// lts/lts.cpp
#include "lts/lts.h"

#include "foundation/foundation.h"
#include "lts/baccset.h"
#include "lts/bag2lts.h"
#include "lts/bagread.h"
#include "lts/bcompare.h"
#include "lts/bdefine.h"
#include "lts/bfilein.h"
#include "lts/bfileout.h"
#include "lts/bfilesup.h"
#include "lts/blts2ag.h"
#include "lts/bminimiz.h"
#include "lts/header.h"
#include "lts/ips_unit.h"
#include "lts/param.h"

namespace qur {

// Starts the foundation and then the lts modules one after another, so the sequence of calls is
// the dependency order. A second call resets state too: param_Init, for one, drops the stored file
// names.
void lts_Init() {
  foundation_Init();
  header_Init();
  ips_unit_Init();
  baccset_Init();
  bdefine_Init();
  bfilesup_Init();
  bagread_Init();
  bfilein_Init();
  bfileout_Init();
  blts2ag_Init();
  bminimiz_Init();
  bag2lts_Init();
  param_Init();
  bcompare_Init();
}

}  // namespace qur
