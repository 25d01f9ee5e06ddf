// behaviour/sfilein.cpp
#include "behaviour/sfilein.h"

#include <vector>

#include "behaviour/sbehcons.h"
#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/fileread.h"
#include "foundation/halt.h"
#include "foundation/ltsread.h"
#include "foundation/qurenv.h"
#include "foundation/util.h"
#include "lotos/sfileid.h"
#include "lotos/sgatelis.h"
#include "lotos/sgates.h"
#include "lotos/sliteral.h"
#include "lotos/sscanner.h"
#include "lotos/ssymbols.h"
#include "lotos/svalcons.h"
#include "lts/header.h"

namespace qur {
namespace {

// Reads a labelled transition system from a file into the behaviour store and returns the node of
// its root. read_external_lts checks the header, prepares the label table and the permitted gates
// in g, and then lets ReadLTSBody call add_external_symbol and add_external_arc. Symbols fill the
// table by number; an arc looks its label up there, so a symbol has to be read before the first
// arc that uses it. Each LTS state becomes one node, keyed by file and number, whose body grows
// into a choice of action prefixes as its arcs arrive. A failed check stops the program, so no
// caller handles a half-read graph.
constexpr std::string_view UndefinedGate = "gate_not_defined";

struct external_label {
  gate_id gate = NoGate;
  offer_list offers = nullptr;  // stays with the nodes built from it
};

// Shared with the reader's callbacks, which receive only the numbers and text of a line. The
// labels and allowed gates are needed only during the body; root must be set before it, because
// add_external_arc compares each source with it.
struct State {
  file_id current_file = 1;
  std::vector<external_label> labels;  // by symbol number 0..MaxExternalLabel while a body is read
  gate_list allowed = nullptr;
  std::int32_t root = 0;
  bexpr result = nullptr;
};
State g;

// Symbol lines may name numbers beyond SYMBOL_COUNT, so every entry starts undefined.
void init_label_table() {
  CheckMemory();
  const gate_id undefined = gate_add(UndefinedGate);
  // One entry more than the maximum makes MaxExternalLabel itself a valid index. Entry 0 stays
  // undefined, as label 0 stands for gate_i.
  g.labels.assign(MaxExternalLabel + 1, external_label{undefined, nullptr});
}

// Offer lists are not freed here, since action nodes built from the labels still use them.
void free_label_table() { g.labels.clear(); }

// The characters up to the next "!" or ":", or that one character.
std::string next_label_token(std::string_view text, std::size_t& pos) {
  // The text g!3:s yields g, !, 3, :, s and then empty strings; the empty string is what ends the
  // offer loop in parse_external_label.
  if (pos >= text.size()) return "";
  if (text[pos] == '!' || text[pos] == ':') return std::string(1, text[pos++]);
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] != '!' && text[pos] != ':') ++pos;
  return std::string(text.substr(start, pos - start));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The writer puts a leading "-" before negative INT values.
vexpr label_value(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  if (!digits.empty() && is_digit(digits[0])) {
    bool all_digits = true;
    for (char c : digits) all_digits = all_digits && is_digit(c);
    // The length is limited before conversion so that the number stays small enough for int;
    // MaxValue is then tested on the magnitude, giving the range -MaxValue to MaxValue. Text such
    // as 3a is refused rather than taken as a name, and 000001 is refused for its six digits.
    sfilein_Check(!all_digits || digits.size() > 5, "Invalid value " + text);
    int value = static_cast<int>(StrToLong(digits));
    sfilein_Check(value > MaxValue, "Invalid value " + text);
    return vexpr_constant(IntSort, negative ? -value : value);
  }
  // Anything not starting with a digit, after an optional minus, is a name. It keeps its full text
  // and takes its position from the scanner's current line and column.
  const int end_col = token_column + static_cast<int>(text.size()) - 1;
  return data_find_or_add(literal_add(text), line_number, token_column, end_col)->body;
}

external_label parse_external_label(std::string_view text) {
  std::size_t pos = 0;
  const std::string gate_name = next_label_token(text, pos);
  external_label label;
  // The gate is added before it is checked, because membership is tested by id. The gates accepted
  // are those in g.allowed, gate_delta and gate_error.
  label.gate = gate_add(gate_name);
  sfilein_Check(!gate_list_member(g.allowed, label.gate) && label.gate != gate_delta && label.gate != gate_error,
                "Symbol " + gate_name + " not defined");
  // Names declared by label_value last for this label only: the mark is taken before the offers
  // and undeclare_to goes back to it afterwards.
  data_record* mark = data_mark();
  while (next_label_token(text, pos) == "!") {
    add_value_offer(label.offers, label_value(next_label_token(text, pos)));
    // A value may end the text without a sort, as in g!1, but anything following it must begin
    // with a colon, so g!1!2 is refused.
    if (pos < text.size()) {
      sfilein_Check(next_label_token(text, pos) != ":", "Sort definition expected");
      next_label_token(text, pos);  // the sort names are not checked
    }
  }
  undeclare_to(mark);
  return label;
}

void add_external_symbol(std::int16_t number, const std::string& text) {
  if (number <= 0) return;
  sfilein_Check(number > MaxExternalLabel, "Invalid symbol number " + IntToStr(number));
  external_label label = parse_external_label(text);
  // An entry still carrying the placeholder gate is free. The test has to precede the assignment,
  // which would overwrite the earlier label.
  sfilein_Check(gate_name(g.labels[number].gate) != UndefinedGate, "Same LTS symbols defined twice");
  g.labels[number] = label;
}

// Carries the same file and number as the node to be rewritten, so bexpr_replace changes only its
// body and the node remains findable by lts_node_lookup.
bexpr_record lts_node_template(int number, bexpr body) {
  bexpr_record t;
  t.op = lts_node_op;
  t.file = static_cast<std::uint8_t>(g.current_file);
  t.node_number = static_cast<std::int16_t>(number);
  t.body = body;
  return t;
}

void add_external_arc(std::int16_t source, std::int16_t target, std::int16_t label) {
  sfilein_Check(source < 0 || source > MaxNodeNumber || target < 0 || target > MaxNodeNumber,
                "Invalid node number in arc " + IntToStr(source) + " " + IntToStr(target));
  // The label must be in range before it indexes the table on the next line, which happens for
  // label 0 too.
  sfilein_Check(label < 0 || label > MaxExternalLabel, "Invalid label " + IntToStr(label));
  const external_label& entry = g.labels[label];
  const gate_id gate = label == 0 ? gate_i : entry.gate;
  sfilein_Check(label > 0 && gate_name(gate) == UndefinedGate, "Undefined symbol used");
  sfilein_Check(gate == gate_catastrophe, "LTS is catastrophic");
  bexpr to = lts_node_lookup(target, g.current_file);
  // A target not met before starts as a stop node; arcs leaving it later replace that stop, so
  // arcs may come in any order.
  if (to == nullptr) to = bexpr_lts_node(g.current_file, target, bexpr_stop());
  bexpr prefix = bexpr_action(gate, label == 0 ? nullptr : entry.offers, nullptr, nullptr, to);
  // Looked up only after the target exists. For an arc from 1 to 1 the target step creates node 1,
  // and this lookup must find it instead of building a second one.
  bexpr from = lts_node_lookup(source, g.current_file);
  if (from == nullptr) {
    from = bexpr_lts_node(g.current_file, source, prefix);
  } else if (from->body->op == stop_op) {
    bexpr_replace(from, lts_node_template(source, prefix));
  } else {
    // The node is rewritten in place, so prefixes already pointing at it see the new arc. Arcs 1
    // to 2 on a and 1 to 3 on b first give node 1 the body a; 2, then the choice of a; 2 and b; 3.
    bexpr_replace(from, lts_node_template(source, bexpr_choice(from->body, prefix)));
  }
  if (source == g.root) g.result = from;
}

}  // namespace

