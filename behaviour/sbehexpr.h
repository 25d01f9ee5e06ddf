// behaviour/sbehexpr.h
// The hash-consed store of behaviour expressions: nodes of sixteen operators, their offers, the
// bucket table, the node stack of the depth-first walks, canonicalisation after call linking, the
// collector, the store statistics and the process definitions. Owns every node, offer, stack cell
// and process definition; nodes are made only through bexpr_make (and rewritten by bexpr_replace).
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "lotos/sgatelis.h"
#include "lotos/sgatepai.h"
#include "lotos/sliteral.h"
#include "lotos/spretty.h"
#include "lotos/svalexpr.h"

namespace qur {

struct data_record;  // a formal parameter of the symbol tables

enum bexpr_operator : std::uint8_t {
  stop_op = 0,
  error_op = 1,        // $ERROR
  catastrophe_op = 2,  // $CATASTROPHE
  action_op = 3,       // g !v ?x; B
  rename_op = 4,       // relabelling, also hiding
  choice_op = 5,
  guard_op = 6,
  parallel_op = 7,  // also ||| and ||
  disable_op = 8,
  enable_op = 9,  // printed and handled, never built: enabling is encoded with $delta relabellings
  local_definition_op = 10,  // let x = v in B
  value_choice_op = 11,      // choice x:S [] B
  ranged_sum_op = 12,        // B for x = current .. high-1
  state_node_op = 13,        // one state of a state-machine process
  lts_node_op = 14,          // one node of an external LTS
  process_call_op = 15,      // a call before it is linked to the body
};
inline constexpr int BexprOperators = 16;

inline constexpr int BhashSize = 2004;     // bucket heads 0..2003
inline constexpr int BhashModulus = 2003;  // hashes are 0..2002
inline constexpr int MaxCallerNumber = 1000;
inline constexpr int MaxFileNumber = 20;  // file of a state-machine or external-LTS node, 1..20
inline constexpr int MaxNodeNumber = 32000;

// An offer of an action prefix. The node that holds a list owns it.
struct offer_record {
  offer_record* next = nullptr;
  std::int16_t unused = 0;  // always 0
  vexpr value = nullptr;
  std::uint32_t serial = 0;  // creation number: the identity of a list (its first record) in hashes
};
using offer_list = offer_record*;

struct process_definition_record;
struct bexpr_record;
using bexpr = bexpr_record*;

// A node, or a template for one. Only the operands of `op` are meaningful: the operand groups of
// the operator families share their storage, so a template starts with all of them zero and sets
// only those of its operator, and a field is read only for an operator that has it. A node is one
// cache line: the node pool's blocks start on a line, so a lookup reads one line, not two.
struct bexpr_record {
  std::uint8_t gc_mark = 0;
  bexpr_operator op = stop_op;
  std::int16_t hash = 0;     // bucket of the current content (bookkeeping, with serial)
  std::uint32_t serial = 0;  // creation number: the node's identity in hashes, never an address
  // The number of the state of this node without data, once the state store made one (the store
  // keeps it); 0 before
  std::uint32_t no_data_state = 0;
  // action_op, kept beside the operand group below, where they fill what would be a gap
  gate_id gate = 0;
  std::int16_t offer_count = 0;
  bexpr next = nullptr;  // bucket chain; also the duplicate list and the free list
  process_definition_record* owner = nullptr;
  union {
    std::uint64_t operand_words[4] = {};  // clears every member below at once
    // choice_op, parallel_op, disable_op, enable_op
    struct {
      bexpr left;
      bexpr right;
      // parallel_op: held by reference; enters the hash through gate_set_serial
      gate_set sync_set;
      // parallel_op: the number of the state without data of this node relabelled by
      // relabelled_by, once the state store made one (the store keeps it); 0 before. Neither
      // hashed nor compared, and not a template's: a node made or overwritten starts without.
      std::uint32_t relabelled_state;
      gpl_index relabelled_by;
    };
    // action_op
    struct {
      offer_list offers;
      vexpr aux_value_1;  // compared, never hashed, printed or evaluated
      vexpr aux_value_2;
      bexpr continuation;
    };
    // the operators with a body: rename_op, guard_op, local_definition_op, value_choice_op,
    // ranged_sum_op, state_node_op, lts_node_op
    struct {
      bexpr body;
      union {
        vexpr condition;  // guard_op
        vexpr value;      // local_definition_op
        vexpr variable;   // value_choice_op
      };
      gpl_index relabelling;  // rename_op
      std::uint8_t file;      // state_node_op, lts_node_op
      std::int16_t slot;      // local_definition_op, ranged_sum_op
      literal_id var_name;    // local_definition_op, ranged_sum_op: hashed, not compared
      std::int16_t state_number;  // state_node_op
      std::int16_t node_number;   // lts_node_op
      std::int16_t current;       // ranged_sum_op
      std::int16_t high;          // ranged_sum_op: compared, not hashed
    };
    // process_call_op
    struct {
      gate_list actual_gates;
      literal_id callee;
      std::int16_t caller_number;
      std::int16_t arg_base;
    };
  };
};
static_assert(sizeof(bexpr_record) == 64, "the operands of the operator families overlap, and a node is a cache line");

// A formal definition of a process (or of a state of a state machine). Never freed.
struct process_definition_record {
  literal_id proc_name = NoLiteral;
  gate_list formal_gates = nullptr;  // a copy, owned by the record
  data_record* formal_params = nullptr;
  process_definition_record* parent = nullptr;
  process_definition_record* next = nullptr;
  bexpr body = nullptr;  // nil until the front end sets it
  std::uint8_t recursion_mark = 0;
};

// A stack of node references with a flag byte each; nil is the empty stack.
struct bstack_cell {
  bexpr node = nullptr;
  std::uint8_t flag = 0;
  bstack_cell* below = nullptr;
};
using bstack = bstack_cell*;

void sbehexpr_Init();  // registers the record kinds only
// "*** Error in behaviour expression: " + message, exit code 0.
// Checked on every node made: the test is inline, the halt is not.
[[noreturn]] void sbehexpr_Halt(std::string_view message);
inline void sbehexpr_Check(bool failed, std::string_view message) {
  if (failed) [[unlikely]]
    sbehexpr_Halt(message);
}

// Store
void bexpr_store_init();  // empties the store, the duplicate list and the process list
bexpr bexpr_make(const bexpr_record& templ);  // the equal node of the table, made when absent
int bexpr_hash(const bexpr_record& node);     // 0..2002
bool bexpr_equal(const bexpr_record& a, const bexpr_record& b);
std::int32_t bexpr_in_use();
bexpr bucket_find(int bucket, const bexpr_record& templ);  // first equal node of the chain, or nil
// A bexpr_make prepared ahead and hashed once. A caller with several lookups to make asks early
// for what each will read, the index slot, or with node set the node that slot leads to (ask for
// the slot first), so that they wait for memory together; asking changes nothing.
struct bexpr_lookup {
  bexpr_record templ;
  int hash = 0;
  std::uint64_t key = 0;
};
void bexpr_lookup_prepare(bexpr_lookup& lookup);  // the hash and key of lookup.templ
void bexpr_lookup_prefetch(const bexpr_lookup& lookup, bool node);
bexpr bexpr_lookup_make(const bexpr_lookup& lookup);  // bexpr_make(lookup.templ)
// Asks early for the fields of a node that hashing a node holding it reads.
void bexpr_prefetch_operand(bexpr node);
void bucket_insert(bexpr node);
void bucket_remove(bexpr node);
bexpr bucket_head(int bucket);  // the chain of a bucket, linked through next
void bexpr_for_each(const std::function<void(bexpr)>& routine);  // bucket 0 to 2003; the routine may move the node
bexpr state_node_lookup(int state_number, int file);
bexpr lts_node_lookup(int node_number, int file);
void bexpr_free(bexpr node);  // frees an action node's offers with it

// The identity of a gate set in node hashes: a number given at the set's first use, so the same
// set object always gets the same number and separate but equal sets normally differ. 0 for nil.
std::uint32_t gate_set_serial(gate_set set);

// Operands. With stop_at_owned set, an operand that is some process's body reads as nil.
bexpr bexpr_left(bexpr node, bool stop_at_owned);
bexpr bexpr_right(bexpr node, bool stop_at_owned);
void bexpr_left_update(bexpr_record* templ, bexpr node);
void bexpr_right_update(bexpr_record* templ, bexpr node);

// Templates
void action_template_init(bexpr_record* templ, gate_id gate);

// Offers
offer_list offer_new();
void add_value_offer(offer_list& list, vexpr value);  // at the end
offer_list offer_list_copy(offer_list list);
void offer_list_free(offer_list& list);
int offer_list_length(offer_list list);

// Node stack
void bstack_push(bstack& stack, bexpr node, std::uint8_t flag);
bexpr bstack_pop(bstack& stack);
bexpr bstack_top(bstack stack);
std::uint8_t bstack_top_flag(bstack stack);
void bstack_set_top_flag(bstack stack, std::uint8_t flag);
bool bstack_empty(bstack stack);

// Process definitions, newest first
process_definition_record* process_definition_new(literal_id proc_name, gate_list formal_gates,
                                                  data_record* formal_params, process_definition_record* parent);
process_definition_record* process_definitions();
int process_count();

// Rewriting in place: references to the node stay valid. Used when calls are linked and by
// canonicalisation; a node that becomes equal to one already in the table waits on the duplicate
// list until bexpr_canonicalise frees it.
void bexpr_replace(bexpr node, const bexpr_record& templ);
void bexpr_canonicalise();
bexpr body_of_bexpr(bexpr node);  // below the relabellings of an owned node
gpl_index rename_chain_compose(bexpr node, bexpr inner);  // maps gates of inner to gates seen at node

// Collection. The collector keeps what the process bodies and every external-LTS node reach, and
// what each registered root marker reaches: modules that hold nodes of their own (the state store,
// the simulator's current state) register one in their _Init and call gc_mark_from for each node
// they hold. sbehexpr_Init drops every registration.
using gc_root_marker = void (*)();
void gc_register_roots(gc_root_marker marker);
void gc_mark_from(bexpr node);  // only while collect_garbage runs its markers
void collect_garbage();

// Statistics
void print_bexpr_count(pretty_file out);
void bhash_statistics(pretty_file out);

}  // namespace qur
