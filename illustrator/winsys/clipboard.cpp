// illustrator/winsys/clipboard.cpp
#include "illustrator/winsys/clipboard.h"

namespace qur {
namespace {

// Keeps the current clipboard and implements the one in memory. A copy gathers in pending_ from
// Empty onwards and replaces content_ as a whole at Close, so readers see the old content until
// then.
struct State {
  std::unique_ptr<Clipboard> current;
};
State g;

}  // namespace

Clipboard::~Clipboard() = default;

bool MemoryClipboard::Open() {
  if (open_) return false;
  open_ = true;
  return true;
}

void MemoryClipboard::Close() {
  // Without an Empty since Open, the content stays as it was; Empty and then Close with nothing
  // set leaves the clipboard empty.
  if (emptied_) {
    content_ = std::move(pending_);
    Copied();
  }
  // A moved-from map has no guaranteed content, so it is cleared explicitly.
  pending_.clear();
  emptied_ = false;
  open_ = false;
}

void MemoryClipboard::Empty() {
  pending_.clear();
  emptied_ = true;
}

void MemoryClipboard::SetData(ClipFormat format, std::vector<std::uint8_t> data) {
  // Data set before Empty is ignored.
  if (emptied_) pending_[format] = std::move(data);
}

bool MemoryClipboard::IsFormatAvailable(ClipFormat format) { return content_.contains(format); }

bool MemoryClipboard::GetData(ClipFormat format, std::vector<std::uint8_t>& data) {
  data.clear();
  auto it = content_.find(format);
  if (it == content_.end()) return false;
  data = it->second;
  return true;
}

std::unique_ptr<Clipboard> MakeMemoryClipboard() { return std::make_unique<MemoryClipboard>(); }

Clipboard& CurrentClipboard() {
  if (g.current == nullptr) g.current = MakeMemoryClipboard();
  return *g.current;
}

void SetClipboard(std::unique_ptr<Clipboard> clipboard) { g.current = std::move(clipboard); }

void clipboard_Init() { g = State{}; }

}  // namespace qur
