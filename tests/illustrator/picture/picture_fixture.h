// tests/illustrator/picture/picture_fixture.h
// The start-up every picture-library test needs, and records as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/picture.h"

namespace qur::test {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture_Init();  // the fixed display: 640 x 480 pixels at 96 dots per inch
    RegisterKepTypes();
    InitKepLibrary();
  }
};

// The record Put writes for the object, in a block of exactly ObjectSize bytes.
inline std::vector<std::uint8_t> RecordOf(TObject* object) {
  std::vector<std::uint8_t> block(ObjectSize(object));
  TMemoryStream s(block);
  s.Put(object);
  EXPECT_EQ(s.Status, stOk);
  EXPECT_EQ(s.Position, block.size());
  return block;
}

// The object Get reads back from the bytes; nil when the stream ends in error.
template <class T>
std::unique_ptr<T> ReadBack(std::vector<std::uint8_t> bytes, int* status = nullptr) {
  TMemoryStream s(bytes);
  T* object = s.GetAs<T>();
  if (status != nullptr) *status = s.Status;
  return std::unique_ptr<T>(object);
}

inline void PutU16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  PutU16(b, static_cast<std::uint16_t>(v));
  PutU16(b, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace qur::test
