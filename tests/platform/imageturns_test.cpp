#include "platform/imageturns.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

// A frame loop, a putting thread and a display that takes its puts late,
// stepped in a random order: each step either the putting thread sends the
// oldest put it has, or the display takes the oldest put sent, or the frame
// loop writes its next frame (once it may) and asks for it to be put. What
// must hold: no image is written while a put of it is untaken, every put
// sends the frame that was asked for, and puts are taken in the order sent.
struct Simulation {
  platform::ImageTurns turns;
  std::vector<long> contents;  // the frame each image holds
  std::vector<long> untaken;   // per image, puts of it not yet taken
  std::deque<int> transit;     // the images of the puts sent and not taken
  long frames = 0, sent = 0, taken = 0;

  explicit Simulation(int images) : contents(size_t(images), -1), untaken(size_t(images), 0) {
    turns.reset(images);
  }

  void writeframe() {
    const int image = turns.writing();
    ASSERT_GE(image, 0);
    ASSERT_LT(image, int(contents.size()));
    ASSERT_EQ(untaken[size_t(image)], 0)
        << "frame " << frames << " writes image " << image << " while a put of it is untaken";
    contents[size_t(image)] = frames;
    untaken[size_t(image)]++;
    turns.ask();
    frames++;
  }

  void sendone() {
    const int image = turns.tosend();
    ASSERT_GT(untaken[size_t(image)], 0)
        << "put " << sent << " sends image " << image << ", which has no put waiting";
    EXPECT_EQ(contents[size_t(image)], sent) << "put " << sent << " shows an older frame";
    turns.wassent();
    transit.push_back(image);
    sent++;
  }

  void takeone() {
    ASSERT_FALSE(transit.empty()) << "the display takes a put never sent";
    untaken[size_t(transit.front())]--;
    transit.pop_front();
    turns.wastaken();
    taken++;
  }

  // The putting thread or the display moves, whichever can.
  void catchup() {
    if (turns.intransit()) takeone();
    else sendone();
  }
};

TEST(ImageTurns, EveryPutShowsItsOwnFrameAndNoImageIsWrittenWhileItIsPut) {
  for (int images : {1, 2, 3}) {
    for (unsigned seed = 1; seed <= 20; seed++) {
      SCOPED_TRACE(testing::Message() << images << " images, seed " << seed);
      Simulation sim(images);
      std::mt19937 random(seed);
      for (int step = 0; step < 3000 && !testing::Test::HasFatalFailure(); step++) {
        const unsigned move = random() % 4;
        if (move == 0 && sim.turns.waiting()) sim.sendone();
        else if (move == 1 && sim.turns.intransit()) sim.takeone();
        else if (sim.turns.writable()) sim.writeframe();
        else sim.catchup();  // the frame loop waits: the display catches up
        EXPECT_EQ(sim.turns.intransit(), !sim.transit.empty());
      }
      while (!sim.turns.drained() && !testing::Test::HasFatalFailure()) sim.catchup();
      EXPECT_FALSE(sim.turns.waiting());
      EXPECT_EQ(sim.taken, sim.frames);
    }
  }
}

// With n images a frame waits only for the puts before the last n - 1; with
// one, for every put. A put sent but not taken still holds its image.
TEST(ImageTurns, HowFarTheFrameLoopRunsAheadOfTheDisplay) {
  struct Case {
    int images, frames, writableafter;
  };
  for (const Case c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{2, 2, 0}, Case{2, 5, 0}, Case{3, 2, 1},
                       Case{3, 3, 0}, Case{3, 7, 0}}) {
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
    EXPECT_EQ(turns.writable(), c.writableafter == 1) << "sent is not taken";
    turns.wastaken();
    EXPECT_TRUE(turns.writable());
  }
}

TEST(ImageTurns, AResetStartsOverOnTheFirstImage) {
  platform::ImageTurns turns;
  turns.reset(3);
  turns.ask();
  turns.ask();
  EXPECT_EQ(turns.writing(), 2);
  turns.reset(9);
  EXPECT_EQ(turns.count(), platform::ImageTurns::MAXIMAGES);
  turns.reset(1);
  EXPECT_EQ(turns.writing(), 0);
  EXPECT_TRUE(turns.drained());
  turns.ask();
  EXPECT_EQ(turns.writing(), 0);
  EXPECT_EQ(turns.tosend(), 0);
}

}  // namespace
