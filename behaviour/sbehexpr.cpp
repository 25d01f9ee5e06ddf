// behaviour/sbehexpr.cpp
#include "behaviour/sbehexpr.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/prefetch.h"
#include "foundation/util.h"
#include "lotos/svalexpr.h"

namespace qur {
namespace {

// Record sizes as the statistics report them.
constexpr int OfferRecordBytes = 10;
constexpr int BexprRecordBytes = 34;
constexpr int BstackCellBytes = 9;
constexpr int BhashTableBytes = 8016;
constexpr int ProcessDefinitionBytes = 23;
// Chains of 0 to 19 nodes get a column each in the histogram; longer ones get none.
constexpr int HistogramLengths = 20;

// Hash weights
constexpr std::int32_t W3 = 3, W5 = 5, W7 = 7, W11 = 11, W13 = 13, W17 = 17, WMinus1 = -1, WMinus19 = -19;

// One record kind: its pool and the counters the store keeps of it.
template <class T>
struct Kind {
  Pool<T> pool;
  int index = 0;            // record-kind index for the statistics
  std::int32_t heap = 0;    // taken from the heap
  std::int32_t in_use = 0;  // handed out and not released
  std::int32_t free = 0;    // on the free list

  // Hands out a record and books where it came from, so that heap stays equal to in_use + free.
  // The pool must be asked whether it will grow before Get, since afterwards the two cases look
  // alike.
  T* Take() {
    const bool from_heap = pool.WillGrow();
    T* record = pool.Get();  // the free-memory guard runs before new storage is taken
    if (from_heap) {
      ++heap;
      CountAllocation(index);
    } else {
      --free;
    }
    ++in_use;
    return record;
  }
  // The counter is tested before it drops, so one release too many halts with the given message
  // instead of going negative.
  void Give(T* record, std::string_view negative_message) {
    sbehexpr_Check(in_use <= 0, negative_message);
    --in_use;
    ++free;
    pool.Put(record);
  }
};

// One word into a candidate key: the multiply carries every bit of it up into the high bits, which
// pick the slot and the tag.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x9e3779b97f4a7c15ULL; }
std::uint64_t Id(bexpr n) { return n == nullptr ? 0 : n->serial; }
std::uint64_t Id(vexpr v) { return static_cast<std::uint32_t>(frame_of(v)); }

// Calls field(x) for every field after the operator that the candidate key covers: numbers as
// 16-bit words, references to nodes and value expressions, and offer lists (by their length).
// Given several records of one operator, calls field(x, y, ...) with the field of each.
template <class T>
std::uint16_t Number(T x) {
  return static_cast<std::uint16_t>(x);
}
// The routines below that take an operator Op know every record's operator is Op (AnyOp: read it):
// the lookups of compositions, made at every step, then take no switch on it.
constexpr int AnyOp = -1;
template <int Op>
[[gnu::always_inline]] inline bexpr_operator OpOf(const bexpr_record& n) {
  return Op == AnyOp ? n.op : static_cast<bexpr_operator>(Op);
}
template <class Field, class... Records>
[[gnu::always_inline]] inline void ForKeyFieldsOf(bexpr_operator op, Field&& field, const bexpr_record& first,
                                                  const Records&... rest) {
  switch (op) {
    case action_op:
      field(Number(first.gate), Number(rest.gate)...);
      field(first.continuation, rest.continuation...);
      field(first.offers, rest.offers...);
      break;
    case rename_op:
      field(Number(first.relabelling), Number(rest.relabelling)...);
      field(first.body, rest.body...);
      break;
    case choice_op:
    case parallel_op:
    case disable_op:
    case enable_op:
      field(first.left, rest.left...);
      field(first.right, rest.right...);
      break;
    case guard_op:
      field(first.condition, rest.condition...);
      field(first.body, rest.body...);
      break;
    case local_definition_op:
      field(Number(first.slot), Number(rest.slot)...);
      field(first.body, rest.body...);
      break;
    case value_choice_op:
      field(first.variable, rest.variable...);
      field(first.body, rest.body...);
      break;
    case ranged_sum_op:
      field(Number(first.slot), Number(rest.slot)...);
      field(Number(first.current), Number(rest.current)...);
      field(Number(first.high), Number(rest.high)...);
      field(first.body, rest.body...);
      break;
    case state_node_op:
      field(Number(first.state_number), Number(rest.state_number)...);
      field(first.body, rest.body...);
      break;
    case lts_node_op:
      field(Number(first.file), Number(rest.file)...);
      field(Number(first.node_number), Number(rest.node_number)...);
      field(first.body, rest.body...);
      break;
    case process_call_op:
      field(Number(first.callee), Number(rest.callee)...);
      field(Number(first.caller_number), Number(rest.caller_number)...);
      field(Number(first.arg_base), Number(rest.arg_base)...);
      break;
    default:
      break;
  }
}
template <class Field, class... Records>
[[gnu::always_inline]] inline void ForKeyFields(Field&& field, const bexpr_record& first, const Records&... rest) {
  ForKeyFieldsOf(first.op, field, first, rest...);
}
// What a field adds to the key: references by the serial of their target.
std::uint64_t KeyWord(std::uint16_t x) { return x; }
std::uint64_t KeyWord(bexpr n) { return Id(n); }
std::uint64_t KeyWord(vexpr v) { return Id(v); }
std::uint64_t KeyWord(offer_list o) { return static_cast<std::uint64_t>(offer_list_length(o)); }

// A word of a field that is equal wherever its key word is, read without following a reference.
std::uint64_t NearWord(std::uint16_t x) { return x; }
std::uint64_t NearWord(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::uint64_t NearWord(offer_list o) { return static_cast<std::uint64_t>(offer_list_length(o)); }

template <int Op>
[[gnu::always_inline]] inline std::uint64_t EqualityKeyOf(const bexpr_record& n) {
  const bexpr_operator op = OpOf<Op>(n);
  std::uint64_t h = Mix(0, op);
  ForKeyFieldsOf(
      op, [&h](auto x) { h = Mix(h, KeyWord(x)); }, n);
  return h;
}
std::uint64_t EqualityKey(const bexpr_record& n) { return EqualityKeyOf<AnyOp>(n); }
// True only when both have the same equality key, without reading what their references lead to.
// With Op, b's operator is Op.
template <int Op = AnyOp>
[[gnu::always_inline]] inline bool SameKeyFields(const bexpr_record& a, const bexpr_record& b) {
  if (a.op != b.op) return false;
  bool same = true;
  ForKeyFieldsOf(
      OpOf<Op>(b), [&same](auto x, auto y) { same = same && NearWord(x) == NearWord(y); }, a, b);
  return same;
}
// Asks for what computing a node's key reads beyond the node.
void PrefetchTarget(std::uint16_t) {}
void PrefetchTarget(bexpr n) {
  if (n != nullptr) PrefetchLine(&n->serial);
}
void PrefetchTarget(vexpr v) {
  if (v != nullptr) PrefetchLine(&v->serial);
}
void PrefetchTarget(offer_list o) {
  if (o != nullptr) PrefetchLine(o);
}
template <int Op = AnyOp>
[[gnu::always_inline]] inline std::uint64_t TableKey(const bexpr_record& n, int bucket) {
  return Mix(EqualityKeyOf<Op>(n), static_cast<std::uint64_t>(bucket));
}

// Candidate lists of equal nodes. The key covers every field that equality compares exactly
// (references by identity, numbers by value) and nothing it compares by content, since value
// expressions and gate lists may change content under a node. Each key leads to its nodes, newest
// first (each to the next older through Older), which is their order in the chain.
// Open addressing with linear probing. A slot is one word: the newest node of its key, the distance
// from its home slot, and 16 bits of the key, so a probe reads one cache line and no node unless
// those bits match. Where they do, the slot is the key's if its node has the key: plain when the
// node's key fields are those of the record asked about, else computed from the node. A slot is
// free when it leads to no node. Never iterated for output, so slot order reaches none.
// The home is the top bits of the key's mix and the tag the 16 bits below them, so a table twice
// the size finds an entry's new home from its old home and the tag's top bit, without reading the
// node: the tag then knows one bit fewer. When too few are left, a growth reads every key anew.
class CandidateIndex {
 public:
  // with_bucket: table keys (with the bucket each node carries), else equality keys.
  explicit CandidateIndex(bool with_bucket) : with_bucket_(with_bucket) {}

  // The newest node under the key of like (its table key with that bucket, or its equality key).
  template <int Op = AnyOp>
  bexpr First(std::uint64_t key, const bexpr_record& like, int bucket) const {
    const std::size_t i = Find<Op>(key, like, bucket);
    return i == NoSlot ? nullptr : NodeOf(slots_[i]);
  }
  // Links n, whose key this is, in front of the nodes under the key.
  void Add(std::uint64_t key, bexpr n) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    const std::uint64_t mixed = MixOf(key);
    const std::uint64_t tag = TagOf(mixed);
    const std::size_t home = Home(mixed);
    std::size_t i = home;
    for (; slots_[i] != 0; i = (i + 1) & mask_) {
      if (Matches(slots_[i], tag, key, *n, n->hash)) break;
    }
    if (slots_[i] == 0) {
      ++count_;
      slots_[i] = Pack(n, (i - home) & mask_, tag);
    } else {
      older_[n->serial] = NodeOf(slots_[i]);
      slots_[i] = Repack(slots_[i], n);
    }
  }
  // The next older node under the key of n, which is under it, or nil.
  bexpr Older(bexpr n) const {
    if (older_.empty()) return nullptr;
    const auto it = older_.find(n->serial);
    return it == older_.end() ? nullptr : it->second;
  }
  // Unlinks n, whose key this is, from the nodes under the key; nothing when it is not there.
  void Remove(std::uint64_t key, bexpr n) {
    const std::size_t i = Find(key, *n, n->hash);
    if (i == NoSlot) return;
    const bexpr newest = NodeOf(slots_[i]);
    const bexpr older = Older(n);
    if (newest == n) {
      if (older != nullptr) {
        slots_[i] = Repack(slots_[i], older);
      } else {
        Release(i);
      }
    } else {
      bexpr newer = newest;
      while (newer != nullptr && Older(newer) != n) newer = Older(newer);
      if (newer != nullptr && older != nullptr) older_[newer->serial] = older;
      if (newer != nullptr && older == nullptr) older_.erase(newer->serial);
    }
    if (older != nullptr) older_.erase(n->serial);
  }
  void Prefetch(std::uint64_t key, bool node) const {
    if (slots_.empty()) return;
    const std::uint64_t mixed = MixOf(key);
    std::size_t i = Home(mixed);
    if (!node) {
      PrefetchLine(&slots_[i]);
      return;
    }
    const std::uint64_t tag = TagOf(mixed);
    for (; slots_[i] != 0; i = (i + 1) & mask_) {
      if (!TagMatches(slots_[i], tag)) continue;
      // The line equality, a state lookup and a relabelling after read: the node. A node of
      // another key with the same bits costs a wasted request, never a wrong result.
      PrefetchLine(NodeOf(slots_[i]));
      return;
    }
  }
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    older_.clear();
    count_ = 0;
    mask_ = 0;
    size_bits_ = 0;
    tag_bits_ = TagBits;
  }

