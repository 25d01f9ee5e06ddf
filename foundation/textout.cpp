// foundation/textout.cpp
#include "foundation/textout.h"

namespace qur {

TextOut::~TextOut() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextOut::Open(const std::string& name) {
  if (file_ != nullptr) std::fclose(file_);
  text_.clear();
  file_ = std::fopen(name.c_str(), "wb");
  return file_ != nullptr;
}

bool TextOut::Close() {
  if (file_ == nullptr) return false;
  bool ok = std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size();
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  text_.clear();
  return ok;
}

}  // namespace qur
