// behaviour/sfileout.h
// The LTS file of the LOTOS tools, written from the state, action and transition store: a fixed
// header, the symbols with their offered values, the arcs between numbered states, "END_LTS".
#pragma once
#include <string>

namespace qur {

inline constexpr int MaxLtsFileName = 80;

void sfileout_Init();

// Creates the file and writes the LTS the generator (or the simulator) has numbered so far.
void write_lts(const std::string& name);

}  // namespace qur
