// lotos/sparser.h
// The recursive-descent parser of LOTOS specifications. It keeps no syntax tree: names go into the
// symbol tables, values into the value store and behaviours through the behaviour constructors.
// The first syntax or specification error is written as the error listing and ends the program.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "lotos/ssymbols.h"
#include "lotos/sscanner.h"

namespace qur {

inline constexpr int MaxLotosFileName = 40;
inline constexpr int MaxNesting = 10000;  // levels of nesting, as the writer counts them

// The stack one level of nesting may take: the parse and the work after it walk the same depth.
// The sanitizers' frames are far larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t StackBytesPerLevel = std::size_t{16} << 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::size_t StackBytesPerLevel = std::size_t{16} << 10;
#else
inline constexpr std::size_t StackBytesPerLevel = std::size_t{2} << 10;
#endif
#else
inline constexpr std::size_t StackBytesPerLevel = std::size_t{2} << 10;
#endif
// The stack a program that parses runs on (RunProgramOnStack): enough for every level. On a
// smaller stack the parse takes fewer levels.
inline constexpr std::size_t LotosStackBytes = MaxNesting * StackBytesPerLevel + (std::size_t{8} << 20);
inline constexpr int MaxQueryText = 60;  // the text of an ACCEPT or CHOICE name

void sparser_Init();  // registers "query_record" and "gate_token_record"

// Parses one LOTOS file into the symbol tables and the behaviour store. False, after one line,
// when the file is missing or its name is unusable; every error inside it ends the program.
bool parse_file(std::string_view name);
// True when the name leads to one of the files the last parse read (the specification, its
// external LOTOS and LTS files), however it is spelt: an output must not replace any of them.
bool file_was_read(const std::string& name);

// Errors: the listing with the mark under the current token, then exit code 1.
void syntax_error(bool condition, std::string_view message);  // "Syntax error: " + message
void parser_error(bool condition, std::string_view message);  // "Error in parser: " + message

// Productions shared by the kinds of process body
bexpr behaviour_expression();
vexpr value_expression();
vexpr guard_value();  // two values joined by "=", or one value that must be TRUE
bexpr process_call(std::string_view name, int line, int col);

// External bodies: the name of an existing file, trying the LTS and LOT extensions, or a listing.
std::string resolve_external_name(std::string_view name);

}  // namespace qur
