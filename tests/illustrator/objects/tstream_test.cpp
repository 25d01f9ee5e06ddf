// tests/illustrator/objects/tstream_test.cpp
#include "illustrator/objects/tstream.h"

#include <gtest/gtest.h>

#include <vector>

#include "illustrator/objects/objects.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// A small persistent type of the test's own: one 16-bit value after the record length.
class TValue : public TObject {
 public:
  // The record's whole payload: Store writes these two bytes after the length, and the stream
  // constructor reads them back.
  std::int16_t V = 0;
  TValue() = default;
  explicit TValue(int v) : V(static_cast<std::int16_t>(v)) {}
  // Counterpart of Store. The type id is not read here, because the stream has already consumed it
  // to choose this type. The length is read and dropped only to step over its four bytes to the
  // value.
  explicit TValue(TStream& s) {
    s.ReadU32();
    V = s.ReadI16();
  }
  void Store(TStream& s) {
    // The length counts the whole record, with the id that Put writes first: 2 bytes of id, 4 of
    // length and 2 of value make 8.
    s.WriteU32(8);
    s.WriteI16(V);
  }
};
class TOther : public TValue {
 public:
  using TValue::TValue;
};

// Registers both test types before each test. The repeated registration is harmless, because the
// same id for the same type changes nothing.
class tstream : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_Init();
    RegisterType<TValue>(500);
    RegisterType<TOther>(501);
  }
};

TEST_F(tstream, PrimitivesAreLittleEndianAndStringsCarryA16BitLength) {
  // The filler is not zero, so the zero bytes expected below must really have been written.
  std::vector<std::uint8_t> block(32, 0xEE);
  TMemoryStream s(block);
  s.WriteU8(0x12);
  s.WriteI16(-2);
  s.WriteU32(0x01020304);
  s.WriteStr("ab");
  s.WriteStr("");
  // 1 + 2 + 4 bytes for the numbers, 2 + 2 for "ab", and 2 for the empty string, which is a bare
  // length of 0.
  EXPECT_EQ(s.Position, 13u);
  const std::vector<std::uint8_t> want = {0x12, 0xFE, 0xFF, 4, 3, 2, 1, 2, 0, 'a', 'b', 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 13), want);
  s.Seek(0);
  EXPECT_EQ(s.ReadU8(), 0x12);
  EXPECT_EQ(s.ReadI16(), -2);
  EXPECT_EQ(s.ReadU32(), 0x01020304u);
  EXPECT_EQ(s.ReadStr(), "ab");
  EXPECT_EQ(s.ReadStr(), "");
  EXPECT_EQ(s.Status, stOk);
}

TEST_F(tstream, ErrorsOfTheMemoryStreamStickAndLeaveBufferAndPosition) {
  std::vector<std::uint8_t> block = {1, 2, 3};
  {
    TMemoryStream s(block);
    s.Seek(2);
    std::uint8_t buf[2] = {9, 9};
    // Only one byte is left at position 2, so a read of two fails as a whole: the available byte
    // is not delivered and the position does not move.
    s.Read(buf, 2);
    EXPECT_EQ(s.Status, stReadError);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(s.Position, 2u);
    s.Seek(0);  // a stream in error stays where it was and reads nothing more
    EXPECT_EQ(s.Position, 2u);
    EXPECT_EQ(s.ReadU8(), 0);
  }
  {
    TMemoryStream s(block);
    s.Seek(1);
    // Four bytes do not fit in the two that remain. The write is refused before it changes any
    // byte, not cut off at the end.
    s.WriteU32(0xFFFFFFFF);
    EXPECT_EQ(s.Status, stWriteError);
    EXPECT_EQ(block, (std::vector<std::uint8_t>{1, 2, 3}));
  }
  {
    TMemoryStream s(block);
    s.Seek(4);
    EXPECT_EQ(s.Status, stError);
    EXPECT_EQ(s.Position, 0u);
  }
  {
    block = {5, 0, 'x'};  // a string whose length runs past the end
    // The length says 5 but one byte follows, so the result is an empty string with an error, not
    // a partial "x".
    TMemoryStream s(block);
    EXPECT_EQ(s.ReadStr(), "");
    EXPECT_EQ(s.Status, stReadError);
  }
}

