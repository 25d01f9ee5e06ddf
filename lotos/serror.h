// lotos/serror.h
// The front end's error listing on standard output: a header with file and line, the source
// lines that lead to the error, a marker line with "!" under each marked column, and the message
// wrapped into lines of at most 75 characters. The first report ends the program with exit code 1.
#pragma once
#include <cstdint>
#include <string_view>

namespace qur {

inline constexpr int MaxErrorMessage = 75;
inline constexpr int ListingContext = 5;  // a mark at most this many lines below the last listed one continues the listing

void serror_Init();

// Listing
void mark_error_position(std::string_view file, std::uint16_t line, int column, char character);
void append_error_text(std::string_view text);
void end_error_message(std::string_view text);  // appends, writes the report and starts a new one
[[noreturn]] void error_halt();                 // writes what is pending, exit code 1
void flush_listing();
void reset_listing();

}  // namespace qur
