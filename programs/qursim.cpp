// programs/qursim.cpp
// The simulator: loads one LOTOS specification and walks through its behaviour by the commands it
// reads line by line from standard input, so a file or a pipe can drive a whole session.
#include <cstdint>
#include <string>

#include "behaviour/behaviour.h"
#include "behaviour/sbehexpr.h"
#include "behaviour/sbprint.h"
#include "behaviour/sfileout.h"
#include "behaviour/srecur.h"
#include "behaviour/sssg.h"
#include "behaviour/sstates.h"
#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "foundation/util.h"
#include "lotos/sdatat.h"
#include "lotos/sparser.h"
#include "lotos/sgates.h"
#include "lotos/spretty.h"
#include "windows/cmdsource.h"
#include "windows/windows.h"

namespace {

using namespace qur;

// Parses a specification once, then runs a loop that reads a command and applies it to one
// Simulator record. USE picks the root process and makes its state current, transition numbers
// lead from the current state to a target, and GO jumps to a state by its id. Each of these moves
// also renews the table that DATA prints. GEN clears the current state, so stepping on needs USE
// or GO again.
const char* const HelpLines[] = {
    "PRINT-ALL                     : print all process ids and names",
    "PRINT     <process id>        : print one process",
    "USE       <process id>        : select which process to examine",
    "GEN                           : generate LTS",
    "<transition number>           : offer transition <number>",
    "GO        <state number>      : go to state",
    "WRITE     <filename>          : write LTS to file",
    "TR        <transition number> : select which transition to go",
    "SHOW-TR                       : show transitions",
    "DATA                          : show datatable",
    "GARBAGE                       : collect garbage",
    "QUIT                          : quit program",
    "SHOW-STAT                     : show statistics",
};

struct Simulator {
  std::string input_name;
  state current_state = nullptr;
  data_table display_data = nullptr;  // filled while a state is simulated
  bool debug_file_created = false;
};

struct Command {
  std::string word;      // upper-cased
  std::string argument;  // as typed
  std::int32_t number = 0;
  bool end_of_input = false;
};

Command read_command() {
  Command c;
  c.end_of_input = !CommandSourceRead(c.word, c.argument);
  c.word = UpperStr(c.word);
  c.number = StrToLongOrZero(c.argument);
  return c;
}

void free_table(data_table& table) { data_table_free(table); }

// Prints the hint itself, so callers simply skip their work on false.
bool needs_root() {
  if (root_defined()) return true;
  ConsoleLine("Root process is not defined");
  ConsoleLine("-> USE <process id>");
  return false;
}

void unknown_command() {
  ConsoleLine("Unknown command");
  ConsoleLine("-> HELP for command list");
}

void print_state_heading(pretty_file out, state s) {
  std::int32_t id = state_id(s);
  // An id may be negative, and its magnitude is shown: -12 prints as 12. Widening to 64 bits
  // before negating keeps the smallest 32-bit value from overflowing.
  pretty_word(out, "* State " + IntToStr(id < 0 ? -static_cast<std::int64_t>(id) : id) + ": ");
  pretty_newline(out);
  pretty_print_process_body(out, state_bexpr(s));
  pretty_newline(out);
}

void show_state(state s) {
  print_state_heading(pretty_stdout, s);
  print_transitions(pretty_stdout, s);
}

void print_statistics() {
  print_lts_size();
  print_bexpr_count(pretty_stdout);
  ConsoleLine(PadLeft(IntToStr(FreeHeapBytes()), 7) + " memory available");
}

void use_process(Simulator& sim, std::int32_t k) {
  free_table(sim.display_data);
  process_definition_record* d = process_with_index(pretty_stdout, k);
  if (d == nullptr) return;
  if (d->formal_params != nullptr) {
    ConsoleLine("Process with variable list cannot be used as a root process!");
    return;
  }
  set_root_process(d->body);
  state root = root_state();
  simulate_state(root, sim.display_data);
  show_state(root);
  sim.current_state = root;
}

transition take_transition(Simulator& sim, std::int32_t k) {
  transition t = transition_with_index(state_transitions(sim.current_state), k);
  if (t == nullptr) return nullptr;
  free_table(sim.display_data);
  state target = transition_target(t);
  simulate_target(target, sim.display_data);
  show_state(target);
  sim.current_state = target;
  return t;
}

// The debug file gets one entry per PRINT-STATE, added at its end; a file error is reported and
// the session goes on.
void print_state_to_debug_file(Simulator& sim) {
  if (sim.current_state == nullptr) return;
  std::string name = sim.input_name;
  ChangeExt(name, "dbg");
  if (name.size() > static_cast<std::size_t>(MaxLtsFileName)) {
    IOErrorLine("file name longer than " + IntToStr(MaxLtsFileName) + " characters: " + name);
    return;
  }
  if (file_was_read(name)) {  // a specification named *.dbg
    IOErrorLine("input and output files cannot be same: " + name);
    return;
  }
  TextOut file;
  if (!(sim.debug_file_created ? file.OpenToAppend(name) : file.Open(name))) {
    IOErrorLine("error in creating file " + name);
    return;
  }
  if (!sim.debug_file_created) file.Line("Debug of file " + sim.input_name);
  print_state_heading(&file, sim.current_state);
  if (!file.Close()) {
    IOErrorLine("error in writing file " + name);
    return;
  }
  sim.debug_file_created = true;
}

void generate(Simulator& sim) {
  ConsoleLine("generating LTS");
  ConsoleLine("memvail = " + IntToStr(FreeHeapBytes()));
  generate_lts();
  ConsoleLine("memvail = " + IntToStr(FreeHeapBytes()));
  ConsoleLine("end of generation");
  sim.current_state = nullptr;
}

// False after QUIT.
bool run_command(Simulator& sim, const Command& c) {
  const std::string& w = c.word;
  if (w == "SHOW-STAT") {
    print_statistics();
  } else if (w == "SHOW-DEBUG") {
    print_statistics();
    bhash_statistics(pretty_stdout);
  } else if (w == "PRINT-ALL") {
    print_process_list(pretty_stdout);
  } else if (w == "HELP") {
    ConsoleLine("HELP");
    for (const char* line : HelpLines) ConsoleLine(line);
  } else if (w == "PRINT-STATE") {
    if (needs_root()) print_state_to_debug_file(sim);
  } else if (w == "PRINT") {
    if (!c.argument.empty() && c.number > 0) {
      process_definition_record* d = process_with_index(pretty_stdout, c.number);
      if (d != nullptr) print_process(pretty_stdout, d);
    } else {
      ConsoleLine("Usage: PRINT <process id>");
    }
  } else if (w == "GEN") {
    if (needs_root()) generate(sim);
  } else if (w == "WRITE") {
    if (needs_root()) {
      if (!c.argument.empty())
        write_lts_reported(c.argument);
      else
        ConsoleLine("Usage: WRITE <filename>");
    }
  } else if (w == "SHOW-TR") {
    print_transitions(pretty_stdout, sim.current_state);
  } else if (w == "DATA") {
    if (needs_root() && sim.current_state != nullptr)
      data_table_print(pretty_stdout, state_shown_data(sim.current_state));
  } else if (w == "USE") {
    use_process(sim, c.number);
  } else if (w == "TR") {
    if (c.number > 0 && sim.current_state != nullptr)
      take_transition(sim, c.number);
    else
      ConsoleLine("Usage: TR <transition number>");
  } else if (w == "GO") {
    if (c.number > 0) {
      state s = state_with_id(c.number);
      if (s != nullptr) {
        sim.current_state = s;
        show_state(s);
      }
    } else {
      ConsoleLine("Usage: GO <LTS node number>");
    }
  } else if (w == "GARBAGE") {
    collect_garbage();
  } else if (w == "QUIT") {
    return false;
  } else if (StrToLongOrZero(w) > 0 && sim.current_state != nullptr) {
    state source = sim.current_state;
    transition t = take_transition(sim, StrToLongOrZero(w));
    if (t != nullptr) CommandSourceStep(state_id(source), state_id(sim.current_state), gate_name(transition_gate(t)));
  } else {
    unknown_command();
  }
  return true;
}

int Simulate(int argc, char** argv) {
  windows_Init();
  behaviour_Init();
  Simulator sim;
  CommandSourceStart();
  Banner("Simulator");
  bexpr_store_init();
  if (argc != 2) UsageHalt("input_file.LOT");
  sim.input_name = argv[1];
  if (!parse_file(sim.input_name)) return ExitNormal;
  check_recursion();
  bexpr_canonicalise();
  for (;;) {
    Command c = read_command();
    if (c.end_of_input) break;  // as QUIT
    if (!run_command(sim, c)) break;
  }
  CommandSourceStop();
  free_table(sim.display_data);
  return ExitNormal;
}

}  // namespace

int main(int argc, char** argv) { return RunProgramOnStack(argc, argv, Simulate, LotosStackBytes); }