TEST_F(tstream, CountingStreamOnlyAdvancesAndReportsNoSize) {
  // Without a buffer the stream just measures: the position advances by 4 for the number and by 2
  // + 3 for the string, while nothing is stored.
  TMemoryStream s(nullptr, 2147483647);
  s.WriteU32(7);
  s.WriteStr("abc");
  EXPECT_EQ(s.Position, 9u);
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_EQ(s.Status, stOk);
}

TEST_F(tstream, PutAndGetByRegisteredId) {
  std::vector<std::uint8_t> block(64);
  TMemoryStream s(block);
  TValue a(7);
  TOther b(-3);
  s.Put(&a);
  s.Put(nullptr);
  s.Put(&b);
  // The null pointer takes only a two-byte id, with no length after it.
  EXPECT_EQ(s.Position, 8u + 2 + 8);
  EXPECT_EQ(block[0], 500 & 255);
  EXPECT_EQ(block[1], 500 >> 8);
  s.Seek(0);
  std::unique_ptr<TObject> ra(s.Get());
  // A stored null also comes back as nullptr, so only Status tells it from a failed read; here it
  // stays stOk.
  EXPECT_EQ(s.Get(), nullptr);
  std::unique_ptr<TObject> rb(s.Get());
  ASSERT_NE(dynamic_cast<TValue*>(ra.get()), nullptr);
  EXPECT_EQ(static_cast<TValue*>(ra.get())->V, 7);
  ASSERT_NE(dynamic_cast<TOther*>(rb.get()), nullptr);
  EXPECT_EQ(static_cast<TOther*>(rb.get())->V, -3);
  EXPECT_EQ(s.Status, stOk);
}

TEST_F(tstream, PutOfAnUnregisteredTypeIsAnError) {
  std::vector<std::uint8_t> block(16);
  TMemoryStream s(block);
  TObject plain;
  // The type is looked up before anything is written, so the failed Put leaves no stray id behind.
  s.Put(&plain);
  EXPECT_EQ(s.Status, stPutError);
  EXPECT_EQ(s.Position, 0u);
}

TEST_F(tstream, TypedGetRefusesAnotherTypeAndStaysInError) {
  std::vector<std::uint8_t> block(32);
  TMemoryStream s(block);
  TValue a(1);
  s.Put(&a);
  s.Put(&a);
  s.Seek(0);
  // The record holds a plain TValue, which is not a TOther. The mismatch puts the stream in error,
  // and that blocks the second record although it is valid.
  EXPECT_EQ(s.GetAs<TOther>(), nullptr);
  EXPECT_EQ(s.Status, stReadError);
  EXPECT_EQ(s.Get(), nullptr);  // the next record is not read either
}

// An unregistered id is skipped by the length after it; a length that cannot be a record is an error.
TEST_F(tstream, UnknownIdSkipsByItsLengthOrFails) {
  struct Case {
    std::uint32_t length;
    int status;
  };
  // The block has 9 bytes: 6 of id and length, then 3 of payload. A length of 9 ends exactly at
  // its end, 5 is shorter than the record's own head, and 10 runs one byte too far. The largest
  // value must be refused too, and must not wrap round when added to the position.
  const Case cases[] = {{6 + 3, stOk}, {5, stReadError}, {6 + 4, stError}, {0xFFFFFFFF, stError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<std::uint8_t> block = {0x39,
                                       0x30,
                                       static_cast<std::uint8_t>(c.length),
                                       static_cast<std::uint8_t>(c.length >> 8),
                                       static_cast<std::uint8_t>(c.length >> 16),
                                       static_cast<std::uint8_t>(c.length >> 24),
                                       1,
                                       2,
                                       3};
    TMemoryStream s(block);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status, c.status);
    if (c.status == stOk) {
      // The whole unknown record was passed over, so a following record could still be read.
      EXPECT_EQ(s.Position, 9u);
    }
  }
}

TEST_F(tstream, RegisteringAnIdForAnotherTypeHalts) {
  RegisterType<TValue>(500);  // the same again changes nothing
  // Id 500 already belongs to TValue, so claiming it for TOther must halt, not replace the entry.
  test::Halted h = test::RunToHalt([] { RegisterType<TOther>(500); });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module tstream: type id 500 registered twice"}));
}

}  // namespace
}  // namespace qur
