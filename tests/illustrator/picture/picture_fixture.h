// tests/illustrator/picture/picture_fixture.h
// The start-up every picture-library test needs, and records as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "illustrator/objects/tstream.h"
#include "illustrator/picture/colours.h"
#include "illustrator/picture/device.h"
#include "illustrator/picture/geometry.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/picture.h"
#include "illustrator/winsys/wintable.h"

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

// A box's corners as they stand, to compare and print.
struct Box {
  int x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
};
inline Box Corners(const TBoxObject& b) { return {b.P1->X, b.P1->Y, b.P2->X, b.P2->Y}; }
inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

// A drawing surface on a canvas of its own, lending one context at a time.
class CanvasSurface : public TSurface {
 public:
  CanvasSurface(int w, int h) : canvas(w, h, false) {}
  DeviceContext* GetContext() override { return lent = CreateCanvasDC(&canvas); }
  void ReleaseContext(DeviceContext* dc) override {
    EXPECT_EQ(dc, lent);
    DeleteDC(dc);
    lent = nullptr;
  }
  Canvas canvas;
  DeviceContext* lent = nullptr;
};

// A back end that claims a display: windows live in memory, and each modal box is noted
// ("caption|text") instead of waiting for a user.
class DisplayBackend : public WindowTable {
 public:
  static void Install() {
    Boxes().clear();
    SetWinBackend(std::make_unique<DisplayBackend>());
  }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  bool HasDisplay() const override { return true; }
  // A screen of 1024 x 768 pixels, 270 x 203 mm.
  bool ScreenMetrics(DisplayMetrics& m) const override {
    m.width_px = 1024, m.height_px = 768, m.width_mm = 270, m.height_mm = 203;
    return true;
  }
  WindowId CreateWindow(const WindowSpec& spec) override { return AddWindow(spec, spec.width, spec.height); }
  WinRect WindowBox(WindowId) const override { return {}; }
  void MoveWindow(WindowId, int, int, int, int, bool) override {}
  void Minimise(WindowId, bool) override {}
  void Present(WindowId, const WinRect&) override {}
  void SetCapture(WindowId window) override { capture_ = window; }
  void ReleaseCapture() override { capture_ = 0; }
  void SetCursor(WindowId, PointerShape) override {}
  WinPoint GetCursorPos() const override { return {}; }
  void SetCursorPos(int, int) override {}
  void ClipCursor(const WinRect*) override {}
  void ModalMessage(const std::string& caption, const std::string& text) override {
    Boxes().push_back(caption + "|" + text);
  }
};

inline void PutU16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  PutU16(b, static_cast<std::uint16_t>(v));
  PutU16(b, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace qur::test
