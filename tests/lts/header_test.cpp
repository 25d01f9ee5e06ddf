// tests/lts/header_test.cpp
#include "lts/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fileread.h"
#include "foundation/qurenv.h"
#include "foundation/textout.h"
#include "lts/lts.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Keys = std::vector<std::string>;

// Head is a record in front of the list, so the walk starts at Head.Next and a header without
// entries gives an empty result.
Keys KeysOf(const FileHeader* h) {
  Keys keys;
  for (const HeaderEntry* e = h->Head.Next; e != nullptr; e = e->Next) keys.push_back(e->Key + "=" + e->Value);
  return keys;
}

// Cursor points at the record before the selected entry, so the selection is Cursor->Next, and
// null there means that nothing is selected.
std::string SelectedKey(const FileHeader* h) { return h->Cursor->Next == nullptr ? "-" : h->Cursor->Next->Key; }

class header : public ::testing::Test {
 protected:
  void SetUp() override { lts_Init(); }
  void TearDown() override { header_Init(); }
  FileHeader* Filled(const Keys& keys) {
    FileHeader* h = NewHeader();
    // Each value is made from its key, "A" holding "Av", so an entry whose key and value got
    // separated shows up in KeysOf.
    for (const std::string& k : keys) InsertHeaderEntry(h, k, k + "v");
    return h;
  }
};

TEST_F(header, ReaderOrderAndFailedLookup) {
  FileHeader* h = NewHeader();
  EXPECT_EQ(HeaderValue(h), "");
  InsertHeaderEntry(h, "LTS", "B");
  InsertHeaderEntry(h, "ROOT", "1");
  // The failed lookup leaves nothing selected, and the calls down to the next insert rely on that
  // state.
  EXPECT_FALSE(FindHeaderKey(h, "root"));  // keys compare exactly
  EXPECT_EQ(HeaderValue(h), "");
  SetHeaderValue(h, "x");                  // nothing selected: no effect
  RenameHeaderEntry(h, "K", "x");
  DeleteHeaderEntry(h);
  InsertHeaderEntry(h, "FILE", "f.lts");   // appended at the end
  EXPECT_EQ(KeysOf(h), (Keys{"LTS=B", "ROOT=1", "FILE=f.lts"}));
  ASSERT_TRUE(FindHeaderKey(h, "ROOT"));
  EXPECT_EQ(HeaderValue(h), "1");
  SetHeaderValue(h, "7");
  ASSERT_TRUE(FindHeaderKey(h, "LTS"));
  RenameHeaderEntry(h, "AG", "C");
  EXPECT_EQ(KeysOf(h), (Keys{"AG=C", "ROOT=7", "FILE=f.lts"}));
}

TEST_F(header, RepeatedKeys) {
  FileHeader* h = Filled({"A", "HISTORY", "B", "HISTORY", "C"});
  // Filled gave both HISTORY entries the same value, so the first one is changed here to tell
  // which of the two is selected.
  h->Head.Next->Next->Value = "first";
  ASSERT_TRUE(FindHeaderKey(h, "HISTORY"));
  EXPECT_EQ(HeaderValue(h), "first");
  ASSERT_TRUE(FindNextSameKey(h));
  EXPECT_EQ(HeaderValue(h), "HISTORYv");
  // Unlike a failed FindHeaderKey, a failed search for the next equal key keeps the selection, and
  // the insert below depends on it.
  EXPECT_FALSE(FindNextSameKey(h));
  EXPECT_EQ(HeaderValue(h), "HISTORYv");  // the fourth stays selected
  // With an entry selected, the new one goes right after it, before C, and becomes the selection.
  InsertHeaderEntry(h, "HISTORY", "new");
  EXPECT_EQ(KeysOf(h), (Keys{"A=Av", "HISTORY=first", "B=Bv", "HISTORY=HISTORYv", "HISTORY=new", "C=Cv"}));
  EXPECT_EQ(HeaderValue(h), "new");
}

TEST_F(header, Deleting) {
  FileHeader* only = Filled({"A"});
  ASSERT_TRUE(FindHeaderKey(only, "A"));
  DeleteHeaderEntry(only);
  EXPECT_EQ(KeysOf(only), Keys{});
  EXPECT_EQ(SelectedKey(only), "-");

  FileHeader* three = Filled({"A", "B", "C"});
  ASSERT_TRUE(FindHeaderKey(three, "A"));
  DeleteHeaderEntry(three);
  EXPECT_EQ(SelectedKey(three), "B");  // the one after it
  ASSERT_TRUE(FindHeaderKey(three, "C"));
  DeleteHeaderEntry(three);
  EXPECT_EQ(SelectedKey(three), "B");  // the new last entry
  EXPECT_EQ(KeysOf(three), (Keys{"B=Bv"}));
}

TEST_F(header, WriteThenReadKeepsA255CharacterValue) {
  const std::string value(255, 'w');
  FileHeader* h = NewHeader();
  InsertHeaderEntry(h, "LTS", "B");
  InsertHeaderEntry(h, "FILE", value);
  const std::string path = test::ScratchPath("out.lts");
  TextOut out;
  ASSERT_TRUE(out.Open(path));
  WriteHeader(out, h);
  ASSERT_TRUE(out.Close());

  InputFile in = OpenInputFile(path);
  ASSERT_TRUE(in);
  std::string bytes;
  // c is an int so that EOF stays distinct from each byte value.
  for (int c; (c = std::fgetc(in.get())) != EOF;) bytes.push_back(static_cast<char>(c));
  EXPECT_EQ(bytes, "LTS |B|\r\nFILE |" + value + "|\r\nEND_HEADER\r\n");

  // The loop above ran to the end of the file; without going back to the start, the reader would
  // find nothing.
  std::rewind(in.get());
  fileread_Init();
  ResetLineCount();
  ReadNextLine(in.get());
  std::string key, read_value;
  // Starts as true so that the last check passes only when ReadDelimited clears it.
  bool error = true;
  // The first pair, LTS and B, is read only to get past it; the second pair replaces both strings.
  ReadToken(in.get(), key);
  ReadDelimited(in.get(), read_value, error);
  ReadToken(in.get(), key);
  ReadDelimited(in.get(), read_value, error);
  EXPECT_EQ(key, "FILE");
  EXPECT_EQ(read_value, value);
  EXPECT_FALSE(error);
}

}  // namespace
}  // namespace qur
