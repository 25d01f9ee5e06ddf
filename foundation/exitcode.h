// foundation/exitcode.h
// The exit codes the programs end with, named wherever a halt or a main sets one.
#pragma once

namespace qur {

inline constexpr int ExitNormal = 0;         // also after a module check, an io-error or a usage line
inline constexpr int ExitInputError = 1;     // front-end listing, internal sort, illustrator, graphs differ
inline constexpr int ExitParameterError = 10;  // a check of the parameter module

inline void exitcode_Init() {}

}  // namespace qur
