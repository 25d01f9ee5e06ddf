// behaviour/sfileout.h
// The LTS file of the LOTOS tools, written from the state, action and transition store: a fixed
// header, the symbols with their offered values, the arcs between numbered states, "END_LTS".
#pragma once
#include <string>

namespace qur {

inline constexpr int MaxLtsFileName = 80;

void sfileout_Init();

// Why no LTS file of that name can be written, found before the work of making it: a name too
// long, a command line that the HISTORY value cannot hold, a file that the last parse read, or a
// place where the file cannot be created. Empty when nothing stands in the way.
std::string lts_file_problem(const std::string& name);
// The io-error halt of lts_file_problem.
void check_lts_file(const std::string& name);

// Creates the file and writes the LTS the generator (or the simulator) has numbered so far; a file
// that cannot be written ends the program with the io-error line.
void write_lts(const std::string& name);
// The same for a program that goes on after a file error: the io-error line, the old file kept, false.
bool write_lts_reported(const std::string& name);

}  // namespace qur
