// foundation/ltsread.cpp
#include "foundation/ltsread.h"

#include "foundation/console.h"
#include "foundation/fileread.h"
#include "foundation/util.h"

namespace qur {
namespace {

struct State {
  // Both stay null until ReadLTSBody stores the caller's procedures, so ReadLtsSymbolLine and
  // ReadLtsArcLine depend on that call having been made.
  LtsArcProc arc_proc = nullptr;
  LtsSymbolProc symbol_proc = nullptr;
};
State g;

constexpr CharSet Digits = CharSet{}.Add('0', '9');
constexpr CharSet SymbolChars = CharSet{}.Add('!', '~');  // printable, no blank
constexpr CharSet NodeWordChars = CharSet{}.Add('A', 'Z').Add('_');
constexpr CharSet WhiteChars = CharSet{}.Add('\t').Add('\r').Add(' ');

void ReportSymbolError(const std::string& number, const std::string& text) {
  ConsoleLine("Error in format of edge symbols --occurred near line " + IntToStr(LineCount()));
  ConsoleLine("The last data read was: ");
  ConsoleLine("Arc number: " + number);
  ConsoleLine("; Arc label: " + text);
  ConsoleLine("The last input line was: ");
  ConsoleLine(CurrentLine());
}

void ReportArcError(const std::string& source, const std::string& target, const std::string& label) {
  ConsoleLine("Error in format of arc list --occurred near line " + IntToStr(LineCount()));
  ConsoleLine("The last data read was: ");
  ConsoleLine("Source node: " + source + "; Target node: " + target + "; Arc label: " + label);
  ConsoleLine("The last input line was: ");
  ConsoleLine(CurrentLine());
}

// The section name must start in column 1; the rest of its line is not looked at.
bool ReadSectionName(std::FILE* file, const std::string& name) {
  ReadNextLine(file);
  std::string word;
  ReadWhile(file, word, TokenChars);
  if (word == name) return true;
  ReportError(name + " expected");
  return false;
}

}  // namespace

void ltsread_Init() { g = State{}; }

// Leading zeros are harmless, and an empty run gives 0 and true, so callers test for a missing
// field themselves. The characters must already be digits: nothing is checked here.
bool DigitsToInt16(std::string_view digits, std::int16_t& value) {
  std::int32_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Tested after every digit, so v never exceeds 32767 * 10 + 9 = 327679 and a run of any length
    // cannot overflow it. "32768" passes 3276, reaches 32768 and fails before value is written.
    if (v > INT16_MAX) return false;
  }
  value = static_cast<std::int16_t>(v);
  return true;
}

void ReportNumberTooLarge(std::string_view digits) {
  ConsoleLine("Error: number " + std::string(digits) + " too large --occurred near line " + IntToStr(LineCount()));
  ConsoleLine("The last input line was: ");
  ConsoleLine(CurrentLine());
}

// The two flags together tell three outcomes: ok without stop is an entry to deliver, ok with stop
// is END_HEADER, and stop without ok is a header that broke off, by an empty key or a value
// lacking its delimiter.
void ReadHeaderLine(std::FILE* file, std::string& key, std::string& value, bool& ok, bool& stop) {
  value.clear();
  ReadToken(file, key);
  if (key.empty()) {
    ok = false;
    stop = true;
    return;
  }
  if (key == "END_HEADER") {
    ok = true;
    stop = true;
    return;
  }
  bool missing_delimiter = false;
  ReadDelimited(file, value, missing_delimiter);
  ok = !missing_delimiter;
  stop = missing_delimiter;
}

bool ReadHeader(std::FILE* file, const HeaderEntrySink& sink) {
  ReadNextLine(file);
  std::string key, value;
  bool ok = false, stop = false;
  for (;;) {
    ReadHeaderLine(file, key, value, ok, stop);
    // Tested before the sink is called, so neither END_HEADER nor an entry with a broken value is
    // delivered. Entries delivered before a failure stay with the caller.
    if (stop) return ok;
    sink(key, value);
  }
}

// With more and error both false the section has ended; symbol_proc is called only for a line that
// sets more.
void ReadSymbolLine(std::FILE* file, LtsSymbolProc symbol_proc, bool lower_case, bool& more, bool& error) {
  more = false;
  error = false;
  std::string number, text, rest;
  ReadNextLine(file);
  SkipBlanks(file);
  ReadWhile(file, number, Digits);
  SkipBlanks(file);
  ReadWhile(file, text, SymbolChars);
  SkipBlanks(file);
  ReadUntil(file, rest, WhiteChars);
  // A number alone is enough: "5" gives symbol 5 an empty text. A third field is refused, so "5 a
  // b" leaves "b" in rest and is reported. The end line has no number and falls through to the
  // test of text.
  if (!number.empty() && rest.empty()) {
    std::int16_t n = 0;
    if (!DigitsToInt16(number, n)) {
      ReportNumberTooLarge(number);
      error = true;
      return;
    }
    symbol_proc(n, lower_case ? LowerStr(text) : text);
    more = true;
  } else if (text != "END_SYMBOLS") {
    ReportSymbolError(number, text);
    error = true;
  }
}

