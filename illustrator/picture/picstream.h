// illustrator/picture/picstream.h
// The picture stream: the type ids of the library, record lengths, object sizes, the 128-byte stream
// header, the "CF_KEP" clipboard block, and the library's small helpers (moves, low-memory check,
// min and max, the error halt of broken invariants).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "illustrator/objects/tstream.h"

namespace qur {

// Stream type ids
inline constexpr std::uint16_t idGraphicWindow = 10002;
inline constexpr std::uint16_t idPointCollection = 10003;
inline constexpr std::uint16_t idRGBColor = 10004;
inline constexpr std::uint16_t idPen = 10005;
inline constexpr std::uint16_t idTextPen = 10006;
inline constexpr std::uint16_t idBrush = 10007;
inline constexpr std::uint16_t idGPoint = 10008;
inline constexpr std::uint16_t idTextGraphic = 10009;
inline constexpr std::uint16_t idGraphic = 10010;
inline constexpr std::uint16_t idShape = 10011;
inline constexpr std::uint16_t idLine = 10012;
inline constexpr std::uint16_t idRectangle = 10013;
inline constexpr std::uint16_t idEllipse = 10014;
inline constexpr std::uint16_t idRoundRect = 10020;
inline constexpr std::uint16_t idDevice = 10021;
inline constexpr std::uint16_t idWinDevice = 10022;
inline constexpr std::uint16_t idBoxObject = 10023;
inline constexpr std::uint16_t idSelectRect = 10024;
inline constexpr std::uint16_t idPicture = 10025;
inline constexpr std::uint16_t idTextPicture = 10026;
inline constexpr std::uint16_t idHandlePicture = 10027;
inline constexpr std::uint16_t idIconGraphic = 10028;
inline constexpr std::uint16_t idRegionPicture = 10029;
inline constexpr std::uint16_t idMapping = 10032;
inline constexpr std::uint16_t idBitmapGraphic = 10033;
inline constexpr std::uint16_t idBitmapFrame = 10034;
inline constexpr std::uint16_t idReferencePicture = 10035;
inline constexpr std::uint16_t idPaletteIndexColor = 10036;
inline constexpr std::uint16_t idSysColor = 10037;
inline constexpr std::uint16_t idColorPalette = 10038;

inline constexpr std::uint32_t StreamHeaderSize = 128;

// Records
// The first field of every record: its length, computed when the stream has a size (a counting
// stream only counts the four bytes).
void WriteRecordLength(TStream& s, TObject* self);
void SkipRecordLength(TStream& s);
// The bytes Put writes for the object; 2 for nil.
std::uint32_t ObjectSize(TObject* object);

// Stream header and clipboard block
void WriteStreamHeader(TStream& s, std::uint8_t flag);
// Reads 128 bytes into the header; true for the signature "VOX_FILE" in any case and 256 at bytes 10..11.
bool CheckStreamHeader(TStream& s, std::uint8_t header[StreamHeaderSize]);
// The "CF_KEP" block: the header with flag 0, the mapping's record, the graphic's record.
std::vector<std::uint8_t> MakeKepBlock(TObject* mapping, TObject* graphic);
// Reads a block: false, and both nil, for a bad header or a block that does not read cleanly.
bool ReadKepBlock(std::vector<std::uint8_t>& block, TObject*& mapping, TObject*& graphic);

// Helpers
void HugeMove(const void* source, void* destination, std::uint32_t count);
// The object, or nil after freeing it when memory is low (reported first when report is set).
TObject* ValidObject(TObject* object, bool report);
inline std::int16_t MaxInt(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
inline std::int16_t MinInt(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
inline std::int32_t MinLong(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
// When the condition holds: the library's error box (its line on standard output, and a modal box
// when a display is open), then the end of the program with exit code 0.
void GraphicError(bool condition, std::string_view message);
// A coordinate computed wider than 16 bits; one beyond the world's range ends the program, or, while a
// record is read, puts the stream into its error state.
std::int16_t Coord(std::int64_t value);

}  // namespace qur
