// lts/ips_unit.cpp
#include "lts/ips_unit.h"

#include "foundation/halt.h"
#include "foundation/memstat.h"
#include "foundation/pool.h"
#include "foundation/qurenv.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Reading the free heap costs system calls; it is read again only after this many new records.
constexpr std::int32_t kHeapQueryInterval = 1024;

struct State {
  Pool<IpsRecord> records;
  std::int32_t heap_count = 0;
  int record_kind = 0;
};
State g;

// The interval that would hold x: the first one whose Hi reaches x, nil when there is none.
IpsRecord* IntervalReaching(IpsSet s, std::int16_t x) {
  IpsRecord* q = IntervalBefore(s, x);
  return q == nullptr ? s : q->Next;
}

}  // namespace

void ips_unit_Init() {
  g = State{};
  g.records.SetFreeLimit(MaxFreeIntervals);
  g.record_kind = RegisterRecordType("ips record", 8);
}

void ips_unit_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("ips_unit", message);
}

// Records

IpsRecord* NewInterval(std::int16_t lo, std::int16_t hi) {
  if (g.records.WillGrow()) {
    // Unlike CheckMemory, exactly MinFreeHeap bytes are too few for an interval.
    if (g.heap_count % kHeapQueryInterval == 0) {
      ips_unit_Check(FreeHeapBytes() <= MinFreeHeap, "Error: not enough memory for interval");
    }
    ++g.heap_count;
    CountAllocation(g.record_kind);
  }
  IpsRecord* r = g.records.Get();
  r->Lo = lo;
  r->Hi = hi;
  return r;
}

void DisposeInterval(IpsRecord*& record) {
  g.records.Put(record);  // beyond the free-list limit the record is given up
  record = nullptr;
}

std::int32_t IntervalFreeCount() { return static_cast<std::int32_t>(g.records.FreeCount()); }
std::int32_t IntervalHeapCount() { return g.heap_count; }

// Sets

std::int32_t SetSize(IpsSet s) {
  std::int32_t size = 0;
  for (IpsRecord* r = s; r != nullptr; r = r->Next) size += r->Hi - r->Lo + 1;
  return size;
}

IpsRecord* IntervalBefore(IpsSet s, std::int16_t x) {
  IpsRecord* before = nullptr;
  for (IpsRecord* r = s; r != nullptr && r->Hi < x; r = r->Next) before = r;
  return before;
}

void IncludeElem(IpsSet& s, std::int16_t x) {
  if (s == nullptr) {
    s = NewInterval(x, x);
    return;
  }
  IpsRecord* q = IntervalBefore(s, x);
  if (q == nullptr) {
    if (x < s->Lo - 1) {
      IpsRecord* r = NewInterval(x, x);
      r->Next = s;
      s = r;
    } else if (x == s->Lo - 1) {
      s->Lo = x;
    }
    return;
  }
  IpsRecord* n = q->Next;
  bool joins_q = x == q->Hi + 1;
  bool joins_n = n != nullptr && x + 1 == n->Lo;
  if (joins_q && joins_n) {
    q->Hi = n->Hi;
    q->Next = n->Next;
    DisposeInterval(n);
  } else if (joins_q) {
    q->Hi = x;
  } else if (joins_n) {
    n->Lo = x;
  } else if (n == nullptr || x < n->Lo) {
    IpsRecord* r = NewInterval(x, x);
    r->Next = n;
    q->Next = r;
  }
}

void ExcludeElem(IpsSet& s, std::int16_t x) {
  IpsRecord* q = IntervalBefore(s, x);
  IpsRecord* r = q == nullptr ? s : q->Next;
  if (r == nullptr || x < r->Lo) return;
  if (r->Lo == r->Hi) {
    (q == nullptr ? s : q->Next) = r->Next;
    DisposeInterval(r);
  } else if (x == r->Lo) {
    ++r->Lo;
  } else if (x == r->Hi) {
    --r->Hi;
  } else {
    IpsRecord* upper = NewInterval(static_cast<std::int16_t>(x + 1), r->Hi);
    upper->Next = r->Next;
    r->Next = upper;
    r->Hi = static_cast<std::int16_t>(x - 1);
  }
}

