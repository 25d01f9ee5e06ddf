// foundation/textout.cpp
#include "foundation/textout.h"

#include "foundation/host.h"

namespace qur {

TextOut::~TextOut() { Drop(); }

void TextOut::Drop() {
  if (file_ != nullptr) std::fclose(file_);
  if (!temp_.empty()) HostDiscardReplacement(temp_);
  file_ = nullptr;
  temp_.clear();
  text_.clear();
  finished_ = false;
  failed_ = false;
}

void TextOut::WritePiece() {
  if (file_ == nullptr) return;
  if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) failed_ = true;
  text_.clear();
}

bool TextOut::Open(const std::string& name) {
  Drop();
  file_ = HostCreateReplacement(name, &temp_, &target_);
  if (file_ == nullptr) temp_.clear();
  return file_ != nullptr;
}

bool TextOut::OpenToAppend(const std::string& name) {
  Drop();
  file_ = std::fopen(name.c_str(), "ab");
  return file_ != nullptr;
}

bool TextOut::CanOpen(const std::string& name) { return HostCanCreateReplacement(name); }

bool TextOut::Finish() {
  if (finished_) return true;
  if (file_ == nullptr) return false;
  bool ok = !failed_ && std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size();
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  text_.clear();
  if (!ok) {
    Drop();
    return false;
  }
  finished_ = true;
  return true;
}

bool TextOut::Close() {
  if (!Finish()) return false;
  const bool ok = temp_.empty() || HostCommitReplacement(temp_, target_);
  temp_.clear();
  finished_ = false;
  return ok;
}

}  // namespace qur
