// illustrator/winsys/clipboard.cpp
#include "illustrator/winsys/clipboard.h"

#include <map>

namespace qur {
namespace {

struct State {
  std::unique_ptr<Clipboard> current;
};
State g;

class MemoryClipboard : public Clipboard {
 public:
  bool Open() override {
    if (open_) return false;
    open_ = true;
    return true;
  }
  void Close() override {
    if (emptied_) content_ = std::move(pending_);
    pending_.clear();
    emptied_ = false;
    open_ = false;
  }
  void Empty() override {
    pending_.clear();
    emptied_ = true;
  }
  void SetData(ClipFormat format, std::vector<std::uint8_t> data) override {
    if (emptied_) pending_[format] = std::move(data);
  }
  bool IsFormatAvailable(ClipFormat format) override { return content_.contains(format); }
  bool GetData(ClipFormat format, std::vector<std::uint8_t>& data) override {
    data.clear();
    auto it = content_.find(format);
    if (it == content_.end()) return false;
    data = it->second;
    return true;
  }

 private:
  bool open_ = false;
  bool emptied_ = false;
  std::map<ClipFormat, std::vector<std::uint8_t>> content_;
  std::map<ClipFormat, std::vector<std::uint8_t>> pending_;
};

}  // namespace

Clipboard::~Clipboard() = default;

std::unique_ptr<Clipboard> MakeMemoryClipboard() { return std::make_unique<MemoryClipboard>(); }

Clipboard& CurrentClipboard() {
  if (g.current == nullptr) g.current = MakeMemoryClipboard();
  return *g.current;
}

void SetClipboard(std::unique_ptr<Clipboard> clipboard) { g.current = std::move(clipboard); }

void clipboard_Init() { g = State{}; }

}  // namespace qur
