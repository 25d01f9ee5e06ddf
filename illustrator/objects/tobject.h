// illustrator/objects/tobject.h
// The object layer under the picture library: a base object with a virtual destructor and an owning
// collection of objects (count, limit, delta) that reports index and overflow errors through its Error slot.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace qur {

class TStream;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();
};

// Collection error codes, given to Error with the offending index or count.
inline constexpr int coIndexError = -1;
inline constexpr int coOverflow = -2;
// The stored count is 16-bit signed, so no collection grows past it.
inline constexpr int MaxCollectionSize = 32767;

class TCollection : public TObject {
 public:
  TCollection(int limit, int delta);
  ~TCollection() override;  // frees every item

  int Count() const { return static_cast<int>(items_.size()); }
  int Limit() const { return limit_; }
  int Delta() const { return delta_; }

  // Index errors and overflow end the program unless a descendant handles them.
  virtual void Error(int code, int info);
  virtual void FreeItem(TObject* item);             // deletes it
  virtual TObject* GetItem(TStream& s);             // the stream's Get
  virtual int IndexOf(const TObject* item) const;   // -1 when absent
  virtual void Insert(TObject* item);               // appends
  virtual void PutItem(TStream& s, TObject* item);  // the stream's Put
  virtual void SetLimit(int limit);

  TObject* At(int index);
  void AtDelete(int index);  // unlinks without freeing
  void AtFree(int index);
  void AtInsert(int index, TObject* item);
  void AtPut(int index, TObject* item);  // replaces without freeing the old item
  void Delete(TObject* item);
  void DeleteAll();
  void Free(TObject* item);
  void FreeAll();
  TObject* FirstThat(const std::function<bool(TObject*)>& test);
  TObject* LastThat(const std::function<bool(TObject*)>& test);
  void ForEach(const std::function<void(TObject*)>& action);
  // Count, limit and delta (16-bit each), then every item through PutItem.
  void Store(TStream& s);

 protected:
  // Reads count, limit and delta, then that many items through GetItem; the stream constructors of
  // descendants call it, so that their GetItem is the one used.
  void LoadItems(TStream& s);
  // Loading code that fills the item list itself starts from these.
  void SetCountRaw(int count) { items_.assign(static_cast<std::size_t>(count), nullptr); }
  void SetLimitRaw(int limit) { limit_ = limit; }
  void SetDeltaRaw(int delta) { delta_ = delta; }

 private:
  std::vector<TObject*> items_;
  int limit_ = 0;
  int delta_ = 0;
};

}  // namespace qur
