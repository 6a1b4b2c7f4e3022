#include "platform/imageturns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A frame loop and a display that takes its puts late, stepped in a random
// order: each step either the display sends the oldest put it has, or the
// frame loop writes its next frame (once it may) and asks for it to be put.
// What must hold: no image is written while a put of it is unsent, and every
// put sends the frame that was asked for.
struct Simulation {
  platform::ImageTurns turns;
  std::vector<long> contents;  // the frame each image holds
  std::vector<long> unsent;    // per image, puts of it not yet sent
  long frames = 0, sent = 0;

  explicit Simulation(int images) : contents(size_t(images), -1), unsent(size_t(images), 0) {
    turns.reset(images);
  }

  void writeframe() {
    const int image = turns.writing();
    ASSERT_GE(image, 0);
    ASSERT_LT(image, int(contents.size()));
    ASSERT_EQ(unsent[size_t(image)], 0)
        << "frame " << frames << " writes image " << image << " while a put of it is unsent";
    contents[size_t(image)] = frames;
    unsent[size_t(image)]++;
    turns.ask();
    frames++;
  }

  void sendone() {
    const int image = turns.tosend();
    ASSERT_GT(unsent[size_t(image)], 0)
        << "put " << sent << " sends image " << image << ", which has no put waiting";
    EXPECT_EQ(contents[size_t(image)], sent) << "put " << sent << " shows an older frame";
    unsent[size_t(image)]--;
    turns.wassent();
    sent++;
  }
};

TEST(ImageTurns, EveryPutShowsItsOwnFrameAndNoImageIsWrittenWhileItIsPut) {
  for (int images : {1, 2}) {
    for (unsigned seed = 1; seed <= 20; seed++) {
      SCOPED_TRACE(testing::Message() << images << " images, seed " << seed);
      Simulation sim(images);
      std::mt19937 random(seed);
      for (int step = 0; step < 2000 && !testing::Test::HasFatalFailure(); step++) {
        const bool display = random() % 3 == 0;
        if (display && sim.turns.waiting()) sim.sendone();
        else if (sim.turns.writable()) sim.writeframe();
        else sim.sendone();  // the frame loop waits: the display catches up
      }
      while (sim.turns.waiting() && !testing::Test::HasFatalFailure()) sim.sendone();
      EXPECT_TRUE(sim.turns.drained());
      EXPECT_EQ(sim.sent, sim.frames);
    }
  }
}

// With two images a frame waits only for the put before last; with one, for
// every put.
TEST(ImageTurns, HowFarTheFrameLoopRunsAheadOfTheDisplay) {
  struct Case {
    int images, frames, writableafter;
  };
  for (const Case c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{2, 2, 0}, Case{2, 5, 0}}) {
    platform::ImageTurns turns;
    turns.reset(c.images);
    EXPECT_TRUE(turns.writable());
    int ahead = 0;
    while (turns.writable() && ahead < c.frames) {
      turns.ask();
      ahead++;
    }
    EXPECT_EQ(ahead, std::min(c.frames, c.images)) << c.images << " images";
    EXPECT_EQ(turns.writable(), c.writableafter == 1)
        << c.images << " images, " << c.frames << " frames";
    EXPECT_FALSE(turns.drained());
    turns.wassent();
    EXPECT_TRUE(turns.writable());
  }
}

TEST(ImageTurns, AResetStartsOverOnTheFirstImage) {
  platform::ImageTurns turns;
  turns.reset(2);
  turns.ask();
  EXPECT_EQ(turns.writing(), 1);
  turns.reset(1);
  EXPECT_EQ(turns.writing(), 0);
  EXPECT_TRUE(turns.drained());
  turns.ask();
  EXPECT_EQ(turns.writing(), 0);
  EXPECT_EQ(turns.tosend(), 0);
}

}  // namespace