 private:
  // A slot: the tag in the top 16 bits, then the distance from the home slot in 6 (Far when it is
  // larger: its home is then read from its node), then the node's address without its 6 low bits
  // (a node is a cache line of the node pool).
  static constexpr int TagBits = 16;
  static constexpr int MinTagBits = 10;  // below this a growth reads the keys anew
  static constexpr int AddressShift = 6;
  static constexpr int DistanceShift = 42;
  static constexpr std::uint64_t Far = 63;
  static_assert(Far == (std::uint64_t{1} << (64 - TagBits - DistanceShift)) - 1,
                "the distance fills the bits between the address and the tag");
  static constexpr std::uint64_t AddressMask = (std::uint64_t{1} << DistanceShift) - 1;
  static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

  static bexpr NodeOf(std::uint64_t slot) {
    return reinterpret_cast<bexpr>(static_cast<std::uintptr_t>((slot & AddressMask) << AddressShift));
  }
  static std::uint64_t Pack(bexpr n, std::size_t distance, std::uint64_t tag) {
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(n);
    // A cut address would lead to another node: stop instead.
    sbehexpr_Check(address % (std::uint64_t{1} << AddressShift) != 0 || (address >> AddressShift) > AddressMask,
                   "node address off a cache line or beyond 48 bits, the candidate index cannot hold it");
    return (tag << (64 - TagBits)) | (std::min<std::uint64_t>(distance, Far) << DistanceShift) |
           (address >> AddressShift);
  }
  static std::uint64_t DistanceOf(std::uint64_t slot) { return (slot >> DistanceShift) & Far; }
  static std::uint64_t StoredTag(std::uint64_t slot) { return slot >> (64 - TagBits); }
  // The slot with another node of its key.
  static std::uint64_t Repack(std::uint64_t slot, bexpr n) { return Pack(n, DistanceOf(slot), StoredTag(slot)); }
  static std::uint64_t MixOf(std::uint64_t key) { return key * 0x9e3779b97f4a7c15ULL; }
  std::size_t Home(std::uint64_t mixed) const { return static_cast<std::size_t>(mixed >> (64 - size_bits_)); }
  std::uint64_t TagOf(std::uint64_t mixed) const { return (mixed >> (64 - TagBits - size_bits_)) & 0xFFFF; }
  // Whether the known bits of the slot's tag are those of tag.
  bool TagMatches(std::uint64_t slot, std::uint64_t tag) const {
    return ((StoredTag(slot) ^ tag) >> (TagBits - tag_bits_)) == 0;
  }
  std::size_t HomeOfSlot(std::size_t i) const {
    const std::uint64_t distance = DistanceOf(slots_[i]);
    return distance == Far ? Home(MixOf(KeyOf(NodeOf(slots_[i])))) : (i - distance) & mask_;
  }
  std::uint64_t KeyOf(bexpr n) const { return with_bucket_ ? TableKey(*n, n->hash) : EqualityKey(*n); }
  // Whether the slot holds the key of like (with bucket).
  template <int Op = AnyOp>
  bool Matches(std::uint64_t slot, std::uint64_t tag, std::uint64_t key, const bexpr_record& like, int bucket) const {
    if (!TagMatches(slot, tag)) return false;
    const bexpr n = NodeOf(slot);
    if ((!with_bucket_ || n->hash == bucket) && SameKeyFields<Op>(*n, like)) return true;
    return KeyOf(n) == key;
  }
  template <int Op = AnyOp>
  std::size_t Find(std::uint64_t key, const bexpr_record& like, int bucket) const {
    if (slots_.empty()) return NoSlot;
    const std::uint64_t mixed = MixOf(key);
    const std::uint64_t tag = TagOf(mixed);
    for (std::size_t i = Home(mixed); slots_[i] != 0; i = (i + 1) & mask_) {
      if (Matches<Op>(slots_[i], tag, key, like, bucket)) return i;
    }
    return NoSlot;
  }
  // Puts an entry whose home and tag are known into the (new) table.
  void Place(std::uint64_t slot, std::size_t home, std::uint64_t tag) {
    std::size_t i = home;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = Pack(NodeOf(slot), (i - home) & mask_, tag);
  }
  // Frees a slot, moving back later slots of its probe run so that every key stays reachable from
  // its home slot without tombstones.
  void Release(std::size_t hole) {
    for (std::size_t i = (hole + 1) & mask_; slots_[i] != 0; i = (i + 1) & mask_) {
      const std::size_t home = HomeOfSlot(i);
      if (((i - home) & mask_) >= ((i - hole) & mask_)) {
        slots_[hole] = Pack(NodeOf(slots_[i]), (hole - home) & mask_, StoredTag(slots_[i]));
        hole = i;
      }
    }
    slots_[hole] = 0;
    --count_;
  }
  [[gnu::noinline]] void Grow() {  // rare and long: kept out of Add
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    const std::size_t old_mask = mask_;
    size_bits_ = old.empty() ? 10 : size_bits_ + 1;
    slots_.assign(std::size_t{1} << size_bits_, 0);
    mask_ = slots_.size() - 1;
    if (old.empty()) return;
    if (tag_bits_ > MinTagBits) {
      // The home gains the tag's top bit; the tag shifts up and its lowest bit is unknown.
      --tag_bits_;
      for (std::size_t j = 0; j < old.size(); ++j) {
        if (old[j] == 0) continue;
        const std::uint64_t distance = DistanceOf(old[j]);
        const std::uint64_t tag = StoredTag(old[j]);
        std::size_t home = 0;
        if (distance == Far) {
          home = Home(MixOf(KeyOf(NodeOf(old[j]))));
        } else {
          home = ((((j - distance) & old_mask) << 1) | (tag >> (TagBits - 1)));
        }
        Place(old[j], home, (tag << 1) & 0xFFFF);
      }
      return;
    }
    tag_bits_ = TagBits;
    // Each key is read from its node and what the node leads to, and its new slot is another miss:
    // a pipeline asks for the nodes three steps ahead, for their targets two steps ahead, and for
    // the new slot one step ahead, where the home is found and kept until the slot is written.
    constexpr std::size_t Step = 8;
    constexpr std::size_t Ring = 16;  // above Step, a power of two
    std::uint64_t mixes[Ring];
    const std::size_t n = old.size();
    for (std::size_t k = 0; k < n + 3 * Step; ++k) {
      if (k < n && old[k] != 0) PrefetchNode(NodeOf(old[k]));
      if (k >= Step && k - Step < n && old[k - Step] != 0) {
        ForKeyFields([](auto x) { PrefetchTarget(x); }, *NodeOf(old[k - Step]));
      }
      if (k >= 2 * Step && k - 2 * Step < n && old[k - 2 * Step] != 0) {
        const std::uint64_t mixed = MixOf(KeyOf(NodeOf(old[k - 2 * Step])));
        mixes[(k - 2 * Step) % Ring] = mixed;
        PrefetchLine(&slots_[Home(mixed)]);
      }
      if (k >= 3 * Step && old[k - 3 * Step] != 0) {
        const std::uint64_t mixed = mixes[(k - 3 * Step) % Ring];
        Place(old[k - 3 * Step], Home(mixed), TagOf(mixed));
      }
    }
  }
  static void PrefetchNode(bexpr n) { PrefetchLine(n); }  // the line its key reads

