// tests/lotos/sscanner_test.cpp: tokens, comments, strings, line limits, expected-token lists and
// saved scanner states.
#include "lotos/sscanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lotos/lotos.h"
#include "lotos/serror.h"
#include "lotos/stokens.h"
#include "tests/lotos/lotos_files.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::Blanks;

// A token as "code", or "code TEXT" for names, or "code TEXT =value" for numbers and strings.
std::string Describe(token_code t) {
  // The code goes out as a plain number, so the expected lists below pin the numbering of
  // token_code as well as the scanning.
  std::string d = std::to_string(t);
  // Only names, numbers and strings add their text. A symbol leaves token_text as the token before
  // it set it, so printing it here would show stale words.
  if (t == tok_identifier || t == tok_special_identifier) d += " " + token_text;
  if (t == tok_number || t == tok_string) d += " " + token_text + " =" + std::to_string(token_value);
  return d;
}

class sscanner : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
  // Opens the file and describes its tokens up to the end of the file.
  static Lines Scan(const std::string& file) {
    Lines tokens;
    test::CaptureLines([&] {
      open_source(file);
      for (token_code t = get_token(); t != tok_eof; t = get_token()) tokens.push_back(Describe(t));
      close_source();
    });
    return tokens;
  }
  static Lines ScanText(const std::string& text) { return Scan(test::WriteScratchFile("scan.lot", text + "\n")); }
};

