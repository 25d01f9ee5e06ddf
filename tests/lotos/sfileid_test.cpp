// tests/lotos/sfileid_test.cpp
#include "lotos/sfileid.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using test::Halted;
using test::RunToHalt;

// Checks that file names get the ids 1, 2, 3 and so on in order of registration, and that the name
// read back for an id is in lower case. A name over the length limit or one file too many halts
// with a single message line and exit code 0. SetUp empties the table, so numbering restarts at 1
// in each test.
class sfileid : public ::testing::Test {
 protected:
  void SetUp() override { sfileid_Init(); }
};

TEST_F(sfileid, NamesAreStoredLowerCasedAndNeverMerged) {
  EXPECT_EQ(register_file_id("Spec.LTS"), 1);
  // No search for an equal name is made, so the same file registered twice has two ids.
  EXPECT_EQ(register_file_id("spec.lts"), 2);
  EXPECT_EQ(file_id_name(1), "spec.lts");
  EXPECT_EQ(file_id_name(2), "spec.lts");
  // Only A..Z are lowered: a path keeps its other characters.
  EXPECT_EQ(register_file_id("DIR/x_Y-1.Lot"), 3);
  EXPECT_EQ(file_id_name(3), "dir/x_y-1.lot");
}

TEST_F(sfileid, NameLimitIsSixtyCharacters) {
  EXPECT_EQ(register_file_id(std::string(60, 'a')), 1);
  Halted h = RunToHalt([] { register_file_id(std::string(61, 'a')); });
  EXPECT_EQ(h.exit_code, 0);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_EQ(h.lines[0], "error in module sfileid: string too long: max len = 60");
}

TEST_F(sfileid, TwentyIdsFitAndTheTwentyFirstStops) {
  for (int i = 1; i <= MaxFileId; ++i) EXPECT_EQ(register_file_id(std::string("f").append(std::to_string(i))), i);
  EXPECT_EQ(file_id_name(20), "f20");
  Halted h = RunToHalt([] { register_file_id("one_more"); });
  EXPECT_EQ(h.exit_code, 0);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_EQ(h.lines[0], "error in module sfileid: too many external files: max = 20");
}

}  // namespace
}  // namespace qur
