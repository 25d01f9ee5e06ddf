// tests/lotos/stokens_test.cpp: token names and the reserved-word search.
#include "lotos/stokens.h"

#include <gtest/gtest.h>

#include <string>

#include "lotos/lotos.h"

namespace qur {
namespace {

// Checks both directions of the reserved-text table: from token code to printable name, and from
// source text back to code. The names are tested first, and the round trip then uses them as its
// input, so a wrong name also shows up as a failed lookup. The last two tests separate the layers:
// the full lookup, which answers with the caller's default token on a miss, and the bare search
// under it, which answers with a neighbouring entry. The fixture runs the module start-up before
// each test.
class stokens : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
};

TEST_F(stokens, Names) {
  struct Case { int code; const char* want; };
  const Case cases[] = {
      {0, "no token"},          {1, "'!'"},           {5, "'->'"},          {15, "'[]'"},
      {21, "'|||'"},            {22, "'$CATASTROPHE'"}, {31, "'BEHAVIOR'"},   {32, "'BEHAVIOUR'"},
      {35, "'ENDPROC'"},        {39, "'EXIT'"},       {47, "'IN'"},         {57, "'PROCESS'"},
      {65, "'WHERE'"},          {66, "number"},       {67, "special-identifier"}, {68, "identifier"},
      {69, "character string"}, {70, "invalid token"}, {71, "end of file"}, {72, "invalid token"},
      {255, "invalid token"},
  };
  for (const Case& c : cases) EXPECT_EQ(token_name(c.code), c.want) << c.code;
}

// The search depends on the table's order: every reserved text must be found as itself.
TEST_F(stokens, EveryReservedTextIsFound) {
  for (int c = FirstReservedSymbol; c <= LastReservedWord; ++c) {
    const std::string name = token_name(c);
    // Reserved texts are named in single quotes, which are cut off here: code 5 gives '->' with
    // four characters, and substr(1, 2) leaves the bare arrow.
    const std::string text = name.substr(1, name.size() - 2);
    // The default token also selects the part of the table to search, so a symbol must be looked
    // up with the symbol default and a word with the identifier default.
    const token_code def = c >= FirstReservedWord ? tok_identifier : tok_special_identifier;
    // Both spellings share one meaning: code 31 is found by its text but comes back as 32.
    const int want = c == kw_behavior ? kw_behaviour : c;
    EXPECT_EQ(lookup_reserved(text, def), want) << text;
  }
}

TEST_F(stokens, Lookups) {
  struct Case { std::string text; token_code def; int want; };
  const Case cases[] = {
      {"BEHAVIOR", tok_identifier, kw_behaviour},
      {"BEHAVIOUR", tok_identifier, kw_behaviour},
      {"BEHAVIORAL", tok_identifier, tok_identifier},
      {"BEHAVIORS", tok_identifier, tok_identifier},
      {"A", tok_identifier, tok_identifier},    // before the first word
      {"ZZZ", tok_identifier, tok_identifier},  // after the last
      {"$ERROR", tok_identifier, kw_dollar_error},
      {"$X", tok_identifier, tok_identifier},
      {"$", tok_identifier, tok_identifier},
      {"end", tok_identifier, tok_identifier},  // no upper-casing here
      {"ENDPROC", tok_special_identifier, tok_special_identifier},  // words are not symbols
      {"->", tok_special_identifier, sym_arrow},
      {"=", tok_special_identifier, sym_equal},
      {"=>", tok_special_identifier, sym_implies},
      {">>", tok_special_identifier, sym_enable},
      {"<=", tok_special_identifier, tok_special_identifier},
      {"+", tok_special_identifier, tok_special_identifier},
      {"!", tok_special_identifier, sym_exclamation},  // the first symbol
      {"|||", tok_special_identifier, sym_interleave},  // the last
      {"->", tok_identifier, tok_identifier},  // symbols are not words
  };
  for (const Case& c : cases) EXPECT_EQ(lookup_reserved(c.text, c.def), c.want) << c.text;
}

TEST_F(stokens, SearchGivesTheHighestEntryNotAboveTheKey) {
  EXPECT_EQ(search_reserved("#", FirstReservedWord, LastReservedWord), FirstReservedWord - 1);
  EXPECT_EQ(search_reserved("A", FirstReservedWord, LastReservedWord), kw_dollar_var);
  EXPECT_EQ(search_reserved("ZZZ", FirstReservedWord, LastReservedWord), LastReservedWord);
  // ENDPROC is a prefix of the key and so sorts just below it. The search alone therefore proves
  // no match, and the lookup still has to compare the whole text.
  EXPECT_EQ(search_reserved("ENDPROCESS", FirstReservedWord, LastReservedWord), kw_endproc);
  EXPECT_EQ(search_reserved("\xff", FirstReservedSymbol, LastReservedSymbol), LastReservedSymbol);  // bytes compare unsigned
}

}  // namespace
}  // namespace qur
