// tests/illustrator/picture/devclip_test.cpp
#include "illustrator/picture/devclip.h"

#include <gtest/gtest.h>

#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/shapes.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/winsys/clipboard.h"
#include "tests/illustrator/picture/picture_fixture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies pictures to the clipboard, alters or replaces what lies there, and pastes into a target
// picture. The library's own block replaces the target's items and sets the mapping, while text
// and bitmaps are added to the items. Each test fills the clipboard itself before pasting, so
// nothing depends on what an earlier test left.
class DevClipTest : public test::PictureTest {
 protected:
  void SetUp() override {
    test::PictureTest::SetUp();
    device.AttachSurface(&surface);
  }
  // Detaches while the surface still exists, before the members are destroyed.
  void TearDown() override { device.Detach(); }
  // A picture of n lines, each from (10 i, 0) to (10 i, 20).
  static std::unique_ptr<TPicture> Lines(int n) {
    auto p = std::make_unique<TPicture>();
    // Counting from 1 puts the last line at x = 10 n, so the right edge of the picture tells how
    // many lines it has.
    for (int i = 1; i <= n; ++i) p->Insert(new TLine(10 * i, 0, 10 * i, 20, false));
    return p;
  }
  static bool Has(ClipFormat f) { return CurrentClipboard().IsFormatAvailable(f); }
  // Leaves f as the only format on the clipboard. Emptying first matters: a format left from an
  // earlier copy could be preferred when pasting. A failed ASSERT_TRUE leaves only this helper,
  // not the calling test.
  static void Put(ClipFormat f, Bytes data) {
    Clipboard& c = CurrentClipboard();
    ASSERT_TRUE(c.Open());
    c.Empty();
    c.SetData(f, std::move(data));
    c.Close();
  }
  // Declared before the device, so that it is destroyed after the device that draws on it.
  test::CanvasSurface surface{200, 100};
  TWinDevice device;
};

TEST_F(DevClipTest, CopyingAPictureWithATextOffersAllThreeFormatsAndLinesOnlyNoText) {
  std::unique_ptr<TPicture> p = Lines(2);
  p->Insert(new TTextGraphic(5, 40, "hello", false));
  CopyToClipboard(&device, p.get());
  EXPECT_TRUE(Has(KepClipboardFormat()));
  EXPECT_TRUE(Has(CF_BITMAP));
  EXPECT_TRUE(Has(CF_TEXT));
  Bytes text;
  ASSERT_TRUE(CurrentClipboard().GetData(CF_TEXT, text));
  // Clipboard text ends with a zero byte, which counts as part of the data.
  EXPECT_EQ(text, (Bytes{'h', 'e', 'l', 'l', 'o', 0}));
  Bytes bmp;
  ASSERT_TRUE(CurrentClipboard().GetData(CF_BITMAP, bmp));
  // 54 bytes are just the file header and the 40-byte info header, so a larger size shows that
  // something follows them.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');

  std::unique_ptr<TPicture> lines = Lines(3);
  CopyToClipboard(&device, lines.get());
  EXPECT_TRUE(Has(KepClipboardFormat()));
  EXPECT_FALSE(Has(CF_TEXT));  // the copy before is gone too
}

TEST_F(DevClipTest, PastingTheLibraryBlockReplacesTheItemsAndCopiesTheMapping) {
  std::unique_ptr<TPicture> copied = Lines(2);
  // The zoom belongs to the device here, and must reach the separate mapping below by way of the
  // block.
  device.Mapping->SetZoom(200, 200);
  CopyToClipboard(&device, copied.get());
  std::unique_ptr<TPicture> target = Lines(3);
  TMapping mapping;
  PasteFromClipboard(&device, &mapping, target.get());
  ASSERT_EQ(target->ItemCount(), 2);
  // The line keeps x = 20 although the zoom is 200: coordinates travel unscaled and the zoom only
  // in the mapping.
  EXPECT_EQ(target->At(1)->Left(), 20);
  EXPECT_EQ(mapping.Zoom->X, 200);
  // The target's old third line reached x = 30, so 20 shows that its bounds were worked out anew.
  EXPECT_EQ(target->Right(), 20);  // the bounds follow the pasted items
}

