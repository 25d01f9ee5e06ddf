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
  used_ = 0;
  finished_ = false;
  failed_ = false;
}

void TextOut::WriteBytes(std::string_view bytes) {
  // Without a file no text is ever written: it is dropped.
  if (file_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void TextOut::WritePiece() {
  WriteBytes(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

void TextOut::AppendLong(std::string_view text) {
  WritePiece();
  if (text.size() > Capacity) {
    WriteBytes(text);
    return;
  }
  std::memcpy(buffer_.get(), text.data(), text.size());
  used_ = text.size();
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
  WritePiece();
  bool ok = !failed_;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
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