  std::vector<std::uint64_t> slots_;
  // The older nodes of a key, by the serial of the next newer one. A key has more than one node
  // only where they differ in what equality compares by content (value expressions, offers, gate
  // lists), or for the duplicates that wait while parsing: rare, so a node needs no link of its
  // own. Looked up, never iterated.
  std::unordered_map<std::uint32_t, bexpr> older_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  int size_bits_ = 0;       // the table has 2^size_bits_ slots
  int tag_bits_ = TagBits;  // the top bits of each slot's tag that are the key's
  bool with_bucket_;
};

struct State {
  Kind<offer_record> offers;
  Kind<bexpr_record> nodes;
  Kind<bstack_cell> cells;
  int hash_table_kind = 0;
  int process_kind = 0;
  std::deque<process_definition_record> process_store;  // never freed
  std::vector<bexpr> bhash;                             // empty until bexpr_store_init
  CandidateIndex table_index{true};                     // keyed with the bucket: the chains
  CandidateIndex duplicate_index{false};                // keyed without it: the duplicate list
  bexpr duplicates = nullptr;
  process_definition_record* processes = nullptr;
  std::int16_t process_count = 0;
  std::uint32_t last_node_serial = 0;
  std::uint32_t last_offer_serial = 0;
  std::uint32_t last_set_serial = 0;
  // Looked up by the set's address, never iterated, so its order reaches no output.
  std::unordered_map<const IpsRecord*, std::uint32_t> set_serials;
  // The set asked for last and its number: a composition asks for its set at every step.
  const IpsRecord* last_set = nullptr;
  std::uint32_t last_set_number = 0;
  // Holders of each offer list, by its first record's serial: a list shared by several nodes is
  // freed with the last of them.
  std::unordered_map<std::uint32_t, std::int32_t> offer_holders;
  std::vector<gc_root_marker> root_markers;
  // True only while collect_garbage marks; gc_mark_from refuses to run otherwise.
  bool collecting = false;
  bstack gc_stack = nullptr;
};
State g;

std::uint32_t NextSerial(std::uint32_t& last, std::string_view what) {
  // A wrapped serial would give two objects one identity.
  sbehexpr_Check(last == std::numeric_limits<std::uint32_t>::max(), what);
  return ++last;
}

[[gnu::noinline]] std::uint32_t NewSetSerial(gate_set set) {
  auto [it, added] = g.set_serials.try_emplace(set, 0);
  if (added) it->second = NextSerial(g.last_set_serial, "too many gate sets used");
  g.last_set = set;
  g.last_set_number = it->second;
  return it->second;
}
// Asked at every step of a composition, mostly for the set asked for last: that test is inline.
std::uint32_t SetSerial(gate_set set) {
  if (set == nullptr) return 0;
  return set == g.last_set ? g.last_set_number : NewSetSerial(set);
}

// Reduces an identity to a small number before it is weighted, which keeps the sums in bexpr_hash
// small. The remainder is taken first, so abs never sees the lowest integer, which has no positive
// counterpart.
std::int32_t ReferenceHash(std::uint32_t identity) {
  return std::abs(static_cast<std::int32_t>(identity) % BhashModulus);
}
std::int32_t R(bexpr n) { return n == nullptr ? 0 : ReferenceHash(n->serial); }
std::int32_t R(vexpr v) { return ReferenceHash(static_cast<std::uint32_t>(frame_of(v))); }
std::int32_t R(offer_list o) { return o == nullptr ? 0 : ReferenceHash(o->serial); }
std::int32_t R(gate_list l) { return l == nullptr ? 0 : ReferenceHash(l->serial); }

[[noreturn]] void BucketOutOfRange(int bucket) { sbehexpr_Halt("bucket index out of range: " + IntToStr(bucket)); }
void CheckBucket(int bucket) {
  if (bucket < 0 || bucket >= BhashSize) [[unlikely]]
    BucketOutOfRange(bucket);
  sbehexpr_Check(g.bhash.empty(), "bexpr hash table not initialized");
}

// Counts one more node using the list; bexpr_make and Overwrite call it for each action node they
// fill.
void HoldOffers(offer_list list) {
  if (list != nullptr) ++g.offer_holders[list->serial];
}
void ReleaseOffers(offer_list list) {
  if (list == nullptr) return;
  auto it = g.offer_holders.find(list->serial);
  // With two holders the first release takes the count from 2 to 1 and returns; the second reaches
  // 0, drops the entry and frees the records. A list that was never counted is freed at once.
  if (it != g.offer_holders.end() && --it->second > 0) return;
  if (it != g.offer_holders.end()) g.offer_holders.erase(it);
  offer_list_free(list);
}

// Links a node at the head of a bucket whose hash the node already carries, under its table key.
void LinkKeyed(bexpr n, std::uint64_t key) {
  n->next = g.bhash[static_cast<std::size_t>(n->hash)];
  g.bhash[static_cast<std::size_t>(n->hash)] = n;
  g.table_index.Add(key, n);
}
void Link(bexpr n) { LinkKeyed(n, TableKey(*n, n->hash)); }

// bexpr_hash, and below bexpr_equal, for records of operator Op.
template <int Op>
[[gnu::always_inline]] inline int HashOf(const bexpr_record& n) {
  std::int32_t s = 0;
  switch (OpOf<Op>(n)) {
    case stop_op:
      s = 0;
      break;
    case error_op:
      s = 2;
      break;
    case catastrophe_op:
      s = 12;
      break;
    case action_op:
      s = W3 * n.gate + W7 * n.offer_count + W13 * R(n.offers) + W5 * R(n.continuation);
      break;
    case rename_op:
      s = W5 * n.relabelling + W7 * R(n.body);
      break;
    case choice_op:
    case disable_op:
      s = W7 * R(n.left) + W11 * R(n.right);
      break;
    case guard_op:
      s = W17 * R(n.condition) + W13 * R(n.body);
      break;
    case parallel_op:
      s = W3 * ReferenceHash(SetSerial(n.sync_set)) + W5 * R(n.left) + W7 * R(n.right);
      break;
    case enable_op:
      s = W11 * R(n.left) + W13 * R(n.right);
      break;
    case local_definition_op:
      sbehexpr_Check(n.value == nullptr, "nil vexpr");
      s = W17 * n.slot + W7 * n.var_name + W3 * R(n.value) + W5 * R(n.body);
      break;
    case value_choice_op:
      s = W7 * R(n.variable) + W11 * R(n.body);
      break;
    case ranged_sum_op:
      s = W7 * n.slot + 30 * n.current + W11 * R(n.body);
      break;
    case state_node_op:
      s = WMinus19 * (n.state_number + n.file);
      break;
    case lts_node_op:
      s = WMinus1 * (n.node_number + n.file);
      break;
    case process_call_op:
      s = W17 * n.callee + W3 * R(n.actual_gates) + W17 * n.caller_number + W7 * n.arg_base;
      break;
    default:
      sbehexpr_Check(true, "bad operator in hash code");
  }
  return std::abs(s % BhashModulus);
}

// With Op, b's operator is Op.
template <int Op>
[[gnu::always_inline]] inline bool EqualOf(const bexpr_record& a, const bexpr_record& b) {
  if (a.op != b.op) return false;
  switch (OpOf<Op>(b)) {
    case stop_op:
    case error_op:
    case catastrophe_op:
      return true;
    case action_op: {
      if (a.continuation != b.continuation || a.gate != b.gate) return false;
      offer_list x = a.offers;
      offer_list y = b.offers;
      for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        if (!vexpr_equal(x->value, y->value)) return false;
      }
      if (x != nullptr || y != nullptr) return false;
      return vexpr_equal(a.aux_value_1, b.aux_value_1) && vexpr_equal(a.aux_value_2, b.aux_value_2);
    }
    case rename_op:
      return a.relabelling == b.relabelling && a.body == b.body;
    case choice_op:
    case disable_op:
    case enable_op:
      return a.left == b.left && a.right == b.right;
    case guard_op:
      return a.condition == b.condition && a.body == b.body;
    case parallel_op:
      return a.left == b.left && a.right == b.right && gate_set_equal(a.sync_set, b.sync_set);
    case local_definition_op:
      sbehexpr_Check(a.value == nullptr || b.value == nullptr, "nil vexpr");
      return a.slot == b.slot && a.body == b.body && vexpr_equal(a.value, b.value);
    case value_choice_op:
      return a.variable == b.variable && a.body == b.body;
    case ranged_sum_op:
      return a.slot == b.slot && a.current == b.current && a.high == b.high && a.body == b.body;
    case state_node_op:
      return a.state_number == b.state_number && a.body == b.body;
    case lts_node_op:
      return a.file == b.file && a.node_number == b.node_number && a.body == b.body;
    case process_call_op:
      // arg_base is compared as well as hashed: two calls that differ only there use different slots.
      return a.callee == b.callee && a.caller_number == b.caller_number && a.arg_base == b.arg_base &&
             gate_list_equal(a.actual_gates, b.actual_gates);
    default:
      sbehexpr_Check(true, "unexpected operator in equality comparison");
  }
  return false;
}

