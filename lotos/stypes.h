// lotos/stypes.h
// Type declarations shared by the front end's source reading, scanner and error listing.
// No behaviour of its own.
#pragma once
#include <cstdint>
#include <string>

namespace qur {

inline constexpr int MaxSourceColumn = 127;  // the last column of significant source text
inline constexpr int MaxLineText = 128;      // a line's text: the significant columns and one blank
inline constexpr int MaxRawLine = 255;       // a raw line of this length or more is too long
inline constexpr int MaxSourceLine = 32767;  // the highest line number a source file may have

// One source line: tabs expanded, control characters made blanks, cut to MaxSourceColumn
// characters and ended by one blank.
struct line_record {
  std::uint8_t length = 0;  // column of the last significant character, 0..128; 0 for none
  std::string text;
};

void stypes_Init();

}  // namespace qur
