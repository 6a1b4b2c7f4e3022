/*
 * Runs scripts, compiled from text or built from raw bytes, and checks the state left in the
 * script and in its placement. A run goes on until a return, and the next one resumes at the byte
 * after it, so pc, stack, flags and variables carry over between runs. Tests that read a variable
 * after compiling count from its starting value, 10. Failing runs are caught as exit messages and
 * compared word for word.
 */
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "scriptfile.h"

namespace {

// Adds hand-built scripts to the fixture, for byte sequences that must not depend on the compiler.
// There is one such script at a time: a new call of handmade overwrites the last.
class Machine : public ScriptFile {
 protected:
  // A script made of the given bytes, bound to thing, appended to nothing.
  Script &handmade(std::vector<uint8_t> code, int32_t varcount = 0) {
    // The member keeps the bytes alive after this call; made.code points into it, so the copy has
    // to come before data() is taken.
    hand.code = code;
    // Clears the position, stack, flags and variables that the previous case left.
    made = Script{};
    std::strcpy(made.name, "hand");
    made.code = hand.code.data();
    made.codelength = static_cast<int32_t>(hand.code.size());
    made.varcount = varcount;
    made.putobject = thing;
    return made;
  }

  // What one run of s ends with ("<no exit>" when it returns).
  static std::string runfailure(Script &s) {
    return exitmessage([&] { runscript(&s); });
  }

  // One frame as the viewer loop does it: every script runs, then the
  // placements' touches are forgotten.
  static void frame() {
    // Clearing waits for a second pass so that two scripts on the same placement both see its
    // touch. Scripts from handmade are not in this list and do not run here.
    for (Script *s = scripts.list; s; s = s->next) runscript(s);
    for (Script *s = scripts.list; s; s = s->next) s->putobject->activated = 0;
  }

