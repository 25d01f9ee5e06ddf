// illustrator/winsys/clipboard.h
// The clipboard: blocks of bytes under formats. Text is the characters and a closing zero, a bitmap
// is the bytes of a BMP file, and a registered format (the picture library's own) is named. A writer
// opens, empties, sets its formats and closes; a reader opens, asks and closes. One clipboard is
// current at a time: in memory (tests, runs without a display) or on the X server.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "illustrator/raster/sysinfo.h"

namespace qur {

using ClipFormat = std::uint32_t;
inline constexpr ClipFormat CF_TEXT = 1;
inline constexpr ClipFormat CF_BITMAP = 2;
// Other formats are the numbers RegisterClipboardFormat gives names.

class Clipboard {
 public:
  virtual ~Clipboard();
  virtual bool Open() = 0;  // false while it is open already
  // What was set since Empty becomes the clipboard's content.
  virtual void Close() = 0;
  virtual void Empty() = 0;
  virtual void SetData(ClipFormat format, std::vector<std::uint8_t> data) = 0;
  virtual bool IsFormatAvailable(ClipFormat format) = 0;
  // False, data left empty, when the format is not there or could not be had in time.
  virtual bool GetData(ClipFormat format, std::vector<std::uint8_t>& data) = 0;
};

// The clipboard in memory: the blocks of a copy become its content at the copy's close. The X
// clipboard builds on it and answers from that content while it owns the selection.
class MemoryClipboard : public Clipboard {
 public:
  bool Open() override;
  void Close() override;
  void Empty() override;
  void SetData(ClipFormat format, std::vector<std::uint8_t> data) override;
  bool IsFormatAvailable(ClipFormat format) override;
  bool GetData(ClipFormat format, std::vector<std::uint8_t>& data) override;

 protected:
  // At the close of a copy, once its blocks are the content.
  virtual void Copied() {}

  std::map<ClipFormat, std::vector<std::uint8_t>> content_;

 private:
  bool open_ = false;
  bool emptied_ = false;
  std::map<ClipFormat, std::vector<std::uint8_t>> pending_;
};

std::unique_ptr<Clipboard> MakeMemoryClipboard();

// The current clipboard: the one SetClipboard gave, else a memory clipboard made on first use.
Clipboard& CurrentClipboard();
void SetClipboard(std::unique_ptr<Clipboard> clipboard);

void clipboard_Init();

}  // namespace qur
