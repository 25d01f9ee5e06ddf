// tests/windows/stubs_test.cpp: the record statistics and the file date in the Windows flavour,
// where they keep their calls and do nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/flavour.h"
#include "foundation/memstat.h"
#include "foundation/qurenv.h"
#include "windows/windows.h"

namespace qur {
namespace {

TEST(stubs, RecordStatisticsCountNothing) {
  if (!WindowsFlavour) GTEST_SKIP() << "the console forms count the records";
  windows_Init();  // "ips record" would be registered here in the console flavour
  EXPECT_EQ(RegisterRecordType("gate_table", 41041), 0);
  CountAllocation(0);  // the index the stub gave out must be accepted
  EXPECT_EQ(RecordTypeCount(), 0);
  EXPECT_EQ(FindRecordType("gate_table"), 0);
}

TEST(stubs, FileDateIsEmpty) {
  if (!WindowsFlavour) GTEST_SKIP() << "the console forms write the file date";
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FileDateText(f), "");
  std::fclose(f);
}

}  // namespace
}  // namespace qur
