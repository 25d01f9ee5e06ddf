// tests/support/flavour_skip.h
// The reasons a test gives when it checks what only the console forms do: it skips, from the
// point where those checks begin, in the Windows forms.
#pragma once
#include "foundation/flavour.h"

namespace qur::test {

inline constexpr const char* NoRecordStatistics = "the Windows forms keep no record statistics";
inline constexpr const char* NoFileDate = "the Windows forms write no file date";

}  // namespace qur::test
