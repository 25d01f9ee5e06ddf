// lotos/fileinpu.h
// A text file read by line number: forward requests read on, a backward request reopens the file.
// A file that does not open reads as an empty file; nothing here writes a message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/qurenv.h"

namespace qur {

inline constexpr int MaxLineFileName = 80;

struct line_file {
  InputFile handle;
  std::string name;               // at most MaxLineFileName characters
  std::uint16_t next_line = 0;    // the line a read would deliver; 1 after an open, 0 when it failed
  std::uint16_t wanted_line = 0;  // the line the next read is to deliver
};

void fileinpu_Init();

// Line files
void open_line_file(line_file& lf, std::string_view name);
int close_line_file(line_file& lf);  // the I/O result, 0 when the close went well
void seek_line_file(line_file& lf, std::uint16_t n);
bool line_file_eof(line_file& lf);   // positions at the wanted line; an I/O error counts as the end
// The wanted line, at most MaxRawLine characters of it (the rest is left unread); empty past the end.
std::string read_line_file(line_file& lf);

}  // namespace qur