// The first node of bucket h equal to templ, whose table key is key, or nil. Run on every step,
// so kept inside its callers.
template <int Op = AnyOp>
[[gnu::always_inline]] inline bexpr FindKeyed(const bexpr_record& templ, int h, std::uint64_t key) {
  CheckBucket(h);
  // Two keys may be one: the bucket is checked too, so the node found is the bucket's first equal one.
  for (bexpr n = g.table_index.First<Op>(key, templ, h); n != nullptr; n = g.table_index.Older(n)) {
    if (n->hash == h && EqualOf<Op>(*n, templ)) return n;
  }
  return nullptr;
}

// bexpr_make with the template's bucket h and table key already known.
template <int Op = AnyOp>
bexpr MakeKeyed(const bexpr_record& templ, int h, std::uint64_t key) {
  if (bexpr found = FindKeyed<Op>(templ, h, key); found != nullptr) return found;
  bexpr n = g.nodes.Take();
  *n = templ;
  n->next = nullptr;
  n->owner = nullptr;
  n->no_data_state = 0;
  if (n->op == parallel_op) n->relabelled_state = 0;
  n->serial = NextSerial(g.last_node_serial, "too many behaviour expressions made");
  n->hash = static_cast<std::int16_t>(h);
  if (n->op == action_op) HoldOffers(n->offers);
  LinkKeyed(n, key);
  return n;
}

