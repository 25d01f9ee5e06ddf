// tests/illustrator/objects/tobject_test.cpp
#include "illustrator/objects/tobject.h"

#include <gtest/gtest.h>

#include <memory>

#include "illustrator/objects/objects.h"
#include "illustrator/objects/tstream.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

// Counts the live objects, so a test sees which ones the collection freed.
int g_live = 0;
class TCounted : public TObject {
 public:
  int id;
  explicit TCounted(int i) : id(i) { ++g_live; }
  ~TCounted() override { --g_live; }
};

class tobject : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_Init();
    g_live = 0;
  }
};

int Id(TObject* o) { return static_cast<TCounted*>(o)->id; }

TEST_F(tobject, CollectionGrowsByDeltaAndOwnsItsItems) {
  {
    TCollection c(2, 3);
    for (int i = 0; i < 6; ++i) c.Insert(new TCounted(i));
    EXPECT_EQ(c.Count(), 6);
    EXPECT_EQ(c.Limit(), 8);
    c.AtInsert(0, new TCounted(9));
    EXPECT_EQ(Id(c.At(0)), 9);
    EXPECT_EQ(c.IndexOf(c.At(3)), 3);
    TObject* kept = c.At(1);
    c.AtDelete(1);  // unlinked, not freed
    EXPECT_EQ(g_live, 7);
    delete kept;
    c.AtFree(0);
    EXPECT_EQ(g_live, 5);
    TCounted* replaced = static_cast<TCounted*>(c.At(0));
    c.AtPut(0, new TCounted(20));  // the old item stays alive
    EXPECT_EQ(g_live, 6);
    delete replaced;
    EXPECT_EQ(Id(c.FirstThat([](TObject* o) { return Id(o) > 2; })), 20);
    EXPECT_EQ(Id(c.LastThat([](TObject* o) { return Id(o) < 5; })), 4);
  }
  EXPECT_EQ(g_live, 0);
}

TEST_F(tobject, IndexErrorAndOverflowHalt) {
  test::Halted h = test::RunToHalt([] {
    TCollection c(1, 0);
    c.At(1);
  });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module tobject: collection index out of range: 1"}));
  auto refused = std::make_unique<TCounted>(2);  // the collection never takes it
  h = test::RunToHalt([&refused] {
    TCollection c(1, 0);  // a delta of 0 keeps the collection at its limit
    c.Insert(new TCounted(1));
    c.Insert(refused.get());
  });
  EXPECT_EQ(h.lines, (std::vector<std::string>{"error in module tobject: collection overflow at 1"}));
}

// A loading collection that meets a negative count or one the stream cannot hold stops reading.
TEST_F(tobject, LoadItemsRefusesImpossibleCounts) {
  class TLoaded : public TCollection {
   public:
    explicit TLoaded(TStream& s) : TCollection(0, 0) { LoadItems(s); }
  };
  struct Case {
    std::vector<std::uint8_t> bytes;
    int status;
    int count;
  };
  const Case cases[] = {
      {{0, 0, 4, 0, 1, 0}, stOk, 0},
      {{2, 0, 4, 0, 1, 0, 0, 0, 0, 0}, stOk, 2},  // two nil items
      {{0xFF, 0xFF, 4, 0, 1, 0}, stReadError, 0},
      {{0xFF, 0x7F, 4, 0, 1, 0, 0, 0}, stReadError, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = c.bytes;
    TMemoryStream s(bytes);
    TLoaded loaded(s);
    EXPECT_EQ(s.Status, c.status);
    EXPECT_EQ(loaded.Count(), c.count);
  }
}

}  // namespace
}  // namespace qur
