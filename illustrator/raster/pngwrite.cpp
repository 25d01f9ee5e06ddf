// illustrator/raster/pngwrite.cpp
#include "illustrator/raster/pngwrite.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace qur {
namespace {

// Builds a whole PNG in memory, then writes it to disk in one go. WritePng lays the canvas out as
// raw rows, compresses them with zlib and wraps the header, the pixels and the end marker in
// chunks. The helpers append to a growing vector, so the order of calls is the order in the file.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length, because the checksum covers the type and the data but not the length.
  // The type must have four characters.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(h) * (3 * w + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      COLORREF c = canvas.Get(x, y);
      raw.insert(raw.end(), {static_cast<unsigned char>(GetRValue(c)), static_cast<unsigned char>(GetGValue(c)),
                             static_cast<unsigned char>(GetBValue(c))});
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return false;
  // compress takes the buffer's capacity in packed_size and leaves the actual length there.
  packed.resize(packed_size);

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutU32(header, static_cast<std::uint32_t>(w));
  PutU32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The file is closed even after a short write, and an error while closing also counts as
  // failure.
  return std::fclose(f) == 0 && ok;
}

}  // namespace qur
