// Endings from outside as the platform records them: signals, the close
// request, and a lost display's handler on a thread that is not the main one.
#include "platform/endings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace {

struct Reset {
  Reset() { platform::resetendings(); }
  ~Reset() { platform::resetendings(); }
};

TEST(Endings, TheCloseRequestStandsUntilTaken) {
  const Reset reset;
  EXPECT_FALSE(platform::closeasked());
  platform::askclose();
  EXPECT_TRUE(platform::closeasked()) << "looking leaves it standing";
  EXPECT_TRUE(platform::closeasked());
  EXPECT_TRUE(platform::takeclose());
  EXPECT_FALSE(platform::takeclose()) << "taken once";
  EXPECT_FALSE(platform::closeasked());
}

TEST(Endings, TheFirstSignalIsKept) {
  const Reset reset;
  EXPECT_EQ(platform::endingsignal(), 0);
  platform::asksignal(SIGHUP);
  platform::asksignal(SIGTERM);
  EXPECT_EQ(platform::endingsignal(), SIGHUP);
  EXPECT_EQ(platform::signalname(SIGINT), "SIGINT");
  EXPECT_EQ(platform::signalname(SIGTERM), "SIGTERM");
  EXPECT_EQ(platform::signalname(SIGHUP), "SIGHUP");
  EXPECT_EQ(platform::signalname(SIGUSR1), "signal " + std::to_string(SIGUSR1));
}

struct CaughtCase {
  int signal;
};

TEST(EndingsDeathTest, ACaughtSignalIsRecordedAndASecondOneEndsTheProgramAsItWould) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(platform::signalname(number));
    EXPECT_EXIT(
        {
          platform::resetendings();
          platform::catchsignals();
          raise(number);
          if (platform::endingsignal() != number) _exit(3);
          raise(number);
          _exit(4);
        },
        testing::KilledBySignal(number), "");
  }
}

// The rescue a lost display writes: here a line on standard error to match.
std::string sayrescued() {
  std::fputs("rescued\n", stderr);
  return "; the edits were written to test.rescue.txt";
}

TEST(EndingsDeathTest, ALostDisplaysHandlerOnAnotherThreadRescuesWhenTheMainThreadDoesNotLook) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        platform::resetendings();
        platform::onlostdisplay(sayrescued);
        std::thread([] { platform::endforlostdisplay("the window was destroyed"); }).detach();
        for (;;) pause();  // the main thread blocked, as on the dead connection
      },
      testing::ExitedWithCode(1), "rescued");
}

TEST(EndingsDeathTest, TheMainThreadTakesTheLostDisplayOverWhenItLooksInTime) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        platform::resetendings();
        platform::onlostdisplay(sayrescued);
        std::thread([] { platform::endforlostdisplay("the X connection closed"); }).detach();
        while (!platform::displaylost()) usleep(1000);
        if (!platform::takelostdisplay()) _exit(3);
        if (platform::lostwhat() != "the X connection closed") _exit(4);
        usleep(2000000);  // the handler must leave the ending to this thread
        _exit(7);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
