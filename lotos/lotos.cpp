// lotos/lotos.cpp
#include "lotos/lotos.h"

#include "lotos/fileinpu.h"
#include "lotos/sdatat.h"
#include "lotos/serror.h"
#include "lotos/sfileid.h"
#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/sgates.h"
#include "lotos/sinput.h"
#include "lotos/sliteral.h"
#include "lotos/sparser.h"
#include "lotos/spretty.h"
#include "lotos/ssymbols.h"
#include "lotos/sscanner.h"
#include "lotos/stokens.h"
#include "lotos/stypes.h"
#include "lotos/svalcomp.h"
#include "lotos/svalcons.h"
#include "lotos/svalexpr.h"
#include "lotos/svprint.h"
#include "lts/lts.h"

namespace qur {

void lotos_Init() {
  lts_Init();
  stypes_Init();
  spretty_Init();
  sliteral_Init();
  stokens_Init();
  sinput_Init();
  fileinpu_Init();
  serror_Init();
  sscanner_Init();
  sgates_Init();
  sgatelis_Init();
  sgatepai_Init();
  sfileid_Init();
  svalexpr_Init();
  svalcons_Init();
  sdatat_Init();
  ssymbols_Init();
  svprint_Init();
  svalcomp_Init();
  sparser_Init();
}

}  // namespace qur