void sfilein_Init() {
  CheckMemory();
  g = State{};
}

void sfilein_Check(bool failed, std::string_view message) {
  if (!failed) return;
  ConsoleLine("**** Error in external LTS file " + file_id_name(g.current_file) + ":");
  ConsoleLine("**** " + std::string(message.substr(0, 80)));
  HaltProgram(ExitNormal);
}

bexpr read_external_lts(std::string_view name, gate_list gates) {
  const std::string file_name(name);
  // Cleared so that a root without arcs is not mistaken for the root of a previously read file.
  g.result = nullptr;
  InputFile file = OpenInputFile(file_name);
  IOError(file == nullptr, "could not open file " + file_name);
  ResetLineCount();
  // Registered before the header checks, because sfilein_Check names the current file and the
  // nodes are keyed by it.
  g.current_file = register_file_id(file_name);
  ConsoleLine("file " + file_name + " opened");
  FileHeader* header = NewHeader();
  // Without a header there is nothing to take the root from.
  sfilein_Check(!ReadHeader(file.get(), HeaderListSink(header)), "Error in LTS header");
  sfilein_Check(!FindHeaderKey(header, "ROOT"), "ROOT not found");
  // HeaderValue takes no key: it belongs to the preceding FindHeaderKey, so the two calls must
  // stay together.
  g.root = StrToLong(HeaderValue(header));
  sfilein_Check(g.root <= 0 || g.root > MaxNodeNumber, "Invalid ROOT value in file ");
  sfilein_Check(FindHeaderKey(header, "STATUS") && HeaderValue(header) == "LTS_INCOMPLETE", "LTS_INCOMPLETE");
  if (FindHeaderKey(header, "SYMBOL_COUNT")) {
    std::int32_t count = 0;
    std::int16_t code = 0;
    StrToLongCode(HeaderValue(header), count, code);
    sfilein_Check(count > MaxExternalLabel, "too many symbols: max = " + IntToStr(MaxExternalLabel));
  }
  init_label_table();
  // A copy is extended with gate_delta, leaving the caller's list as it was; it is freed after the
  // body.
  g.allowed = gate_list_copy(gates);
  gate_list_add(g.allowed, gate_delta);
  sfilein_Check(!ReadLTSBody(file.get(), add_external_arc, add_external_symbol), "Error in LTS reading");
  free_label_table();
  gate_list_free(g.allowed);
  file.reset();
  ConsoleLine("file " + file_name + " closed");
  // A root that is the source of no arc is a deadlock, not a missing process.
  if (g.result == nullptr) {
    // The root may already exist as the target of some arc, with stop as its body. It is created
    // only if no arc mentions it.
    g.result = lts_node_lookup(g.root, g.current_file);
    if (g.result == nullptr) g.result = bexpr_lts_node(g.current_file, g.root, bexpr_stop());
  }
  return g.result;
}

}  // namespace qur
