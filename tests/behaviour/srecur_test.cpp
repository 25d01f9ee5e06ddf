// tests/behaviour/srecur_test.cpp
#include "behaviour/srecur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/behaviour.h"
#include "lotos/sparser.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

class srecur : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviour_Init();
    bexpr_store_init();
  }
  void Parse(const std::string& text) {
    const std::string name = test::WriteScratchFile("spec.lot", text);
    test::CaptureLines([&] { ASSERT_TRUE(parse_file(name)); });
  }
};

TEST_F(srecur, GuardedRecursionPasses) {
  const char* specs[] = {
      "PROCESS P [a] : NOEXIT := a; P [a] ENDPROC\n",
      "PROCESS P [b] : NOEXIT := b; EXIT >> P [b] ENDPROC\n",
      "SPECIFICATION S [a, b] : NOEXIT BEHAVIOUR Q [a] ||| Q [b]\n"
      "WHERE PROCESS Q [g] : NOEXIT := g; Q [g] [] g; stop ENDPROC ENDSPEC\n",
  };
  for (const char* spec : specs) {
    SCOPED_TRACE(spec);
    // The framework calls SetUp once per test, not once per specification, so the loop repeats it
    // to keep definitions of the previous round out of this one.
    SetUp();
    Parse(spec);
    EXPECT_EQ(test::CaptureLines([] { check_recursion(); }), std::vector<std::string>{});
    for (process_definition_record* d = process_definitions(); d != nullptr; d = d->next)
      EXPECT_EQ(d->recursion_mark, 2);
  }
}

TEST_F(srecur, UnguardedRecursionNamesTheProcessOfTheOuterLoop) {
  struct Case {
    const char* spec;
    const char* name;
  };
  // In the second case Outer reaches Inner without an action, but the loop is Inner calling itself
  // in its unguarded right branch. The expected name is therefore the nested path, in upper case.
  const Case cases[] = {
      {"PROCESS P [a] : NOEXIT := P [a] [] a; stop ENDPROC\n", "P"},
      {"PROCESS Outer [a] : NOEXIT := Inner [a]\n"
       "WHERE PROCESS Inner [b] : NOEXIT := b; stop [] Inner [b] ENDPROC ENDPROC\n",
       "OUTER.INNER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    SetUp();
    Parse(c.spec);
    test::Halted h = test::RunToHalt([] { check_recursion(); });
    std::string message = "error: process ";
    message.append(c.name).append(" has uncontrolled recursion");
    // The halt prints an empty line before the message and still exits with code 0.
    EXPECT_EQ(h.lines, (std::vector<std::string>{"", message}));
    EXPECT_EQ(h.exit_code, 0);
  }
}

}  // namespace
}  // namespace qur
