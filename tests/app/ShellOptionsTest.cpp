/*
 * Feeds command lines to the option parser and checks the filled options, the exit code and the
 * error text. A good line gives 0 and a bad one gives 2 with a message, whether the fault is in
 * the option itself or in a key file it names. Key files are written to a scratch folder for each
 * test that needs them. The last test checks the choice of window size, which needs no command
 * line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Shell.h"
#include "tests/support/TestSupport.h"

namespace {

// Puts a program name in front, as in a real argv. The pointers lead into args, which lives until
// the parser has returned.
int Parse(std::vector<std::string> args, ShellOptions* o, std::string* error) {
  std::vector<const char*> argv{"qarn"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return ParseShellOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(ShellOptionsTest, ReadsEveryOption) {
  testsupport::ScratchFolder dir;
  // Each line is a frame, a key name and a state. The name may contain spaces, as "Left Shift"
  // does, and # starts a comment, so four lines make three entries. The frames are out of order on
  // purpose, to show the sorting.
  dir.Write("keys.txt", "# a run\n3 Z down  # decide\n4 Z up\n2 Left Shift down\n");
  ShellOptions o;
  std::string error;
  ASSERT_EQ(Parse({"--data", "/d", "--save-dir", "/s", "--fixed-step", "--frames", "12", "--seed", "7", "--keys",
                   dir.Native("keys.txt"), "--screenshot", "5:/tmp/a.png", "--screenshot", "9:b.png", "--test-field",
                   "--trace", "t/run.trace"},
                  &o, &error),
            0)
      << error;
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.saveDir, "/s");
  EXPECT_TRUE(o.fixedStep);
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.seed, 7);
  ASSERT_EQ(o.keys.size(), 3u);
  EXPECT_EQ(o.keys[0].frame, 2u);  // sorted by frame
  EXPECT_EQ(o.keys[0].key, "Left Shift");
  EXPECT_EQ(o.keys[1].key, "Z");
  EXPECT_TRUE(o.keys[1].down);
  EXPECT_FALSE(o.keys[2].down);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].first, 9u);
  // Only the part before the colon is the frame; the rest is the path as given.
  EXPECT_EQ(o.screenshots[1].second, "b.png");
  EXPECT_EQ(o.traceFile, "t/run.trace");
  ShellOptions plain;
  ASSERT_EQ(Parse({"--frames", "3"}, &plain, &error), 0);
  EXPECT_TRUE(plain.traceFile.empty()) << "no trace unless asked for";
}

TEST(ShellOptionsTest, CounterAndDrawHooksRepeatAndKeepTheirFrames) {
  ShellOptions o;
  std::string error;
  // The command line is UTF-8, unlike the program's own literals.
  const std::string utf8(reinterpret_cast<const char*>(u8"3:RE=1,RA=6,パターン=-2"));
  ASSERT_EQ(Parse({"--counters", utf8, "--counters", "9:EH=1", "--draws", "4:5,0,17", "--draws", "6:fixed=99",
                   "--draws", "8:fixed=-1"},
                  &o, &error),
            0)
      << error;
  ASSERT_EQ(o.counters.size(), 2u);
  EXPECT_EQ(o.counters[0].frame, 3u);
  ASSERT_EQ(o.counters[0].values.size(), 3u);
  EXPECT_EQ(o.counters[0].values[1], (std::pair<std::string, std::int32_t>{"RA", 6}));
  // The name arrives as UTF-8 and has to be converted while parsing, or it would not match the
  // counter name used in the program.
  EXPECT_EQ(o.counters[0].values[2].first, "パターン") << "the key in CP932, as the game keeps it";
  EXPECT_EQ(o.counters[0].values[2].second, -2);
  EXPECT_EQ(o.counters[1].frame, 9u);
  ASSERT_EQ(o.draws.size(), 3u);
  EXPECT_EQ(o.draws[0].values, (std::vector<std::int32_t>{5, 0, 17}));
  // A plain list queues draws, while "fixed=" sets the value that every draw returns; the flag
  // tells the two apart.
  EXPECT_FALSE(o.draws[0].setsFixed);
  EXPECT_TRUE(o.draws[1].setsFixed);
  EXPECT_EQ(o.draws[1].fixed, 99);
  // -1 is allowed because it releases the fixed value; -2 is refused in the test below.
  EXPECT_EQ(o.draws[2].fixed, -1) << "released";
}

// Each case breaks one rule: a missing value, a number that is no number, frame 0 where frames
// count from 1, an empty part around ":" or "=", or a value past 32 bits such as 4294967296.
TEST(ShellOptionsTest, BadOptionsAndFilesAreExitCodeTwoWithAMessage) {
  testsupport::ScratchFolder dir;
  dir.Write("badkey.txt", "1 NoSuchKey down\n");
  dir.Write("badstate.txt", "1 Z pressed\n");
  dir.Write("badframe.txt", "x Z down\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-1"},
      {"--seed", "4294967296"},
      {"--screenshot", "5"},
      {"--screenshot", "0:a.png"},
      {"--screenshot", "5:"},
      {"--frames", "9", "--screenshot", "10:late.png"},  // a frame the run never reaches
      {"--screenshot", "10:late.png", "--frames", "9"},  // in either order
      {"--frames", "0", "--screenshot", "1:a.png"},
      {"--keys", dir.Native("missing.txt")},
      {"--keys", dir.Native("badkey.txt")},
      {"--keys", dir.Native("badstate.txt")},
      {"--keys", dir.Native("badframe.txt")},
      {"--counters"},
      {"--counters", "RE=1"},
      {"--counters", "0:RE=1"},
      {"--counters", "5:"},
      {"--counters", "5:RE"},
      {"--counters", "5:=1"},
      {"--counters", "5:RE=one"},
      {"--counters", "5:RE=1,"},
      {"--counters", "5:RE=4294967296"},
      {"--draws", "5:"},
      {"--draws", "5:1,x"},
      {"--draws", "5:-3"},
      {"--draws", "5:fixed=-2"},
      {"--draws", "5:fixed="},
  };
  for (const auto& c : cases) {
    ShellOptions o;
    std::string error;
    EXPECT_EQ(Parse(c, &o, &error), 2) << c[0];
    EXPECT_FALSE(error.empty()) << c[0];
  }
}

// Inputs that pass the first look: a number too large for 64 bits (which strtoll clamps to its
// largest value) and key files that are no key files. Each names the option or file and line.
TEST(ShellOptionsTest, NumbersOutOfRangeAndFilesThatAreNoKeyFilesAreNamed) {
  testsupport::ScratchFolder dir;
  const std::string far = "99999999999999999999999";
  dir.Write("far.keys", "1 Z down\n" + far + " Z down\n");
  // "1 Z down # " is 11 characters, so the line has 2011 without its line end. It is refused
  // although only its comment is long.
  dir.Write("long.keys", "1 Z down # " + std::string(2000, 'x') + "\n");
  dir.Write("last.keys", "1 Z down\n2 Z up\n# " + std::string(1100, 'x'));  // no line end
  // Writing a file inside it makes "sub" a folder, which is then passed as the key file.
  dir.Write("sub/x", "");
  struct Case {
    std::vector<std::string> args;
    std::string named;  // a part of the message
  };
  const std::vector<Case> cases = {
      {{"--frames", far}, "--frames: \"" + far + "\" is out of range"},
      {{"--seed", far}, "--seed: \"" + far + "\" is out of range"},
      {{"--screenshot", far + ":a.png"}, "--screenshot"},
      {{"--counters", far + ":RE=1"}, "--counters"},
      {{"--draws", far + ":1"}, "--draws"},
      {{"--keys", dir.Native("far.keys")}, dir.Native("far.keys") + ":2: frame " + far + " is out of range"},
      {{"--keys", dir.Native("long.keys")}, dir.Native("long.keys") + ":1: a line of 2011 bytes"},
      {{"--keys", dir.Native("last.keys")}, dir.Native("last.keys") + ":3: a line of 1102 bytes"},
      {{"--keys", dir.Native("sub")}, dir.Native("sub") + " (not a regular file)"},
      {{"--keys", dir.Native("none.keys")}, dir.Native("none.keys") + " (No such file or directory)"},
  };
  for (const Case& c : cases) {
    ShellOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, &o, &error), 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  // The largest number that fits is still a number.
  ShellOptions o;
  std::string error;
  // This is also the value strtoll clamps to, so the parser cannot tell an overflow by the value
  // alone.
  EXPECT_EQ(Parse({"--frames", "9223372036854775807"}, &o, &error), 0) << error;
}

TEST(ShellOptionsTest, AScreenshotOnTheLastFrameIsFine) {
  ShellOptions o;
  std::string error;
  // The screenshot comes before the frame limit here, so the two can only be compared once the
  // whole line is read.
  EXPECT_EQ(Parse({"--screenshot", "9:a.png", "--frames", "9"}, &o, &error), 0) << error;
  ShellOptions unbounded;  // without --frames any frame may come
  EXPECT_EQ(Parse({"--screenshot", "900:a.png"}, &unbounded, &error), 0) << error;
}

TEST(ShellOptionsTest, HelpIsAskedForByEitherSpelling) {
  // Parsing ends at the help option, so the unknown option after it is not reported; placed before
  // it, as below, it is.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"--frames", "3", "-h"}, {"--help", "--no-such-option"}};
  for (const auto& c : cases) {
    ShellOptions o;
    std::string error;
    EXPECT_EQ(Parse(c, &o, &error), 0) << c[0] << ": " << error;
    EXPECT_TRUE(o.help) << c[0];
  }
  ShellOptions o;
  std::string error;
  EXPECT_EQ(Parse({"--no-such-option", "--help"}, &o, &error), 2) << "a bad option before it is still an error";
  ShellOptions none;
  ASSERT_EQ(Parse({}, &none, &error), 0);
  EXPECT_FALSE(none.help);
  // The usage names every option.
  const std::string usage = ShellUsage();
  for (const char* name : {"--data", "--save-dir", "--fixed-step", "--frames", "--seed", "--keys", "--screenshot",
                           "--test-field", "--trace", "--help", "-h"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

// Size 1 needs at least 800 by 600, so 800 by 599 falls to 0. Size 2 steps down to 1 on a 1000 by
// 768 screen and to 0 on 799 by 600. A size out of range, such as 7, gives 0 however large the
// screen is.
TEST(ShellOptionsTest, WindowSizesFallBackToWhatTheScreenHolds) {
  struct Case {
    int size, w, h, chosen;
  };
  const Case cases[] = {
      {2, 1920, 1080, 2}, {2, 1000, 768, 1},  {2, 799, 600, 0},   {1, 800, 600, 1},
      {1, 800, 599, 0},   {0, 1920, 1080, 0}, {7, 1920, 1080, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseWindowSize(c.size, c.w, c.h), c.chosen) << c.size << " " << c.w;
}

}  // namespace
