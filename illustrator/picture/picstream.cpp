// illustrator/picture/picstream.cpp
#include "illustrator/picture/picstream.h"

#include <cstring>
#include <limits>

#include "foundation/exitcode.h"
#include "foundation/halt.h"
#include "illustrator/winsys/msgbox.h"

namespace qur {

// Sizes objects by writing them to a stream without a buffer, and builds and reads the clipboard
// block around those sizes. WriteRecordLength asks ObjectSize for the length, and ObjectSize runs
// the object's own writing code, so a counting stream must get 0 here: computing the length there
// would recurse without end. The other helpers free objects when memory is low and stop the
// program on a broken invariant.
void WriteRecordLength(TStream& s, TObject* self) { s.WriteU32(s.GetSize() > 0 ? ObjectSize(self) : 0); }

void SkipRecordLength(TStream& s) { s.ReadU32(); }

std::uint32_t ObjectSize(TObject* object) {
  TMemoryStream counter(nullptr, 2147483647);
  counter.Put(object);
  return counter.Position;
}

void WriteStreamHeader(TStream& s, std::uint8_t flag) {
  std::uint8_t header[StreamHeaderSize] = {};
  std::memcpy(header, "VOX_FILE", 8);
  header[11] = 1;  // 256 at bytes 10..11 and 12..13, little-endian
  header[13] = 1;
  header[14] = 1;
  header[15] = flag;
  s.Write(header, StreamHeaderSize);
}

bool CheckStreamHeader(TStream& s, std::uint8_t header[StreamHeaderSize]) {
  s.Read(header, StreamHeaderSize);
  if (s.Status != stOk) return false;
  // Ends the text inside the array, so strcmp cannot run on into the later bytes. Byte 8 still
  // counts: anything but 0 there makes the name differ.
  header[9] = 0;
  for (int i = 0; i < 10 && header[i] != 0; ++i)
    if (header[i] >= 'a' && header[i] <= 'z') header[i] = static_cast<std::uint8_t>(header[i] - 'a' + 'A');
  return std::strcmp(reinterpret_cast<const char*>(header), "VOX_FILE") == 0 && header[10] == 0 && header[11] == 1;
}

std::vector<std::uint8_t> MakeKepBlock(TObject* mapping, TObject* graphic) {
  // Sized exactly in advance, because the stream writes into this block: two nil objects give 128
  // + 2 + 2 = 132 bytes.
  std::vector<std::uint8_t> block(StreamHeaderSize + ObjectSize(mapping) + ObjectSize(graphic));
  TMemoryStream s(block);
  WriteStreamHeader(s, 0);
  s.Put(mapping);
  s.Put(graphic);
  return block;
}

bool ReadKepBlock(std::vector<std::uint8_t>& block, TObject*& mapping, TObject*& graphic) {
  mapping = nullptr;
  graphic = nullptr;
  TMemoryStream s(block);
  std::uint8_t header[StreamHeaderSize];
  if (!CheckStreamHeader(s, header)) return false;
  mapping = s.Get();
  graphic = s.Get();
  if (s.Status == stOk) return true;
  // The status is checked once for both reads, so either object may exist here; deleting nil does
  // nothing.
  delete mapping;
  delete graphic;
  mapping = nullptr;
  graphic = nullptr;
  return false;
}

void HugeMove(const void* source, void* destination, std::uint32_t count) {
  if (source == nullptr || destination == nullptr) return;
  std::memmove(destination, source, count);
}

TObject* ValidObject(TObject* object, bool report) {
  if (object == nullptr || !LowMemory()) return object;
  if (report) AppError(stInitError);
  delete object;
  RestoreSafetyPool();
  return nullptr;
}

void GraphicError(bool condition, std::string_view message) {
  if (!condition) return;
  MessageBox(message, "Error in module GRAPHIC.INC");
  HaltProgram(ExitNormal);
}

// A record whose figures leave the world is unreadable: the stream being read takes the error and
// its reader discards the record; only a computation outside reading ends the program.
std::int16_t Coord(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int16_t>::max();
  if (value >= lo && value <= hi) return static_cast<std::int16_t>(value);
  if (TStream* s = StreamBeingRead()) {
    s->Error(stReadError, 0);
    return static_cast<std::int16_t>(value < lo ? lo : hi);
  }
  GraphicError(true, "coordinate outside the 16-bit world");
  return 0;
}

}  // namespace qur