// Whatever kind of picture the block is pasted into, every pasted item has exactly one owner: the
// sanitizer build sees a leak, a double free or a dangling item.
TEST_F(DevClipTest, PastedItemsHaveOneOwnerInEveryKindOfPicture) {
  std::unique_ptr<TPicture> copied = Lines(2);
  CopyToClipboard(&device, copied.get());
  TMapping mapping;
  TTextPicture text;
  text.Insert(new TTextGraphic(0, 0, "kept?", false));
  PasteFromClipboard(&device, &mapping, &text);
  EXPECT_EQ(text.ItemCount(), 0);  // lines are no text: refused, and freed
  auto refs = std::make_unique<TReferencePicture>();
  PasteFromClipboard(&device, &mapping, refs.get());
  ASSERT_EQ(refs->ItemCount(), 2);
  std::unique_ptr<TReferencePicture> clone(refs->Clone());
  refs.reset();
  EXPECT_EQ(clone->At(1)->Left(), 20);

  TReferencePicture listed;  // a reference picture copied: its items come back as its own
  listed.Insert(copied->At(0));
  CopyToClipboard(&device, &listed);
  std::unique_ptr<TPicture> target = Lines(3);
  PasteFromClipboard(&device, &mapping, target.get());
  ASSERT_EQ(target->ItemCount(), 1);
  EXPECT_EQ(target->At(0)->Left(), 10);
  EXPECT_NE(target->At(0), copied->At(0));
}

TEST_F(DevClipTest, TextAddsATextPictureAndTheLibraryBlockComesFirst) {
  Put(CF_TEXT, Bytes{'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', 0});
  std::unique_ptr<TPicture> target = Lines(3);
  TMapping mapping;
  PasteFromClipboard(&device, &mapping, target.get());
  // The three lines stay and the whole text becomes one item. The line break splits it into the
  // two items counted below.
  ASSERT_EQ(target->ItemCount(), 4);
  auto* lines = dynamic_cast<TTextPicture*>(target->At(3));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->ItemCount(), 2);

  // With the library's block and text both there, the block is pasted.
  std::unique_ptr<TPicture> one = Lines(1);
  // This copy serves only to obtain a valid block, which is then put back by hand beside a text.
  CopyToClipboard(&device, one.get());
  Clipboard& c = CurrentClipboard();
  Bytes block;
  ASSERT_TRUE(c.GetData(KepClipboardFormat(), block));
  ASSERT_TRUE(c.Open());
  c.Empty();
  // The text is stored first, so the choice of the block cannot come from the order in which the
  // formats were set.
  c.SetData(CF_TEXT, Bytes{'x', 0});
  c.SetData(KepClipboardFormat(), block);
  c.Close();
  PasteFromClipboard(&device, &mapping, target.get());
  // The four items give way to the single line; had the text been chosen, there would be five.
  EXPECT_EQ(target->ItemCount(), 1);
}

