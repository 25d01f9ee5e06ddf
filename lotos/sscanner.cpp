// lotos/sscanner.cpp
#include "lotos/sscanner.h"

#include <utility>

#include "foundation/console.h"
#include "foundation/pool.h"
#include "foundation/util.h"
#include "lotos/fileinpu.h"
#include "lotos/serror.h"
#include "lotos/sinput.h"
#include "lotos/stypes.h"

namespace qur {

// Turns source lines into token codes, one get_token call per token. It skips blanks and nested
// comments, reading further lines as they are used up, then picks a scan function by the token's
// first character. Position, text and value go into these globals, while the line buffer and the
// open file stay in g. Failed token tests gather in expected_tokens until next_token clears it, so
// an error can list the alternatives. For a second file the order is push_scanner_state,
// open_source, close_source, pop_scanner_state.
std::string source_name;
int line_number = 0;
int token_column = 1;
std::int32_t token_value = 0;
std::string token_text;
token_set expected_tokens;
token_code current_token = no_token;

namespace {

// A saved scanner state: everything but current_token.
struct scanner_state {
  std::string source_name;
  line_record current_line;
  int line_number = 0;
  int scan_column = 1;
  int token_column = 1;
  bool source_open = false;
  std::int32_t token_value = 0;
  std::string token_text;
  token_set expected_tokens;
  line_file* source_file = nullptr;
  scanner_state* next = nullptr;
};

struct State {
  line_file* source_file = nullptr;  // nullptr once closed: reads as the end of the file
  line_record current_line;
  int scan_column = 1;
  bool source_open = false;
  scanner_state* stack = nullptr;
  Pool<scanner_state> saved;
  Pool<line_file> files;
};
State g;

// Columns count from 1. Any column outside the text reads as a blank, so the look-ahead of one or
// two characters needs no bounds check and a word or symbol run ends at the end of its line.
char char_at(int column) {
  const auto at = static_cast<std::size_t>(column - 1);
  return at < g.current_line.text.size() ? g.current_line.text[at] : ' ';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

bool is_run_character(char c) {
  switch (c) {
    case '#': case '%': case '&': case '*': case '+': case '-': case '.': case '/': case '<':
    case '=': case '>': case '\\': case '^': case '{': case '}': case '~': case '@':
      return true;
    default:
      return false;
  }
}

[[noreturn]] void source_error(int line, int column, std::string_view message) {
  mark_error_position(source_name, static_cast<std::uint16_t>(line), column, '!');
  end_error_message(message);
  error_halt();
}

// Reads on to the next line with a significant character; at the end of the file the line's
// significant length is 0.
void read_next_line() {
  if (g.source_file == nullptr) {
    g.current_line = line_record{};
    return;
  }
  int status = LineRead;
  do {
    ++line_number;
    get_source_line(*g.source_file, static_cast<std::uint16_t>(line_number), g.current_line, status);
    // The limit is tested only when a line was really read, so a file of exactly MaxSourceLine
    // lines can still reach its end without an error.
    if (status != LineMissing && line_number > MaxSourceLine) source_error(line_number, 1, "file has too many lines");
  } while (status == LineRead && g.current_line.length == 0);
  if (status == LineTooLong) source_error(line_number, MaxSourceColumn, "file line too long");
}

// Comments nest and may span lines: in "(* a (* b *) c *)" the depth goes 1, 2, 1, 0. Only the
// outermost opening is remembered, because that is where an unfinished comment gets marked.
void skip_blanks_and_comments() {
  int depth = 0;  // cannot wrap: a file holds fewer "(*" than an int counts
  int start_line = 0;
  int start_column = 0;
  for (;;) {
    if (g.scan_column > g.current_line.length) {
      // A length of 0 means the end of the file, since read_next_line passes over blank lines. Any
      // other length means only that this line is used up.
      if (g.current_line.length != 0) {
        read_next_line();
        g.scan_column = 1;
        continue;
      }
      token_column = 1;
      if (depth > 0) {
        mark_error_position(source_name, static_cast<std::uint16_t>(start_line), start_column, '!');
        scanner_error(true, "file ended before comment");
      }
      return;
    }
    const char c = char_at(g.scan_column);
    if (c == ' ') {
      ++g.scan_column;
    } else if (c == '(' && char_at(g.scan_column + 1) == '*') {
      if (depth == 0) {
        start_line = line_number;
        start_column = g.scan_column;
      }
      ++depth;
      g.scan_column += 2;
    } else if (depth > 0) {
      if (c == '*' && char_at(g.scan_column + 1) == ')') {
        --depth;
        ++g.scan_column;
      }
      ++g.scan_column;
    } else {
      return;
    }
  }
}

// The column moves on past MaxTokenText characters although the text stops growing, so the tail of
// a long word does not become a second token. A letter inside a number, as in 12AB, turns the
// whole word into a special identifier.
token_code scan_word(token_code kind) {
  token_text = std::string(1, upper(char_at(g.scan_column)));
  for (;;) {
    ++g.scan_column;
    const char c = upper(char_at(g.scan_column));
    if (!is_digit(c) && !is_letter(c) && c != '_') break;
    if (token_text.size() < MaxTokenText) token_text.push_back(c);
    if (kind != tok_number) continue;
    if (is_digit(c)) {
      const int digit = c - '0';
      // The bound is tested before multiplying, so the sum cannot wrap. With 214748364 so far, a 7
      // gives 2147483647 exactly, while an 8 has the bound 214748363 and gives TokenValueOverflow.
      // Once there, the value stays there for all further digits.
      token_value = token_value <= (TokenValueOverflow - digit) / 10 ? token_value * 10 + digit : TokenValueOverflow;
    } else if (is_letter(c)) {
      kind = tok_special_identifier;
    }
  }
  // Trailing underscores are separate tokens.
  while (char_at(g.scan_column - 1) == '_') {
    // Stepping back leaves the underscores to be scanned again: AB__ gives the word AB and then
    // two sym_underscore tokens. The first character is never an underscore, which stops the loop.
    --g.scan_column;
    if (!token_text.empty() && token_text.back() == '_') token_text.pop_back();
  }
  if (kind == tok_number || kind == tok_special_identifier) return kind;
  // A word that began with '$' arrives as tok_invalid and keeps that code unless it is reserved,
  // so the result is compared with the tok_identifier default instead of being returned directly.
  const token_code reserved = lookup_reserved(token_text, tok_identifier);
  return reserved != tok_identifier ? reserved : kind;
}

// The longest run counts as one token, so neighbouring operators need a blank between them.
// Characters beyond MaxTokenText are skipped, not left for the next token.
token_code scan_symbol_run() {
  token_text.clear();
  while (is_run_character(char_at(g.scan_column)) && token_text.size() < MaxTokenText) {
    token_text.push_back(char_at(g.scan_column));
    ++g.scan_column;
  }
  while (is_run_character(char_at(g.scan_column))) ++g.scan_column;
  return lookup_reserved(token_text, tok_special_identifier);
}

// Must be entered with token_column on the opening quote. For 'it''s' at column 5, the doubled
// quote at 8 and 9 restarts the outer loop, the last quote is at 11 and token_value becomes 10.
// The copy over columns 6 to 10 skips column 9 and yields it's. A string cannot continue on the
// next line.
token_code scan_string() {
  do {
    ++g.scan_column;
    while (char_at(g.scan_column) != '\'' && g.scan_column <= g.current_line.length) ++g.scan_column;
    if (char_at(g.scan_column) != '\'') {
      mark_error_position(source_name, static_cast<std::uint16_t>(line_number), g.scan_column, '!');
      scanner_error(true, "string constant too long");
    }
    ++g.scan_column;
  } while (char_at(g.scan_column) == '\'');  // a doubled quote stands for one quote
  token_value = g.scan_column - 2;
  token_text.clear();
  for (int column = token_column + 1; column <= token_value; ++column) {
    const char c = char_at(column);
    if (token_text.size() < MaxTokenText) token_text.push_back(c);
    if (c == '\'') ++column;
  }
  return tok_string;
}

// A symbol of one to three characters; the token text stays that of the token before.
token_code scan_symbol() {
  const char c = char_at(g.scan_column);
  const char next = char_at(g.scan_column + 1);
  token_code t = tok_invalid;
  switch (c) {
    case '!': t = sym_exclamation; break;
    case '(': t = sym_lparen; break;
    case ')': t = sym_rparen; break;
    case ',': t = sym_comma; break;
    case ';': t = sym_semicolon; break;
    case '?': t = sym_question; break;
    case '_': t = sym_underscore; break;
    case ':':
      t = next == '=' ? sym_assign : sym_colon;
      break;
    case '[':
      t = next == '>' ? sym_disable : next == ']' ? sym_choice : sym_lbracket;
      break;
    case ']':
      t = next == '|' ? sym_rbracket_bar : sym_rbracket;
      break;
    case '|':
      if (next == '|') {
        t = char_at(g.scan_column + 2) == '|' ? sym_interleave : sym_parallel;
      } else if (next == '[') {
        t = sym_bar_lbracket;
      }
      break;
    default:
      break;
  }
  // The column advances by the length of the symbol chosen above: "|||" takes three characters,
  // "||" two. A new symbol of two characters must be added to this list too, or its second
  // character would be scanned again.
  switch (t) {
    case sym_assign: case sym_disable: case sym_choice: case sym_rbracket_bar: case sym_bar_lbracket:
    case sym_parallel:
      g.scan_column += 2;
      break;
    case sym_interleave:
      g.scan_column += 3;
      break;
    default:
      g.scan_column += 1;  // an invalid character too
      break;
  }
  return t;
}

}  // namespace

void sscanner_Init() {
  State fresh;  // swapped, not assigned from a temporary: g++ 12 warns falsely on the assignment
  std::swap(g, fresh);
  source_name.clear();
  line_number = 0;
  token_column = 1;
  token_value = 0;
  token_text.clear();
  expected_tokens = token_set{};
  current_token = no_token;
}

// Source files

void open_source(std::string_view name) {
  ConsoleLine("file " + std::string(name) + " opened");
  source_name = std::string(name.substr(0, MaxSourceName));
  CheckMemory();
  g.source_file = g.files.Get();
  open_line_file(*g.source_file, name);
  expected_tokens = token_set{};
  token_value = 0;
  token_text.clear();
  line_number = 0;
  // Loads the first significant line, but no token yet: current_token still belongs to the earlier
  // source until the caller runs next_token.
  read_next_line();
  g.scan_column = 1;
  g.source_open = true;
  token_column = 1;
}

void close_source() {
  // The file is given back once only. source_open stays true, so what is left of the buffered line
  // can still be scanned before tok_eof is reached.
  if (g.source_file != nullptr) {
    close_line_file(*g.source_file);
    g.files.Put(g.source_file);
    g.source_file = nullptr;
  }
  ConsoleLine("file " + source_name + " closed");
}

// The saved state and g share the same file pointer afterwards, so open_source must come next.
// Calling close_source at this point would close the file that the saved state needs. The caller
// has to keep current_token itself.
void push_scanner_state() {
  scanner_state* s = g.saved.Get();
  *s = scanner_state{source_name,  g.current_line, line_number,     g.scan_column, token_column, g.source_open,
                     token_value,  token_text,     expected_tokens, g.source_file, g.stack};
  g.stack = s;
}

void pop_scanner_state() {
  scanner_state* s = g.stack;
  if (s == nullptr) return;
  source_name = s->source_name;
  g.current_line = s->current_line;
  line_number = s->line_number;
  g.scan_column = s->scan_column;
  token_column = s->token_column;
  g.source_open = s->source_open;
  token_value = s->token_value;
  token_text = s->token_text;
  expected_tokens = s->expected_tokens;
  // Overwrites the pointer to the inner file without closing it, so close_source has to run before
  // this. An empty stack leaves everything as it is.
  g.source_file = s->source_file;
  g.stack = s->next;
  g.saved.Put(s);
}

// Tokens

token_code get_token() {
  if (!g.source_open) return tok_eof;
  skip_blanks_and_comments();
  token_column = g.scan_column;
  if (g.current_line.length == 0) return tok_eof;
  const char c = upper(char_at(g.scan_column));
  // The first digit is stored here because scan_word adds only the characters after it.
  token_value = is_digit(c) ? c - '0' : 0;
  if (c == '$' || is_digit(c) || is_letter(c)) {
    return scan_word(is_digit(c) ? tok_number : is_letter(c) ? tok_identifier : tok_invalid);
  }
  if (is_run_character(c)) return scan_symbol_run();
  if (c == '\'') return scan_string();
  return scan_symbol();
}

void next_token() {
  current_token = get_token();
  expected_tokens = token_set{};
}

// Only tests the current token and leaves it in place, unlike accept_token, which moves on when it
// matches.
bool check_token(const token_set& set) {
  if (set.contains(current_token)) return true;
  expected_tokens |= set;
  return false;
}

bool accept_token(token_code t) {
  if (current_token == t) {
    next_token();
    return true;
  }
  expected_tokens |= token_set{t};
  return false;
}

void expect_token(token_code t) {
  if (current_token == t) {
    next_token();
    return;
  }
  // The set still holds earlier failed tests at this token. After accept_token(sym_comma) fails,
  // expect_token(sym_rparen) reports both the comma and the parenthesis.
  expected_tokens |= token_set{t};
  mark_token_position("");
  report_expected();
  error_halt();
}

// Errors

void mark_token_position(std::string_view text) {
  mark_error_position(source_name, static_cast<std::uint16_t>(line_number), token_column, '!');
  if (!text.empty()) append_error_text(std::string(text) + ":");
}

void report_expected() {
  append_error_text("expected: ");
  int last = -1;
  for (int c = 0; c < TokenCodeCount; ++c) {
    if (!expected_tokens.contains(static_cast<token_code>(c))) continue;
    // A name is written only when the next one is found, so commas fall between names and the last
    // one is left to end the message.
    if (last >= 0) append_error_text(token_name(last) + ", ");
    last = c;
  }
  end_error_message(last >= 0 ? token_name(last) : "???? (internal error)");
}

void scanner_error(bool condition, std::string_view message) {
  if (!condition) return;
  expected_tokens = token_set{};
  mark_token_position("");
  end_error_message(message);
  error_halt();
}

}  // namespace qur