  struct {
    std::vector<uint8_t> code;
  } hand;
  Script made;
};

const char *const example =
    "variable counter\n:top\ninc counter\ncmp counter, 100\njle :wait\nmov counter, 0\n"
    ":wait\npush 0\npush 8\npush 0\ncall sincrot\nreturn\njmp :top\n";

std::vector<int32_t> traced;
// Called with the position of each instruction as it runs; the list grows until a test clears it.
void tracepc(const Script &, int32_t pc) { traced.push_back(pc); }

TEST_F(Machine, TheExampleRunsOneLoopBodyPerFrame) {
  Script *s = compile(example);
  traced.clear();
  machine.trace = tracepc;
  runscript(s);
  // Position 9, the mov, is absent: the counter goes from 10 to 11, which is not above 100, so jle
  // at 6 jumps to 13.
  EXPECT_EQ(traced, (std::vector<int32_t>{0, 2, 6, 13, 17, 21, 25, 27}));
  EXPECT_EQ(s->pc, 28) << "the run ends past the return at 27";
  EXPECT_EQ(thing->ay, 8);
  EXPECT_EQ(s->vars[0], 11);
  traced.clear();
  runscript(s);
  EXPECT_EQ(traced, (std::vector<int32_t>{28, 0, 2, 6, 13, 17, 21, 25, 27}))
      << "the next run starts with the jmp at 28";
  EXPECT_EQ(s->pc, 28);
  EXPECT_EQ(thing->ay, 16);
  EXPECT_EQ(s->sp, 0);
  // Tracing is switched off so that the long loop below does not fill the list.
  machine.trace = nullptr;
  // Run n leaves the counter at 10 + n, so run 90 gives 100, which jle still lets through. Run 91
  // makes it 101, and the mov sets it to 0.
  for (int frame = 3; frame <= 90; frame++) runscript(s);
  EXPECT_EQ(s->vars[0], 100);
  runscript(s);
  EXPECT_EQ(s->vars[0], 0) << "past 100 the counter starts again";
  EXPECT_EQ(thing->ay, 91 * 8 % 2048);
}

TEST_F(Machine, AFirstReturnDoesNothingAndTheNextRunStartsAfterIt) {
  Script *s = compile("return\npush 1\nreturn\n");
  runscript(s);
  // The return is one byte, so the second run begins at 1. It pushes (bytes 1 to 4), returns at 5
  // and stops at 6, with its value still on the stack.
  EXPECT_EQ(s->pc, 1);
  EXPECT_EQ(s->sp, 0);
  runscript(s);
  EXPECT_EQ(s->pc, 6);
  EXPECT_EQ(s->sp, 1);
}

TEST_F(Machine, ConditionalJumpsAfterCmp) {
  // The flags add up one bit per relation: 1 equal, 2 greater, 4 greater or equal, 8 less or
  // equal, 16 less. Equal values give 1 + 4 + 8 = 13, a greater one 2 + 4 = 6, a smaller one 8 +
  // 16 = 24.
  const struct {
    int value;
    int flags;
    bool je, jl, jg, jle, jge;
  } cases[] = {
      {5, 13, true, false, false, true, true},
      {6, 6, false, false, true, false, true},
      {4, 24, false, true, false, true, false},
  };
  const char *const jumps[] = {"je", "jl", "jg", "jle", "jge"};
  for (const auto &c : cases) {
    const bool taken[] = {c.je, c.jl, c.jg, c.jle, c.jge};
    for (int j = 0; j < 5; j++) {
      resetscripting();
      // The reset empties the world, so the placement has to be made again before the script is
      // bound to it by name.
      thing = makeputobject("thing", "none", 0, 0, 0);
      Script *s = compile("variable v\nmov v, " + std::to_string(c.value) + "\ncmp v, 5\n" +
                          jumps[j] + " :taken\nreturn\n:taken\ninc v\nreturn\n");
      runscript(s);
      EXPECT_EQ(s->flags, c.flags) << c.value;
      // Only the taken branch reaches the inc, so one extra in v tells a jump from a fall through.
      EXPECT_EQ(s->vars[0], c.value + (taken[j] ? 1 : 0))
          << jumps[j] << " after cmp of " << c.value << " with 5";
    }
  }
}

TEST_F(Machine, FlagsStartAtZeroAndLastAcrossFrames) {
  // The first five jumps meet flags of 0, where no relation holds. The cmp then finds 10 equal to
  // 10, and the second run opens with the je that uses that result.
  Script *s = compile("variable v\nje :t\njl :t\njg :t\njle :t\njge :t\ncmp v, 10\nreturn\n"
                      "je :t\nreturn\n:t\ninc v\nreturn\n");
  runscript(s);
  EXPECT_EQ(s->vars[0], 10) << "no jump is taken before the first comparison";
  EXPECT_EQ(s->flags, 13) << "a variable starts at 10";
  runscript(s);
  EXPECT_EQ(s->vars[0], 11) << "the next frame's je sees the last frame's cmp";
}

TEST_F(Machine, TheBuiltInsTakeThreeValuesPushedFirstToLast) {
  // Positions are added or subtracted plainly, 5 - 10 = -5, while angles stay within 0 to 2047:
  // 100 + 2000 = 2100 wraps to 52, and 100 - 200 = -100 wraps to 1948.
  const struct {
    const char *function;
    int pushed[3];
    int ax, ay, az, x, y, z;        // the placement before
    int eax, eay, eaz, ex, ey, ez;  // and after
  } cases[] = {
      {"sincpos", {10, 20, 30}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30},
      {"sdecpos", {10, 20, 30}, 0, 0, 0, 5, 5, 5, 0, 0, 0, -5, -15, -25},
      {"sincrot", {2000, 0, 0}, 100, 0, 0, 0, 0, 0, 52, 0, 0, 0, 0, 0},
      {"sincrot", {1, 2, 3}, 10, 20, 30, 0, 0, 0, 11, 22, 33, 0, 0, 0},
      {"sdecrot", {200, 0, 5}, 100, 0, 2047, 0, 0, 0, 1948, 0, 2042, 0, 0, 0},
  };
  for (const auto &c : cases) {
    resetscripting();
    thing = makeputobject("thing", "none", c.x, c.y, c.z);
    thing->ax = static_cast<int16_t>(c.ax);
    thing->ay = static_cast<int16_t>(c.ay);
    thing->az = static_cast<int16_t>(c.az);
    // The 7 goes in first and lies under the three arguments, so a built-in that takes too many
    // values would disturb it.
    Script *s = compile("push 7\npush " + std::to_string(c.pushed[0]) + "\npush " +
                        std::to_string(c.pushed[1]) + "\npush " + std::to_string(c.pushed[2]) +
                        "\ncall " + c.function + "\nreturn\n");
    runscript(s);
    EXPECT_EQ(s->sp, 1) << c.function << ": the three values are taken";
    EXPECT_EQ(s->stack[0], 7) << c.function << ": the value below them stays";
    EXPECT_EQ(thing->ax, c.eax) << c.function;
    EXPECT_EQ(thing->ay, c.eay) << c.function;
    EXPECT_EQ(thing->az, c.eaz) << c.function;
    EXPECT_EQ(thing->pos->x, c.ex) << c.function;
    EXPECT_EQ(thing->pos->y, c.ey) << c.function;
    EXPECT_EQ(thing->pos->z, c.ez) << c.function;
  }
}

TEST_F(Machine, VariablesPushPopAndStep) {
  Script *s = compile(
      "variable a\nvariable b\ninc a\ndec b\ndec b\npush a\npush b\npush 3\npop\nmov a, 300\n"
      "return\n");
  runscript(s);
  EXPECT_EQ(s->sp, 2) << "pop drops the top value";
  // A push copies the value of that moment: a was 10 + 1 = 11 when pushed, and the later mov to
  // 300 does not reach the stack.
  EXPECT_EQ(s->stack[0], 11);
  EXPECT_EQ(s->stack[1], 8);
  EXPECT_EQ(s->vars[0], 300);
  EXPECT_EQ(s->vars[1], 8);
}

TEST_F(Machine, IncAndDecWrapOnThirtyTwoBits) {
  // The bytes are inc of variable 0, dec of variable 1 and return. Raw code lets the test set the
  // extreme values directly, since numbers in code have only two bytes.
  Script &s = handmade({10, 0, 9, 1, 6}, 2);
  s.vars[0] = INT32_MAX;
  s.vars[1] = INT32_MIN;
  runscript(&s);
  EXPECT_EQ(s.vars[0], INT32_MIN);
  EXPECT_EQ(s.vars[1], INT32_MAX);
}

TEST_F(Machine, ACallOfAnotherNumberTakesNothing) {
  // Pushes 1, calls function 9, then returns. The call is passed over without an error, the pushed
  // value stays, and the run ends at 4 + 2 + 1 = 7.
  Script &s = handmade({1, 0, 0, 1, 7, 9, 6});
  runscript(&s);
  EXPECT_EQ(s.sp, 1);
  EXPECT_EQ(s.pc, 7);
}

TEST_F(Machine, VcmpSeesATouchOnlyInItsFrame) {
  Script *s = compile("variable touches\n:loop\nvcmp activated, 1\nje :touched\nreturn\njmp :loop\n"
                      ":touched\ninc touches\nreturn\njmp :loop\n");
  const int touchedframe = 3;
  std::vector<int> seen;
  for (int f = 1; f <= 6; f++) {
    // The touch is set before the frame, so the script sees it in frame 3; the frame's second pass
    // clears it, and frame 4 jumps back to the vcmp and finds 0.
    if (f == touchedframe) thing->activated = 1;
    frame();
    // Variables start at 10, so taking that off leaves the number of touches counted.
    seen.push_back(s->vars[0] - 10);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(thing->activated, 0);
}

TEST_F(Machine, VcmpOfStandingOnTheObject) {
  Script *s = compile("variable on\nvcmp onobject, 1\nje :on\nreturn\n:on\ninc on\nreturn\n");
  // The two fields get opposite values, so a vcmp that read activated instead would not jump.
  thing->onobject = 1;
  thing->activated = 0;
  runscript(s);
  EXPECT_EQ(s->vars[0], 11);
}

TEST_F(Machine, EveryCheckEndsWithItsMessage) {
  const std::string ending = "\nAborting due to error";
  // Several cases sit right on a limit: variable 1 of 1 and 30 of 30 are one past the last index,
  // and a jump to 3 in three bytes of code is already outside. The bytes 2, 0, 0 jump to
  // themselves, which only the instruction count can end.
  const struct {
    std::vector<uint8_t> code;
    int varcount;
    std::string message;
  } cases[] = {
      {{0}, 0, "<abort> Script 'hand' of 'thing' pops from an empty stack at position 0"},
      {{1, 0, 0, 1, 1, 0, 0, 2, 7, 2, 6},
       0,
       "<abort> Script 'hand' of 'thing' calls sincpos with 2 values on the stack, not 3 at "
       "position 8"},
      {{7, 0},
       0,
       "<abort> Script 'hand' of 'thing' calls sincrot with 0 values on the stack, not 3 at "
       "position 0"},
      {{10, 1, 6}, 1, "<abort> Script 'hand' of 'thing' uses variable 1 of its 1 at position 0"},
      {{1, 1, 0, 6}, 0, "<abort> Script 'hand' of 'thing' uses variable 0 of its 0 at position 0"},
      {{3, 30, 0, 0, 6},
       30,
       "<abort> Script 'hand' of 'thing' uses variable 30 of its 30 at position 0"},
      {{2, 0, 3},
       0,
       "<abort> Script 'hand' of 'thing' jumps to 3, outside its 3 bytes of code at position 0"},
      {{2, 1, 0},
       0,
       "<abort> Script 'hand' of 'thing' jumps to 256, outside its 3 bytes of code at position "
       "0"},
      {{1, 0, 0},
       0,
       "<abort> Script 'hand' of 'thing' has an instruction cut short by the end of its code at "
       "position 0"},
      {{12, 0},
       0,
       "<abort> Script 'hand' of 'thing' has an instruction cut short by the end of its code at "
       "position 0"},
      {{1, 0, 0, 1},
       0,
       "<abort> Script 'hand' of 'thing' ran out of its 4 bytes of code at position 4"},
      {{}, 0, "<abort> Script 'hand' of 'thing' ran out of its 0 bytes of code at position 0"},
      {{2, 0, 0},
       0,
       "<abort> Script 'hand' of 'thing' ran 100000 instructions without reaching a return"},
      {{4}, 0, "<abort> Unrecognized Opcode :  4"},
      {{255}, 0, "<abort> Unrecognized Opcode :  255"},
      {{17, 2, 0, 1}, 0, "<abort> Unrecognized Opcode in vcmp:  2"},
      {{1, 2, 0, 0, 6}, 0, "error when reading what type of thing to read from stackpush"},
  };
  for (const auto &c : cases) {
    Script &s = handmade(c.code, c.varcount);
    // Only messages of a SyntaxAbort carry the prefix and the closing line; the stackpush one
    // arrives as a plain status exit and is compared as it stands.
    const bool abort = c.message.rfind("<abort> ", 0) == 0;
    EXPECT_EQ(runfailure(s), c.message + (abort ? ending : "")) << c.message;
  }
}

TEST_F(Machine, ThePushLimitIsThirtyValues) {
  std::string thirty;
  for (int i = 0; i < 30; i++) thirty += "push 1\n";
  // Thirty pushes of four bytes fill 0 to 119 and the return is at 120, so the second run starts
  // at 121. The stack is kept between runs, which makes its single push the thirty-first.
  Script *s = compile(thirty + "return\n" + "push 1\nreturn\n");
  runscript(s);
  EXPECT_EQ(s->sp, 30);
  EXPECT_EQ(runfailure(*s),
            "<abort> Script 'test' of 'thing' pushes more than 30 values at position 121\n"
            "Aborting due to error");
}

TEST_F(Machine, ABuiltInOrVcmpWithoutItsPlacement) {
  // Three values are pushed before the calls so that the check on the stack count passes and the
  // missing placement is what ends the run.
  const struct {
    std::vector<uint8_t> code;
    const char *message;
  } cases[] = {
      {{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 7, 0, 6}, "pOBJECT NOT THERE WHEN ADDING rot TO IT"},
      {{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 7, 3, 6}, "pOBJECT NOT THERE WHEN ADDING pos TO IT"},
      {{17, 0, 0, 1, 6},
       "<abort> Script 'hand' of '' has no placement at position 0\nAborting due to error"},
  };
  for (const auto &c : cases) {
    Script &s = handmade(c.code);
    // Cleared after handmade, which binds thing. The message then shows an empty placement name.
    s.putobject = nullptr;
    EXPECT_EQ(runfailure(s), c.message);
  }
}

}  // namespace
