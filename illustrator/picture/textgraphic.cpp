// illustrator/picture/textgraphic.cpp
#include "illustrator/picture/textgraphic.h"

#include <typeinfo>

#include "illustrator/picture/device.h"
#include "illustrator/picture/kepinit.h"
#include "illustrator/picture/picstream.h"
#include "illustrator/raster/dc.h"

namespace qur {

// Keeps, measures and splits texts, and holds icons and pictures made of text lines. A text whose
// two corners are equal counts as unmeasured: changing its string or pen collapses the box to P1,
// NeedsMeasuring reports that, and ComputeExtent works out the size and passes it to SetExtent.
// Text pictures filter what is inserted and place each new line one LineAdvance below the last, so
// size 12 gives a step of 14. Both kinds can be cut at a character position, with the remainder
// going to a second object.
int LineAdvance(int size) { return size + size / 6; }

TTextGraphic::TTextGraphic(int x, int y, std::string_view text, bool shared_font) : TGraphic(x, y, x, y), Text(text) {
  if (!shared_font) TextPen = new TTextPen();
}

TTextGraphic::TTextGraphic(TStream& s) : TGraphic(s) {
  if (TTextPen* t = s.GetAs<TTextPen>()) TextPen = t;
  Text = s.ReadStr();
  // The extent read from the stream is dropped, so a loaded text is measured again before its box
  // is relied on.
  P2->Assign(P1.get());
}

TTextGraphic* TTextGraphic::Clone() const {
  auto* c = new TTextGraphic();
  c->Assign(this);
  c->SetText(Text);
  // Must follow SetText, which collapses P2 onto P1 and would discard the measured extent.
  c->P2->Assign(P2.get());
  return c;
}

// A text on the shared text pen takes a pen of its own first: every other graphic shares that pen.
void TTextGraphic::Scale(int fx, int fy) {
  P1->Scale(fx, fy);
  P2->Scale(fx, fy);
  if (!OwnsTextPen()) TextPen = (TextPen != nullptr ? TextPen : DefaultTextPen())->Clone();
  // Only fy affects the letter size; fx just moves the corners. SetTextSize marks the pen as
  // changed, so the scaled box holds only until the text is measured again.
  TextPen->SetTextSize(ScalePercent(TextPen->Size, fy));
}

void TTextGraphic::Store(TStream& s) {
  StoreGraphicPart(s);
  s.Put(OwnsTextPen() ? TextPen : nullptr);
  s.WriteStr(Text);
}

void TTextGraphic::SetTextPen(const TTextPen* text_pen) {
  TakeTextPen(text_pen);
  P2->Assign(P1.get());
}

void TTextGraphic::Invalidate(TDevice* device) {
  if (device != nullptr) device->InvalidateText(this, true);
}

void TTextGraphic::InvalidateNoErase(TDevice* device) {
  if (device != nullptr) device->InvalidateText(this, false);
}

void TTextGraphic::DrawWithCurrentTools(TDevice* device) {
  if (device != nullptr) device->DrawTextGraphic(this);
}

void TTextGraphic::Draw(TDevice* device) {
  // An unmeasured text has an empty box, which says nothing about where its letters fall, so it is
  // drawn without regard to NeedsDrawing.
  if (device == nullptr || !(device->NeedsDrawing(this) || P2->Equals(P1.get()))) return;
  device->SetTextPen(TextPen);
  device->DrawTextGraphic(this);
}

// A size of zero or less gives an empty string, and one beyond the end gives the whole text.
std::string TTextGraphic::GetText(int size) { return Text.substr(0, size > 0 ? static_cast<std::size_t>(size) : 0); }

void TTextGraphic::SetText(std::string_view text) {
  Text = text;
  P2->Assign(P1.get());
}

// Each piece becomes a text without a pen of its own. Splitting "ab", CR LF, "cd" at (10,20) into
// an empty picture whose pen has size 12 puts "ab" at y 20 and "cd" at y 34. A text ending in CR
// LF yields a last empty line, and an empty text yields one empty line.
void TTextGraphic::SplitLines(TTextPicture* picture) {
  if (picture == nullptr) return;
  picture->SetTextPen(TextPen);
  TGPoint at(P1->X, P1->Y);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = Text.find("\r\n", start);
    std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    picture->Insert(new TTextGraphic(at.X, at.Y, line, true));
    picture->NextLinePosition(&at);
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

void TTextGraphic::NextLinePosition(TGPoint* result) {
  if (result == nullptr) return;
  int s = TextPen != nullptr ? TextPen->Size : DefaultTextSize();
  result->SetXY(P1->X, P1->Y + LineAdvance(s));
}

void TTextGraphic::ComputeExtent(TMapping* mapping) {
  if (mapping == nullptr) return;
  const TTextPen* pen = TextPen != nullptr ? TextPen : DefaultTextPen();
  // These faces use stock fonts, which belong to the system; only a font built by MakeFont is
  // deleted at the end.
  bool stock = pen->Face == 1 || pen->Face == 2 || pen->Face == 6;
  HGDIOBJ font = stock ? GetStockObject(pen->Face == 6 ? SYSTEM_FIXED_FONT : SYSTEM_FONT) : MakeFont(pen);
  DeviceContext* ic = CreateIC();
  HGDIOBJ old = ic->SelectObject(font);
  // The mode has to be set before the extents, because GDI ignores window and viewport extents in
  // its fixed mapping modes.
  ic->SetMapMode(MM_ANISOTROPIC);
  ic->SetWindowExt(mapping->ViewBox->Width(), mapping->ViewBox->Height());
  ic->SetViewportExt(mapping->XSign() * mapping->DeviceBox->Width(), mapping->YSign() * mapping->DeviceBox->Height());
  ic->SetWindowOrg(0, 0);
  WinPoint e = ic->GetTabbedTextExtent(Text);
  // The size carries the mapping's signs: with a YSign of -1 and a measured height of 16, P2 ends
  // up at P1.Y - 16.
  TGPoint size(mapping->XSign() * e.x, mapping->YSign() * e.y);
  SetExtent(&size);
  // The old font goes back first, since a font must not be deleted while it is selected into a
  // device context.
  ic->SelectObject(old);
  DeleteDC(ic);
  if (!stock) DeleteObject(font);
}

void TTextGraphic::SplitAt(int index, TTextGraphic* other) {
  if (other == nullptr) return;
  other->SetTextPen(TextPen);
  // P1 is set before SetText, which collapses the other text's box onto it.
  other->P1->Assign(P1.get());
  // An index out of range leaves this text whole and the other one empty.
  if (index < 0 || index > GetTextLength()) {
    other->SetText("");
    return;
  }
  // The tail is copied before this text is shortened. Cutting "hello" at 2 leaves "he" here and
  // gives "llo" to the other.
  other->SetText(std::string_view(Text).substr(static_cast<std::size_t>(index)));
  SetText(Text.substr(0, static_cast<std::size_t>(index)));
}

// The mark on a shared pen is not consulted, because the first text measured with it would clear
// the mark for all the others. An empty text measures as zero wide and high, so it keeps reporting
// true.
bool TTextGraphic::NeedsMeasuring() { return P2->Equals(P1.get()) || (OwnsTextPen() && TextPen->Changed != 0); }

void TTextGraphic::SetExtent(const TGPoint* size) {
  if (size == nullptr) return;
  if (TextPen != nullptr) TextPen->ClearChanged();
  P2->SetXY(P1->X + size->X, P1->Y + size->Y);
}

// TIconGraphic
TIconGraphic::TIconGraphic() : TGraphic(0, 0, IconSize().X, IconSize().Y) {}

TIconGraphic::TIconGraphic(int x, int y, const ResourceName& name)
    : TGraphic(x, y, x + IconSize().X, y + IconSize().Y), IconName(name) {}

TIconGraphic::TIconGraphic(TStream& s) : TGraphic(s), IconName(LoadResourceName(s)) {}

TIconGraphic* TIconGraphic::Clone() const {
  auto* c = new TIconGraphic();
  c->Assign(this);
  c->SetIconName(IconName);
  return c;
}

void TIconGraphic::SetP1(const TGPoint* point) {
  if (point != nullptr) MoveTopLeftTo(point);
}

void TIconGraphic::Store(TStream& s) {
  StoreGraphicPart(s);
  StoreResourceName(s, IconName);
}

void TIconGraphic::Draw(TDevice* device) {
  if (device != nullptr) device->DrawIconGraphic(this);
}

void TIconGraphic::SetIconName(const ResourceName& name) { IconName = name; }

// TTextPicture
TTextPicture::TTextPicture(TStream& s) {
  // The shared part is read through a temporary graphic and copied over, since the picture itself
  // was default-constructed. Pen and items must follow in the order Store writes them.
  TGraphic loaded(s);
  SetBoundsRaw(loaded);
  StoreId = loaded.StoreId;
  if (TTextPen* t = s.GetAs<TTextPen>()) TextPen = t;
  LoadItems(s);
}

TTextPicture* TTextPicture::Clone() const {
  auto* p = new TTextPicture();
  p->TPicture::Assign(this);
  return p;
}

void TTextPicture::Store(TStream& s) {
  StoreGraphicPart(s);
  s.Put(OwnsTextPen() ? TextPen : nullptr);
  StoreItems(s);
}

void TTextPicture::Draw(TDevice* device) {
  if (device != nullptr && device->NeedsDrawing(this)) {
    for (int i = 0; i < ItemCount(); ++i) {
      TGraphic* item = At(i);
      if (item->TextPen == DefaultTextPen()) device->SetTextPen(TextPen);
      item->Draw(device);
    }
  }
  // Runs even when nothing was drawn, so that boxes measured since the last call are taken into
  // the picture's bounds.
  RecomputeBounds();
}

bool TTextPicture::AcceptsItem(const TGraphic* item) const {
  // Comparing exact types also refuses classes derived from these two, which a dynamic_cast would
  // let in.
  return item != nullptr && (typeid(*item) == typeid(TTextGraphic) || typeid(*item) == typeid(TTextPicture));
}

void TTextPicture::AtInsert(int index, TGraphic* item) {
  // An index equal to the count is refused, so adding at the end has to go through Insert or
  // AppendItem. A refused item is not deleted here and stays with the caller.
  if (AcceptsItem(item) && index < ItemCount()) TPicture::AtInsert(index, item);
}

void TTextPicture::AtPut(int index, TGraphic* item) {
  if (AcceptsItem(item) && index < ItemCount()) TPicture::AtPut(index, item);
}

void TTextPicture::Insert(TGraphic* item) {
  if (AcceptsItem(item)) TPicture::Insert(item);
}

void TTextPicture::AppendItem(TGraphic* item) {
  if (AcceptsItem(item)) TPicture::AppendItem(item);
}

void TTextPicture::AppendText(TPicture* picture) {
  if (picture == nullptr) return;
  for (int i = 0; i < picture->ItemCount(); ++i) {
    TGraphic* copy = picture->At(i)->Clone();
    if (AcceptsItem(copy))
      Insert(copy);
    else
      delete copy;  // refused kinds are dropped
  }
  IncludeInBounds(picture);
}

// The position counts characters across all items. With "abc", "defg" and "hi" cut at 5, "abc"
// stays, "defg" spans 3 to 7 and is cut into "de" and "fg", and "hi" moves whole to the tail. A
// position at or past the end moves nothing.
void TTextPicture::SplitAt(int position, TTextPicture* tail) {
  if (tail == nullptr) return;
  tail->SetTextPen(TextPen);
  int begin = 0;
  for (int i = 0; i < ItemCount();) {
    TGraphic* item = At(i);
    // Taken before any cut, so later items are still counted from their places in the uncut text.
    int end = begin + item->GetTextLength();
    if (begin < position && position < end) {
      if (auto* text = dynamic_cast<TTextGraphic*>(item); text != nullptr && typeid(*item) == typeid(TTextGraphic)) {
        auto* rest = new TTextGraphic();
        text->SplitAt(position - begin, rest);
        tail->AppendItem(rest);
      } else if (auto* nested = dynamic_cast<TTextPicture*>(item)) {
        // The nested picture puts its remainder straight into the same tail, so those items lose
        // one level of nesting.
        nested->SplitAt(position - begin, tail);
      }
      ++i;
    } else if (begin >= position && end > position) {
      // The index does not advance, because the next item slides into the freed place.
      AtDelete(i);
      tail->AppendItem(item);
    } else {
      ++i;
    }
    begin = end;
  }
  tail->RecomputeBounds();
  RecomputeBounds();
}

void TTextPicture::NextLinePosition(TGPoint* result) {
  if (result == nullptr) return;
  // With no last line to go below, the first line starts at the picture's own corner.
  if (ItemCount() == 0) return result->Assign(P1.get());
  int s = TextPen != nullptr ? TextPen->Size : DefaultTextSize();
  result->SetXY(Last()->P1->X, Last()->P1->Y + LineAdvance(s));
}

}  // namespace qur
