// Battles of the skills over the sample data (needs a display: runs under xvfb-run), from
// prepared saves: the party walks from the town onto a dungeon door, Z pushes the battle over
// the dungeon stand-in and decide presses fight it out; S saves in the dungeon afterwards.
// The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/EffectActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"

namespace {

using playtest::Hold;
using playtest::Tap;

std::string BuildDir() { return QARN_BINARY_DIR; }

std::string StackText() {
  std::string s;
  for (const auto& n : SceneManager::Instance()->Stack()) s += (s.empty() ? "" : " ") + n;
  return s;
}

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

void PrepareSave(const testsupport::ScratchFolder& dir, const std::string& name) {
  const std::string folder = dir.Path() + "/Quorvantis/qarn/save";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(BuildDir() + "/sample-data/saves/" + name + ".sav", folder + "/qarn.sav");
}

// The save the run wrote, as XML.
bool ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  auto file = platform::ReadWholeFile(dir.Path() + "/Quorvantis/qarn/save/qarn.sav");
  if (!file) return false;
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  std::string error;
  return ParseXmlBytes(doc, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &error);
}

// The enemy action codes of world 2's monsters that the battle code plays itself.
const std::set<std::string> kBuiltInNames = {"寿命ドレイン", "２回攻撃", "３回攻撃", "自爆", "超重力", "超混沌"};

// The notices' texts the battle showed (its information windows), each once.
std::set<std::string> NoticesSoFar(std::set<std::string>& notices) {
  if (FightScene* fight = Fight(); fight && fight->actions)
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* info = dynamic_cast<InfoWindowAction*>(a); info && info->GetWindow())
          notices.insert(*info->GetWindow()->elements.at(0)->ownedText);
  return notices;
}

TEST(SkillsPlayTest, WorldTwosMonstersUseTheBuiltInActions) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "world2");
  // A slow party of long life and little strength, so the enemies get their turns.
  const std::uint64_t fight = 101, won = 1360, end = 1385;
  ShellOptions o = playtest::SampleRun(dir.Path(), end, 11);
  o.testField = true;  // the doors lead to the test field, whose Z pushes a battle
  Tap(&o.keys, 2, "Z");
  // From the start cell (20, 10): eight cells right, then up onto the second door (28, 4).
  Hold(&o.keys, 6, 30, "Right");
  Hold(&o.keys, 40, 34, "Up");
  Tap(&o.keys, fight - 1, "Z");
  for (std::uint64_t f = fight + 9; f < won - 5; f += 6) Tap(&o.keys, f, "Z");
  Tap(&o.keys, won + 10, "S");
  o.screenshots = {{211, playtest::ShotPath("skills-world2-drain.png")},
                   {won + 15, playtest::ShotPath("skills-world2-after.png")}};
  std::map<std::uint64_t, std::string> stacks;
  std::set<std::string> notices;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = StackText();
    NoticesSoFar(notices);
  };
  ASSERT_EQ(RunShell(o), 0);
  EXPECT_EQ(stacks[fight], "FIGHT DUNGEON TOWN TITLE");
  EXPECT_EQ(stacks[won + 5], "DUNGEON TOWN TITLE") << "a victory pops back to the dungeon";
  std::vector<std::string> builtIn;
  for (const std::string& n : notices)
    if (kBuiltInNames.count(n)) builtIn.push_back(n);
  EXPECT_FALSE(builtIn.empty()) << "world 2's monsters named a built-in action";
  EXPECT_TRUE(notices.count("寿命ドレイン"));

  // The save written after: the drain's thousand years are gone from somebody.
  pugi::xml_document doc;
  ASSERT_TRUE(ReadSave(dir, doc));
  pugi::xml_node party = doc.child("root").child("パーティデータ");
  EXPECT_STREQ(party.attribute("面").value(), "2");
  int drained = 0;
  for (pugi::xml_node c : party.child("パーティ").children("キャラクター"))
    drained += c.attribute("寿命").as_int() <= 19000 ? 1 : 0;
  EXPECT_GE(drained, 1);
}

}  // namespace
