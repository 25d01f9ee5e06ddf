// tests/windows/ddelink_test.cpp
// The link against the scripted test server, which listens on the link's one endpoint of the
// user: each test holds the user's endpoint lock, so that no other test run of the same user
// (another build, another checkout) puts its server there meanwhile.
#include "windows/ddelink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/console.h"
#include "tests/support/halt_capture.h"
#include "tests/support/scratch_file.h"
#include "windows/keyboard.h"
#include "windows/lineedit.h"
#include "windows/windows.h"

namespace qur {
namespace {

const std::vector<std::string> NoLines;

class ddelink : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr ? tmp : "/tmp") + "/qur-dde-" + std::to_string(getuid()) + ".lock";
    lock_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    windows_Init();
  }
  void TearDown() override {
    dde_stop();
    windows_Init();
    if (lock_ >= 0) close(lock_);
  }
  // Starts the server with the script; it listens when this returns.
  void Serve(const std::string& script) {
    log_ = test::ScratchPath("server.log");
    std::string command = std::string(QUR_BIN_DIR) + "/ddeserver " + test::WriteScratchFile("script", script) +
                          " " + log_;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Starts the link, which must come up without a line.
  void StartUp(const std::string& script) {
    Serve(script);
    bool up = false;
    EXPECT_EQ(test::CaptureLines([&] { up = dde_start(); }), NoLines);
    EXPECT_TRUE(up);
  }
  std::string Log() { return test::ReadWholeFile(log_); }
  std::string log_;
  int lock_ = -1;
};

const std::string StartLog =
    "ADVISE DataItem1\nADVISE DataItem2\nADVISE DataItem3\n"
    "REQUEST DataItem1\nREQUEST DataItem2\nREQUEST DataItem3\n";
const std::string RoundLog = "REQUEST DataItem1\nREQUEST DataItem2\nREQUEST DataItem3\n";

TEST_F(ddelink, WithoutServerEveryStepSaysSoAndNothingIsReported) {
  bool up = true;
  EXPECT_EQ(test::CaptureLines([&] { up = dde_start(); }),
            (std::vector<std::string>{"Can't start DDE conversation!", "Cannot perform Advise Transaction",
                                      "Cannot perform Advise Transaction", "Cannot perform Advise Transaction"}));
  EXPECT_FALSE(up);
  EXPECT_EQ(test::CaptureLines([] {
              dde_poke("1 4 coin");
              dde_poll();
            }),
            NoLines);
  EXPECT_EQ(dde_take_text(), "");
  EXPECT_EQ(dde_wait_handle(), -1);
}

TEST_F(ddelink, SubscribesToTheThreeItemsAndDropsTheirStartValues) {
  StartUp("set DataItem1 GO 1\n");
  EXPECT_EQ(dde_take_text(), "");
  EXPECT_EQ(Log(), StartLog);
}

TEST_F(ddelink, ARefusedSubscriptionFailsTheStart) {
  Serve("nack DataItem2\n");
  bool up = true;
  EXPECT_EQ(test::CaptureLines([&] { up = dde_start(); }),
            (std::vector<std::string>{"Cannot perform Advise Transaction"}));
  EXPECT_FALSE(up);
}

TEST_F(ddelink, TheLastItemThatAnswersWins) {
  struct Case {
    const char* script;
    const char* want;
  };
  const Case cases[] = {
      {"on REQUEST 4 set DataItem1 GO 1\non REQUEST 4 set DataItem3 HELP\n", "HELP"},
      {"on REQUEST 4 set DataItem1 GO 1\n", "GO 1"},
      {"on REQUEST 4 set DataItem1 GO 1\non REQUEST 4 set DataItem2 GO 2\n", "GO 2"},
      {"on REQUEST 4 set DataItem1 GO 1\non REQUEST 4 set DataItem3\n", ""},  // an empty text wins too
      {"on REQUEST 4 bare DataItem2 GO 2\n", "GO 2"},                        // no zero byte
      {"on REQUEST 4 set DataItem2 GO 2\x1b[2J\n", "GO 2"},                 // a control character ends it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    StartUp(c.script);
    dde_request_items(1);
    EXPECT_EQ(dde_take_text(), c.want);
    EXPECT_EQ(dde_take_text(), "");  // taking it clears it
    dde_stop();
    EXPECT_EQ(Log(), StartLog + RoundLog);
  }
}

TEST_F(ddelink, AnAnswerThatComesTooLateIsDropped) {
  StartUp("set DataItem1 ONE\nset DataItem2 TWO\non REQUEST 4 delay 1300\n");
  // Item 1 times out; its answer, and any other that misses its wait, comes during a later one.
  dde_request_items(1);
  dde_take_text();
  dde_request_items(1);
  EXPECT_EQ(dde_take_text(), "TWO");
  EXPECT_EQ(test::CaptureLines([] { dde_poll(); }), NoLines);
  EXPECT_EQ(Log(), StartLog + RoundLog + RoundLog);
}

