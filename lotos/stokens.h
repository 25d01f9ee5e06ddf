// lotos/stokens.h
// The token vocabulary of the front end: the token codes, their printed names, the token sets
// of the scanner, and the table of reserved words and symbols. Owns that table (read-only once filled).
#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qur {

// Within the symbols and within the words the codes follow the byte order of their texts.
enum token_code : std::uint8_t {
  no_token = 0,
  // Reserved symbols
  sym_exclamation,     // !
  sym_lparen,          // (
  sym_rparen,          // )
  sym_comma,           // ,
  sym_arrow,           // ->
  sym_colon,           // :
  sym_assign,          // :=
  sym_semicolon,       // ;
  sym_equal,           // =
  sym_implies,         // =>
  sym_enable,          // >>
  sym_question,        // ?
  sym_lbracket,        // [
  sym_disable,         // [>
  sym_choice,          // []
  sym_rbracket,        // ]
  sym_rbracket_bar,    // ]|
  sym_underscore,      // _
  sym_bar_lbracket,    // |[
  sym_parallel,        // ||
  sym_interleave,      // |||
  // Reserved words
  kw_dollar_catastrophe,
  kw_dollar_error,
  kw_dollar_external,
  kw_dollar_sort,
  kw_dollar_statemachine,
  kw_dollar_var,
  kw_accept,
  kw_actualizedby,
  kw_any,
  kw_behavior,  // read as kw_behaviour; never returned by the scanner
  kw_behaviour,
  kw_choice,
  kw_endlib,
  kw_endproc,
  kw_endspec,
  kw_endtype,
  kw_eqns,
  kw_exit,
  kw_for,
  kw_forall,
  kw_formaleqns,
  kw_formalopns,
  kw_formalsorts,
  kw_hide,
  kw_i,
  kw_in,
  kw_is,
  kw_let,
  kw_library,
  kw_noexit,
  kw_of,
  kw_ofsort,
  kw_opnnames,
  kw_opns,
  kw_par,
  kw_process,
  kw_renamedby,
  kw_sortnames,
  kw_sorts,
  kw_specification,
  kw_stop,
  kw_type,
  kw_using,
  kw_where,
  // Token kinds
  tok_number,
  tok_special_identifier,
  tok_identifier,
  tok_string,
  tok_invalid,
  tok_eof,
};

inline constexpr int TokenCodeCount = 72;
inline constexpr int FirstReservedSymbol = sym_exclamation;
inline constexpr int LastReservedSymbol = sym_interleave;
inline constexpr int FirstReservedWord = kw_dollar_catastrophe;
inline constexpr int LastReservedWord = kw_where;
inline constexpr int MaxReservedText = 60;

// A set of token codes, written as {tok_identifier, kw_stop}.
struct token_set {
  std::bitset<TokenCodeCount> bits;

  token_set() = default;
  token_set(std::initializer_list<token_code> codes) {
    for (token_code c : codes) bits.set(c);
  }
  bool contains(token_code c) const { return c < TokenCodeCount && bits.test(c); }
  bool empty() const { return bits.none(); }
  token_set& operator|=(const token_set& other) {
    bits |= other.bits;
    return *this;
  }
  friend bool operator==(const token_set&, const token_set&) = default;
};

void stokens_Init();
void stokens_Check(bool failed, std::string_view message);

// Tokens
std::string token_name(int code);  // "'->'", "identifier", ...; "invalid token" for any unknown code
int search_reserved(std::string_view key, int low, int high);
token_code lookup_reserved(std::string_view text, token_code default_code);

}  // namespace qur
