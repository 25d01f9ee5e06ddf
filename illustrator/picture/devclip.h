// illustrator/picture/devclip.h
// The clipboard of a window device: copying a graphic puts the library's own block ("CF_KEP": the
// header, the device's mapping and the graphic), a bitmap of it and its text on the clipboard;
// pasting takes the first there is of the library's block, text and bitmap. Pasted bytes are read
// only through the checked block reader and the checked BMP reader.
#pragma once
#include "illustrator/picture/device.h"
#include "illustrator/picture/mapping.h"
#include "illustrator/picture/pictures.h"

namespace qur {

void CopyToClipboard(TWinDevice* device, TGraphic* graphic);
// The library's block replaces the picture's items and the mapping; text or a bitmap adds one item
// and gives the mapping the device's.
void PasteFromClipboard(TWinDevice* device, TMapping* mapping, TPicture* picture);

}  // namespace qur
