// illustrator/objects/tstream.cpp
#include "illustrator/objects/tstream.h"

#include <cstring>

#include "foundation/halt.h"
#include "foundation/util.h"

namespace qur {
namespace {

// Carries objects through streams as typed records. A registry ties a 16-bit id to a C++ type and
// its factory, loader and storer; Put finds the entry by the object's type, Get by the id it
// reads. The primitives rest on the virtual Read and Write, so a derived stream decides where the
// bytes go. The registry is shared by the whole module, and a type has to be registered before
// objects of it can be put or fetched.
struct TypeEntry {
  std::uint16_t id;
  std::type_index type;
  StreamFactory factory;
  StreamLoader loader;
  StreamStorer storer;
};

struct State {
  std::vector<TypeEntry> types;  // in registration order
  AppErrorHandler app_error = nullptr;
  bool low_memory = false;
  TStream* reading = nullptr;
};
State g;

// For the time of one loader: the stream is the one being read, one record deeper. A halt that
// passes through leaves the state as it was.
class Reading {
 public:
  Reading(TStream* s, int& nesting) : previous_(g.reading), nesting_(nesting) {
    g.reading = s;
    ++nesting_;
  }
  ~Reading() {
    g.reading = previous_;
    --nesting_;
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  TStream* previous_;
  int& nesting_;
};

// The result points into the vector, so it must not be kept across a later RegisterType, which may
// move the entries.
const TypeEntry* FindById(std::uint16_t id) {
  for (const TypeEntry& e : g.types)
    if (e.id == id) return &e;
  return nullptr;
}

const TypeEntry* FindByType(std::type_index type) {
  for (const TypeEntry& e : g.types)
    if (e.type == type) return &e;
  return nullptr;
}

}  // namespace

void tstream_Init() { g = State{}; }

void TStream::Error(int code, int info) {
  if (Status != stOk) return;
  Status = code;
  ErrorInfo = info;
}

std::uint8_t TStream::ReadU8() {
  // The zero matters: TMemoryStream::Read leaves the buffer alone when it fails, so the caller
  // gets 0 and no stray byte.
  std::uint8_t b[1] = {0};
  Read(b, 1);
  return b[0];
}

std::uint16_t TStream::ReadU16() {
  std::uint8_t b[2] = {0, 0};
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::int16_t TStream::ReadI16() { return static_cast<std::int16_t>(ReadU16()); }

std::uint32_t TStream::ReadU32() {
  std::uint8_t b[4] = {0, 0, 0, 0};
  Read(b, 4);
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would run into
  // the sign bit.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::int32_t TStream::ReadI32() { return static_cast<std::int32_t>(ReadU32()); }

void TStream::WriteU8(std::uint8_t v) { Write(&v, 1); }

void TStream::WriteU16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  Write(b, 2);
}

void TStream::WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }

void TStream::WriteU32(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Write(b, 4);
}

void TStream::WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }

std::string TStream::ReadStr() {
  std::uint16_t n = ReadU16();
  // The length is tested before memory is taken for it. If the length itself could not be read,
  // that first error code stays.
  if (Status != stOk || !CanRead(n)) {
    Error(stReadError, n);
    return {};
  }
  std::string text(n, '\0');
  Read(text.data(), n);
  if (Status != stOk) return {};
  return text;
}

void TStream::WriteStr(std::string_view text) {
  if (text.size() > 0xFFFF) return Error(stWriteError, 0);
  WriteU16(static_cast<std::uint16_t>(text.size()));
  Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

bool TStream::CanRead(std::uint64_t count) {
  std::uint32_t size = GetSize();
  // The sum is taken in 64 bits and cannot wrap: position 10 and count 0xFFFFFFFF give 4294967305,
  // which is over every 32-bit size.
  return size == 0 || GetPos() + count <= size;
}

void TStream::Put(TObject* object) {
  if (object == nullptr) return WriteU16(0);
  // This is the object's dynamic type and the match is exact, so a class derived from a registered
  // one needs an id of its own.
  const TypeEntry* e = FindByType(std::type_index(typeid(*object)));
  if (e == nullptr) return Error(stPutError, 0);
  WriteU16(e->id);
  e->storer(object, *this);
}

TObject* TStream::Get() {
  std::uint16_t id = ReadU16();
  if (Status != stOk || id == 0) return nullptr;
  const TypeEntry* e = FindById(id);
  if (e == nullptr) {
    Error(stGetError, id);
    return nullptr;
  }
  if (nesting_ >= MaxRecordNesting) {
    Error(stReadError, id);
    return nullptr;
  }
  TObject* object = nullptr;
  {
    Reading reading(this, nesting_);
    object = e->loader(*this);
  }
  if (Status != stOk) {  // a half-read object is no object
    delete object;
    return nullptr;
  }
  return object;
}

void TMemoryStream::Error(int code, int info) {
  if (code != stGetError || Status != stOk) return TStream::Error(code, info);
  // The record's end is its length past its start, which lies two bytes (the id) before the length.
  std::uint32_t length = ReadU32();
  if (Status != stOk) return;
  // A shorter length would put the end before the bytes already read, and a reading loop could
  // meet the same record again.
  if (length < RecordHeaderSize) return TStream::Error(stReadError, info);
  // Id and length are read by now, so Position is 6 past the start: a record at 100 with length 20
  // gives 106 + 20 - 6 = 120.
  std::uint64_t end = static_cast<std::uint64_t>(Position) + length - RecordHeaderSize;
  if (end > Size) return TStream::Error(stError, info);
  Position = static_cast<std::uint32_t>(end);
}

void TMemoryStream::Read(void* buffer, std::uint32_t count) {
  if (Status != stOk) return;
  if (static_cast<std::uint64_t>(Position) + count > Size) return TStream::Error(stReadError, 0);
  if (Buffer != nullptr && count > 0) std::memcpy(buffer, Buffer + Position, count);
  Position += count;
}

void TMemoryStream::Seek(std::uint32_t position) {
  if (Status != stOk) return;
  if (position > Size) return TStream::Error(stError, 0);
  Position = position;
}

void TMemoryStream::Write(const void* buffer, std::uint32_t count) {
  if (Status != stOk) return;
  // A write fits whole or copies nothing. Size is the limit even without a block, where just the
  // position moves.
  if (static_cast<std::uint64_t>(Position) + count > Size) return TStream::Error(stWriteError, 0);
  if (Buffer != nullptr && count > 0) std::memcpy(Buffer + Position, buffer, count);
  Position += count;
}

void RegisterType(std::uint16_t id, std::type_index type, StreamFactory factory, StreamLoader loader,
                  StreamStorer storer) {
  if (const TypeEntry* e = FindById(id)) {
    if (e->type == type) return;
    ModuleHalt("tstream", "type id " + IntToStr(id) + " registered twice");
  }
  // Id 0 stands for a null object in a stream, and a type may have one id only because Put looks
  // the id up by type.
  if (id == 0 || FindByType(type) != nullptr) ModuleHalt("tstream", "type id " + IntToStr(id) + " invalid");
  g.types.push_back({id, type, factory, loader, storer});
}

std::uint16_t RegisteredId(const TObject* object) {
  if (object == nullptr) return 0;
  const TypeEntry* e = FindByType(std::type_index(typeid(*object)));
  return e != nullptr ? e->id : 0;
}

TObject* MakeRegistered(std::uint16_t id) {
  const TypeEntry* e = FindById(id);
  return e != nullptr ? e->factory() : nullptr;
}

void SetAppErrorHandler(AppErrorHandler handler) { g.app_error = handler; }

void AppError(int code) {
  if (g.app_error != nullptr) g.app_error(code);
}

TStream* StreamBeingRead() { return g.reading; }

bool LowMemory() { return g.low_memory; }

void RestoreSafetyPool() { g.low_memory = false; }

void SetLowMemory(bool low) { g.low_memory = low; }

}  // namespace qur
