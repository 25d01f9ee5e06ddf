// lotos/sinput.cpp
#include "lotos/sinput.h"

#include <string>

namespace qur {

void sinput_Init() {}

void get_source_line(line_file& lf, std::uint16_t n, line_record& record, int& status) {
  status = LineRead;
  record.length = 0;
  seek_line_file(lf, n);
  if (line_file_eof(lf)) {
    status = LineMissing;
    record.text.assign(1, ' ');
    return;
  }
  const std::string raw = read_line_file(lf);
  std::string& text = record.text;
  text.clear();
  for (const char ch : raw) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      do text.push_back(' ');
      while (text.size() % 4 != 0 && text.size() < MaxLineText);
    } else if (c > ' ') {
      text.push_back(ch);
      record.length = static_cast<std::uint8_t>(text.size());
    } else {
      text.push_back(' ');
    }
    // Cut back at once, so that a significant character past the last column still shows as length 128.
    if (text.size() >= MaxLineText) text.resize(MaxSourceColumn);
  }
  if (record.length >= MaxLineText || raw.size() >= MaxRawLine) status = LineTooLong;
  text.push_back(' ');
}

}  // namespace qur
