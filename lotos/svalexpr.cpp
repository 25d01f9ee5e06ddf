// lotos/svalexpr.cpp
#include "lotos/svalexpr.h"

#include <limits>
#include <vector>

#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/util.h"

namespace qur {
namespace {

struct State {
  std::vector<vexpr> heads;  // empty until the table is made
  std::vector<vexpr> tails;  // last frame of each chain, so appending costs no walk
  Pool<vexpr_frame> frames;  // released frames are reused, never given back
  std::int32_t last_serial = 0;
};
State g;

// Turns an operand into a small number for the hash, from its serial so that the result does not
// depend on addresses. Serial 2005 gives 2. Serial 2003 gives 0 like nil, which only puts two keys
// in one chain.
std::int32_t Identity(vexpr operand) {
  if (operand == nullptr) return 0;
  const std::int32_t r = operand->serial % VhashModulus;
  return r < 0 ? -r : r;
}

// Puts a frame that is in no chain at the end of one, so a search from the head meets the frames
// in the order they were added. The bucket is noted because the frame's key may change before it
// is unlinked.
void Append(vexpr frame, int bucket) {
  frame->link = nullptr;
  frame->bucket = static_cast<std::int16_t>(bucket);
  if (g.heads[bucket] == nullptr) {
    g.heads[bucket] = frame;
  } else {
    g.tails[bucket]->link = frame;
  }
  g.tails[bucket] = frame;
}

// False when the frame is not in the chain its bucket names.
bool Unlink(vexpr frame) {
  // Taken from the frame, not hashed anew: vexpr_replace has already overwritten the key when it
  // calls this, and the new hash could name another chain.
  const int bucket = frame->bucket;
  vexpr before = nullptr;
  vexpr p = g.heads[bucket];
  while (p != nullptr && p != frame) {
    before = p;
    p = p->link;
  }
  if (p == nullptr) return false;
  if (before == nullptr) {
    g.heads[bucket] = frame->link;
  } else {
    before->link = frame->link;
  }
  // Without this the next Append would link to a frame that has left the chain. Removing the only
  // frame leaves both head and tail nil.
  if (g.tails[bucket] == frame) g.tails[bucket] = before;
  frame->link = nullptr;
  return true;
}

// A frame is one holder for each operand field, so an operand used twice in the same key is
// counted twice.
void HoldOperands(const vexpr_key& key) {
  frame_hold(key.operand1);
  frame_hold(key.operand2);
  frame_hold(key.operand3);
}

// frame_release takes the field by reference and so also sets it to nil. An operand whose last
// holder was this frame is recycled in turn, down through the expression.
void ReleaseOperands(vexpr frame) {
  frame_release(frame->operand1);
  frame_release(frame->operand2);
  frame_release(frame->operand3);
}

// Keys are stored in 16 bits but admitted only within the value range, so nothing wraps on the way.
void CheckKey(const vexpr_key& key) {
  svalexpr_Check(key.sort < MinValue || key.sort > MaxValue || key.card < CardNotSet || key.card > MaxValue ||
                     key.value < MinValue || key.value > MaxValue,
                 [&] {
                   return "key beyond -32000..32000: sort " + IntToStr(key.sort) + ", card " + IntToStr(key.card) +
                          ", value " + IntToStr(key.value);
                 });
}

// Drops one holder. The last one takes the frame out of its chain, so vexpr_intern can no longer
// find it, and then lets go of its operands.
void Recycle(vexpr frame) {
  svalexpr_Check(frame->count == 0, "frame released more often than held");
  if (--frame->count != 0) return;
  svalexpr_Check(!Unlink(frame), "frame not in its place in table");
  g.frames.Put(frame);
  ReleaseOperands(frame);
}

}  // namespace

void svalexpr_Init() {
  g = State{};
  const int kind = RegisterRecordType("value_expr_hash_table", VhashTableBytes);
  // Until this line heads is empty, which is how vexpr_intern recognises a store that was not
  // initialized.
  g.heads.assign(VhashSize, nullptr);
  g.tails.assign(VhashSize, nullptr);
  CountAllocation(kind);
}

void svalexpr_Check(bool failed, CheckMessage message) {
  if (failed) ModuleHalt("svalexpr", message.Text());
}

// The card is left out, so keys that differ only in card meet in one chain and vexpr_equal tells
// them apart. Sort 2, opcode 1 and value 5 without operands contribute 6 + 5 + 35 = 46 to the sum,
// before the name's term.
int vexpr_hash(const vexpr_key& key) {
  // Every term is far below 2^31 for keys within their limits, so the signed 32-bit sum cannot wrap.
  const std::int32_t sum = 3 * key.sort + 5 * key.opcode + 7 * key.value + 17 * key.name +
                           11 * Identity(key.operand1) + 13 * Identity(key.operand2) +
                           17 * Identity(key.operand3);
  const std::int32_t h = sum % VhashModulus;
  // A negative sum has a negative remainder, which would not be a valid index: -2005 gives -2 and
  // then bucket 2.
  return h < 0 ? -h : h;
}

// Operands are compared by reference, not by content: two frames of the same form but with
// different operand frames are not equal.
bool vexpr_equal(const vexpr_key& a, const vexpr_key& b) {
  return a.opcode == b.opcode && a.sort == b.sort && a.card == b.card && a.value == b.value &&
         a.operand1 == b.operand1 && a.operand2 == b.operand2 && a.operand3 == b.operand3;
}

bool vexpr_equal(vexpr a, vexpr b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return vexpr_equal(static_cast<const vexpr_key&>(*a), static_cast<const vexpr_key&>(*b));
}

// The caller receives one hold and has to give it back with frame_release, whether the frame was
// found or made.
vexpr vexpr_intern(const vexpr_key& key) {
  svalexpr_Check(g.heads.empty(), "vhash not initialized");
  CheckKey(key);
  const int h = vexpr_hash(key);
  vexpr found = g.heads[h];
  while (found != nullptr && !vexpr_equal(key, static_cast<const vexpr_key&>(*found))) found = found->link;
  if (found == nullptr) {
    svalexpr_Check(g.last_serial == std::numeric_limits<std::int32_t>::max(), "too many value expression frames made");
    HoldOperands(key);
    found = g.frames.Get();
    static_cast<vexpr_key&>(*found) = key;
    // A frame from the pool may have been used before, and the key assignment above leaves count,
    // serial and link untouched. The serial is always a new one, so a reused frame gets a new
    // identity.
    found->count = 0;
    found->serial = ++g.last_serial;
    Append(found, h);
  }
  // Shared by both paths: a new frame goes from 0 to 1, a found one held three times goes to 4.
  frame_hold(found);
  return found;
}

// The frame keeps its address, count and serial, so holders see the new content at once and the
// hashes of expressions built on it stay valid. It is not merged with an equal frame already in
// the table.
void vexpr_replace(vexpr frame, const vexpr_key& key) {
  const vexpr_key fresh = key;  // the key may be read from the frame that is about to change
  CheckKey(fresh);
  HoldOperands(fresh);          // before the release, so an operand in both keys stays alive
  ReleaseOperands(frame);
  static_cast<vexpr_key&>(*frame) = fresh;
  // The old bucket is still recorded in the frame here; Append then overwrites it with the chain
  // of the new key.
  svalexpr_Check(!Unlink(frame), "frame to be extracted not in its place");
  Append(frame, vexpr_hash(fresh));
}

void vexpr_set_sort(vexpr frame, int sort, int card) {
  // Tested on the int arguments because CheckKey sees them only after the narrowing to 16 bits,
  // when 65537 has already become 1.
  svalexpr_Check(sort < MinValue || sort > MaxValue || card < CardNotSet || card > MaxValue,
                 [&] { return "sort " + IntToStr(sort) + " or card " + IntToStr(card) + " out of range"; });
  vexpr_key key = *frame;
  key.sort = static_cast<std::int16_t>(sort);
  key.card = static_cast<std::int16_t>(card);
  vexpr_replace(frame, key);
}

void vexpr_set_name(vexpr frame, literal_id name) {
  // NoLiteral is the upper bound admitted, so a name can also be taken away.
  svalexpr_Check(name < FirstLiteralId || name > NoLiteral, [&] { return "name out of range: " + IntToStr(name); });
  vexpr_key key = *frame;
  key.name = name;
  vexpr_replace(frame, key);
}

void vexpr_set_opcode(vexpr frame, std::uint8_t opcode) {
  vexpr_key key = *frame;
  key.opcode = opcode;
  vexpr_replace(frame, key);
}

void vexpr_set_value(vexpr frame, int value) {
  svalexpr_Check(value < MinValue || value > MaxValue,
                 [&] { return "value beyond -32000..32000: " + IntToStr(value); });
  vexpr_key key = *frame;
  key.value = static_cast<std::int16_t>(value);
  vexpr_replace(frame, key);
}

// The frame takes its own hold on the operand; the caller's hold remains and must still be
// released by the caller.
void vexpr_set_operand(vexpr frame, int k, vexpr operand) {
  vexpr_key key = *frame;
  if (k == 1) key.operand1 = operand;
  if (k == 2) key.operand2 = operand;
  if (k == 3) key.operand3 = operand;
  vexpr_replace(frame, key);
}

void frame_hold(vexpr frame) {
  if (frame == nullptr) return;
  svalexpr_Check(frame->count == std::numeric_limits<std::uint32_t>::max(), "reference count overflow");
  ++frame->count;
}

void frame_release(vexpr& variable) {
  if (variable == nullptr) return;
  vexpr frame = variable;
  // Cleared before the count drops, so the variable never refers to a frame that has gone back to
  // the pool.
  variable = nullptr;
  Recycle(frame);
}

std::int32_t frame_of(vexpr frame) { return frame == nullptr ? 0 : frame->serial; }

// An index outside the table throws std::out_of_range. So does a negative one, which turns into a
// huge unsigned number, and any index before svalexpr_Init.
vexpr vexpr_chain_head(int bucket) { return g.heads.at(static_cast<std::size_t>(bucket)); }

}  // namespace qur
