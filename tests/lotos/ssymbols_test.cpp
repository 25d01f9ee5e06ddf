// tests/lotos/ssymbols_test.cpp: symbol records, lookups, declarations, reports, texts and typing,
// driven as the parser drives them, with the scanner's position set by hand for the marks.
#include "lotos/ssymbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lotos/lotos.h"
#include "lotos/sgates.h"
#include "lotos/sscanner.h"
#include "lotos/svalcons.h"
#include "tests/lotos/scratch_file.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::Blanks;

const char* const Line1 = "$SORT COLOUR IS (RED, GREEN, RED)";
const char* const Line2 = "process P [a, b] (x : INT) : noexit :=";
const char* const Line3 = "   a; P [a] (x, 1) >> Q";

class ssymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    lotos_Init();
    symbols_init();
    // A short name keeps every report line below the listing's 75 characters.
    file = test::ScratchFile("s.lot", std::string(Line1) + "\n" + Line2 + "\n" + Line3 + "\nendproc\n");
  }
  // The scanner standing on a token.
  void At(int line, int col, const char* text) {
    source_name = file;
    line_number = line;
    token_column = col;
    token_text = text;
  }
  sort_record* Colour() {  // $SORT COLOUR IS (RED, GREEN, BLUE), declared at line 1
    At(1, 7, "COLOUR");
    sort_record* s = sort_find_or_add("COLOUR");
    sort_register(s);
    int col = 18;
    for (const char* name : {"RED", "GREEN", "BLUE"}) {
      At(1, col, name);
      constant_declare(name, s);
      col += 5;
    }
    return s;
  }
  data_record* Declared(const char* name, const char* sort) {
    data_record* list = nullptr;
    variables_add(list, name);
    variables_set_sort(list, sort_find_or_add(sort));
    variables_declare(list);
    return data_lookup(literal_lookup(name));
  }
  std::string file;
};

TEST_F(ssymbols, StartHoldsBoolAndIntAndNumbersNewSortsFromThree) {
  const sort_record* boolean = sort_by_number(1);
  ASSERT_NE(boolean, nullptr);
  EXPECT_EQ(literal_name(boolean->name), "BOOL");
  EXPECT_EQ(boolean->card, 2);
  EXPECT_EQ(literal_name(sort_by_number(2)->name), "INT");
  EXPECT_EQ(sort_by_number(2)->card, 0);
  EXPECT_EQ(sort_by_number(3), nullptr);
  EXPECT_EQ(slot_counter(), 0);
  EXPECT_EQ(current_scope(), root_scope());
  EXPECT_EQ(current_process_number(), 0);

  const data_record* t = data_lookup(literal_lookup("TRUE"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->body->opcode, vop_constant);
  EXPECT_EQ(t->body->value, 1);
  EXPECT_EQ(t->body->sort, BoolSort);
  EXPECT_EQ(t->body->card, 0);
  EXPECT_NE(t->body, vexpr_constant(1, 1));  // the literal's frame has card -1

  EXPECT_EQ(Colour()->number, 3);
  At(2, 1, "SHAPE");
  sort_record* shape = sort_find_or_add("SHAPE");
  sort_register(shape);
  EXPECT_EQ(shape->number, 4);
  EXPECT_EQ(sort_by_number(4), shape);
}

TEST_F(ssymbols, ConstantsTakeValuesInOrderAndResolveEarlierUses) {
  At(1, 30, "BLUE");
  const vexpr early = data_find_or_add(literal_add("BLUE"), 1, 30, 33)->body;
  EXPECT_EQ(early->opcode, vop_undefined);
  const sort_record* colour = Colour();
  EXPECT_EQ(colour->card, 3);
  int value = 0;
  for (const char* name : {"RED", "GREEN", "BLUE"}) {
    SCOPED_TRACE(name);
    const data_record* d = data_lookup(literal_lookup(name));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sort, colour);
    EXPECT_EQ(d->body->opcode, vop_constant);
    EXPECT_EQ(d->body->value, value++);
    EXPECT_EQ(d->body->sort, 3);
    EXPECT_EQ(d->body->card, 0);
  }
  // The placeholder made before the declaration is the constant's own frame, changed in place.
  EXPECT_EQ(data_lookup(literal_lookup("BLUE"))->body, early);
}

TEST_F(ssymbols, Texts) {
  Colour();
  At(2, 9, "P");
  scope_record* p = process_find_or_add("P", 2, 9);
  scope_open(p);
  scope_record* q = process_find_or_add("Q", 2, 9);
  scope_open(q);
  const sort_record* inner = sort_find_or_add("S");
  EXPECT_EQ(qualified_name(nullptr), "$nil");
  EXPECT_EQ(qualified_name(sort_by_number(1)), "BOOL");
  EXPECT_EQ(qualified_name(inner), "P.Q.S");
  EXPECT_EQ(qualified_name(q), "P.Q");
  EXPECT_EQ(qualified_name(p), "P");

  struct Case { int value; int sort; const char* want; };
  const Case cases[] = {{1, 1, "TRUE:BOOL"}, {0, 1, "FALSE:BOOL"}, {2, 1, "2:BOOL"},   {5, 2, "5:INT"},
                        {-7, 2, "-7:INT"},   {2, 3, "BLUE:COLOUR"}, {3, 3, "3:COLOUR"}, {-1, 3, "-1:COLOUR"},
                        {3, 9, "$3:9$"},     {-4, 0, "$-4:0$"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(value_image(c.value, c.sort), c.want);
  }
  EXPECT_EQ(data_image(sort_by_number(3), 1), "GREEN");
  EXPECT_EQ(data_image(sort_by_number(3), 5), "5");
  EXPECT_EQ(data_image(nullptr, 7), "7");
}

}  // namespace
}  // namespace qur
