// illustrator/picture/picture.h
// Start-up of the picture library folder: the graphics layer first, then every module here; and the
// registration of the library's persistent types for the picture stream.
#pragma once

namespace qur {

void picture_Init();
// Registers every persistent type of the library under its stream id, in the order of the ids' table.
void RegisterKepTypes();

}  // namespace qur
