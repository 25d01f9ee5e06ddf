// foundation/textout.h
// Text files the programs write: binary mode, every line ended by CR LF.
// The text is kept until Close, so a program that halts half-way leaves no half-written body.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace qur {

class TextOut {
 public:
  TextOut() = default;
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut();

  // Creates (or truncates) the file; false when it cannot be created.
  bool Open(const std::string& name);
  void Write(std::string_view text) { text_.append(text); }
  void Line(std::string_view text) {  // text, then "\r\n": the only code that ends a line in a file
    text_.append(text);
    text_.append("\r\n");
  }
  // Writes the text and closes the file; false when the bytes did not all land.
  bool Close();
  // The open file (null when none), for its time stamp.
  std::FILE* File() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
  std::string text_;
};

}  // namespace qur