void PushDuplicate(bexpr n) {
  n->next = g.duplicates;
  g.duplicates = n;
  g.duplicate_index.Add(EqualityKey(*n), n);
}

// Every field of the template into the node, links and owner included; the node keeps its identity.
// An action node gets a copy of the template's offers, made before its own (often the same list)
// are released; the released list is handed back for the caller to release when it is done.
offer_list Overwrite(bexpr n, const bexpr_record& templ) {
  offer_list copy = templ.op == action_op ? offer_list_copy(templ.offers) : nullptr;
  offer_list old = n->op == action_op ? n->offers : nullptr;
  std::uint32_t serial = n->serial;
  const std::uint32_t no_data_state = n->no_data_state;
  *n = templ;
  n->serial = serial;
  n->no_data_state = no_data_state;
  if (n->op == parallel_op) n->relabelled_state = 0;  // its relabelling may now be another
  if (n->op == action_op) n->offers = copy;
  HoldOffers(copy);
  return old;
}

void Print(pretty_file out, const std::string& line) {
  if (out == pretty_stdout) {
    ConsoleLine(line);
  } else {
    out->Line(line);
  }
}

// Works through an explicit stack instead of recursion, so deep behaviours do not use up the call
// stack. A node's mark is cleared before its operands are pushed, which ends the walk on recursive
// behaviours.
void MarkFromStack() {
  while (!bstack_empty(g.gc_stack)) {
    bexpr n = bstack_pop(g.gc_stack);
    // Missing operands are pushed as nil and dropped here, and a mark of 0 means the node was
    // already reached.
    if (n == nullptr || n->gc_mark == 0) continue;
    n->gc_mark = 0;
    bstack_push(g.gc_stack, bexpr_left(n, false), 0);
    bstack_push(g.gc_stack, bexpr_right(n, false), 0);
  }
}

// The canonical node of a stored node's class, found in the bucket the node carries.
bexpr Canonical(bexpr n) {
  bexpr c = bucket_find(n->hash, *n);
  sbehexpr_Check(c == nullptr, "canonical node not found");
  return c;
}

// The first node of the operator with that number in the bucket its number and file give.
bexpr FileNodeLookup(bexpr_operator op, int number, int file) {
  bexpr_record key;
  key.op = op;
  key.file = static_cast<std::uint8_t>(file);
  std::int16_t& field = op == state_node_op ? key.state_number : key.node_number;
  field = static_cast<std::int16_t>(number);
  // Walks the chain instead of using the index, because the index key includes the body, which the
  // caller does not know. Only operator, number and file enter the hash of these nodes, so this
  // partial key gives the right bucket.
  for (bexpr n = bucket_head(bexpr_hash(key)); n != nullptr; n = n->next) {
    if (n->op == op && (op == state_node_op ? n->state_number : n->node_number) == field) return n;
  }
  return nullptr;
}

