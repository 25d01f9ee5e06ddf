// illustrator/objects/tstream.h
// Streams of persistent objects: little-endian primitives, the string form, a sticky status, the type
// registry (16-bit id to factory, loader and storer) with Put and Get, and the memory stream on a block.
// A stream that met an error stays in it: later reads give zeros and Get discards what it built.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "illustrator/objects/tobject.h"

namespace qur {

// Stream status codes.
inline constexpr int stOk = 0;
inline constexpr int stError = -1;      // seek outside the stream, or a record that cannot be skipped
inline constexpr int stInitError = -2;  // also the application's out-of-memory code
inline constexpr int stReadError = -3;  // read past the end, or data that cannot be a valid record
inline constexpr int stWriteError = -4;
inline constexpr int stGetError = -5;  // Get met a type id that is not registered
inline constexpr int stPutError = -6;  // Put of an object whose type is not registered

// Every record starts with its 16-bit type id and its 32-bit length; the length counts both.
inline constexpr std::uint32_t RecordHeaderSize = 6;
// Records nest at most this deep; a deeper one is refused before its loader can exhaust the stack.
inline constexpr int MaxRecordNesting = 1000;

class TStream : public TObject {
 public:
  int Status = stOk;
  int ErrorInfo = 0;

  virtual void Error(int code, int info);  // the first error sticks
  virtual void Flush() {}
  virtual std::uint32_t GetPos() = 0;
  virtual std::uint32_t GetSize() = 0;
  virtual void Read(void* buffer, std::uint32_t count) = 0;
  virtual void Seek(std::uint32_t position) = 0;
  virtual void Truncate() {}
  virtual void Write(const void* buffer, std::uint32_t count) = 0;

  // Little-endian primitives; a read on a stream in error gives 0.
  std::uint8_t ReadU8();
  std::int16_t ReadI16();
  std::uint16_t ReadU16();
  std::int32_t ReadI32();
  std::uint32_t ReadU32();
  void WriteU8(std::uint8_t v);
  void WriteI16(std::int16_t v);
  void WriteU16(std::uint16_t v);
  void WriteI32(std::int32_t v);
  void WriteU32(std::uint32_t v);
  // One form for every string: a 16-bit length and the bytes; an empty string has length 0.
  std::string ReadStr();
  void WriteStr(std::string_view text);  // a text over 65535 bytes is a write error

  // A record of the object's registered type, or the id 0 for nil.
  void Put(TObject* object);
  // The next record's object, or nil for the id 0, an unregistered id (skipped by Error) or a stream
  // error (what was built is freed).
  TObject* Get();
  // As Get, but an object of another type than T is freed and puts the stream into error.
  template <class T>
  T* GetAs() {
    TObject* o = Get();
    if (o == nullptr) return nullptr;
    if (T* t = dynamic_cast<T*>(o)) return t;
    delete o;
    Error(stReadError, 0);
    return nullptr;
  }
  // For a loader: a required part came back nil, so the whole record is unusable.
  void Require(const void* part) {
    if (part == nullptr) Error(stReadError, 0);
  }
  // True while count more bytes could still be read (always on a stream that reports no size).
  bool CanRead(std::uint64_t count);

 private:
  int nesting_ = 0;  // records whose Get is under way
};

// The stream whose Get is reading a record (the innermost one), or nil outside every Get: a value
// checked while a record is read is reported to it, and never ends the program.
TStream* StreamBeingRead();

// A stream on a block of memory that belongs to the caller; without a block it only counts.
class TMemoryStream : public TStream {
 public:
  std::uint8_t* Buffer = nullptr;
  std::uint32_t Size = 0;
  std::uint32_t Position = 0;

  TMemoryStream(std::uint8_t* buffer, std::uint32_t size) : Buffer(buffer), Size(size) {}
  explicit TMemoryStream(std::vector<std::uint8_t>& block)
      : Buffer(block.data()), Size(static_cast<std::uint32_t>(block.size())) {}

  // An unregistered id skips its record by the length that follows it; any other code sticks.
  void Error(int code, int info) override;
  void Flush() override { Position = 0; }
  std::uint32_t GetPos() override { return Position; }
  std::uint32_t GetSize() override { return Buffer != nullptr ? Size : 0; }
  void Read(void* buffer, std::uint32_t count) override;
  void Seek(std::uint32_t position) override;
  void Write(const void* buffer, std::uint32_t count) override;
};

// The type registry
using StreamFactory = TObject* (*)();
using StreamLoader = TObject* (*)(TStream& s);
using StreamStorer = void (*)(TObject* object, TStream& s);
// Registering an id again for the same type changes nothing; for another type it ends the program.
void RegisterType(std::uint16_t id, std::type_index type, StreamFactory factory, StreamLoader loader,
                  StreamStorer storer);
// A type with a default constructor, a stream constructor and Store.
template <class T>
void RegisterType(std::uint16_t id) {
  RegisterType(
      id, std::type_index(typeid(T)), []() -> TObject* { return new T(); },
      [](TStream& s) -> TObject* { return new T(s); }, [](TObject* o, TStream& s) { static_cast<T*>(o)->Store(s); });
}
std::uint16_t RegisteredId(const TObject* object);  // 0 when its type is not registered
TObject* MakeRegistered(std::uint16_t id);          // a default object of the id's type, or nil

// Application hooks the stream layer reports to; the application object sets them.
using AppErrorHandler = void (*)(int code);
void SetAppErrorHandler(AppErrorHandler handler);
void AppError(int code);
// The safety pool: in use once memory ran low; restoring it makes it available again.
bool LowMemory();
void RestoreSafetyPool();
void SetLowMemory(bool low);  // tests

void tstream_Init();  // empties the registry and restores the hooks

}  // namespace qur