// Every line the tokenizer delivers ends with a blank, so no field of an arc line reaches into the
// next line: the fields are taken from the line itself, as SkipBlanks, ReadWhile and ReadUntil
// would take them.
void ReadArcLine(std::FILE* file, LtsArcProc arc_proc, LtsLabelMap label_map, bool& more, bool& error) {
  more = false;
  error = false;
  ReadNextLine(file);
  const std::string_view line = CurrentLine();
  std::size_t at = 0;
  // Stops on the last character even if that is a blank, so at stays inside a line that is not
  // empty.
  auto skip_blanks = [&] {
    while (at + 1 < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  };
  auto take = [&](auto in_field) {
    const std::size_t start = at;
    while (at < line.size() && line[at] != EndOfFileChar && in_field(line[at])) ++at;
    return line.substr(start, at - start);
  };
  // Views into the current line, not copies: they are good only until the next line is read.
  std::string_view fields[3];  // source, target, label
  for (std::string_view& field : fields) {
    skip_blanks();
    field = take([](char c) { return Digits.Contains(c); });
  }
  skip_blanks();
  const std::string_view rest = take([](char c) { return !WhiteChars.Contains(c); });
  // Testing the third field covers all three: when one finds no digit, at stays where it is and
  // the later ones come out empty too. "3 7 12" passes; "3 7" lacks a label, and "3 7 12 x" leaves
  // "x" in rest. For END_ARCS all fields are empty and rest holds the word.
  if (!fields[2].empty() && rest.empty()) {
    std::int16_t v[3] = {0, 0, 0};
    // All three numbers are converted before arc_proc is called, so an arc with one number too
    // large is not delivered at all.
    for (int i = 0; i < 3; ++i) {
      if (!DigitsToInt16(fields[i], v[i])) {
        ReportNumberTooLarge(fields[i]);
        error = true;
        return;
      }
    }
    arc_proc(v[0], v[1], label_map == nullptr ? v[2] : label_map(v[2]));
    more = true;
  } else if (rest != "END_ARCS") {
    ReportArcError(std::string(fields[0]), std::string(fields[1]), std::string(fields[2]));
    error = true;
  }
}

void ReadLtsSymbolLine(std::FILE* file, bool& more, bool& error) {
  ReadSymbolLine(file, g.symbol_proc, false, more, error);
}

void ReadLtsArcLine(std::FILE* file, bool& more, bool& error) { ReadArcLine(file, g.arc_proc, nullptr, more, error); }

void ReadLtsNodeLine(std::FILE* file, bool& more, bool& error) {
  more = false;
  error = false;
  ReadNextLine(file);
  // Needed because no node line is refused below: at the end of the file the word would stay
  // empty, more would stay true and the loop in ReadLTSBody would never finish.
  if (CurrentLine().empty()) {  // end of file: every line the tokenizer delivers holds its added blank
    ConsoleLine("Error in format of node list --occurred near line " + IntToStr(LineCount()));
    ConsoleLine("The file ends before END_NODES");
    error = true;
    return;
  }
  std::string word;
  SkipBlanks(file);
  ReadWhile(file, word, NodeWordChars);
  // A line starting with a digit gives an empty word and is skipped like any other.
  more = word != "END_NODES";
}

bool ReadLTSBody(std::FILE* file, LtsArcProc arc_proc, LtsSymbolProc symbol_proc) {
  g.arc_proc = arc_proc;
  g.symbol_proc = symbol_proc;
  using LineReader = void (*)(std::FILE*, bool&, bool&);
  struct Section {
    const char* name;
    LineReader read_line;
  };
  // The order here is the order required in the file; each reader consumes its own end line, so
  // the next section name is looked for on the line after it.
  const Section sections[] = {
      {"SYMBOLS", ReadLtsSymbolLine}, {"ARCS", ReadLtsArcLine}, {"NODES", ReadLtsNodeLine}};
  for (const Section& s : sections) {
    if (!ReadSectionName(file, s.name)) return false;
    bool more = true, error = false;
    while (more) {
      s.read_line(file, more, error);
      // Symbols and arcs already handed to the caller are not taken back on failure.
      if (error) return false;
    }
  }
  return true;
}

}  // namespace qur
