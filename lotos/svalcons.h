// lotos/svalcons.h
// The constructors of value expressions. Constants are interned and shared; every placeholder,
// variable, operator and conversion takes a serial of its own and so is a frame of its own.
#pragma once
#include <cstdint>

#include "lotos/svalexpr.h"

namespace qur {

inline constexpr int MaxPlaceholderSerial = MaxValue;  // serials are never reused

void svalcons_Init();  // the first serial is 1

vexpr vexpr_undefined();                     // a placeholder with the next serial
vexpr vexpr_constant(int sort, int value);  // card stays CardNotSet
vexpr vexpr_variable(int slot);              // sort and name are set later by the symbol tables
vexpr vexpr_operator(std::uint8_t opcode);   // operands, sort and card are set later
vexpr vexpr_convert(int sort, int card);     // the operand is set later

}  // namespace qur
