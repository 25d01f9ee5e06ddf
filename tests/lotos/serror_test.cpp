// tests/lotos/serror_test.cpp: the error listing, line for line.
#include "lotos/serror.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lotos/lotos.h"
#include "tests/lotos/lotos_files.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;
using test::Blanks;

// Checks the error listing by setting marks, ending a message and comparing the written lines with
// the expected text. Marks and message parts wait in state shared by the serror functions until
// end_error_message, or a mark or part that does not fit, writes them out. The source text follows
// a four-character prefix, so the marker for a column has 3 + column blanks before it.
class serror : public ::testing::Test {
 protected:
  void SetUp() override { lotos_Init(); }
  const std::string spec = test::DataFile("spec.lot");
};

TEST_F(serror, OneReportEndsTheProgramWithExitCodeOne) {
  test::Halted h = test::RunToHalt([&] {
    mark_error_position(spec, 12, 7, '!');
    end_error_message("Syntax error: expected: ';'");
    error_halt();
  });
  EXPECT_EQ(h.exit_code, 1);
  EXPECT_EQ(h.lines, (Lines{"*** " + spec + " : 12", "  >    g; r ]", Blanks(10) + "!",
                            "  * Syntax error: expected: ';'"}));
}

TEST_F(serror, Listings) {
  const std::string& f = spec;
  struct Case {
    const char* name;
    std::function<void()> marks;
    Lines want;  // the lines before the message line "  * msg"
  };
  const Case cases[] = {
      {"first line", [&] { mark_error_position(f, 1, 1, '!'); },
       {"*** " + f + " : 1", "  > specification demo [a, b] : noexit", "    !"}},
      {"last line", [&] { mark_error_position(f, 22, 4, '!'); }, {"*** " + f + " : 22", "  > endspec", "       !"}},
      {"tab before the column", [&] { mark_error_position(f, 7, 5, '!'); },
       {"*** " + f + " : 7", "  >     x; y; stop", Blanks(8) + "!"}},
      {"trailing blanks dropped", [&] { mark_error_position(f, 4, 4, '!'); },
       {"*** " + f + " : 4", "  >    p [a, b]", Blanks(7) + "!"}},
      {"two marks on one line, one column twice",
       [&] {
         // Markers are placed by column and not by call order: 9 is set before 7, yet the line
         // reads 10 blanks, "!" for column 7, a blank, and "!" for column 9.
         mark_error_position(f, 12, 9, '!');
         mark_error_position(f, 12, 7, '!');
         mark_error_position(f, 12, 9, '?');  // a "!" stays
       },
       {"*** " + f + " : 12", "  >    g; r ]", Blanks(10) + "! !"}},
      {"five lines below continue the listing",
       [&] {
         mark_error_position(f, 10, 4, '!');
         mark_error_position(f, 15, 1, '!');
       },
       {"*** " + f + " : 10", "  >    over two lines *)", Blanks(7) + "!", "  > process q [g] : noexit :=",
        "  >    g; r ]", "  > endproc", "  > process r [h] : noexit :=", "  >    h; stop", "    !"}},
      {"six lines below start a new header",
       [&] {
         mark_error_position(f, 10, 4, '!');
         // 16 - 10 = 6 is one too many: nothing in between is listed, and the new header starts
         // with "  * " because "*** " belongs to the first.
         mark_error_position(f, 16, 1, '!');
       },
       {"*** " + f + " : 10", "  >    over two lines *)", Blanks(7) + "!", "  * " + f + " : 16", "  > endproc",
        "    !"}},
      {"a line above starts a new header",
       [&] {
         mark_error_position(f, 12, 4, '!');
         mark_error_position(f, 11, 1, '!');
       },
       {"*** " + f + " : 12", "  >    g; r ]", Blanks(7) + "!", "  * " + f + " : 11",
        "  > process q [g] : noexit :=", "    !"}},
      {"a flushed marker line leaves one blank behind",
       [&] {
         mark_error_position(f, 10, 4, '!');
         mark_error_position(f, 12, 0, '!');
       },
       {"*** " + f + " : 10", "  >    over two lines *)", Blanks(7) + "!", "  > process q [g] : noexit :=",
        "  >    g; r ]", Blanks(5)}},
      {"line past the end of the file", [&] { mark_error_position(f, 23, 1, '!'); },
       {"*** " + f + " : 23", "  > ", "    !"}},
      {"no file name, line 0, column 0",
       [&] {
         // The first two marks leave no trace, so the third still gets the "*** " of a first
         // header.
         mark_error_position("", 3, 1, '!');
         mark_error_position(f, 0, 1, '!');
         mark_error_position(f, 2, 0, '!');
       },
       {"*** " + f + " : 2", "  > "}},
      {"file that does not open", [&] { mark_error_position("absent.lot", 2, 1, '!'); },
       {"*** absent.lot : 2", "  > ", "    !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must start with nothing pending, or its first header could depend on the case
    // before.
    serror_Init();
    Lines want = c.want;
    want.push_back("  * msg");
    EXPECT_EQ(test::CaptureLines([&] {
                c.marks();
                end_error_message("msg");
              }),
              want);
  }
}

TEST_F(serror, MarkerAtTheLastColumn) {
  const std::string file = test::WriteScratchFile("wide.lot", Blanks(126) + "x\n");
  EXPECT_EQ(test::CaptureLines([&] {
              mark_error_position(file, 1, 127, '!');
              end_error_message("msg");
            }),
            (Lines{"*** " + file + " : 1", "  > " + Blanks(126) + "x", Blanks(130) + "!", "  * msg"}));
}

TEST_F(serror, MessagesWrapAtSeventyFiveCharacters) {
  const std::string a40(40, 'a'), b40(40, 'b'), c35(35, 'c');
  EXPECT_EQ(test::CaptureLines([&] {
              mark_error_position(spec, 1, 1, '!');
              // 40 + 40 = 80 is over 75, so the first part is written as its own line before the
              // second is taken; parts are not split to fill a line.
              append_error_text(a40);
              end_error_message(b40);
            }),
            (Lines{"*** " + spec + " : 1", "  > specification demo [a, b] : noexit", "    !", "  * " + a40,
                   "  * " + b40}));
  EXPECT_EQ(test::CaptureLines([&] {  // exactly 75 still fits; without a mark the message has the header prefix
              append_error_text(c35);
              end_error_message(a40);
            }),
            (Lines{"*** " + c35 + a40}));
  // A single part over the limit is cut, not wrapped: the last 5 characters are lost.
  EXPECT_EQ(test::CaptureLines([&] { end_error_message(std::string(80, 'd')); }),
            (Lines{"*** " + std::string(75, 'd')}));
}

// A mark on another line writes what is pending first, the message part included.
TEST_F(serror, MarkAfterAFlushedMessagePartStartsWithAHeader) {
  const std::string x70(70, 'x');
  EXPECT_EQ(test::CaptureLines([&] {
              mark_error_position(spec, 12, 7, '!');
              append_error_text(x70);
              append_error_text("yyyyyyyyyy");
              mark_error_position(spec, 12, 9, '!');
              end_error_message("z");
            }),
            (Lines{"*** " + spec + " : 12", "  >    g; r ]", Blanks(10) + "!", "  * " + x70, "  * yyyyyyyyyy",
                   "  * " + spec + " : 12", "  >    g; r ]", Blanks(12) + "!", "  * z"}));
}

}  // namespace
}  // namespace qur
