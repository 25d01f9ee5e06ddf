// lts/ips_unit.h
// Sets of 16-bit integers held as ascending lists of disjoint, non-adjacent intervals.
// Owns the interval records and their bounded free list; a set belongs to whoever holds it.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace qur {

class TextOut;

inline constexpr std::int32_t MaxFreeIntervals = 10000;  // released records kept for reuse
inline constexpr std::int16_t NoMoreIntervals = 32767;   // lo and hi of an exhausted cursor

struct IpsRecord {
  std::int16_t Lo = 0;
  std::int16_t Hi = 0;  // Lo <= Hi; the next interval starts at Hi + 2 or later
  IpsRecord* Next = nullptr;
};
using IpsSet = IpsRecord*;  // nil is the empty set; assigning shares the records (use CopySet)

void ips_unit_Init();
void ips_unit_Check(bool failed, std::string_view message);

// Records
IpsRecord* NewInterval(std::int16_t lo, std::int16_t hi);
void DisposeInterval(IpsRecord*& record);
std::int32_t IntervalFreeCount();  // records on the free list
std::int32_t IntervalHeapCount();  // records ever taken from the heap

// Sets
inline IpsSet EmptySet() { return nullptr; }
inline bool IsEmptySet(IpsSet s) { return s == nullptr; }
std::int32_t SetSize(IpsSet s);
IpsRecord* IntervalBefore(IpsSet s, std::int16_t x);
void IncludeElem(IpsSet& s, std::int16_t x);
void ExcludeElem(IpsSet& s, std::int16_t x);
std::int16_t FirstElem(IpsSet s);
bool InSet(IpsSet s, std::int16_t x);
// A template, so that the procedure is called directly: the set walks are on the hot paths of
// the reductions.
template <class Procedure>
void ForEachElem(IpsSet s, Procedure&& procedure) {
  for (IpsRecord* r = s; r != nullptr; r = r->Next) {
    for (std::int32_t e = r->Lo; e <= r->Hi; ++e) procedure(static_cast<std::int16_t>(e));
  }
}
void ForEachElemF(IpsSet s, const std::function<void(std::int16_t, TextOut&)>& procedure, TextOut& file);
IpsSet CopySet(IpsSet s);
void DisposeSet(IpsSet& s);
void NextInterval(IpsRecord*& cursor, std::int16_t& lo, std::int16_t& hi);
bool IsSubset(IpsSet a, IpsSet b);
bool EqualSets(IpsSet a, IpsSet b);
std::int16_t TakeFirst(IpsSet& s);
bool SetLessEq(IpsSet a, IpsSet b);
inline std::int16_t MinInt(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
IpsSet MakeRangeSet(std::int16_t lo, std::int16_t hi);
void ClearSet(IpsSet& s);
// The set of the values, which must be in ascending order (repeats allowed): one pass, where
// IncludeElem would walk the set once per value.
IpsSet SetFromAscending(std::span<const std::int16_t> values);

}  // namespace qur
