// lotos/stokens.cpp
#include "lotos/stokens.h"

#include <array>

#include "foundation/halt.h"

namespace qur {
namespace {

// The index of a text is its token code. Symbols and words must each stay in ascending byte order,
// a prefix first as FOR before FORALL, because search_reserved halves these ranges. The order
// breaks after "|||", so one search cannot span both.
constexpr std::array<const char*, LastReservedWord + 1> Texts = {
    "",   "!",  "(",  ")",  ",", "->", ":",  ":=", ";", "=", "=>", ">>", "?", "[", "[>", "[]", "]", "]|", "_",
    "|[", "||", "|||", "$CATASTROPHE", "$ERROR", "$EXTERNAL", "$SORT", "$STATEMACHINE", "$VAR", "ACCEPT",
    "ACTUALIZEDBY", "ANY", "BEHAVIOR", "BEHAVIOUR", "CHOICE", "ENDLIB", "ENDPROC", "ENDSPEC", "ENDTYPE", "EQNS",
    "EXIT", "FOR", "FORALL", "FORMALEQNS", "FORMALOPNS", "FORMALSORTS", "HIDE", "I", "IN", "IS", "LET", "LIBRARY",
    "NOEXIT", "OF", "OFSORT", "OPNNAMES", "OPNS", "PAR", "PROCESS", "RENAMEDBY", "SORTNAMES", "SORTS",
    "SPECIFICATION", "STOP", "TYPE", "USING", "WHERE"};

struct State {
  std::array<std::string, LastReservedWord + 1> reserved_word_table;
};
State g;

}  // namespace

void stokens_Init() {
  g = State{};
  for (int c = FirstReservedSymbol; c <= LastReservedWord; ++c) {
    // token_name reads the constant texts and not the table being filled. It adds quotes, which
    // are stripped again: 'FOR' has 5 characters, of which 3 are kept.
    const std::string name = token_name(c);
    const std::string text = name.substr(1, name.size() - 2);
    // lookup_reserved cuts its key to this length, so a longer text could never match.
    stokens_Check(text.size() > MaxReservedText, "special-token too long to be a reserved word");
    g.reserved_word_table[c] = text;
  }
}

void stokens_Check(bool failed, std::string_view message) {
  if (failed) ModuleHalt("stokens", message);
}

std::string token_name(int code) {
  if (code >= FirstReservedSymbol && code <= LastReservedWord) return std::string("'") + Texts[code] + "'";
  switch (code) {
    case no_token: return "no token";
    case tok_number: return "number";
    case tok_special_identifier: return "special-identifier";
    case tok_identifier: return "identifier";
    case tok_string: return "character string";
    case tok_eof: return "end of file";
    default: return "invalid token";
  }
}

// The highest code in low..high whose text is not greater than the key; low - 1 when there is none.
// std::string comparison is byte-wise on unsigned values, a proper prefix first.
int search_reserved(std::string_view key, int low, int high) {
  // Needs low <= high on entry. With FOR, FORALL, FORMALEQNS at 10 to 12 and key FORK, mid 11 is
  // not greater, so low becomes 12; mid 12 is greater, so high becomes 11, the result. The caller
  // must still compare for equality.
  do {
    const int mid = (low + high + 1) / 2;
    if (std::string_view(g.reserved_word_table[mid]) > key) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  } while (low <= high);
  return high;
}

token_code lookup_reserved(std::string_view text, token_code default_code) {
  const std::string_view key = text.substr(0, MaxReservedText);
  if (default_code == tok_identifier) {
    const int i = search_reserved(key, FirstReservedWord, LastReservedWord);
    // The range test comes first, because a result of low - 1 lies outside the words.
    if (i < FirstReservedWord || g.reserved_word_table[i] != key) return default_code;
    // Both spellings yield one code, so callers never receive kw_behavior from here.
    return i == kw_behavior ? kw_behaviour : static_cast<token_code>(i);
  }
  const int i = search_reserved(key, FirstReservedSymbol, LastReservedSymbol);
  if (i < FirstReservedSymbol || g.reserved_word_table[i] != key) return default_code;
  return static_cast<token_code>(i);
}

}  // namespace qur
