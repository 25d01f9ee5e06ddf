// behaviour/behaviour.cpp
#include "behaviour/behaviour.h"

#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sbprint.h"
#include "behaviour/sfilein.h"
#include "behaviour/sfileout.h"
#include "behaviour/srecur.h"
#include "behaviour/sssg.h"
#include "behaviour/sstates.h"
#include "behaviour/strgen.h"
#include "lotos/lotos.h"

namespace qur {

// Runs the start-up routines in dependency order; sbehexpr_Init replaces the whole node store
// state, collection roots included, so a module that registers roots must start after it.
void behaviour_Init() {
  lotos_Init();
  sbehexpr_Init();
  sbehcons_Init();
  sfilein_Init();
  sstates_Init();
  strgen_Init();
  sssg_Init();
  srecur_Init();
  sbprint_Init();
  sfileout_Init();
}

}  // namespace qur
