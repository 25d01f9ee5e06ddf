// illustrator/picture/devclip.cpp
#include "illustrator/picture/devclip.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "illustrator/picture/bitmapgraphic.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/picture/textgraphic.h"
#include "illustrator/winsys/clipboard.h"

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t BmpFileHeaderSize = 14;

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// A BMP file of the image: the file header, then the information block and the bits as they are.
Bytes BmpBytes(const TBitmapGraphic& bitmap) {
  const std::uint32_t offset = BmpFileHeaderSize + bitmap.BitmapInfoSize();
  Bytes b(offset + bitmap.Bits.size());
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, offset);
  std::memcpy(b.data() + BmpFileHeaderSize, bitmap.BitmapInfo.data(), bitmap.BitmapInfo.size());
  std::memcpy(b.data() + offset, bitmap.Bits.data(), bitmap.Bits.size());
  return b;
}

// The graphic's pixels as the device renders them: colour first, monochrome when colour gave none.
Bytes RenderedBitmap(TWinDevice* device, TGraphic* graphic) {
  TBitmapGraphic bitmap;
  graphic->RenderInto(device, 1, &bitmap);
  if (bitmap.Bits.empty()) graphic->RenderInto(device, 0, &bitmap);
  if (bitmap.Bits.empty() || bitmap.BitmapInfo.empty()) return {};
  return BmpBytes(bitmap);
}

// The picture's items are replaced by the read ones. A kind the picture refuses is freed; a reference
// picture owns no items, so the read picture stays with it as their owner.
void TakeItems(TPicture* picture, std::unique_ptr<TPicture> read) {
  picture->FreeAll();
  std::vector<TGraphic*> refused;
  for (int i = 0; i < read->ItemCount(); ++i) {
    TGraphic* item = read->At(i);
    const int before = picture->ItemCount();
    picture->AppendItem(item);
    if (picture->ItemCount() == before) refused.push_back(item);
  }
  picture->RecomputeBounds();
  if (auto* refs = dynamic_cast<TReferencePicture*>(picture)) return refs->Adopt(std::move(read));
  read->DeleteAll();
  for (TGraphic* item : refused) delete item;
}

bool PasteKep(Clipboard& clipboard, TMapping* mapping, TPicture* picture) {
  Bytes block;
  if (!clipboard.GetData(KepClipboardFormat(), block)) return false;
  TObject* read_mapping = nullptr;
  TObject* read_graphic = nullptr;
  ReadKepBlock(block, read_mapping, read_graphic);
  std::unique_ptr<TObject> mapping_owner(read_mapping);
  std::unique_ptr<TObject> graphic_owner(read_graphic);
  auto* graphic = dynamic_cast<TGraphic*>(read_graphic);
  // Nothing usable was read: the picture and the mapping stay as they are.
  if (graphic == nullptr) return true;
  graphic_owner.release();
  if (auto* m = dynamic_cast<TMapping*>(read_mapping)) CopyMapping(m, mapping);
  std::unique_ptr<TPicture> read(dynamic_cast<TPicture*>(graphic));
  if (read != nullptr) {
    picture->TGraphic::Assign(read.get());
    // A read reference picture's items go with it: the picture takes copies.
    if (dynamic_cast<TReferencePicture*>(read.get()) != nullptr) {
      auto copies = std::make_unique<TPicture>();
      copies->TPicture::Assign(read.get());
      read = std::move(copies);
    }
  } else {
    // A single graphic replaces the contents as the one item.
    read = std::make_unique<TPicture>();
    read->AppendItem(graphic);
  }
  TakeItems(picture, std::move(read));
  return true;
}

bool PasteText(Clipboard& clipboard, TWinDevice* device, TMapping* mapping, TPicture* picture) {
  Bytes data;
  if (!clipboard.GetData(CF_TEXT, data)) return false;
  std::string text(data.begin(), data.end());
  if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  TTextGraphic graphic;
  graphic.SetText(text);
  graphic.SetTextPen(device->TextPen.get());
  auto lines = std::make_unique<TTextPicture>();
  graphic.SplitLines(lines.get());
  picture->Insert(lines.release());
  CopyMapping(device->Mapping.get(), mapping);
  return true;
}

// The clipboard's bitmap arrives as the bytes of a BMP file; a refused one pastes nothing.
bool PasteBitmap(Clipboard& clipboard, TWinDevice* device, TMapping* mapping, TPicture* picture) {
  Bytes data;
  if (!clipboard.GetData(CF_BITMAP, data)) return false;
  auto graphic = std::make_unique<TBitmapGraphic>();
  if (graphic->LoadFromBytes(data, device->Mapping.get()) != 0) return true;
  graphic->SetFrameMapping(device->Mapping.get());  // its box is in the device's units
  picture->Insert(graphic.release());
  CopyMapping(device->Mapping.get(), mapping);
  return true;
}

}  // namespace

void CopyToClipboard(TWinDevice* device, TGraphic* graphic) {
  if (device == nullptr || graphic == nullptr) return;
  Clipboard& clipboard = CurrentClipboard();
  if (!clipboard.Open()) return;
  clipboard.Empty();
  clipboard.SetData(KepClipboardFormat(), MakeKepBlock(device->Mapping.get(), graphic));
  Bytes bmp = RenderedBitmap(device, graphic);
  if (!bmp.empty()) clipboard.SetData(CF_BITMAP, std::move(bmp));
  const int n = graphic->GetTextLength();
  if (n > 0) {
    const std::string text = graphic->GetText(n);
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    clipboard.SetData(CF_TEXT, std::move(data));
  }
  clipboard.Close();
}

void PasteFromClipboard(TWinDevice* device, TMapping* mapping, TPicture* picture) {
  if (device == nullptr || mapping == nullptr || picture == nullptr) return;
  Clipboard& clipboard = CurrentClipboard();
  if (!clipboard.Open()) return;
  if (!PasteKep(clipboard, mapping, picture) && !PasteText(clipboard, device, mapping, picture)) {
    PasteBitmap(clipboard, device, mapping, picture);
  }
  clipboard.Close();
}

}  // namespace qur
