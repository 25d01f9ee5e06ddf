// illustrator/gtypes.cpp
#include "illustrator/gtypes.h"

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {

// Holds the variables that the illustrator's modules share, together with its halting error
// reports and its line input. gtypes_Init puts everything back to the starting values, including
// the input stream, so that one process can start afresh.
std::uint16_t line_thickness = 0;
bool inverse_mode = false;
LtsGraph* lts_graph = nullptr;
grid_plane plane{};
grid_plane best_plane{};
std::array<node_rec, MaxIlluNodes + 1> node_tab{};
bool show_numbers = false;
bool show_file_numbers = false;
std::int32_t total_price = 0;
std::uint8_t node_cnt = 0;
std::array<std::int16_t, MaxIlluNodes + 1> orig_id{};

namespace {
struct State {
  std::FILE* input = nullptr;       // nullptr: standard input
  std::FILE* unbuffered = nullptr;  // the input, once made unbuffered before its first read
};
State g;
}  // namespace

void gtypes_Init() {
  line_thickness = 0;
  inverse_mode = false;
  lts_graph = nullptr;
  plane = {};
  best_plane = {};
  node_tab = {};
  show_numbers = false;
  show_file_numbers = false;
  total_price = 0;
  node_cnt = 0;
  orig_id = {};
  g = State{};
}

void fatal_error(std::string_view message, std::string_view detail) {
  ConsoleLine("!!! Fatal error: " + std::string(message));
  if (!detail.empty()) {
    ConsoleLine("");
    ConsoleLine(detail);
  }
  HaltProgram(ExitInputError);
}

void internal_error(std::string_view message) {
  ConsoleLine("");
  ConsoleLine("!!! INTERNAL ERROR: " + std::string(message));
  HaltProgram(ExitInputError);
}

std::FILE* InputStream() {
  std::FILE* in = g.input != nullptr ? g.input : stdin;
  // No line may wait in the stream's buffer, where a wait that watches the descriptor (the picture
  // window's) would not see it; and what the program does not read stays for the next one.
  if (in != g.unbuffered) {
    std::setvbuf(in, nullptr, _IONBF, 0);
    g.unbuffered = in;
  }
  return in;
}

// A null pointer goes back to standard input. The file stays the caller's: nothing here closes it.
void SetInputStream(std::FILE* file) { g.input = file; }

bool ReadInputLine(std::string& line) {
  // Brings out a pending question before the read can block.
  ConsoleFlush();
  std::FILE* in = InputStream();
  if (AtEndOfFile(in)) {
    // Clears the line at the end of input, so the caller cannot take an earlier answer for a new
    // one.
    line.clear();
    return false;
  }
  line = ReadLine(in);
  return true;
}

}  // namespace qur
