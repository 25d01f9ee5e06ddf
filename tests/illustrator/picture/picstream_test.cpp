// tests/illustrator/picture/picstream_test.cpp
#include "illustrator/picture/picstream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "illustrator/picture/geometry.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/pictures.h"
#include "illustrator/picture/tools.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::PutU16;
using test::PutU32;
using test::ReadBack;
using test::RecordOf;

// Pins the exact bytes of stored objects and how the reader reacts to damaged ones. Expected
// records are built by hand, low byte first, and compared with what Put writes; the reading tests
// feed such bytes to Get or ReadKepBlock and check both the object and the stream's status. A nil
// result has two meanings here, a skipped record with the status still stOk or a failed read with
// an error status, so the tests look at both. The last tests cover the low-memory, block-move and
// halt helpers.
class picstream : public test::PictureTest {};

// A point takes 10 bytes: a 2-byte id, a 4-byte length that counts the whole record, and two
// 16-bit coordinates. Negative values go out in two's complement, so -2 becomes FE FF.
std::vector<std::uint8_t> PointRecord(std::int16_t x, std::int16_t y) {
  std::vector<std::uint8_t> b;
  PutU16(b, 10008);
  PutU32(b, 10);
  PutU16(b, static_cast<std::uint16_t>(x));
  PutU16(b, static_cast<std::uint16_t>(y));
  return b;
}