// Makes a node point to the stored representatives of its operands. If either differs, the node is
// rewritten through bexpr_replace, which may turn it into a duplicate itself.
void CanonicaliseNode(bexpr n) {
  bexpr left = bexpr_left(n, false);
  bexpr right = bexpr_right(n, false);
  bexpr new_left = left == nullptr ? nullptr : Canonical(left);
  bexpr new_right = right == nullptr ? nullptr : Canonical(right);
  // Leaving unchanged nodes alone matters: each rewrite removes and relinks the node and copies
  // its offers.
  if (new_left == left && new_right == right) return;
  bexpr_record templ = *n;
  bexpr_left_update(&templ, new_left);
  bexpr_right_update(&templ, new_right);
  bexpr_replace(n, templ);
}

}  // namespace

void sbehexpr_Init() {
  // Also drops the registered root markers, so modules must register theirs after this call.
  g = State{};
  g.offers.index = RegisterRecordType("expr_offer_record", OfferRecordBytes);
  g.nodes.index = RegisterRecordType("bexpr_record", BexprRecordBytes);
  g.cells.index = RegisterRecordType("bexpr_stack", BstackCellBytes);
  g.hash_table_kind = RegisterRecordType("bexpr_hash_table", BhashTableBytes);
  g.process_kind = RegisterRecordType("process_definition_record", ProcessDefinitionBytes);
}

void sbehexpr_Halt(std::string_view message) {
  ConsoleLine("*** Error in behaviour expression: " + std::string(message));
  HaltProgram(ExitNormal);
}

// Store

void bexpr_store_init() {
  // Markers and record-kind numbers outlive the reset, as they are registered once at start-up;
  // nodes, process definitions and serials begin anew.
  std::vector<gc_root_marker> markers = std::move(g.root_markers);
  State fresh;
  fresh.offers.index = g.offers.index;
  fresh.nodes.index = g.nodes.index;
  fresh.cells.index = g.cells.index;
  fresh.hash_table_kind = g.hash_table_kind;
  fresh.process_kind = g.process_kind;
  fresh.root_markers = std::move(markers);
  g = std::move(fresh);
  CheckMemory();
  g.bhash.assign(BhashSize, nullptr);
  CountAllocation(g.hash_table_kind);
}

int bexpr_hash(const bexpr_record& n) { return HashOf<AnyOp>(n); }

bool bexpr_equal(const bexpr_record& a, const bexpr_record& b) { return EqualOf<AnyOp>(a, b); }

bexpr bexpr_make(const bexpr_record& templ) {
  if (templ.op == parallel_op) {
    const int h = HashOf<parallel_op>(templ);
    return MakeKeyed<parallel_op>(templ, h, TableKey<parallel_op>(templ, h));
  }
  const int h = bexpr_hash(templ);
  return MakeKeyed(templ, h, TableKey(templ, h));
}

std::int32_t bexpr_in_use() { return g.nodes.in_use; }

bexpr bucket_find(int bucket, const bexpr_record& templ) { return FindKeyed(templ, bucket, TableKey(templ, bucket)); }

void bexpr_lookup_prepare(bexpr_lookup& lookup) {
  if (lookup.templ.op == parallel_op) {
    lookup.hash = HashOf<parallel_op>(lookup.templ);
    lookup.key = TableKey<parallel_op>(lookup.templ, lookup.hash);
    return;
  }
  lookup.hash = bexpr_hash(lookup.templ);
  lookup.key = TableKey(lookup.templ, lookup.hash);
}

void bexpr_lookup_prefetch(const bexpr_lookup& lookup, bool node) {
  if (!g.bhash.empty()) g.table_index.Prefetch(lookup.key, node);
}

bexpr bexpr_lookup_make(const bexpr_lookup& lookup) {
  return lookup.templ.op == parallel_op ? MakeKeyed<parallel_op>(lookup.templ, lookup.hash, lookup.key)
                                        : MakeKeyed(lookup.templ, lookup.hash, lookup.key);
}

void bexpr_prefetch_operand(bexpr node) {
  PrefetchLine(&node->hash);  // with the operator and the serial
}

// Links the node without looking for an equal one; a caller who needs unique nodes must call
// bucket_find first.
void bucket_insert(bexpr node) {
  sbehexpr_Check(g.bhash.empty(), "bexpr hash table not initialized");
  node->hash = static_cast<std::int16_t>(bexpr_hash(*node));
  Link(node);
}

void bucket_remove(bexpr node) {
  CheckBucket(node->hash);
  bexpr* link = &g.bhash[static_cast<std::size_t>(node->hash)];
  while (*link != nullptr && *link != node) link = &(*link)->next;
  sbehexpr_Check(*link == nullptr, "bexpr not found");
  *link = node->next;
  node->next = nullptr;
  g.table_index.Remove(TableKey(*node, node->hash), node);
}

bexpr bucket_head(int bucket) {
  CheckBucket(bucket);
  return g.bhash[static_cast<std::size_t>(bucket)];
}

// The successor is read before the routine runs, so the routine may remove or free the node it is
// given, but not the one after it. A node relinked into a later bucket is visited again.
void bexpr_for_each(const std::function<void(bexpr)>& routine) {
  for (int b = 0; b < static_cast<int>(g.bhash.size()); ++b) {
    bexpr n = g.bhash[static_cast<std::size_t>(b)];
    while (n != nullptr) {
      bexpr next = n->next;
      routine(n);
      n = next;
    }
  }
}

bexpr state_node_lookup(int state_number, int file) { return FileNodeLookup(state_node_op, state_number, file); }

bexpr lts_node_lookup(int node_number, int file) { return FileNodeLookup(lts_node_op, node_number, file); }

void bexpr_free(bexpr node) {
  if (node->op == action_op) {
    ReleaseOffers(node->offers);
    node->offers = nullptr;
  }
  g.nodes.Give(node, "bexpr-in-use negative");
}

std::uint32_t gate_set_serial(gate_set set) { return SetSerial(set); }

// Operands

bexpr bexpr_left(bexpr node, bool stop_at_owned) {
  if (node == nullptr) return nullptr;
  bexpr l = nullptr;
  switch (node->op) {
    case stop_op:
    case error_op:
    case catastrophe_op:
    case process_call_op: return nullptr;
    case action_op: l = node->continuation; break;
    case rename_op:
    case guard_op:
    case local_definition_op:
    case value_choice_op:
    case ranged_sum_op: l = node->body; break;
    case state_node_op:
    case lts_node_op: l = node->body; break;
    case choice_op:
    case parallel_op:
    case disable_op:
    case enable_op: l = node->left; break;
    default: sbehexpr_Check(true, "bad code in left bexpr");
  }
  if (l == nullptr) {
    // By enum order this covers action_op to ranged_sum_op, which must have an operand; a state
    // node or LTS node without a body simply gives nil.
    sbehexpr_Check(node->op >= action_op && node->op <= ranged_sum_op, "nil-left-pointer");
    return nullptr;
  }
  if (stop_at_owned && l->owner != nullptr) return nullptr;
  return l;
}

