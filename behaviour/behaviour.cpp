// behaviour/behaviour.cpp
#include "behaviour/behaviour.h"

#include "behaviour/sbehcons.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sfilein.h"
#include "lotos/lotos.h"

namespace qur {

void behaviour_Init() {
  lotos_Init();
  sbehexpr_Init();
  sbehcons_Init();
  sfilein_Init();
}

}  // namespace qur
