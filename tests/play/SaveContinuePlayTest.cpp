// Two runs of the program: the first starts a new game and saves, the second reads it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/LzssCodec.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadAll;
using testsupport::ScratchFolder;

// Returns the first party line of a log without its newline, or an empty string if there is none.
// On a last line with no newline the length passed is huge, and substr stops at the end of the
// text.
std::string PartyLine(const std::string& log) {
  std::size_t at = log.find("scene: party:");
  if (at == std::string::npos) return "";
  return log.substr(at, log.find('\n', at) - at);
}

// The log's name keeps runs apart: "first.log" gets its keys from "first.log.keys" and takes the
// program's stderr. The save folder depends on dir alone, so runs given the same dir share their
// saves.
int RunGame(const ScratchFolder& dir, const std::string& keys, const std::string& log) {
  const std::string bin = std::getenv("QARN_BINARY_DIR");
  dir.Write(log + ".keys", keys);
  return testsupport::RunCommand("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + bin + "/qarn --data " + bin +
                                 "/sample-data --save-dir " + dir.Path() +
                                 "/appdata --fixed-step --frames 16 --seed 7" + " --keys " + dir.Path() + "/" + log +
                                 ".keys 2>" + dir.Path() + "/" + log);
}

TEST(SaveContinuePlayTest, ANewPartyIsSavedAndTheNextRunReadsItBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  ScratchFolder dir;
  ASSERT_EQ(RunGame(dir, "2 N down\n3 N up\n6 S down\n7 S up\n10 L down\n11 L up\n", "first.log"), 0);
  const std::string first = ReadAll(dir.Path() + "/first.log");
  EXPECT_NE(first.find("scene: new game"), std::string::npos) << first;
  EXPECT_NE(first.find("scene: saved"), std::string::npos) << first;
  const std::string party = PartyLine(first);
  // Two empty strings would compare equal at the end, so a missing party line has to stop the test
  // here.
  ASSERT_FALSE(party.empty()) << first;

  const std::string save = dir.Path() + "/appdata/Quorvantis/qarn/save/qarn.sav";
  ASSERT_TRUE(std::filesystem::exists(save));
  LzssCodec codec;
  ByteBuffer doc = codec.ReadFile(save.c_str());
  ASSERT_TRUE(doc);
  EXPECT_NE(doc.view().find("encoding=\"Shift_JIS\""), std::string::npos);

  // No N or S this time: the party logged now has to come from the save.
  ASSERT_EQ(RunGame(dir, "2 L down\n3 L up\n", "second.log"), 0);
  EXPECT_EQ(PartyLine(ReadAll(dir.Path() + "/second.log")), party);
}

}  // namespace
