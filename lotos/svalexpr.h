// lotos/svalexpr.h
// The value-expression store: every constant, variable, operator, conversion and placeholder is a
// frame in one hash table. Owns the frames, their reference counts and free list, and the in-place
// replacement by which a frame takes new content while every holder keeps the same reference.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/halt.h"
#include "lotos/sliteral.h"

namespace qur {

// Values: BOOL is 0/1, an enumeration value is its constant's position, INT is bounded.
using int_value = std::int16_t;
inline constexpr int MinValue = -32000;
inline constexpr int MaxValue = 32000;

// Sort numbers; enumeration sorts follow from FirstEnumSort in declaration order.
inline constexpr std::int16_t NoSort = 0;  // untyped
inline constexpr std::int16_t BoolSort = 1;
inline constexpr std::int16_t IntSort = 2;
inline constexpr std::int16_t FirstEnumSort = 3;

// Modulus of a frame: CardNotSet before typing, CardNone for INT, n > 0 for n constants.
inline constexpr std::int16_t CardNotSet = -1;
inline constexpr std::int16_t CardNone = 0;

// Opcodes
inline constexpr std::uint8_t vop_none = 0;  // only in the initial key
inline constexpr std::uint8_t vop_constant = 1;
inline constexpr std::uint8_t vop_variable = 2;
inline constexpr std::uint8_t vop_undefined = 3;  // placeholder for a name not yet declared
inline constexpr std::uint8_t vop_not = 4;
inline constexpr std::uint8_t vop_max = 5;
inline constexpr std::uint8_t vop_min = 6;
inline constexpr std::uint8_t vop_plus = 7;
inline constexpr std::uint8_t vop_minus = 8;
inline constexpr std::uint8_t vop_negate = 9;
inline constexpr std::uint8_t vop_mod = 10;
inline constexpr std::uint8_t vop_equal = 11;
inline constexpr std::uint8_t vop_iff = 12;
inline constexpr std::uint8_t vop_not_equal = 13;
inline constexpr std::uint8_t vop_less = 15;
inline constexpr std::uint8_t vop_less_equal = 16;
inline constexpr std::uint8_t vop_greater_equal = 17;
inline constexpr std::uint8_t vop_greater = 18;
inline constexpr std::uint8_t vop_and = 19;
inline constexpr std::uint8_t vop_or = 20;
inline constexpr std::uint8_t vop_xor = 21;
inline constexpr std::uint8_t vop_order = 22;
inline constexpr std::uint8_t vop_ofsort = 23;
inline constexpr std::uint8_t vop_convert = 26;  // sort conversion SORT(operand)

inline constexpr int VhashSize = 2004;     // chain heads 0..2003
inline constexpr int VhashModulus = 2003;  // the hash yields 0..2002, so the last head stays empty
inline constexpr int VhashTableBytes = 8016;

struct vexpr_frame;
using vexpr = vexpr_frame*;

// The content of a frame. The defaults are the initial key every constructor starts from.
// Unary expressions use operand1, binary ones operand1 (left) and operand3 (right), ORDER all three.
struct vexpr_key {
  std::int16_t sort = NoSort;
  std::int16_t card = CardNotSet;
  std::uint8_t opcode = vop_none;
  literal_id name = NoLiteral;
  std::int16_t value = 0;  // constant's value, variable's slot, or placeholder's serial
  vexpr operand1 = nullptr;
  vexpr operand2 = nullptr;
  vexpr operand3 = nullptr;
};

struct vexpr_frame : vexpr_key {
  vexpr link = nullptr;       // next frame of the chain; in a free frame, the next free one
  std::uint32_t count = 0;    // holders; 32 bits, since a constant shared by every state passes 65535
  std::int16_t bucket = 0;    // the chain that holds the frame
  std::int32_t serial = 0;    // creation number: the frame's identity in hashes, never an address
};

// The fixed operator table. A class character is '-' (operand absent) or a digit 1..7: a set of
// admitted sort kinds by its bits (1 BOOL, 2 INT, 4 enumeration) and, within a row, a sort variable.
struct operator_row {
  std::string_view name;
  std::uint8_t opcode;
  char result;
  char operand1;
  char operand2;
  char operand3;
};
inline constexpr int OperatorRows = 29;
inline constexpr std::array<operator_row, OperatorRows> operator_table = {{
    {"NOT", vop_not, '1', '1', '-', '-'},
    {"+", vop_plus, '6', '6', '-', '2'},
    {"-", vop_minus, '6', '6', '-', '2'},
    {"-", vop_minus, '2', '6', '-', '6'},  // after the row above: two values of one enumeration give an INT
    {"-", vop_negate, '2', '2', '-', '-'},
    {"MIN", vop_min, '6', '6', '-', '6'},
    {"MAX", vop_max, '6', '6', '-', '6'},
    {"<", vop_less, '1', '6', '-', '6'},
    {"LT", vop_less, '1', '6', '-', '6'},
    {"<=", vop_less_equal, '1', '6', '-', '6'},
    {"LE", vop_less_equal, '1', '6', '-', '6'},
    {">", vop_greater, '1', '6', '-', '6'},
    {"GT", vop_greater, '1', '6', '-', '6'},
    {">=", vop_greater_equal, '1', '6', '-', '6'},
    {"GE", vop_greater_equal, '1', '6', '-', '6'},
    {"==", vop_equal, '1', '7', '-', '7'},
    {"=", vop_equal, '1', '7', '-', '7'},
    {"EQ", vop_equal, '1', '7', '-', '7'},
    {"IFF", vop_iff, '1', '1', '-', '1'},
    {"<>", vop_not_equal, '1', '7', '-', '7'},
    {"><", vop_not_equal, '1', '7', '-', '7'},
    {"/=", vop_not_equal, '1', '7', '-', '7'},
    {"NE", vop_not_equal, '1', '7', '-', '7'},
    {"ofsort", vop_ofsort, '7', '7', '-', '7'},  // lower case: only the parser asks for it, for guards
    {"AND", vop_and, '1', '1', '-', '1'},
    {"OR", vop_or, '1', '1', '-', '1'},
    {"XOR", vop_xor, '1', '1', '-', '1'},
    {"MOD", vop_mod, '2', '2', '-', '2'},
    {"ORDER", vop_order, '1', '6', '6', '6'},
}};
// Binary rows serve infix operators; the others (NOT, unary "-", ORDER) the prefix form NAME(...).
inline constexpr bool operator_row_is_binary(const operator_row& row) {
  return row.operand2 == '-' && row.operand3 != '-';
}

void svalexpr_Init();  // registers "value_expr_hash_table" and makes the empty table
void svalexpr_Check(bool failed, CheckMessage message);

// Store
vexpr vexpr_intern(const vexpr_key& key);  // the oldest equal frame, made when absent; counted for the caller
bool vexpr_equal(const vexpr_key& a, const vexpr_key& b);  // names are not compared
bool vexpr_equal(vexpr a, vexpr b);  // the same frame (nil included), or both present with equal keys
int vexpr_hash(const vexpr_key& key);  // 0..2002; the name is hashed, the card is not
void vexpr_replace(vexpr frame, const vexpr_key& key);  // new key in place, frame moved to its new chain

// Setters: one field of the frame's key changed through vexpr_replace.
void vexpr_set_sort(vexpr frame, int sort, int card);
void vexpr_set_name(vexpr frame, literal_id name);
void vexpr_set_opcode(vexpr frame, std::uint8_t opcode);
void vexpr_set_value(vexpr frame, int value);
void vexpr_set_operand(vexpr frame, int k, vexpr operand);  // k 1..3; another k only re-chains the frame

// Reference counts
void frame_hold(vexpr frame);        // nil is ignored
void frame_release(vexpr& variable);  // drops the variable's frame (recycled at count 0); variable := nil
std::int32_t frame_of(vexpr frame);   // the identity of a reference: the frame's serial, 0 for nil

// Inspection, for tests and statistics
vexpr vexpr_chain_head(int bucket);

}  // namespace qur
