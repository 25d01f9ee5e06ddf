// foundation/textout.h
// Text files the programs write: binary mode, every line ended by CR LF.
// The text goes into a new temporary file beside the target, in pieces as it grows, and replaces
// the target at Close only when every byte landed; a run that fails, halts or is ended by a
// signal leaves the target as it was and no temporary file behind.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace qur {

class TextOut {
 public:
  TextOut() = default;
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut();  // a file not closed is dropped: the target keeps its old content

  // Prepares the file (a symbolic link is followed, so the file it names is replaced); false
  // when it cannot be created.
  bool Open(const std::string& name);
  // Opens the file to add lines at its end, written in place at Close (there is no old content to
  // keep); false when it cannot be opened.
  bool OpenToAppend(const std::string& name);
  // True when Open would succeed now; nothing is created or opened.
  static bool CanOpen(const std::string& name);
  void Write(std::string_view text) { Append(text); }
  void Line(std::string_view text) {  // text, then "\r\n": the only code that ends a line in a file
    Append(text);
    Append("\r\n");
  }
  // A line written in place, for a writer of many short lines: LineRoom gives room for up to
  // MaxLineRoom bytes at the end of the text, and EndLine, given where what was written there
  // ends, ends the line.
  static constexpr std::size_t MaxLineRoom = 256;
  char* LineRoom() {
    if (Capacity - used_ < MaxLineRoom + 2) WritePiece();
    return buffer_.get() + used_;
  }
  void EndLine(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    used_ = static_cast<std::size_t>(end - buffer_.get());
  }
  // Writes the text and puts the file in place; false (the target unchanged) when the bytes did
  // not all land.
  bool Close();
  // The first half of Close, for a program that writes several files: writes the text into the
  // temporary file; false (the file dropped) when the bytes did not all land. Close then only
  // puts it in place, so a failure of one file can drop the others before any is replaced.
  bool Finish();
  // The open file (null when none), for its time stamp; it is the new file under its temporary name.
  std::FILE* File() const { return file_; }

 private:
  // A large file is not held in memory whole: the text goes to the file in pieces of up to this size.
  static constexpr std::size_t Capacity = std::size_t{1} << 18;
  void Append(std::string_view text) {
    if (text.size() > Capacity - used_) {
      AppendLong(text);
      return;
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void AppendLong(std::string_view text);
  void WritePiece();
  void WriteBytes(std::string_view bytes);
  void Drop();

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_{new char[Capacity]};
  std::size_t used_ = 0;  // bytes of the buffer not yet in the file
  std::string temp_;    // empty when no file is pending
  std::string target_;
  bool finished_ = false;
  bool failed_ = false;  // a piece did not all land
};

}  // namespace qur