std::int16_t FirstElem(IpsSet s) { return s == nullptr ? 0 : s->Lo; }

bool InSet(IpsSet s, std::int16_t x) {
  IpsRecord* r = IntervalReaching(s, x);
  return r != nullptr && r->Lo <= x;
}

void ForEachElemF(IpsSet s, const std::function<void(std::int16_t, TextOut&)>& procedure, TextOut& file) {
  ForEachElem(s, [&](std::int16_t e) { procedure(e, file); });
}

IpsSet CopySet(IpsSet s) {
  IpsSet copy = nullptr;
  IpsRecord** tail = &copy;
  for (IpsRecord* r = s; r != nullptr; r = r->Next) {
    *tail = NewInterval(r->Lo, r->Hi);
    tail = &(*tail)->Next;
  }
  return copy;
}

void DisposeSet(IpsSet& s) {
  while (s != nullptr) {
    IpsRecord* r = s;
    s = s->Next;
    DisposeInterval(r);
  }
}

void NextInterval(IpsRecord*& cursor, std::int16_t& lo, std::int16_t& hi) {
  if (cursor == nullptr) {
    lo = hi = NoMoreIntervals;
    return;
  }
  lo = cursor->Lo;
  hi = cursor->Hi;
  cursor = cursor->Next;
}

bool IsSubset(IpsSet a, IpsSet b) {
  // One walk over both: every interval of a must lie inside one interval of b, as the
  // intervals of b are disjoint and not adjacent.
  IpsRecord* rb = b;
  for (IpsRecord* ra = a; ra != nullptr; ra = ra->Next) {
    while (rb != nullptr && rb->Hi < ra->Lo) rb = rb->Next;
    if (rb == nullptr || rb->Lo > ra->Lo || rb->Hi < ra->Hi) return false;
  }
  return true;
}

bool EqualSets(IpsSet a, IpsSet b) {
  if (a == b) return true;  // one set: compositions of one operator hold the same
  for (; a != nullptr && b != nullptr; a = a->Next, b = b->Next) {
    if (a->Lo != b->Lo || a->Hi != b->Hi) return false;
  }
  return a == b;
}

std::int16_t TakeFirst(IpsSet& s) {
  ips_unit_Check(s == nullptr, "Error: nil pointer in IPS_UNIT");
  std::int16_t x = s->Lo;
  ExcludeElem(s, x);
  return x;
}

bool SetLessEq(IpsSet a, IpsSet b) {
  ips_unit_Check(a == nullptr || b == nullptr, "Error: nil pointer in IPS_UNIT");
  // Lexicographic order of the element sequences, walked interval by interval: within two
  // intervals with the same Lo the sequences agree up to the smaller Hi.
  IpsRecord* ra = a;
  IpsRecord* rb = b;
  std::int32_t xa = ra->Lo;  // next element of a not yet compared
  std::int32_t xb = rb->Lo;
  while (true) {
    if (xa != xb) return xa < xb;
    std::int32_t common_end = ra->Hi < rb->Hi ? ra->Hi : rb->Hi;
    bool a_done = common_end == ra->Hi;
    bool b_done = common_end == rb->Hi;
    xa = xb = common_end + 1;
    if (a_done) {
      ra = ra->Next;
      if (ra != nullptr) xa = ra->Lo;
    }
    if (b_done) {
      rb = rb->Next;
      if (rb != nullptr) xb = rb->Lo;
    }
    if (ra == nullptr) return true;  // a proper prefix, or equal
    if (rb == nullptr) return false;
  }
}

IpsSet MakeRangeSet(std::int16_t lo, std::int16_t hi) { return NewInterval(lo, hi); }

void ClearSet(IpsSet& s) { DisposeSet(s); }

IpsSet SetFromAscending(std::span<const std::int16_t> values) {
  IpsSet s = nullptr;
  IpsRecord* last = nullptr;
  for (std::int16_t x : values) {
    if (last != nullptr && x <= last->Hi + 1) {
      if (x > last->Hi) last->Hi = x;
      continue;
    }
    IpsRecord* r = NewInterval(x, x);
    if (last == nullptr) {
      s = r;
    } else {
      last->Next = r;
    }
    last = r;
  }
  return s;
}

}  // namespace qur
