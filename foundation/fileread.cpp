// foundation/fileread.cpp
#include "foundation/fileread.h"

#include "foundation/console.h"
#include "foundation/qurenv.h"
#include "foundation/util.h"

namespace qur {
namespace {

constexpr std::size_t MaxLtsCheckLine = 255;  // what IsLTSFile reads of a first line

// Turns a text file into a character stream held as one current line and a column. ReadNextLine
// loads the next line worth reading, NextChar steps through it and calls ReadNextLine at its last
// character, and the skipping and word functions loop over these steps. All share this one state,
// so reads of two files cannot be mixed, and ReadNextLine must run first or the stream already
// looks finished.
struct State {
  std::string current_line;
  std::string previous_line;
  std::int32_t line_count = 0;
  std::int32_t column = 1;
};
State g;

std::int32_t LineLength() { return static_cast<std::int32_t>(g.current_line.size()); }

}  // namespace

void fileread_Init() { g = State{}; }

const std::string& CurrentLine() { return g.current_line; }
const std::string& PreviousLine() { return g.previous_line; }
std::int32_t LineCount() { return g.line_count; }
std::int32_t Column() { return g.column; }

// Lines

void ResetLineCount() { g.line_count = 0; }

void ReadNextLine(std::FILE* file) {
  g.column = 1;
  ++g.line_count;
  g.previous_line = std::move(g.current_line);
  for (;;) {
    if (AtEndOfFile(file)) {
      // An empty line with column 1 is the end state: CurrentChar then gives 26, and NextChar,
      // matching neither of its branches, stays put.
      g.current_line.clear();
      return;
    }
    std::string line = ReadLine(file);
    // The character 26 stands for the end of the file in the stream, so one inside the file would
    // silently end its line; a text file may end with it.
    const std::size_t eof_char = line.find(EndOfFileChar);
    IOError(eof_char != std::string::npos && (eof_char + 1 < line.size() || !AtEndOfFile(file)), [&] {
      return "character 26 (Ctrl-Z) inside the file near line " + IntToStr(g.line_count);
    });
    std::size_t comment = line.find("--");
    if (comment != std::string::npos) line.resize(comment);
    // Keeps the last word of this line apart from the first of the next, since NextChar runs
    // straight on: "ab--x" is delivered as "ab ".
    line += ' ';
    // A TAB counts as not blank here, so a line of a TAB alone is delivered.
    if (line.find_first_not_of(' ') != std::string::npos) {
      g.current_line = std::move(line);
      return;
    }
  }
}

// Characters

char CurrentChar() { return g.column <= LineLength() ? g.current_line[g.column - 1] : EndOfFileChar; }

void NextChar(std::FILE* file) {
  if (g.column < LineLength()) {
    ++g.column;
  } else if (g.column == LineLength()) {
    ReadNextLine(file);
  }
}

bool IsChar(char c) { return CurrentChar() == c; }

bool IsWhite() {
  char c = CurrentChar();
  return c == '\t' || c == '\r' || c == ' ';
}

void SkipWhite(std::FILE* file) {
  while (IsWhite()) NextChar(file);
}

bool IsBlank() {
  char c = CurrentChar();
  // Leaving out the last column keeps the appended blank unread, so SkipBlanks never makes
  // NextChar load another line.
  return (c == '\t' || c == ' ') && g.column < LineLength();
}

void SkipBlanks(std::FILE* file) {
  while (IsBlank()) NextChar(file);
}

// Words

void ReadWhile(std::FILE* file, std::string& text, const CharSet& set) {
  text.clear();
  while (CurrentChar() != EndOfFileChar && set.Contains(CurrentChar())) {
    text += CurrentChar();
    NextChar(file);
  }
}

void ReadUntil(std::FILE* file, std::string& text, const CharSet& set) {
  text.clear();
  while (CurrentChar() != EndOfFileChar && !set.Contains(CurrentChar())) {
    text += CurrentChar();
    NextChar(file);
  }
}

void ReadToken(std::FILE* file, std::string& text) {
  SkipWhite(file);
  ReadWhile(file, text, TokenChars);
}

void ReadDelimited(std::FILE* file, std::string& text, bool& error) {
  SkipWhite(file);
  // Whatever non-white character comes first is the delimiter; no particular quote is required.
  char delimiter = CurrentChar();
  NextChar(file);
  text.clear();
  error = false;
  if (delimiter != EndOfFileChar) ReadUntil(file, text, CharSet{}.Add(delimiter));
  if (CurrentChar() != '\r' && CurrentChar() != EndOfFileChar) {
    NextChar(file);
    return;
  }
  ConsoleLine("Error in file -- missing delimiter in header field");
  ConsoleLine("The erroneous input line was: ");
  // Running out of input took one more ReadNextLine call, which left the current line empty; the
  // count less one and the previous line therefore name the last line delivered.
  ConsoleLine(IntToStr(g.line_count - 1) + ":  " + g.previous_line);
  error = true;
}

// Reports

void ReportError(std::string_view message) {
  ConsoleLine(PadLeft(IntToStr(g.line_count), 4) + "  " + g.current_line);
  // The number padded to 4 and two blanks take 6 places, so column 1 needs 6 blanks before its
  // caret.
  std::string caret(static_cast<std::size_t>(g.column) + 5, ' ');
  caret += "^ ";
  caret.append(message);
  ConsoleLine(caret);
  ConsoleLine("       ERROR IN INPUT FILE");
  ConsoleLine("");
}

bool IsLTSFile(const std::string& name) {
  InputFile file = OpenInputFile(name);
  if (!file) return false;
  // The first word decides: an endless first line (a device, say) is not read whole.
  bool too_long = false;
  std::string first = ReadLine(file.get(), MaxLtsCheckLine, &too_long);
  std::size_t start = first.find_first_not_of(' ');
  return start != std::string::npos && first.compare(start, 3, "LTS") == 0;
}

}  // namespace qur
