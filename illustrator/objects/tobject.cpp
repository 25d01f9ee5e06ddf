// illustrator/objects/tobject.cpp
#include "illustrator/objects/tobject.h"

#include <algorithm>

#include "foundation/halt.h"
#include "foundation/util.h"
#include "illustrator/objects/tstream.h"

namespace qur {

// Implements an owning list of object pointers with a limit that grows by delta. Insertion,
// removal and freeing go through a few index-based methods that check the range and report to the
// virtual Error, which halts here but may return in a descendant; code after a report must
// therefore still leave the list sound. Store and LoadItems write and read the same sequence, with
// PutItem and GetItem as the hooks for single items.
TObject::~TObject() = default;

TCollection::TCollection(int limit, int delta) : delta_(delta) { SetLimit(limit); }

// A descendant with its own FreeItem must empty the list in its own destructor, for instance with
// FreeAll.
TCollection::~TCollection() {
  for (TObject* item : items_) delete item;  // FreeItem of a descendant is gone by now
}

void TCollection::Error(int code, int info) {
  ModuleHalt("tobject",
             (code == coOverflow ? "collection overflow at " : "collection index out of range: ") + IntToStr(info));
}

void TCollection::FreeItem(TObject* item) { delete item; }

TObject* TCollection::GetItem(TStream& s) { return s.Get(); }

int TCollection::IndexOf(const TObject* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TCollection::Insert(TObject* item) { AtInsert(Count(), item); }

void TCollection::PutItem(TStream& s, TObject* item) { s.Put(item); }

void TCollection::SetLimit(int limit) {
  // Never below the items held nor above the maximum: with 5 items, a request for 3 gives 5.
  limit = std::clamp(limit, Count(), MaxCollectionSize);
  limit_ = limit;
  items_.reserve(static_cast<std::size_t>(limit));
}

TObject* TCollection::At(int index) {
  if (index < 0 || index >= Count()) {
    Error(coIndexError, index);
    return nullptr;
  }
  return items_[static_cast<std::size_t>(index)];
}

void TCollection::AtDelete(int index) {
  if (index < 0 || index >= Count()) return Error(coIndexError, index);
  items_.erase(items_.begin() + index);
}

void TCollection::AtFree(int index) {
  TObject* item = At(index);
  // At has already reported a bad index; this stops a second report when Error returns.
  if (index < 0 || index >= Count()) return;
  AtDelete(index);
  FreeItem(item);
}

void TCollection::AtInsert(int index, TObject* item) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > Count()) return Error(coIndexError, index);
  if (Count() == limit_) {
    SetLimit(limit_ + delta_);
    // The limit did not move, because delta is zero or the maximum is reached. With limit 10 and
    // delta 5, the eleventh item raises the limit to 15 instead.
    if (Count() == limit_) return Error(coOverflow, Count());
  }
  items_.insert(items_.begin() + index, item);
}

void TCollection::AtPut(int index, TObject* item) {
  if (index < 0 || index >= Count()) return Error(coIndexError, index);
  items_[static_cast<std::size_t>(index)] = item;
}

// An absent item gives index -1, which is reported as an index error.
void TCollection::Delete(TObject* item) { AtDelete(IndexOf(item)); }

void TCollection::DeleteAll() { items_.clear(); }

void TCollection::Free(TObject* item) {
  Delete(item);
  FreeItem(item);
}

void TCollection::FreeAll() {
  std::vector<TObject*> old;
  // The list is already empty while the items are freed, so a FreeItem that looks at the
  // collection meets no deleted pointer.
  old.swap(items_);
  for (TObject* item : old) FreeItem(item);
}

TObject* TCollection::FirstThat(const std::function<bool(TObject*)>& test) {
  // Walks the live list, so the test must not insert or remove items.
  for (TObject* item : items_)
    if (test(item)) return item;
  return nullptr;
}

TObject* TCollection::LastThat(const std::function<bool(TObject*)>& test) {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

void TCollection::ForEach(const std::function<void(TObject*)>& action) {
  // Works on a copy, so the action may change the collection; items added meanwhile are not
  // visited.
  for (TObject* item : std::vector<TObject*>(items_)) action(item);
}

void TCollection::Store(TStream& s) {
  s.WriteI16(static_cast<std::int16_t>(Count()));
  s.WriteI16(static_cast<std::int16_t>(limit_));
  s.WriteI16(static_cast<std::int16_t>(delta_));
  for (TObject* item : items_) PutItem(s, item);
}

void TCollection::LoadItems(TStream& s) {
  FreeAll();
  int count = s.ReadI16();
  int limit = s.ReadI16();
  delta_ = s.ReadI16();
  // Each item takes at least the two bytes of its type id.
  if (count < 0 || !s.CanRead(2 * static_cast<std::uint64_t>(count))) return s.Error(stReadError, count);
  limit_ = 0;
  SetLimit(std::max(limit, count));
  // Appends directly, not through Insert, which keeps the stored order even if a descendant
  // overrides Insert. A stream error ends the loop, and the items read so far stay owned by the
  // collection.
  for (int i = 0; i < count && s.Status == stOk; ++i) items_.push_back(GetItem(s));
}

}  // namespace qur
