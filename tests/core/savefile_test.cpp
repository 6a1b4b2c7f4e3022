// Files written whole or not at all, on a disk that fills up after any
// number of bytes.
#include "core/savefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include <fstream>
#include <sstream>

#include "support/tempdir.h"

namespace {

// The byte limit is a global, and -1 lifts it. Doing so in a destructor covers a test that an
// ASSERT leaves early, so the limit cannot reach later tests.
struct Budget {
  ~Budget() { savefilebudget = -1; }
};

const std::string NEW(100000, 'n');  // more than one buffer of the stream

TEST(SaveFile, ADiskThatFillsUpAtAnyByteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const Budget restore;
  for (long long budget : {0LL, 1LL, 4095LL, 4096LL, 65537LL, 99999LL}) {
    SCOPED_TRACE(budget);
    const std::string name = dir.write("world.txt", "the old world\n");
    savefilebudget = budget;
    SaveFile f(name);
    ASSERT_TRUE(f.ok());
    // The result is not looked at: part of the data may still sit in the stream's buffer, so
    // commit has to report the failure.
    std::fwrite(NEW.data(), 1, NEW.size(), f.file());
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.why(), "No space left on device");
    EXPECT_EQ(readfile(name), "the old world\n");
    // f is still in scope here, so the failed commit itself must have removed the temporary, not
    // the destructor.
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
  }
}

TEST(SaveFile, EnoughRoomReplacesTheFileWhole) {
  TempDir dir;
  const Budget restore;
  const std::string name = dir.write("world.txt", "the old world\n");
  // Exactly the size of the data: the limit counts bytes that may be written, so the last one
  // still fits.
  savefilebudget = (long long)NEW.size();
  {
    SaveFile f(name);
    std::fwrite(NEW.data(), 1, NEW.size(), f.file());
    EXPECT_TRUE(f.commit()) << f.why();
  }
  EXPECT_EQ(readfile(name), NEW);
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

TEST(SaveFile, AFileNeverCommittedIsNotThere) {
  TempDir dir;
  const std::string name = dir.file("new.txt");
  {
    // Leaving the block without commit makes the destructor discard the temporary.
    SaveFile f(name);
    std::fputs("half", f.file());
  }
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

struct CopyCase {
  const char *rule;
  long long budget;
  bool copied;
};

TEST(SaveFile, ACopyThatFailsLeavesThePreviousCopyWhole) {
  TempDir dir;
  const Budget restore;
  const CopyCase cases[] = {
      {"no room at all", 0, false},
      {"room for half", (long long)NEW.size() / 2, false},
      {"one byte short", (long long)NEW.size() - 1, false},
      {"room enough", -1, true},
  };
  for (const CopyCase &c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string from = dir.write("test.txt", NEW), to = dir.write("test.txt.bak", "before\n");
    savefilebudget = c.budget;
    // Returns an empty string on success, otherwise the path at fault and the reason. On a full
    // disk that path is the destination.
    const std::string why = copysaved(from, to);
    // Lifted at once, so that the limit applies to the copy alone and not to the checks or the
    // next round's files.
    savefilebudget = -1;
    EXPECT_EQ(why.empty(), c.copied) << why;
    EXPECT_EQ(readfile(to), c.copied ? NEW : "before\n");
    if (!c.copied) {
      EXPECT_EQ(why, to + ": No space left on device");
    }
    EXPECT_FALSE(std::filesystem::exists(to + ".tmp"));
  }
}

TEST(SaveFile, ACopyOfAFolderOrOfNothingSaysWhy) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  // When the source cannot be read the message names the source, and no destination file is left
  // behind.
  EXPECT_EQ(copysaved(dir.file("folder"), dir.file("b")), dir.file("folder") + ": Is a directory");
  EXPECT_EQ(copysaved(dir.file("none"), dir.file("b")),
            dir.file("none") + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir.file("b")));
}

}  // namespace