TEST_F(picstream, RecordsOfPointBoxAndNil) {
  TGPoint p(3, -2);
  EXPECT_EQ(RecordOf(&p), PointRecord(3, -2));
  TBoxObject box(1, 2, 3, 4);
  std::vector<std::uint8_t> want;
  PutU16(want, 10023);
  // 26 is 6 bytes of id and length plus two point records of 10 each.
  PutU32(want, 26);  // the nested corners count in the enclosing length
  for (auto part : {PointRecord(1, 2), PointRecord(3, 4)}) want.insert(want.end(), part.begin(), part.end());
  EXPECT_EQ(RecordOf(&box), want);
  EXPECT_EQ(ObjectSize(&box), 26u);
  EXPECT_EQ(ObjectSize(&p), 10u);
  // Nil is stored as a zero id alone, with no length after it, hence 2 bytes.
  EXPECT_EQ(ObjectSize(nullptr), 2u);
  EXPECT_EQ(RecordOf(nullptr), (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(picstream, StreamHeaderBytes) {
  std::vector<std::uint8_t> block(128);
  TMemoryStream s(block);
  WriteStreamHeader(s, 7);
  std::vector<std::uint8_t> want(128, 0);
  std::memcpy(want.data(), "VOX_FILE", 8);
  // The version is the 16-bit value at bytes 10 and 11, low byte first: 256 is 0x0100, so byte 10
  // stays 0 and byte 11 is 1.
  want[11] = 1;
  want[13] = 1;
  want[14] = 1;
  // The number passed to WriteStreamHeader lands in byte 15; MakeKepBlock leaves 0 there.
  want[15] = 7;
  EXPECT_EQ(block, want);
}

// Letter case does not matter, but the byte after the eight characters must be zero. The byte
// after that is free, which is why the third case passes with an x in it.
TEST_F(picstream, CheckStreamHeaderSpellings) {
  struct Case {
    const char* signature;  // the first ten bytes
    std::uint16_t version;
    bool accepted;
  };
  const Case cases[] = {
      {"VOX_FILE\0\0", 256, true},  {"vox_file\0\0", 256, true},   {"Vox_File\0x", 256, true},
      {"VOX_FILEx\0", 256, false},  {"VOX_FIL\0\0\0", 256, false}, {"VOX_FILE\0\0", 255, false},
      {"VOX-FILE\0\0", 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    std::vector<std::uint8_t> block(128, 0);
    // Copies a fixed ten bytes because the signatures contain zero bytes, at which a string copy
    // would stop.
    std::memcpy(block.data(), c.signature, 10);
    block[10] = static_cast<std::uint8_t>(c.version);
    block[11] = static_cast<std::uint8_t>(c.version >> 8);
    block[12] = 0x55;  // bytes the check does not look at
    TMemoryStream s(block);
    std::uint8_t header[128];
    EXPECT_EQ(CheckStreamHeader(s, header), c.accepted);
  }
  std::vector<std::uint8_t> short_block(100, 0);
  TMemoryStream s(short_block);
  std::uint8_t header[128];
  EXPECT_FALSE(CheckStreamHeader(s, header));
}

// A record of an id nobody registered is skipped exactly: the next record reads normally.
TEST_F(picstream, UnregisteredRecordBetweenTwoPointsReadsAsNil) {
  std::vector<std::uint8_t> b = PointRecord(1, 2);
  PutU16(b, 10015);
  // The length counts its own 6-byte head, so five bytes of content give 11. The reader has only
  // this number to find the next record by.
  PutU32(b, 6 + 5);
  for (int i = 0; i < 5; ++i) b.push_back(0xAB);
  auto tail = PointRecord(-5, 6);
  b.insert(b.end(), tail.begin(), tail.end());
  TMemoryStream s(b);
  std::unique_ptr<TGPoint> first(s.GetAs<TGPoint>());
  EXPECT_EQ(s.Get(), nullptr);
  std::unique_ptr<TGPoint> last(s.GetAs<TGPoint>());
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->X, 1);
  EXPECT_EQ(last->X, -5);
  EXPECT_EQ(last->Y, 6);
  EXPECT_EQ(s.Status, stOk);
  EXPECT_EQ(s.Position, b.size());
}

// Records that a valid writer never makes: each leaves the stream in error and reads as nothing.
TEST_F(picstream, CraftedRecordsPutTheStreamIntoError) {
  // The outer length matches the corners given, so only the corners themselves can cause the
  // error.
  auto box_with = [](const std::vector<std::uint8_t>& corner1, const std::vector<std::uint8_t>& corner2) {
    std::vector<std::uint8_t> b;
    PutU16(b, 10023);
    PutU32(b, static_cast<std::uint32_t>(6 + corner1.size() + corner2.size()));
    b.insert(b.end(), corner1.begin(), corner1.end());
    b.insert(b.end(), corner2.begin(), corner2.end());
    return b;
  };
  std::vector<std::uint8_t> colour;  // a colour record where a corner belongs
  PutU16(colour, 10004);
  PutU32(colour, 13);
  for (int i = 0; i < 7; ++i) colour.push_back(0);
  std::vector<std::uint8_t> nil = {0, 0};
  std::vector<std::uint8_t> cut = PointRecord(1, 1);
  // The corner still claims 10 bytes but ends after X, so reading Y runs off the end of the block.
  cut.resize(8);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"corner of another type", box_with(PointRecord(0, 0), colour)},
      {"nil corner", box_with(nil, PointRecord(0, 0))},
      {"record cut short", box_with(PointRecord(0, 0), cut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at stOk so that the check below passes only if the read itself reported an error.
    int status = stOk;
    EXPECT_EQ(ReadBack<TBoxObject>(c.bytes, &status), nullptr);
    EXPECT_NE(status, stOk);
  }
}

TEST_F(picstream, KepBlockRoundTripAndBadHeader) {
  TBoxObject view(0, 0, 600, 400);
  TGPoint graphic(5, 6);
  std::vector<std::uint8_t> block = MakeKepBlock(&view, &graphic);
  // The header comes first, then the view's box record, then the graphic's point record: 164
  // bytes.
  EXPECT_EQ(block.size(), 128u + 26 + 10);
  EXPECT_EQ(block[15], 0);
  TObject* m = nullptr;
  TObject* gr = nullptr;
  ASSERT_TRUE(ReadKepBlock(block, m, gr));
  // The caller owns what ReadKepBlock returns. Holding both objects here lets the later calls
  // overwrite m and gr without a leak, and since m and gr still hold the old addresses, the nil
  // checks prove that a failed read clears them.
  std::unique_ptr<TObject> own_m(m), own_g(gr);
  ASSERT_NE(dynamic_cast<TBoxObject*>(m), nullptr);
  EXPECT_EQ(static_cast<TBoxObject*>(m)->P2->X, 600);
  ASSERT_NE(dynamic_cast<TGPoint*>(gr), nullptr);
  EXPECT_EQ(static_cast<TGPoint*>(gr)->Y, 6);

  // Index 3 is the underscore, so this changes a character of the signature and not just its case,
  // which would still be accepted.
  block[3] = 'x';  // "VOx_FILE"
  EXPECT_FALSE(ReadKepBlock(block, m, gr));
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(gr, nullptr);
  block[3] = '_';
  block.pop_back();  // the graphic's record no longer fits: neither object survives
  EXPECT_FALSE(ReadKepBlock(block, m, gr));
  EXPECT_EQ(m, nullptr);
}

// A record whose figures leave the 16-bit world puts the stream into error; the program goes on.
TEST_F(picstream, AValueOutsideTheWorldWhileReadingIsAStreamError) {
  TMapping m;
  std::vector<std::uint8_t> bytes = RecordOf(&m);
  const std::size_t zoom_x = 6 + 1 + 2 + 26 + 26 + 1 + 6;
  bytes[zoom_x] = 10000 & 0xFF;
  bytes[zoom_x + 1] = 10000 >> 8;
  int status = stOk;
  EXPECT_EQ(ReadBack<TMapping>(bytes, &status), nullptr);
  EXPECT_EQ(status, stReadError);
  TGPoint graphic(1, 2);
  std::vector<std::uint8_t> block = MakeKepBlock(&m, &graphic);
  std::copy(bytes.begin(), bytes.end(), block.begin() + StreamHeaderSize);
  TObject* read_mapping = nullptr;
  TObject* read_graphic = nullptr;
  EXPECT_FALSE(ReadKepBlock(block, read_mapping, read_graphic));
  EXPECT_EQ(read_mapping, nullptr);
  EXPECT_EQ(StreamBeingRead(), nullptr);
}

// Pictures nested one in the other: as deep as the limit allows they read (the corners of the
// innermost one are records one level deeper), one more is refused before the reader can run out of
// stack, and so is a block of 80 000.
TEST_F(picstream, NestingBeyondTheLimitIsAStreamError) {
  TPicture outer;
  outer.Insert(new TPicture());
  const std::vector<std::uint8_t> inner = RecordOf(outer.At(0));
  const std::vector<std::uint8_t> whole = RecordOf(&outer);
  const std::vector<std::uint8_t> level(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(inner.size()));
  auto nested = [&](int depth) {
    std::vector<std::uint8_t> b;
    for (int i = 1; i < depth; ++i) b.insert(b.end(), level.begin(), level.end());
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
  };
  int status = stOk;
  std::unique_ptr<TPicture> deepest = ReadBack<TPicture>(nested(MaxRecordNesting - 1), &status);
  EXPECT_NE(deepest, nullptr);
  EXPECT_EQ(status, stOk);
  for (int depth : {MaxRecordNesting, 80000}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(ReadBack<TPicture>(nested(depth), &status), nullptr);
    EXPECT_EQ(status, stReadError);
  }
}

TEST_F(picstream, ValidObjectFreesWhenMemoryIsLow) {
  // Static, because the handler captures nothing and may stay installed after the test ends.
  static int reported = 0;
  SetAppErrorHandler([](int code) { reported = code; });
  auto* p = new TGPoint(1, 1);
  EXPECT_EQ(ValidObject(p, true), p);
  SetLowMemory(true);
  EXPECT_EQ(ValidObject(p, true), nullptr);  // freed; the sanitizer build sees no leak
  EXPECT_EQ(reported, stInitError);
  // The failed check has used up the low-memory state, so one shortage rejects one object and not
  // those that follow.
  EXPECT_FALSE(LowMemory());
  EXPECT_EQ(ValidObject(nullptr, true), nullptr);
}

TEST_F(picstream, HugeMoveCopiesAcrossPiecesAndIgnoresNil) {
  std::vector<std::uint8_t> from(200000), to(200000, 0);
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint8_t>(i * 7);
  // 200000 bytes is more than three times 65536, so a 16-bit count could not cover the move.
  HugeMove(from.data(), to.data(), static_cast<std::uint32_t>(from.size()));
  EXPECT_EQ(from, to);
  // These calls have no result to check: they pass by touching no memory through nil.
  HugeMove(nullptr, to.data(), 10);
  HugeMove(from.data(), nullptr, 10);
}

TEST_F(picstream, GraphicErrorHaltsWithItsMessage) {
  GraphicError(false, "not shown");
  test::Halted h = test::RunToHalt([] { GraphicError(true, "TGraphic.CheckStoreId: invalid Id"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in module GRAPHIC.INC: TGraphic.CheckStoreId: invalid Id"}));
  EXPECT_TRUE(test::DisplayBackend::Boxes().empty());

  // With a display open the same line is written and the box is shown.
  test::DisplayBackend::Install();
  h = test::RunToHalt([] { GraphicError(true, "invalid parameter in TGraphic.SetStoreId"); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"Error in module GRAPHIC.INC: invalid parameter in TGraphic.SetStoreId"}));
  EXPECT_EQ(test::DisplayBackend::Boxes(),
            (std::vector<std::string>{"Error in module GRAPHIC.INC|invalid parameter in TGraphic.SetStoreId"}));
}

}  // namespace
}  // namespace qur
