// The skill animation dispatch (name lists, kinds, step-out flags) and the generic steps'
// record defaults: the sheet rate floor, the timed sheet, the ray colour, the flight group.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/SkillTestSupport.h"

namespace {

using battletest::QueuedOf;
using battletest::SkillTest;

// Feeds skill names, kinds and small setting records to the battle scene and reads the outcome off
// the action manager's queues rather than off the screen. Settings loads the records a test needs,
// a call on fight schedules from a given step, and QueuedOf picks out the actions of one class.
// The queues keep what earlier calls put there, so a test clears them before it counts again.
class SkillAnimationTest : public SkillTest {};

// The name asked for has to be a leading part of a listed entry, not the reverse: 怪光線 is cut short
// and still gives kind 1, while 怪光線（白）X runs on past the listed text and gives 0.
TEST_F(SkillAnimationTest, NamesFindTheirKindsInListOrder) {
  const std::pair<const char*, int> cases[] = {
      {"", 1},  // an empty name is a leading part of the first entry
      {"怪光線", 1},
      {"怪光線（白）X", 0},
      {"空中怪光線（紫）", 2},
      {"ＳＵＰＥＲ頭突き", 4},
      {"気合弾", 5},
      {"空中気合弾", 6},
      {"炎の矢", 8},
      {"★★", 10},
      {"ＭＰギャンブル", 20},
      {"ＭＰ解放", 21},
      {"ムーンサルトり", 22},
      {"ナスラ", 23},
      {"回復", 23},
      {"ボルード", 24},
      {"ドーラ", 24},
      {"ゴッド", 23},
      {"不気味なほほえみ", 23},
      {"毒攻撃", 25},
      {"スターブレイク", 26},
      {"死神の鎌", 27},
      {"あいうえお", 0},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(FightScene::GetSkillAnimationKind(name), kind) << name;
  const std::pair<int, int> flags[] = {{1, -1}, {2, 0}, {5, -1}, {8, 1}, {10, 1}, {14, 0}, {19, -1}, {20, 0}, {27, -1}};
  for (const auto& [kind, flag] : flags) EXPECT_EQ(FightScene::StepOutFlagOfKind(kind), flag) << kind;
}

TEST_F(SkillAnimationTest, TheStandInRoutinePlaysTheRecordAndLeavesTheFlag) {
  Settings("<超新星 画像=\"ball.png\" 効果音=\"投げる\" 倍率=\"100\"/>");
  SkillDefinition skill;
  int step = 3, flag = 1;
  EXPECT_EQ(fight->PlaySkillAnimation(step, 1, flag, nullptr), 3) << "no record";
  skill.name = "あいうえお";
  EXPECT_EQ(fight->PlaySkillAnimation(step, 1, flag, &skill), 3) << "kind 0";
  EXPECT_TRUE(M()->ordered.empty());
  skill.name = "超新星";
  // The balloon first, then the record's sheet at the step it returned; the next step after.
  const int next = fight->PlaySkillAnimation(step, 2, flag, &skill);
  // The step is advanced through the reference and also returned, so a caller may use either.
  EXPECT_EQ(step, next);
  EXPECT_GT(next, 4);
  EXPECT_EQ(flag, 1) << "the command phase walks the member home";
  const auto sheets = QueuedOf<CharacterSheetAnimationAction>(M());
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->name, "ball.png");
  EXPECT_EQ(sheets[0]->target, enemy);
  // The returned step is the one after the sheet: if it were 6, the sheet would start 5 after the
  // current game time.
  EXPECT_EQ(sheets[0]->startTime, FrameClock::Instance()->gameTime + static_cast<std::uint32_t>(next - 1));
}

TEST_F(SkillAnimationTest, SheetRatesTimedSheetsRaysAndFlights) {
  Settings(
      "<遅い アニメーション速度=\"50\"/><速い アニメーション速度=\"200\"/>"
      "<時限 倍率=\"150\" 効果音=\"音\"/>"
      "<怪光線白 色=\"ff0000\" 長さ=\"96\"/>"
      "<スター群予告 表示=\"0\" 距離=\"100\" 速度=\"1\"/>");
  int step = 2;
  fight->PlaySheetEffectOnUnit(step, enemy, gs->settings->Find("遅い"));
  fight->PlaySheetEffectOnUnit(step, enemy, gs->settings->Find("速い"));
  auto sheets = QueuedOf<CharacterSheetAnimationAction>(M());
  ASSERT_EQ(sheets.size(), 2u);
  // The record holds a percentage: 200 becomes 2.0, while 50 would be 0.5 and meets the floor.
  EXPECT_EQ(sheets[0]->rate, 1.0f) << "raised to 1.0";
  EXPECT_EQ(sheets[1]->rate, 2.0f);
  M()->Clear();

  int value = 3;
  // The delay is scaled in whole numbers: 3 x 150 = 450, and 450 / 100 drops the half to give 4.
  // The result is written back to value as well as returned.
  EXPECT_EQ(fight->PlaySheetEffectOnUnitTimed(value, enemy, gs->settings->Find("時限")), 4);
  EXPECT_EQ(value, 4);
  ASSERT_EQ(M()->timed.size(), 2u) << "the sheet and its sound";
  for (Action* a : M()->timed) {
    EXPECT_EQ(a->startTime, FrameClock::Instance()->gameTime + 4) << "3 x 150 / 100";
    EXPECT_EQ(a->blocking, 0);
  }
  EXPECT_TRUE(M()->ordered.empty());
  M()->Clear();

  // Later matches win: "怪光線" alone would find the last colour's record.
  fight->ScheduleBeam(5, "怪光線（白）", nullptr);
  fight->ScheduleBeam(5, "シメツケチカンビーム", nullptr);
  const auto rays = QueuedOf<StretchSpriteAction>(M());
  ASSERT_EQ(rays.size(), 2u);
  EXPECT_EQ(rays[0]->BeamColour(), 0xffff0000u) << "hexadecimal, alpha forced";
  EXPECT_EQ(rays[0]->span, 96.0f);
  EXPECT_EQ(rays[1]->BeamColour(), 0u) << "no record: transparent black";
  EXPECT_EQ(rays[1]->span, 128.0f);
  M()->Clear();

  const std::vector<Character*> shaken{enemy};
  // Hiding the sprites does not take the group off the timeline: step 6 still leads to 7, and the
  // unit is still shaken.
  EXPECT_EQ(fight->ScheduleFlightGroup(M(), 6, "ハト.png", shaken, "ハト"), 7);
  EXPECT_TRUE(QueuedOf<WaypointImageAction>(M()).empty()) << "表示 0: no sprites";
  EXPECT_EQ(QueuedOf<ShakeFlashAction>(M()).size(), 1u);
  EXPECT_EQ(M()->ordered2.size(), 1u) << "the sound still stops";
  M()->Clear();
  // A speed of 0 from the record is raised, so the flights still end.
  gs->settings->Find("スター群予告")->SetInt("表示", 2);
  // SetInt changes the loaded record in place, so the next call reads both new values without
  // another Settings.
  gs->settings->Find("スター群予告")->SetInt("速度", 0);
  fight->ScheduleFlightGroup(M(), 6, "ハト.png", shaken, "ハト");
  EXPECT_EQ(QueuedOf<WaypointImageAction>(M()).size(), 2u);
  Drain();
  EXPECT_TRUE(M()->IsFinished());
  M()->Clear();
  EXPECT_EQ(fight->ScheduleStarShower(M(), 6, 5, shaken), 7);
  EXPECT_EQ(QueuedOf<ParticleTrailAction>(M()).size(), 5u);
}

}  // namespace