bexpr bexpr_right(bexpr node, bool stop_at_owned) {
  if (node == nullptr) return nullptr;
  bexpr r = nullptr;
  switch (node->op) {
    case choice_op:
    case parallel_op:
    case disable_op:
    case enable_op: r = node->right; break;
    default:
      // Operators with at most one operand end here and give nil; only a value beyond the enum's
      // last operator is an error.
      sbehexpr_Check(node->op > process_call_op, "unexpected op in right bexpr");
      return nullptr;
  }
  sbehexpr_Check(r == nullptr, "nil-right-pointer");
  if (stop_at_owned && r->owner != nullptr) return nullptr;
  return r;
}

// Changes the field that bexpr_left reads. It is meant for a template: changing a stored node this
// way would leave it in the wrong bucket.
void bexpr_left_update(bexpr_record* templ, bexpr node) {
  sbehexpr_Check(templ == nullptr, "bexpr_left_update: nil pointer");
  switch (templ->op) {
    case stop_op:
    case error_op:
    case catastrophe_op:
    case process_call_op: break;
    case action_op: templ->continuation = node; break;
    case rename_op:
    case guard_op:
    case local_definition_op:
    case value_choice_op:
    case ranged_sum_op:
    case state_node_op:
    case lts_node_op: templ->body = node; break;
    case choice_op:
    case parallel_op:
    case disable_op:
    case enable_op: templ->left = node; break;
    default: sbehexpr_Check(true, "bexpr_left_update: unexpected op");
  }
}

void bexpr_right_update(bexpr_record* templ, bexpr node) {
  sbehexpr_Check(templ == nullptr, "bexpr_right_update: nil pointer");
  switch (templ->op) {
    case choice_op:
    case parallel_op:
    case disable_op:
    case enable_op: templ->right = node; break;
    default: sbehexpr_Check(templ->op > process_call_op, "bexpr_right_update: unexpected op");
  }
}

// Templates

void action_template_init(bexpr_record* templ, gate_id gate) {
  templ->gate = gate;
  templ->offers = nullptr;
  templ->aux_value_1 = nullptr;
  templ->aux_value_2 = nullptr;
}

// Offers

offer_list offer_new() {
  offer_list o = g.offers.Take();
  o->serial = NextSerial(g.last_offer_serial, "too many offers made");
  return o;
}

// Appends at the end, since the order of offers matters to bexpr_equal. An empty list is replaced
// through the reference.
void add_value_offer(offer_list& list, vexpr value) {
  sbehexpr_Check(value == nullptr, "add_value_offer: nil value expression");
  offer_list o = offer_new();
  o->value = value;
  if (list == nullptr) {
    list = o;
    return;
  }
  offer_list last = list;
  while (last->next != nullptr) last = last->next;
  last->next = o;
}

// New records in the same order, with new serials; the value expressions themselves are shared.
// The tail pointer addresses the link to fill next, so the first record needs no special case.
offer_list offer_list_copy(offer_list list) {
  offer_list head = nullptr;
  offer_list* tail = &head;
  for (; list != nullptr; list = list->next) {
    *tail = offer_new();
    (*tail)->value = list->value;
    tail = &(*tail)->next;
  }
  return head;
}

// The successor is read before the record goes back to the pool. The caller's variable ends as
// nil.
void offer_list_free(offer_list& list) {
  while (list != nullptr) {
    offer_list next = list->next;
    g.offers.Give(list, "offer-in-use negative");
    list = next;
  }
}