TEST_F(ddelink, ALongTextIsCut) {
  StartUp("on REQUEST 4 fill DataItem3 300\n");
  dde_request_items(1);
  EXPECT_EQ(dde_take_text(), std::string(DdeMaxText, 'x'));
}

TEST_F(ddelink, APokeCarriesTheTextAndItsZeroByteThenReadsTheItems) {
  StartUp("on POKE 1 set DataItem1 GO 1\n");
  dde_poke("1 4 coin");
  EXPECT_EQ(dde_take_text(), "GO 1");
  EXPECT_EQ(Log(), StartLog + "POKE DataItem1 9\n1 4 coin" + std::string(1, '\0') + "\n" + RoundLog);
}

TEST_F(ddelink, ANoticeWaitsForThePollAndRunsARequestRound) {
  // The notice comes while the start-up round waits for its first answer.
  StartUp("on REQUEST 1 notify DataItem2\non REQUEST 3 set DataItem2 USE 1\n");
  EXPECT_EQ(dde_take_text(), "");
  EXPECT_EQ(test::CaptureLines([] { dde_poll(); }), NoLines);
  EXPECT_EQ(dde_take_text(), "USE 1");
  EXPECT_EQ(Log(), StartLog + RoundLog);
}

// Types a CR on the keyboard after some seconds, unless the test is done first: an editor that
// waits for a key when it should not gets one, and the test goes on.
class LateKey {
 public:
  explicit LateKey(int keys) {
    if (pipe(done_) != 0) return;
    thread_ = std::thread([this, keys] {
      pollfd p{done_[0], POLLIN, 0};
      if (poll(&p, 1, 5000) == 0) {
        EXPECT_EQ(write(keys, "\r", 1), 1);
      }
    });
  }
  ~LateKey() {
    if (!thread_.joinable()) return;
    close(done_[1]);
    thread_.join();
    close(done_[0]);
  }

 private:
  int done_[2] = {-1, -1};
  std::thread thread_;
};

TEST_F(ddelink, ANoticeKeptWhileARoundIsAnsweredIsHandledWhileTheEditorWaits) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"during the step's report", "on REQUEST 4 notify DataItem1\non REQUEST 7 set DataItem2 GO 1\n"},
      {"during the editor's own round",
       "on REQUEST 4 notify DataItem1\non REQUEST 7 notify DataItem3\non REQUEST 10 set DataItem2 GO 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartUp(c.script);
    dde_poke("1 2 a");
    EXPECT_EQ(dde_take_text(), "");
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    keyboard_UseInput(keys[0]);
    std::string line, out;
    {
      LateKey late(keys[1]);
      ConsoleCaptureTo(&out);
      edit_line(line);
      ConsoleCaptureTo(nullptr);
    }
    EXPECT_EQ(line, "GO 1");  // not the empty line of the late key
    close(keys[0]);
    close(keys[1]);
    dde_stop();
  }
}

TEST_F(ddelink, AnEndedOrUntrustworthyConnectionIsADisconnect) {
  const char* const scripts[] = {
      "on POKE 1 drop\n",
      "on POKE 1 garbage\n",
      "on POKE 1 long\n",
      "on POKE 1 notify DataItem9\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    StartUp(std::string(script) + "set DataItem1 GO 1\n");
    // The end is reported between two polls of the editor, not during the transaction, on a row
    // below the editor's field, which is then drawn again.
    EXPECT_EQ(test::CaptureLines([] { dde_poke("1 4 coin"); }), NoLines);
    DdePolled polled;
    EXPECT_EQ(test::CaptureLines([&] { polled = dde_poll(); }), (std::vector<std::string>{"", "Disconnected"}));
    EXPECT_TRUE(polled.wrote);
    EXPECT_EQ(dde_take_text(), "");
    // Later transactions fail without a word.
    EXPECT_EQ(test::CaptureLines([] {
                dde_poke("4 5 coin");
                dde_request_items(1);
                dde_poll();
              }),
              NoLines);
    EXPECT_EQ(dde_take_text(), "");
    dde_stop();
  }
}

TEST_F(ddelink, TextOfData) {
  struct Case {
    std::string data, want;
  };
  const Case cases[] = {
      {std::string("GO 1\0junk", 9), "GO 1"},
      {"GO 1", "GO 1"},
      {"HELP\r\n", "HELP"},
      {std::string(256, 'a'), std::string(255, 'a')},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dde_text_of(c.data), c.want);
}

}  // namespace
}  // namespace qur
