// tests/illustrator/winsys/xclipboard_test.cpp
// Runs only under the virtual X server that run-xvfb.sh starts (it sets QUR_XVFB).
#include "illustrator/winsys/xclipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "illustrator/winsys/clipboard.h"
#include "illustrator/winsys/winback.h"
#include "tests/illustrator/winsys/xdisplay_support.h"
#include "tests/support/scratch_file.h"

namespace qur {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::SecondClient;
using test::SquareApp;

class XClipboard : public test::OnXServer {};

TEST_F(XClipboard, ASecondClientReadsTargetsAndALargeBlockInIncrements) {
  WinBackend& backend = CurrentWinBackend();
  SetClipboard(MakeXClipboard(backend));
  Clipboard& c = CurrentClipboard();
  const ClipFormat own = RegisterClipboardFormat("CF_OWN");
  Bytes large(700000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  ASSERT_TRUE(c.Open());
  c.Empty();
  c.SetData(CF_TEXT, Bytes{'c', 'a', 'f', 0xE9, 0});
  c.SetData(CF_BITMAP, Bytes{'B', 'M', 0, 0});
  c.SetData(own, large);
  c.Close();

  {
    SecondClient client("targets 'Clipboard owner'");
    SquareApp app("Clipboard owner");
    app.Run();
    std::string out;
    EXPECT_EQ(client.Finish(out), 0);
    EXPECT_EQ(out, "TARGETS\nTIMESTAMP\nUTF8_STRING\nSTRING\nTEXT\nimage/bmp\nCF_OWN\n");
  }
  struct Case {
    std::string format;
    std::string expected;
  };
  const Case cases[] = {
      {"text", std::string("caf\xE9", 4) + '\0'},  // through UTF8_STRING and back
      {"bitmap", std::string("BM\0\0", 4)},
      {"CF_OWN", std::string(large.begin(), large.end())},
  };
  for (const Case& k : cases) {
    const std::string file = test::ScratchPath("clip-" + k.format);
    SecondClient client("get 'Clipboard owner' " + k.format + " " + file);
    SquareApp app("Clipboard owner");
    app.Run();
    std::string out;
    EXPECT_EQ(client.Finish(out), 0) << k.format;
    EXPECT_TRUE(test::ReadWholeFile(file) == k.expected) << k.format;
  }
}

TEST_F(XClipboard, ClipboardOfThisProgramAnswersFromItsOwnBlocks) {
  std::unique_ptr<Clipboard> c = MakeXClipboard(CurrentWinBackend());
  ASSERT_NE(c, nullptr);
  // Nobody owns the selection yet: nothing, at once.
  Bytes data;
  ASSERT_TRUE(c->Open());
  EXPECT_FALSE(c->GetData(CF_TEXT, data));
  c->Empty();
  c->SetData(CF_TEXT, Bytes{'x', 0});
  c->Close();
  ASSERT_TRUE(c->Open());
  EXPECT_TRUE(c->IsFormatAvailable(CF_TEXT));
  EXPECT_FALSE(c->IsFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(c->GetData(CF_TEXT, data));
  c->Close();
  EXPECT_EQ(data, (Bytes{'x', 0}));
}

}  // namespace
}  // namespace qur