// The value of a string follows its place in the line, not its length: it is the column of the
// closing quote less one. In 'it''s' '' '''' the closing quotes stand at columns 7, 10 and 15,
// which gives 6, 9 and 14. The row with 70 letters closes at column 72 and gives 71, though its
// text is cut to 60.
TEST_F(sscanner, Tokens) {
  struct Case { std::string text; Lines want; };
  // Ten letters over the 60 that token_text keeps, which shows that the surplus is consumed and
  // not left to become a second name.
  const std::string letters70(70, 'q');
  const Case cases[] = {
      {"abc_1", {"68 ABC_1"}},
      {"abc_", {"68 ABC", "18"}},  // a trailing underscore is a token of its own
      {"a__b x___", {"68 A__B", "68 X", "18", "18", "18"}},
      {"1_000", {"66 1_000 =1000"}},
      {"12ab", {"67 12AB"}},
      {"12_", {"66 12 =12", "18"}},
      {"12__ 1_a", {"66 12 =12", "18", "18", "67 1_A"}},
      // A text full at 59 letters takes one underscore and gives it back; the second was never taken.
      {std::string(59, 'q') + "__", {"68 " + std::string(59, 'Q'), "18", "18"}},
      {"32000 70000", {"66 32000 =32000", "66 70000 =70000"}},  // no wrap at 65536
      {"99999999999", {"66 99999999999 =" + std::to_string(TokenValueOverflow)}},
      {"behaviour Behaviour BEHAVIOR", {"32", "32", "32"}},
      {"behavioral", {"68 BEHAVIORAL"}},
      {"$error $X $ $_", {"23", "70", "70", "70", "18"}},
      {"Stop sTOP i", {"62", "62", "46"}},
      {"(* a (* b *) c *) STOP", {"62"}},
      {"x(*c*)y", {"68 X", "68 Y"}},
      {"(*) stop *) x", {"68 X"}},  // "(*)" opens a comment and does not close it
      {"(**) x", {"68 X"}},
      {"(* it's *) x", {"68 X"}},   // a quote inside a comment starts no string
      {"*)", {"67 *", "3"}},
      {"'it''s' '' ''''", {"69 it's =6", "69  =9", "69 ' =14"}},
      {"'(* no comment *)'", {"69 (* no comment *) =17"}},
      {"'" + std::string(70, 'x') + "'", {"69 " + std::string(60, 'x') + " =71"}},  // cut text, whole value
      {"[> [ > |[ ||] |a", {"14", "13", "67 >", "19", "20", "16", "70", "68 A"}},
      {"=> ==> < -> = >> <= + ***", {"10", "67 ==>", "67 <", "5", "9", "11", "67 <=", "67 +", "67 ***"}},
      {":= : [] ]| ] ||| ! ( ) , ; ?", {"7", "6", "15", "17", "16", "21", "1", "2", "3", "4", "8", "12"}},
      {"# % & . / \\ ^ { } ~ @", {"67 #", "67 %", "67 &", "67 .", "67 /", "67 \\", "67 ^", "67 {", "67 }",
                                   "67 ~", "67 @"}},
      {"\x80 \" `", {"70", "70", "70"}},
      {letters70 + "+", {"68 " + std::string(60, 'Q'), "67 +"}},  // consumed whole, cut to 60
      {std::string(61, '+') + "x", {"67 " + std::string(60, '+'), "68 X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // SetUp runs once for the whole table, so the scanner is reset here for every row.
    sscanner_Init();
    EXPECT_EQ(ScanText(c.text), c.want);
  }
}

TEST_F(sscanner, SymbolsKeepTheTextOfTheTokenBefore) {
  test::CaptureLines([] {
    open_source(test::WriteScratchFile("keep.lot", "abc ( 12 [\n"));
    EXPECT_EQ(get_token(), tok_identifier);
    EXPECT_EQ(get_token(), sym_lparen);
    EXPECT_EQ(token_text, "ABC");
    EXPECT_EQ(get_token(), tok_number);
    EXPECT_EQ(get_token(), sym_lbracket);
    EXPECT_EQ(token_text, "12");
    EXPECT_EQ(token_value, 0);
  });
}

TEST_F(sscanner, LinesColumnsAndTheEndOfTheFile) {
  const std::string file = test::DataFile("positions.lot");
  const Lines console = test::CaptureLines([&] {
    EXPECT_EQ(get_token(), tok_eof);  // nothing opened yet
    open_source(file);
    EXPECT_EQ(get_token(), kw_specification);
    EXPECT_EQ(line_number, 1);
    EXPECT_EQ(token_column, 5);  // after a tab
    EXPECT_EQ(get_token(), tok_identifier);
    EXPECT_EQ(line_number, 3);
    EXPECT_EQ(token_column, 11);
    EXPECT_EQ(get_token(), sym_semicolon);
    EXPECT_EQ(token_column, 12);
    EXPECT_EQ(get_token(), tok_eof);
    EXPECT_EQ(line_number, 4);
    EXPECT_EQ(token_column, 1);
    EXPECT_EQ(get_token(), tok_eof);
    close_source();
  });
  EXPECT_EQ(console, (Lines{"file " + file + " opened", "file " + file + " closed"}));
  EXPECT_TRUE(Scan(test::DataFile("only_comments.lot")).empty());
  EXPECT_TRUE(Scan(test::DataFile("absent.lot")).empty());
}

TEST_F(sscanner, LongestLines) {
  EXPECT_EQ(ScanText(std::string("stop").append(Blanks(122)).append("i")), (Lines{"62", "46"}));  // column 127
  EXPECT_EQ(ScanText(std::string("i").append(Blanks(253))), (Lines{"46"}));  // 254 raw characters
  std::string many;
  for (int i = 0; i < 32767; ++i) many += "i\n";
  EXPECT_EQ(Scan(test::WriteScratchFile("many.lot", many)).size(), 32767u);  // the highest line number
}

// Each scanner error: its listing and exit code 1.
TEST_F(sscanner, Errors) {
  const std::string comment = test::DataFile("open_comment.lot");
  const std::string string = test::DataFile("open_string.lot");
  const std::string wide = test::WriteScratchFile("wide.lot", "stop\n" + std::string(128, 'x') + "\n");
  const std::string raw = test::WriteScratchFile("raw.lot", "stop\r\n" + std::string("stop") + Blanks(251) + "\r\n");
  std::string many;
  for (int i = 0; i < 32768; ++i) many += "i\n";
  const std::string lines = test::WriteScratchFile("lines.lot", many);
  const std::string far = test::WriteScratchFile("far.lot", "(* open\na\na\na\na\na\na\na\n");
  const std::string doubled = test::WriteScratchFile("doubled.lot", "x 'ab''\n");
  struct Case { std::string file; Lines want; };
  const Case cases[] = {
      {comment,
       {"*** " + comment + " : 2", "  >    stop (* a (* b *)", Blanks(12) + "!", "  > endproc", "  > ", "    !",
        "  * file ended before comment"}},
      // The end of the file is more than five lines below the comment start: a second header.
      {far,
       {"*** " + far + " : 1", "  > (* open", "    !", "  * " + far + " : 9", "  > ", "    !",
        "  * file ended before comment"}},
      {string, {"*** " + string + " : 1", "  > s := 'abc", Blanks(9) + "!   !", "  * string constant too long"}},
      {doubled, {"*** " + doubled + " : 1", "  > x 'ab''", Blanks(6) + "!    !", "  * string constant too long"}},
      {wide,
       {"*** " + wide + " : 2", "  > " + std::string(127, 'x') + " ", Blanks(130) + "!", "  * file line too long"}},
      {raw, {"*** " + raw + " : 2", "  > stop", Blanks(130) + "!", "  * file line too long"}},
      {lines, {"*** " + lines + " : 32768", "  > i", "    !", "  * file has too many lines"}},  // no wrapped line number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    sscanner_Init();
    serror_Init();
    test::Halted h = test::RunToHalt([&] {
      open_source(c.file);
      while (get_token() != tok_eof) {
      }
    });
    EXPECT_EQ(h.exit_code, 1);
    Lines want = c.want;
    want.insert(want.begin(), "file " + c.file + " opened");
    EXPECT_EQ(h.lines, want);
  }
}

// The parser's order of checks decides the list: the set grows until a token is consumed.
TEST_F(sscanner, ExpectedTokenLists) {
  const std::string file = test::DataFile("missing_comma.lot");
  test::Halted h = test::RunToHalt([&] {
    open_source(file);
    // accept_token, check_token and expect_token look at current_token, so the first token must be
    // placed there before any of them is called.
    current_token = get_token();
    EXPECT_TRUE(accept_token(kw_process));
    // check_token consumes nothing, whatever its answer. On failure it leaves its tokens in
    // expected_tokens, to be named if no later check succeeds.
    EXPECT_FALSE(check_token({kw_stop, kw_exit}));
    expect_token(tok_identifier);  // consumed: the list starts again
    EXPECT_TRUE(expected_tokens.empty());
    EXPECT_TRUE(check_token({sym_lbracket}));
    expect_token(sym_lbracket);
    expect_token(tok_identifier);
    EXPECT_FALSE(accept_token(sym_comma));
    EXPECT_FALSE(check_token({sym_lparen, sym_comma}));
    // With this call, three failed checks have offered the comma, then ( and the comma, then ].
    // The set holds the comma once and is listed by token code, 1, 3 and 16, so the order of the
    // calls does not show in the message.
    expect_token(sym_rbracket);
  });
  EXPECT_EQ(h.exit_code, 1);
  EXPECT_EQ(h.lines, (Lines{"file " + file + " opened", "*** " + file + " : 1", "  > process p [a b] := stop endproc",
                            Blanks(17) + "!", "  * expected: '(', ',', ']'"}));
}

TEST_F(sscanner, LongExpectedListsWrapBetweenNames) {
  const std::string file = test::DataFile("missing_comma.lot");
  test::Halted h = test::RunToHalt([&] {
    open_source(file);
    next_token();
    // The answer is ignored, as the call is made to fill the list. With SPECIFICATION eight names
    // are reported: the first line stands at 74 characters after 'ENDPROC', and the next name
    // moves whole to a new line.
    check_token({kw_accept, kw_actualizedby, kw_behaviour, kw_choice, kw_endproc, kw_endspec, kw_formalsorts});
    expect_token(kw_specification);
  });
  EXPECT_EQ(h.lines, (Lines{"file " + file + " opened", "*** " + file + " : 1", "  > process p [a b] := stop endproc",
                            "    !", "  * expected: 'ACCEPT', 'ACTUALIZEDBY', 'BEHAVIOUR', 'CHOICE', 'ENDPROC', ",
                            "  * 'ENDSPEC', 'FORMALSORTS', 'SPECIFICATION'"}));
}

TEST_F(sscanner, MarkedMessagesAndAnEmptyList) {
  const std::string file = test::DataFile("missing_comma.lot");
  const Lines lines = test::CaptureLines([&] {
    open_source(file);
    next_token();
    // The listing is left open after this text, and end_error_message completes the same line,
    // giving error: followed by the message.
    mark_token_position("error");
    end_error_message("same gate not allowed twice in the gate list");
    mark_token_position("");
    // No check has been made since next_token, so expected_tokens is empty and the question marks
    // take the place of a list.
    report_expected();
  });
  EXPECT_EQ(lines, (Lines{"file " + file + " opened", "*** " + file + " : 1", "  > process p [a b] := stop endproc",
                          "    !", "  * error:same gate not allowed twice in the gate list", "*** " + file + " : 1",
                          "  > process p [a b] := stop endproc", "    !", "  * expected: ???? (internal error)"}));
}

TEST_F(sscanner, AnotherFileInTheMiddleOfOne) {
  const std::string outer = test::DataFile("outer.lot");
  const std::string inner = test::DataFile("inner.lot");
  const Lines console = test::CaptureLines([&] {
    open_source(outer);
    next_token();
    while (current_token != tok_identifier || token_text != "INNER") next_token();
    // Puts one token into expected_tokens that the inner file never asks for, so that the saved
    // and the inner set can be told apart afterwards.
    check_token({kw_stop});
    // push_scanner_state does not cover current_token, so a caller has to keep it and put it back
    // itself.
    const token_code kept = current_token;
    push_scanner_state();
    open_source(inner);
    for (next_token(); current_token != tok_eof; next_token()) check_token({kw_exit});
    // The inner file is closed before the pop, while it is still the current source; after the pop
    // close_source would act on the outer file.
    close_source();
    pop_scanner_state();
    EXPECT_EQ(current_token, tok_eof);  // not restored: the last token of the inner file
    EXPECT_EQ(line_number, 2);
    EXPECT_EQ(token_column, 7);
    EXPECT_EQ(token_text, "INNER");
    EXPECT_EQ(expected_tokens, token_set{kw_stop});
    EXPECT_EQ(source_name, outer);
    current_token = kept;
    next_token();
    EXPECT_EQ(current_token, sym_lbracket);  // the outer file goes on where it stood
    next_token();
    EXPECT_EQ(token_text, "G");
    pop_scanner_state();  // nothing saved: nothing happens
    EXPECT_EQ(token_text, "G");
    close_source();
  });
  EXPECT_EQ(console, (Lines{"file " + outer + " opened", "file " + inner + " opened", "file " + inner + " closed",
                            "file " + outer + " closed"}));
}

}  // namespace
}  // namespace qur
