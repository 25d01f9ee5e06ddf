// tests/illustrator/winsys/clipboard_test.cpp
#include "illustrator/winsys/clipboard.h"

#include <gtest/gtest.h>

#include "illustrator/winsys/winsys.h"
#include "illustrator/winsys/xclipboard.h"

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the clipboard's order of calls and the conversion of text between Latin-1 and UTF-8. A
// copy runs Open, Empty, SetData for each format and Close, and the blocks become visible together
// at the Close. The fixture runs winsys_Init before each clipboard test; the conversion test does
// without it.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { winsys_Init(); }
};

TEST_F(ClipboardTest, ACopyReplacesEverythingAndOnlyAtItsClose) {
  Clipboard& c = CurrentClipboard();
  const ClipFormat own = RegisterClipboardFormat("OWN");
  ASSERT_TRUE(c.Open());
  EXPECT_FALSE(c.Open());  // one writer at a time
  c.Empty();
  c.SetData(CF_TEXT, Bytes{'a', 0});
  c.SetData(own, Bytes{1, 2, 3});
  EXPECT_FALSE(c.IsFormatAvailable(CF_TEXT));  // not before the close
  c.Close();
  EXPECT_TRUE(c.IsFormatAvailable(CF_TEXT));
  EXPECT_TRUE(c.IsFormatAvailable(own));
  EXPECT_FALSE(c.IsFormatAvailable(CF_BITMAP));

  ASSERT_TRUE(c.Open());
  c.Empty();
  c.SetData(CF_BITMAP, Bytes{'B', 'M'});
  c.Close();
  // Starts with a byte in it to show that a failed GetData empties the vector.
  Bytes data{9};
  EXPECT_FALSE(c.GetData(CF_TEXT, data));
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(c.GetData(CF_BITMAP, data));
  EXPECT_EQ(data, (Bytes{'B', 'M'}));
}

TEST_F(ClipboardTest, DataSetWithoutEmptyingIsIgnored) {
  Clipboard& c = CurrentClipboard();
  ASSERT_TRUE(c.Open());
  c.SetData(CF_TEXT, Bytes{'x', 0});
  c.Close();
  EXPECT_FALSE(c.IsFormatAvailable(CF_TEXT));
}

TEST(ClipboardText, Latin1AndUtf8) {
  struct Case {
    std::string latin1, utf8;
  };
  // Latin-1 bytes from 0x80 up take two bytes in UTF-8: 0xE9 has the top bits 11 and the low six
  // 0x29, which gives 0xC3 0xA9.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\xFF", "\xC3\xBF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
    EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
  }
  // What Latin-1 lacks, and broken sequences, become one "?" each.
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC!"), "?!");
  EXPECT_EQ(Utf8ToLatin1("a\xC3"), "a?");
  EXPECT_EQ(Utf8ToLatin1("\x80z"), "?z");
}

}  // namespace
}  // namespace qur
