// foundation/symmover.cpp
#include "foundation/symmover.h"

#include "foundation/console.h"
#include "foundation/halt.h"
#include "foundation/host.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "foundation/util.h"

namespace qur {
namespace {

[[noreturn]] void SymHalt(int code, std::string_view message) {
  ConsoleLine(message);
  HaltProgram(code);
}

// A pipe is read once: the first line that chose the direction stays with the open pipe for the
// copy that follows.
struct State {
  std::string pipe_name;
  InputFile pipe;
  bool pipe_has_line = false;
  std::string pipe_line;
};
State g;

// The first line of the file; false when it does not open.
bool FirstLine(const std::string& name, std::string& line) {
  if (!HostIsPipe(name.c_str())) {
    InputFile file = OpenInputFile(name);
    if (!file) return false;
    line = ReadLine(file.get());
    return true;
  }
  if (!g.pipe || g.pipe_name != name) {
    g.pipe = OpenInputFile(name);
    g.pipe_name = name;
    if (!g.pipe) return false;
    g.pipe_has_line = !AtEndOfFile(g.pipe.get());
    g.pipe_line = g.pipe_has_line ? ReadLine(g.pipe.get()) : "";
  }
  line = g.pipe_line;
  return true;
}

bool FirstLineBegins(const std::string& name, std::string_view word) {
  std::string line;
  if (!FirstLine(name, line)) return false;
  line += "--";
  std::size_t start = line.find_first_not_of(' ');
  return line.compare(start, word.size(), word) == 0;
}

const char* const MissingEnd = "error: END_SYMBOLS not found in the SYMBOLS section of the input file";
const char* const SectionTwice = "error: SYMBOLS section found twice from the input file";

struct LineIn {
  const std::string* name;
  InputFile file;
  bool has_first = false;  // the first line of a pipe, read already
  std::string first;
};

// One run of the mover: the files it reads and writes. A stop drops what it has created, so
// those files keep what they held before.
class Mover {
  // Another spelling of a path, or a link, names the same file: creating the one would empty the other.
  static bool Same(const std::string& x, const std::string& y) {
    return x == y || HostSameFile(x.c_str(), y.c_str());
  }

 public:
  Mover(const std::string& a, const std::string& b, const std::string& c) {
    // The symbol file may not share a name either: it would be truncated before it is read,
    // or would truncate the input.
    if (Same(a, b) || Same(a, c) || Same(b, c)) Stop(SymSameNameExit, "error: input and output files cannot be same");
  }

  LineIn Open(const std::string& name) {
    LineIn in{&name, nullptr, false, {}};
    if (g.pipe && g.pipe_name == name) {
      in.file = std::move(g.pipe);
      in.has_first = g.pipe_has_line;
      in.first = g.pipe_line;
      g = State{};
    } else {
      in.file = OpenInputFile(name);
    }
    if (!in.file) Stop(SymFileExit, "error: input file not found");
    return in;
  }
  TextOut& Create(const std::string& name) {
    TextOut& out = out_[created_];
    if (!out.Open(name)) Stop(SymFileExit, "error: cannot create file " + name);
    out_names_[created_++] = &name;
    return out;
  }

  bool AtEnd(LineIn& in) { return !in.has_first && AtEndOfFile(in.file.get()); }
  // A line that is only dropped is not held to the limit: nothing of it is cut or written.
  std::string Next(LineIn& in, bool kept = true) {
    std::string line;
    if (in.has_first) {
      line = std::move(in.first);
      in.has_first = false;
    } else {
      line = ReadLine(in.file.get());
      if (std::ferror(in.file.get())) Stop(SymFileExit, "error: cannot read file " + *in.name);
    }
    if (kept && line.size() > MaxSymLineLength) {
      Stop(SymFileExit, "error: line longer than 255 characters in file " + *in.name);
    }
    return line;
  }

  // Copies the input up to and including its next line SYMBOLS; false at the end of the input.
  bool CopyToSection(LineIn& in, TextOut& copy) {
    while (!AtEnd(in)) {
      std::string line = Next(in);
      copy.Line(line);
      if (line == "SYMBOLS") {
        if (section_seen_) Stop(SymSectionExit, SectionTwice);
        section_seen_ = true;
        return true;
      }
    }
    return false;
  }
  // The next line of a SYMBOLS section: its end must come before the end of the input.
  std::string NextInSection(LineIn& in, bool kept = true) {
    if (AtEnd(in)) Stop(SymSectionExit, MissingEnd);
    return Next(in, kept);
  }

  // A run that stops writes none of its files: the outputs are dropped with the mover.
  [[noreturn]] void Stop(int code, std::string_view message) { SymHalt(code, message); }
  // Both files are written before either replaces its target, so a failure leaves both as they were.
  void Finish() {
    const std::string* failed = nullptr;
    for (int i = 0; i < created_ && failed == nullptr; ++i) {
      if (!out_[i].Finish()) failed = out_names_[i];
    }
    for (int i = 0; i < created_ && failed == nullptr; ++i) {
      if (!out_[i].Close()) failed = out_names_[i];
    }
    created_ = 0;
    if (failed != nullptr) SymHalt(SymFileExit, "error: cannot write file " + *failed);
  }

 private:
  TextOut out_[2];
  const std::string* out_names_[2] = {};
  int created_ = 0;
  bool section_seen_ = false;
};

bool IsNonZeroNumber(std::string_view word) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return word.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

bool IsLtsOrAgFile(const std::string& name) { return FirstLineBegins(name, "LTS") || FirstLineBegins(name, "AG"); }

bool IsSymFile(const std::string& name) { return FirstLineBegins(name, "SYMBOLS"); }

// Opening a pipe only to close it again would lose what its writer sends.
bool InputExists(const std::string& name) { return HostIsPipe(name.c_str()) || FileExists(name); }

void symmover_Init() { g = State{}; }

std::string ShortSymbolLine(std::string_view line, int& count) {
  std::string number = ExtractWord(1, line);
  if (!IsNonZeroNumber(number)) return std::string(line);
  return number + " " + ExtractWord(2, line).substr(0, ShortLabelLength) + "#" + IntToStr(++count);
}

void MoveSymbolsOut(const std::string& input, const std::string& new_file, const std::string& sym_file) {
  Mover m(input, new_file, sym_file);
  LineIn in = m.Open(input);
  TextOut& copy = m.Create(new_file);
  TextOut& symbols = m.Create(sym_file);
  int count = 0;
  while (m.CopyToSection(in, copy)) {
    symbols.Line("SYMBOLS " + input);
    std::string line;
    while ((line = m.NextInSection(in)) != "END_SYMBOLS") {
      symbols.Line(line);
      copy.Line(ShortSymbolLine(line, count));
    }
    copy.Line(line);
  }
  m.Finish();
}

void MoveSymbolsIn(const std::string& sym_file, const std::string& input, const std::string& new_file) {
  Mover m(sym_file, input, new_file);
  if (!InputExists(input)) m.Stop(SymFileExit, "error: input file not found");
  LineIn symbols = m.Open(sym_file);
  LineIn in = m.Open(input);
  TextOut& copy = m.Create(new_file);
  while (m.CopyToSection(in, copy)) {
    while (m.NextInSection(in, false) != "END_SYMBOLS") {
    }
    // "SYMBOLS" and the name of the file the symbols came from, which may be a long path.
    if (!m.AtEnd(symbols)) m.Next(symbols, false);
    while (!m.AtEnd(symbols)) copy.Line(m.Next(symbols));
    copy.Line("END_SYMBOLS");
  }
  m.Finish();
}

}  // namespace qur