TEST_F(DevClipTest, ABlockWithoutAPictureEitherPastesNothingOrItsOneGraphic) {
  TMapping zoomed;
  zoomed.SetZoom(300, 300);
  TLine line(1, 2, 3, 4, false);
  // The block holds a mapping and a bare line where a copied picture would normally stand.
  Bytes good = MakeKepBlock(&zoomed, &line);
  Bytes bad_header = good;
  bad_header[0] = 'X';
  // The last 3 bytes belong to the line's record, so the header and the mapping before it are
  // still complete.
  Bytes cut(good.begin(), good.end() - 3);
  Bytes unknown = good;
  // The graphic's type id, just after the mapping's record, names no registered type.
  const std::size_t at = StreamHeaderSize + ObjectSize(&zoomed);
  unknown[at] = 0x39;
  unknown[at + 1] = 0x30;  // 12345
  struct Case {
    const char* name;
    Bytes block;
  };
  const Case nothing[] = {{"bad header", bad_header}, {"cut short", cut}, {"unknown type", unknown}};
  for (const Case& k : nothing) {
    Put(KepClipboardFormat(), k.block);
    std::unique_ptr<TPicture> target = Lines(3);
    TMapping mapping;
    PasteFromClipboard(&device, &mapping, target.get());
    EXPECT_EQ(target->ItemCount(), 3) << k.name;
    // In the last two cases the mapping's record is readable, yet its zoom of 300 must not be
    // applied. The paste takes effect only when the graphic has been read as well.
    EXPECT_EQ(mapping.Zoom->X, 100) << k.name;
  }
  Put(KepClipboardFormat(), good);
  std::unique_ptr<TPicture> target = Lines(3);
  TMapping mapping;
  PasteFromClipboard(&device, &mapping, target.get());
  // A lone graphic replaces the items just as a picture does, and its mapping is taken over.
  ASSERT_EQ(target->ItemCount(), 1);
  EXPECT_NE(dynamic_cast<TLine*>(target->At(0)), nullptr);
  EXPECT_EQ(mapping.Zoom->X, 300);
}

TEST_F(DevClipTest, ABitmapAloneIsPastedAsABitmapGraphicAndARefusedOneAsNothing) {
  std::unique_ptr<TPicture> lines = Lines(2);
  // Copying lines is a quick way to get well-formed bitmap data, which the test then offers alone,
  // first spoiled and then intact.
  CopyToClipboard(&device, lines.get());
  Bytes bmp;
  ASSERT_TRUE(CurrentClipboard().GetData(CF_BITMAP, bmp));
  Bytes not_bmp = bmp;
  not_bmp[0] = 'X';
  Put(CF_BITMAP, not_bmp);
  std::unique_ptr<TPicture> target = Lines(1);
  TMapping mapping;
  PasteFromClipboard(&device, &mapping, target.get());
  EXPECT_EQ(target->ItemCount(), 1);

  Put(CF_BITMAP, bmp);
  PasteFromClipboard(&device, &mapping, target.get());
  // The bitmap is added after the existing line, unlike the library block, which would have
  // replaced it.
  ASSERT_EQ(target->ItemCount(), 2);
  auto* pasted = dynamic_cast<TBitmapGraphic*>(target->At(1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_FALSE(pasted->Bits.empty());
}

// The pasted bitmap keeps the device's mapping as its own, so the next drawing into it keeps its pixels.
TEST_F(DevClipTest, APastedBitmapKeepsItsPixelsUnderACentimetreMapping) {
  TBitmapGraphic source;
  source.SetBounds(0, 0, 100, 50);
  ASSERT_TRUE(source.RenderDevice->AttachBitmap(&source));
  source.RenderDevice->Detach();
  const std::string path = test::ScratchPath("paste.bmp");
  ASSERT_EQ(source.SaveToFile(path), 0);
  const std::string file = test::ReadWholeFile(path);
  Put(CF_BITMAP, Bytes(file.begin(), file.end()));
  TMapping centimetres(ukCentimetre, 100);  // world units of 0.1 mm
  device.SetMapping(&centimetres);
  std::unique_ptr<TPicture> target = Lines(1);
  TMapping mapping;
  PasteFromClipboard(&device, &mapping, target.get());
  ASSERT_EQ(target->ItemCount(), 2);
  auto* pasted = dynamic_cast<TBitmapGraphic*>(target->At(1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->FrameMapping->Kind, ukCentimetre);
  ASSERT_TRUE(pasted->RenderDevice->AttachBitmap(pasted));
  pasted->RenderDevice->Detach();
  EXPECT_EQ(pasted->PixelWidth, 100);
  EXPECT_EQ(pasted->PixelHeight, 50);
  EXPECT_EQ(pasted->Bits, source.Bits);
}

}  // namespace
}  // namespace qur
