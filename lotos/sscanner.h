// lotos/sscanner.h
// The scanner of LOTOS source: one current token with its text, value, line and column, the set
// of tokens tried since the last one was consumed, and a stack of saved scanner states so that a
// second file can be scanned in the middle of the first. Owns the open line files and saved states.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "lotos/stokens.h"

namespace qur {

inline constexpr int MaxTokenText = 60;
inline constexpr int MaxSourceName = 60;
// token_value of a number literal whose digits go beyond the 32-bit range. Smaller values are kept
// exactly, so the parser can refuse every literal beyond its limit instead of a wrapped one.
inline constexpr std::int32_t TokenValueOverflow = INT32_MAX;

// The scanner state that the parser reads and sets (pushed and popped with the rest, except current_token).
extern std::string source_name;     // the scanned file, at most MaxSourceName characters
extern int line_number;             // line of the current token
extern int token_column;            // column where the current token starts, 1..128
extern std::int32_t token_value;    // value of a number; after a string, the column of its last character
extern std::string token_text;      // word, symbol run or string, at most MaxTokenText characters
extern token_set expected_tokens;   // tokens tried since the last token was consumed
extern token_code current_token;

void sscanner_Init();

// Source files
void open_source(std::string_view name);
void close_source();
void push_scanner_state();
void pop_scanner_state();

// Tokens
token_code get_token();
void next_token();
bool check_token(const token_set& set);
bool accept_token(token_code t);
void expect_token(token_code t);

// Errors
void mark_token_position(std::string_view text);
void report_expected();  // ends the message with "expected: " and the names of expected_tokens
void scanner_error(bool condition, std::string_view message);

}  // namespace qur