int offer_list_length(offer_list list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

// Node stack

void bstack_push(bstack& stack, bexpr node, std::uint8_t flag) {
  bstack_cell* cell = g.cells.Take();
  cell->node = node;
  cell->flag = flag;
  cell->below = stack;
  stack = cell;
}

// The cell goes back to the pool, so its node and the cell below are read first.
bexpr bstack_pop(bstack& stack) {
  sbehexpr_Check(stack == nullptr, "Cannot pop from empty bstack");
  bstack_cell* cell = stack;
  bexpr node = cell->node;
  stack = cell->below;
  g.cells.Give(cell, "bstack-in-use negative");
  return node;
}

bexpr bstack_top(bstack stack) {
  sbehexpr_Check(stack == nullptr, "bstack nil");
  return stack->node;
}

std::uint8_t bstack_top_flag(bstack stack) {
  sbehexpr_Check(stack == nullptr, "bstack nil");
  return stack->flag;
}

void bstack_set_top_flag(bstack stack, std::uint8_t flag) {
  sbehexpr_Check(stack == nullptr, "bstack nil");
  stack->flag = flag;
}

bool bstack_empty(bstack stack) { return stack == nullptr; }

// Process definitions

process_definition_record* process_definition_new(literal_id proc_name, gate_list formal_gates,
                                                  data_record* formal_params, process_definition_record* parent) {
  // Tested before the increment, as the counter has 16 bits and would overflow.
  sbehexpr_Check(g.process_count == std::numeric_limits<std::int16_t>::max(), "too many process definitions");
  ++g.process_count;
  CheckMemory();
  process_definition_record& p = g.process_store.emplace_back();
  CountAllocation(g.process_kind);
  p.proc_name = proc_name;
  // The gate list is copied, while the parameters are only pointed to. The body is left to be
  // filled in later; bexpr_canonicalise halts if it is still nil.
  p.formal_gates = gate_list_copy(formal_gates);
  p.formal_params = formal_params;
  p.parent = parent;
  p.next = g.processes;
  g.processes = &p;
  return &p;
}

process_definition_record* process_definitions() { return g.processes; }
int process_count() { return g.process_count; }

// Rewriting and canonicalisation

void bexpr_replace(bexpr node, const bexpr_record& templ) {
  const bexpr_record old = *node;
  bucket_remove(node);
  offer_list released = Overwrite(node, templ);
  node->hash = static_cast<std::int16_t>(bexpr_hash(*node));
  if (bucket_find(node->hash, *node) != nullptr) {
    PushDuplicate(node);
  } else {
    Link(node);
  }
  // Waiting nodes equal to the old content take the new one. They keep the bucket of this node,
  // where their class is found, even when their own copy of the offers would hash elsewhere.
  std::vector<bexpr> rewritten;
  for (bexpr d = g.duplicate_index.First(EqualityKey(old), old, 0); d != nullptr; d = g.duplicate_index.Older(d)) {
    if (d != node && bexpr_equal(*d, old)) rewritten.push_back(d);
  }
  for (bexpr d : rewritten) {
    g.duplicate_index.Remove(EqualityKey(*d), d);
    bexpr next = d->next;
    ReleaseOffers(Overwrite(d, templ));
    d->next = next;
    d->hash = node->hash;
    g.duplicate_index.Add(EqualityKey(*d), d);
  }
  ReleaseOffers(released);  // only now: the old content was compared above
}

// Merges nodes that have become equal and redirects references to them, then settles the process
// bodies and frees the duplicates. The order matters: operands and bodies must no longer point to
// a duplicate when it is freed.
void bexpr_canonicalise() {
  bexpr before = nullptr;
  do {
    before = g.duplicates;
    // Redirecting operands can make further nodes equal: once b2 is replaced by b1, a guard over
    // b2 may equal one over b1. New duplicates go to the front of the list, so an unchanged head
    // means that a whole pass found none.
    bexpr_for_each(CanonicaliseNode);
  } while (g.duplicates != before);

  for (process_definition_record* p = g.processes; p != nullptr; p = p->next) {
    sbehexpr_Check(p->body == nullptr, "process body nil");
    bexpr body = bucket_find(p->body->hash, *p->body);
    // A body that is itself a duplicate is exchanged for its stored equal; if there is none, a
    // stored copy is made.
    p->body = body != nullptr ? body : bexpr_make(*p->body);
    std::int32_t count = bexpr_in_use();
    bexpr n = p->body;
    // The owner goes to the first node below the relabellings, unless an owned node is met
    // earlier. A chain without repeats cannot have more steps than there are nodes in use, so a
    // count below zero means that it loops.
    while (n->op == rename_op && n->owner == nullptr) {
      n = n->body;
      --count;
      sbehexpr_Check(count < 0, "hide-rename loop");
    }
    if (n->owner == nullptr) n->owner = p;
  }

  while (g.duplicates != nullptr) {
    bexpr d = g.duplicates;
    g.duplicates = d->next;
    bexpr_free(d);
  }
  // The freed nodes are still in this index, so it is emptied as a whole instead of entry by
  // entry.
  g.duplicate_index.Clear();
}

bexpr body_of_bexpr(bexpr node) {
  sbehexpr_Check(node == nullptr || node->owner == nullptr, "body of bexpr not found");
  int owned = 0;
  while (node->op == rename_op) {
    if (node->owner != nullptr) ++owned;
    if (owned > g.process_count) {
      ConsoleLine("uncontrolled recursion detected!");
      ConsoleLine("");
      HaltProgram(ExitNormal);
    }
    node = node->body;
  }
  return node;
}

// Combines the relabellings from node down to inner, the outer one as first argument as in
// bexpr_rename. It gives the identity when both are the same node; inner must lie on the chain, or
// the check halts.
gpl_index rename_chain_compose(bexpr node, bexpr inner) {
  gpl_index r = gpl_identity;
  while (node != inner) {
    sbehexpr_Check(node == nullptr || node->op != rename_op, "rename_op expected");
    r = gpl_compose(r, node->relabelling);
    node = node->body;
  }
  return r;
}

// Collection

void gc_register_roots(gc_root_marker marker) { g.root_markers.push_back(marker); }

// Keeps a node and all it can reach. The stack is emptied before returning, so each call starts
// with an empty one.
void gc_mark_from(bexpr node) {
  sbehexpr_Check(!g.collecting, "gc_mark_from outside collection");
  bstack_push(g.gc_stack, node, 0);
  MarkFromStack();
}

// Marks and sweeps: each stored node gets mark 1, everything reachable from the roots is set to 0,
// and what still has 1 is freed. A node held only in a variable that no root marker reports is
// freed as well, so callers must have theirs registered.
void collect_garbage() {
  ConsoleWrite("g");
  bexpr_for_each([](bexpr n) { n->gc_mark = 1; });
  g.collecting = true;
  for (process_definition_record* p = g.processes; p != nullptr; p = p->next) gc_mark_from(p->body);
  // External-LTS nodes stay even when nothing reaches them, and so must what they reach.
  bexpr_for_each([](bexpr n) {
    if (n->op == lts_node_op) gc_mark_from(n);
  });
  for (gc_root_marker marker : g.root_markers) marker();
  g.collecting = false;
  bexpr_for_each([](bexpr n) {
    if (n->gc_mark == 0) return;
    if (n->op == lts_node_op) {
      n->gc_mark = 0;
      return;
    }
    // Unlinking comes first because it computes the index key from the node's content, offers
    // included, which bexpr_free gives up.
    bucket_remove(n);
    bexpr_free(n);
  });
  ConsoleWrite("\b \b");
}

// Statistics

void print_bexpr_count(pretty_file out) {
  std::int32_t count = 0;
  bexpr_for_each([&count](bexpr) { ++count; });
  Print(out, PadLeft(IntToStr(count), 7) + " behaviour expressions in bexpr hash table");
}

void bhash_statistics(pretty_file out) {
  std::int32_t histogram[HistogramLengths] = {};
  std::int64_t nodes = 0;
  std::int64_t steps = 0;  // 0 + 1 + ... + (L-1) per chain: the compares of finding each node
  for (bexpr head : g.bhash) {
    std::int64_t length = 0;
    for (bexpr n = head; n != nullptr; n = n->next) ++length;
    // Index 0 counts the empty buckets. Longer chains are missing from the histogram but still
    // enter the totals below.
    if (length < HistogramLengths) ++histogram[length];
    nodes += length;
    // Example: a chain of 3 adds 0 + 1 + 2 = 3 steps and a chain of 1 adds none, so these 4 nodes
    // give a mean of 3/4 = 0.75.
    steps += length * (length - 1) / 2;
  }
  Print(out, "bhash statistics:");
  std::string line;
  for (std::int32_t c : histogram) line += PadLeft(IntToStr(c), 4);
  Print(out, line);
  // An empty table gives a mean of 0 instead of a division by zero.
  double mean = nodes == 0 ? 0.0 : static_cast<double>(steps) / static_cast<double>(nodes);
  Print(out, IntToStr(steps) + "/" + IntToStr(nodes) + " = " + RealToStr(mean, 5, 2));
}

}  // namespace qur
