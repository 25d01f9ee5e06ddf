// lotos/svalcomp.h
// Evaluation of finished value expressions in the data table of a state. Keeps no state.
// Every value stays within -32000..32000: a result beyond it stops the program, never wraps.
#pragma once
#include "foundation/halt.h"
#include "lotos/sdatat.h"
#include "lotos/svalexpr.h"

namespace qur {

void svalcomp_Init();
// Empty line, "*** Error in value expression: " + message, the expression (when given) on its own line; exit 0.
void svalcomp_Check(bool failed, CheckMessage message, vexpr expression);

int_value vexpr_eval(vexpr expression, data_table table);

}  // namespace qur
