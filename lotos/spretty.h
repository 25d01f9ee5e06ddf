// lotos/spretty.h
// The pretty-print writer of every LOTOS tool printer: words onto standard output or a text file,
// wrapped before column 78, indented in steps of 3, blanks between words decided by the marks
// each word carries (a leading or trailing blank wants a blank, a backspace forbids one).
#pragma once
#include <cstdint>
#include <string_view>

#include "foundation/textout.h"

namespace qur {

// The file a printer writes to; pretty_stdout is standard output.
using pretty_file = TextOut*;
inline constexpr pretty_file pretty_stdout = nullptr;

inline constexpr int PrettyWidth = 78;
inline constexpr int PrettyIndentStep = 3;
inline constexpr char PrettyNoBlank = '\b';  // a word's mark for "no blank on this side"

void spretty_Init();  // starts standard output with a line end

// Writer
void pretty_reset(pretty_file file, std::string_view prefix);
void pretty_reset_empty(pretty_file file);
void pretty_word(pretty_file file, std::string_view word);
void pretty_word_open(pretty_file file, std::string_view word);
void pretty_word_close(pretty_file file, std::string_view word);
void pretty_newline(pretty_file file);
void pretty_integer(pretty_file file, std::int16_t n);

}  // namespace qur
