// foundation/symmover.h
// The symbol mover: moves the SYMBOLS section of an LTS or AG file out into a symbol file and
// gives the copy short labels, or puts the saved section back. It reads and writes line by line
// and parses nothing else of the files. Owns the symbol file format.
#pragma once
#include <string>
#include <string_view>

namespace qur {

inline constexpr std::size_t MaxSymLineLength = 255;  // longest line the mover handles
inline constexpr std::size_t ShortLabelLength = 30;   // characters of a label kept before "#"

// Exit codes of qursym.
inline constexpr int SymUsageExit = 1;
inline constexpr int SymSameNameExit = 2;
inline constexpr int SymFileExit = 3;     // a file cannot be opened, created, read or written
inline constexpr int SymSectionExit = 4;  // the input's SYMBOLS section is not well formed

void symmover_Init();  // drops a pipe kept open by IsLtsOrAgFile or IsSymFile

// Not empty and opens for reading; a pipe counts without being opened, as that would lose its data.
bool InputExists(const std::string& name);
// The first line begins, after blanks, with LTS or AG; false for a file that does not open. The
// first line of a pipe is kept, with the pipe, for the move that follows.
bool IsLtsOrAgFile(const std::string& name);
// The first line begins, after blanks, with SYMBOLS.
bool IsSymFile(const std::string& name);

// A symbol line whose first word is a number other than 0 becomes that word, a blank, the first
// 30 characters of the second word, "#" and ++count; any other line stays as it is.
std::string ShortSymbolLine(std::string_view line, int& count);

// Copies input to new_file with short labels and writes its SYMBOLS section to sym_file.
void MoveSymbolsOut(const std::string& input, const std::string& new_file, const std::string& sym_file);
// Copies input to new_file with the SYMBOLS section taken from sym_file.
void MoveSymbolsIn(const std::string& sym_file, const std::string& input, const std::string& new_file);

}  // namespace qur
