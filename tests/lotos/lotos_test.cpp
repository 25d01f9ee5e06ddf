// tests/lotos/lotos_test.cpp: the start-up of the LOTOS front end.
#include "lotos/lotos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memstat.h"
#include "tests/support/flavour_skip.h"

namespace qur {
namespace {

struct Kind {
  std::string name;
  int size;
  bool operator==(const Kind&) const = default;
};

// The statistics report lists kinds in registration order. Modules that join later may register
// between these, so the test keeps only the kinds it knows, in the order they came.
TEST(lotos, StartUpRegistersTheKindsInModuleOrder) {
  if (WindowsFlavour) GTEST_SKIP() << test::NoRecordStatistics;
  lotos_Init();
  // "gate_table" is registered twice and keeps one place, with the size of its second registration.
  const std::vector<Kind> known = {{"ips record", 8}, {"gate_table", 1004}, {"gate_list", 6}, {"gate_pair_list", 8}};
  std::vector<Kind> seen;
  for (int i = 1; i <= RecordTypeCount(); ++i) {
    for (const Kind& k : known) {
      if (RecordType(i).name == k.name) seen.push_back({RecordType(i).name, RecordType(i).size});
    }
  }
  EXPECT_EQ(seen, known);
}

}  // namespace
}  // namespace qur
