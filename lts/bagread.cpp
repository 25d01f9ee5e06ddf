// lts/bagread.cpp
#include "lts/bagread.h"

#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/util.h"
#include "lts/baccset.h"
#include "lts/bdefine.h"
#include "lts/bfilesup.h"

namespace qur {
namespace {

// Reads an AG body as up to three sections in fixed order: symbols, arcs, nodes. ReadAgBody stores
// the caller's procedures in g, and each section then runs a line reader until it clears its more
// flag or sets its error flag; an error keeps later sections from being read. Symbol and arc lines
// are passed on with those procedures, while node lines are parsed here and change the current
// graph directly. Line readers find the procedures only through g, so a nested or concurrent read
// would overwrite them.
struct State {
  // Null until ReadAgBody sets it, and ReadItems calls it without a test, so A lines with numbers
  // can be read only after that.
  AgLabelMap label_map = nullptr;
  LtsArcProc arc_proc = nullptr;
  LtsSymbolProc symbol_proc = Add_Symbol;  // ReadAgSymbolSection alone stores symbols
};
State g;

constexpr CharSet Digits = CharSet{}.Add('0', '9');
constexpr CharSet SetItemChars = CharSet{}.Add('0', '9').Add('N');
constexpr CharSet NodeTypeChars = CharSet{}.Add('A').Add('D').Add('I').Add('S');
constexpr CharSet WordChars = TokenChars;
constexpr CharSet SymbolsKeywordChars = CharSet(TokenChars).Add('$').Add('@');
constexpr CharSet WhiteChars = CharSet{}.Add('\t').Add('\r').Add(' ');

void ReportNodeError(const std::string& id, const std::string& type) {
  ConsoleLine("Error in format of node list --occurred near line " + IntToStr(LineCount()));
  ConsoleLine("The last data read was: ");
  ConsoleLine("Node: " + id + "; Node info type " + type);
  ConsoleLine("The last input line was: ");
  ConsoleLine(CurrentLine());
}

// A missing keyword is reported and its line dropped; the section's lines are read all the same.
void ReadKeyword(std::FILE* file, const std::string& keyword, const CharSet& chars) {
  ReadNextLine(file);
  std::string word;
  ReadWhile(file, word, chars);
  if (word != keyword) ReportError(keyword + " expected");
}

bool ReadSection(std::FILE* file, void (*read_line)(std::FILE*, bool&, bool&)) {
  bool more = true, error = false;
  while (more && !error) read_line(file, more, error);
  return error;
}

// Reads the items of an A or S line into the set; false when an "N" cancels it.
bool ReadItems(std::FILE* file, IpsSet& set, bool map_labels, bool& error) {
  for (;;) {
    std::string item;
    SkipBlanks(file);
    ReadWhile(file, item, SetItemChars);
    // Stops at the first character that is neither a digit nor N and leaves it unread;
    // ReadAgNodeLine then judges what remains.
    if (item.empty()) return true;
    if (item == "N") return false;
    std::int32_t value = StrToLong(item);  // "1N" is no number and gives 0
    // Tested before the cast: 40000 fits the 32-bit value but would become -25536 as a 16-bit
    // label.
    if (value > INT16_MAX) {
      ReportNumberTooLarge(item);
      error = true;
      return false;
    }
    auto v = static_cast<std::int16_t>(value);
    if (map_labels) {
      v = g.label_map(v);
      // Only reported: the error flag stays clear and the label still enters the set.
      if (v < 0 || v > MaxLabel) ReportError("Label out of range");
    }
    IncludeElem(set, v);
  }
}

}  // namespace

void bagread_Init() { g = State{}; }

// Null means cancelled or failed, and only the error flag tells which. An A line without items
// gives a node holding the empty set, which differs from no node.
AccNode* ReadAccSet(std::FILE* file, bool& error) {
  IpsSet set = EmptySet();
  if (!ReadItems(file, set, true, error)) {
    DisposeSet(set);
    return nullptr;
  }
  AccNode* node = NewAccNode();
  node->Set = set;
  node->Next = nullptr;
  return node;
}

// Numbers enter as written; only acceptance sets go through the label map.
IpsSet ReadStateSet(std::FILE* file, bool& error) {
  IpsSet set = EmptySet();
  if (!ReadItems(file, set, false, error)) DisposeSet(set);
  return set;
}

void ReadAgSymbolLine(std::FILE* file, bool& more, bool& error) {
  ReadSymbolLine(file, g.symbol_proc, true, more, error);
}

void ReadAgArcLine(std::FILE* file, bool& more, bool& error) {
  ReadArcLine(file, g.arc_proc, g.label_map, more, error);
}

void ReadAgNodeLine(std::FILE* file, bool& more, bool& error) {
  // Cleared first, so that only a well-formed node line lets ReadSection go on.
  more = false;
  error = false;
  std::string id, type, word, rest;
  AccNode* acc = nullptr;
  IpsSet state_set = EmptySet();
  ReadNextLine(file);
  SkipBlanks(file);
  ReadWhile(file, id, Digits);
  SkipBlanks(file);
  ReadWhile(file, type, NodeTypeChars);
  if (type == "A") {
    acc = ReadAccSet(file, error);
  } else if (type == "I") {
    SkipBlanks(file);
    ReadWhile(file, word, WordChars);
  } else if (type == "S") {
    state_set = ReadStateSet(file, error);
  }
  std::int16_t node_id = 0;
  if (!error && !DigitsToInt16(id, node_id)) {
    ReportNumberTooLarge(id);
    error = true;
  }
  if (!error) {
    SkipBlanks(file);
    ReadUntil(file, rest, WhiteChars);
    // The E of END_NODES is no node type character, so the type stays empty and the whole word
    // lands in rest. Text left after a valid entry, as in "5 D x", is an error.
    if (type.empty() || !rest.empty()) {
      if (rest != "END_NODES") {
        ReportNodeError(id, type);
        error = true;
      }
    } else {
      more = true;
      if (type == "A") {
        if (acc != nullptr) Add_AcceptanceSet(node_id, acc);
        // The graph has the node now; clearing the pointer keeps the cleanup below from releasing
        // it.
        acc = nullptr;
      } else if (type == "D") {
        Add_DivergenceInfo(node_id);
      } else if (type == "I") {
        Add_ExtraInfo(node_id, word);
      } else if (type == "S") {
        Add_StateSet(node_id, state_set);
        state_set = EmptySet();
      }
    }
  }
  // Still set only when the line was rejected after its set was read, by a node number too large
  // or by trailing text.
  if (acc != nullptr) {
    DisposeSet(acc->Set);
    DisposeAccNode(acc);
  }
  DisposeSet(state_set);
}

bool ReadAgSymbolSection(std::FILE* file) {
  ReadKeyword(file, "SYMBOLS", SymbolsKeywordChars);
  return ReadSection(file, ReadAgSymbolLine);
}

bool ReadAgBody(std::FILE* file, bool read_symbols, AgLabelMap label_map, LtsArcProc arc_proc,
                LtsSymbolProc symbol_proc) {
  g.label_map = label_map;
  g.arc_proc = arc_proc;
  g.symbol_proc = symbol_proc;
  bool error = read_symbols && ReadAgSymbolSection(file);
  if (!error) {
    ReadKeyword(file, "ARCS", WordChars);
    error = ReadSection(file, ReadAgArcLine);
  }
  if (!error) {
    ReadKeyword(file, "NODES", WordChars);
    error = ReadSection(file, ReadAgNodeLine);
  }
  return !error;
}

}  // namespace qur
