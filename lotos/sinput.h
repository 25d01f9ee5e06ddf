// lotos/sinput.h
// Reads one numbered source line through a line file and turns it into a line record:
// tabs expanded to stops of 4, control characters made blanks, significant length measured.
#pragma once
#include <cstdint>

#include "lotos/fileinpu.h"
#include "lotos/stypes.h"

namespace qur {

// Status of get_source_line
inline constexpr int LineRead = 0;
inline constexpr int LineMissing = 1;  // no such line: the end of the file
inline constexpr int LineTooLong = 2;  // significant text at column 128, or a raw line of 255 characters or more

void sinput_Init();

// Lines
void get_source_line(line_file& lf, std::uint16_t n, line_record& record, int& status);

}  // namespace qur
