// illustrator/picture/kepinit.h
// Start-up of the picture library: the display's measurements, icon and handle sizes, the clipboard
// format of the library's blocks, the standard views, the shared default tools and the cached system
// colours. All of it lives until the program ends; kepinit_Init drops it for the next start.
#pragma once
#include "illustrator/picture/geometry.h"
#include "illustrator/picture/tools.h"

namespace qur {

class TRectangle;

void InitKepLibrary();
void SetIconSize(const TGPoint* point);  // nil gives (0, 0)
void SetHandleSize(const TGPoint* point);
void CreateDefaultTools();

const TGPoint& DisplayResolution();  // pixels
const TGPoint& DisplaySize();        // millimetres
const TGPoint& IconSize();
const TGPoint& HandleSize();
unsigned KepClipboardFormat();  // the number registered for "CF_KEP"
// The shared tools every new graphic points to; compared by identity, never freed or changed by one.
TPen* DefaultPen();
TBrush* DefaultBrush();
TTextPen* DefaultTextPen();
// The shape a selection handle copies: (0, 0) to the handle size, drawn in the not-xor mix with black.
TRectangle* HandleShape();

void kepinit_Init();

}  // namespace qur
