// Animation kinds 13-16, 19, 21, 23 and 24: the queued timeline per skill and incoming step,
// the return, the step-out flag, and the places the record and the random draws decide.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/animations/AnimationSupport.h"
#include "media/TextureAtlas.h"
#include "tests/battle/AnimationTestSupport.h"
#include "ui/WindowActions.h"

namespace {

using battletest::AnimationTest;
using battletest::Balloon;
using battletest::Joined;
using battletest::QueuedOf;
using battletest::Timeline;
using battletest::operator+;
using Lines = std::vector<std::string>;

// Plays one skill's animation at a time into the action queue and checks what was queued, mostly
// without running it. A test loads settings records, calls Play with a skill name and an incoming
// step, and compares the queue, read as action@step strings, with a hand-written timeline. Queued
// actions are then picked out by type to check positions, speeds and ownership. Records and raw
// draws must be in place before Play, and the queue must be cleared between plays, or the earlier
// play's actions are counted again. Two tests also drain the queue to see how it ends.
struct InfoText : InfoWindowAction {
  using InfoWindowAction::InfoWindowAction;
  // text_ is inherited, so this is a pointer to a member of InfoWindowAction. Access is checked
  // here, where it is formed through the derived class; afterwards it can be applied to a plain
  // InfoWindowAction without a cast.
  static std::string InfoWindowAction::*Member() { return &InfoText::text_; }
};

class EffectRecordAnimationsTest : public AnimationTest {};

// The member's walking sheet as a plain texture; the quads drawn are kept.
class FigureSprites : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string& name, float* w, float* h, float* tw, float* th) override {
    if (name != "01.png") return false;
    *w = *tw = 72;
    *h = *th = 128;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

TEST_F(EffectRecordAnimationsTest, RevelationSmokeBallAndMiracle) {
  Settings("<大自然の啓示 効果音=\"啓示\" 画像=\"啓示.png\"/><奇跡 効果音=\"奇跡\" 画像=\"奇跡.png\"/>");
  Character* second = AddMember("二");
  second->home = FigurePoint{560, 300, 0, 0};
  struct Case {
    const char* skill;
    int step;
    Lines timeline;
    int next, flag;
  };
  // What follows a balloon queued from step s starts at s + 3: with s = 2 the sound comes at 5.
  // The smoke ball has only its balloon, so from s = 4 it returns 4 + 3 = 7.
  const Case cases[] = {
      {"大自然の啓示", 2, Balloon(2) + Lines{"PlaySoundAction@5", "CellSpriteAction@6"}, 6, 1},
      {"煙玉", 4, Balloon(4), 7, 0},
      {"奇跡", 2, Balloon(2) + Lines{"PlaySoundAction@5", "CellSpriteAction@5", "CellSpriteAction@5"}, 6, 1},
  };
  for (const Case& c : cases) {
    // The last case's queue stays after the loop and is read below, so the miracle must remain the
    // final entry.
    M()->Clear();
    const auto played = Play(c.skill, c.step);
    EXPECT_EQ(Joined(Timeline(M())), Joined(c.timeline)) << c.skill;
    EXPECT_EQ(played.next, c.next) << c.skill;
    EXPECT_EQ(played.flag, c.flag) << c.skill;
  }
  // The miracle's cells: the acting member on the stage point, the others at home.
  const auto cells = QueuedOf<CellSpriteAction>(M());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->position[0], 480.0f);
  EXPECT_EQ(cells[0]->position[1], 240.0f);
  EXPECT_EQ(cells[1]->position[0], 560.0f);
  EXPECT_EQ(cells[1]->position[1], 300.0f);
  EXPECT_EQ(cells[1]->name, "奇跡.png");
  EXPECT_EQ(cells[1]->drawFlags, 8);
  EXPECT_EQ(cells[1]->layer, 0);
}

TEST_F(EffectRecordAnimationsTest, SelfDestructionTimelines) {
  Settings(
      "<自爆 アニメーション数=\"2\" ウエイト=\"50\" アニメーション速度=\"300\" 水平範囲=\"10\" 垂直範囲=\"20\" "
      "効果音=\"爆発\" 画像=\"爆発.png\"/>"
      "<ステューピッドの剣 アニメーション数=\"2\" ウエイト=\"50\" 水平範囲=\"10\" 垂直範囲=\"20\" 効果音=\"爆発\"/>");
  // Each explosion takes two steps: its cell on the first, its wait and sound together on the
  // second. Two explosions after step 6 therefore fill 7 to 10.
  const Lines explosions2 = {"CellSpriteAction@7~", "WaitAction@8",  "PlaySoundAction@8",
                             "CellSpriteAction@9~", "WaitAction@10", "PlaySoundAction@10"};
  // Two draws per explosion, x before y: 3 % 20 + 182 = 185 and 25 % 40 + 220 = 245 for the first,
  // 19 + 182 = 201 and 7 + 220 = 227 for the second.
  Random().QueueRawValues({3, 25, 19, 7});
  auto played = Play("自爆", 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Lines{"AfterimageAction@2~"} + Balloon(2) + Lines{"DelayedTweenAction@6"} + explosions2 +
                   Lines{"WaitAction@11", "RemoveActionAction@12", "InfoWindowWaitAction@13"}));
  // Here s is the step after the balloon, 5, and n is 2, so L = 5 + 1 + 4 = 10. The closing wait,
  // the removal and the message take 11, 12 and 13, which leaves 14.
  EXPECT_EQ(played.next, 14) << "L + 4, L = s + 1 + 2n";
  EXPECT_EQ(played.flag, 0);
  const auto cells = QueuedOf<CellSpriteAction>(M());
  ASSERT_EQ(cells.size(), 2u);
  // x = r1 % 20 + 192 - 10, y = r2 % 40 + 240 - 20, in the order drawn.
  EXPECT_EQ(cells[0]->position[0], 185.0f);
  EXPECT_EQ(cells[0]->position[1], 245.0f);
  EXPECT_EQ(cells[1]->position[0], 201.0f);
  EXPECT_EQ(cells[1]->position[1], 227.0f);
  const auto waits = QueuedOf<WaitAction>(M());
  ASSERT_EQ(waits.size(), 3u);
  // The first two waits belong to the explosions and take ウエイト from the record; the third closes
  // the run and is derived from アニメーション速度, where 300 percent is a rate of 3.0.
  EXPECT_EQ(waits[0]->params[0], 50);
  EXPECT_EQ(waits[2]->params[0], 333) << "trunc(1000 / 3.0)";
  const auto tweens = QueuedOf<DelayedTweenAction>(M());
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]->goal[0], 192.0f);
  EXPECT_EQ(tweens[0]->rate, 4.0f);
  const auto afterimages = QueuedOf<AfterimageAction>(M());
  ASSERT_EQ(afterimages.size(), 1u);
  // The tween holds a plain pointer to an object the afterimage owns, so the removal at step 12
  // has to come after the tween at step 6.
  EXPECT_EQ(tweens[0]->target, afterimages[0]->object.get()) << "the tween moves the afterimage's own object";
  EXPECT_EQ(QueuedOf<RemoveActionAction>(M())[0]->owner, nullptr) << "every removable parallel action";
  const auto infos = QueuedOf<InfoWindowAction>(M());
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0]->*InfoText::Member(), "苗一は自爆してこの世界から消え去った。\\n");

  // "ステューピッドの剣": no balloon, the same explosions from the incoming step; no family name.
  M()->Clear();
  member->ClearValue(attr::kFamilyName);
  played = Play("ステューピッドの剣", 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Lines{"AfterimageAction@2~", "DelayedTweenAction@3", "CellSpriteAction@4~", "WaitAction@5",
                         "PlaySoundAction@5", "CellSpriteAction@6~", "WaitAction@7", "PlaySoundAction@7",
                         "WaitAction@8", "RemoveActionAction@9", "InfoWindowWaitAction@10"}));
  EXPECT_EQ(played.next, 11);
  EXPECT_EQ(QueuedOf<InfoWindowAction>(M())[0]->*InfoText::Member(), "一は自爆してこの世界から消え去った。\\n");
  EXPECT_EQ(QueuedOf<WaitAction>(M())[2]->params[0], 1000) << "no rate: 1.0";

  // No explosions: the flight, the wait, the removal and the message still follow.
  M()->Clear();
  gs->settings->Find("自爆")->SetInt("アニメーション数", 0);
  played = Play("自爆", 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Lines{"AfterimageAction@2~"} + Balloon(2) +
                   Lines{"DelayedTweenAction@6", "WaitAction@7", "RemoveActionAction@8", "InfoWindowWaitAction@9"}));
  EXPECT_EQ(played.next, 10);

  // 水平範囲 0: every explosion at x 192, and no draw is spent on it.
  M()->Clear();
  gs->settings->Find("自爆")->SetInt("アニメーション数", 3);
  gs->settings->Find("自爆")->SetInt("水平範囲", 0);
  // With the x draw skipped, the three values go to y in turn: 1, 2 and 3 give 221, 222 and 223.
  // Had x drawn as well, the third explosion could not have received the 3.
  Random().QueueRawValues({1, 2, 3});
  Play("自爆", 2);
  for (const CellSpriteAction* cell : QueuedOf<CellSpriteAction>(M())) EXPECT_EQ(cell->position[0], 192.0f);
  EXPECT_EQ(QueuedOf<CellSpriteAction>(M())[2]->position[1], 223.0f) << "the third raw value drew y";
  EXPECT_EQ(Random().QueuedRawCount(), 0u);

  // Without a record ("自" is a leading part of "自爆"): 15 explosions, a second's wait.
  M()->Clear();
  played = Play("自", 2);
  EXPECT_EQ(QueuedOf<CellSpriteAction>(M()).size(), 15u);
  // The balloon moves the start to 5; then come one step for the flight, two for each of the 15
  // explosions and four more, 40 in all.
  EXPECT_EQ(played.next, 5 + 1 + 30 + 4);
  for (const CellSpriteAction* cell : QueuedOf<CellSpriteAction>(M())) {
    // The limits fit the same formula with ranges of 150 and 100: x runs from 192 - 150 = 42 to
    // just under 342, y from 240 - 100 = 140 to just under 340.
    EXPECT_GE(cell->position[0], 42.0f);
    EXPECT_LT(cell->position[0], 342.0f);
    EXPECT_GE(cell->position[1], 140.0f);
    EXPECT_LT(cell->position[1], 340.0f);
  }
}

// The afterimage owns a small image of the member, never the member: deleting the action
// (as the removal does) leaves the member whole; AddressSanitizer would catch a stray delete.
TEST_F(EffectRecordAnimationsTest, TheAfterimageDeletesOnlyItsOwnImage) {
  // Counts its own destruction through a pointer to the test's counter, so the counter has to
  // outlive the image.
  struct CountedImage : animsupport::FigureImage {
    CountedImage(Character* figure, int* deaths) : FigureImage(figure), deaths_(deaths) {}
    ~CountedImage() override { ++*deaths_; }
    int* deaths_;
  };
  int deaths = 0;
  const float at[2] = {480, 240};
  auto* afterimage = new AfterimageAction;
  afterimage->Setup(std::make_unique<CountedImage>(member, &deaths), at, 0);
  afterimage->Update();
  afterimage->Draw(0.5f, nullptr);
  delete afterimage;
  EXPECT_EQ(deaths, 1);

  // It draws the member's figure at each recorded point, the newest last.
  {
    testsupport::ScratchFolder folder(true);
    FigureSprites sprites;
    std::unique_ptr<TextureAtlas> saved = std::move(gs->atlases);
    gs->atlases = std::make_unique<TextureAtlas>(&sprites);
    member->SetString(attr::kAppearance, "01.png");
    auto image = animsupport::MakeFigureImage(member, 480, 240);
    // Taken before the image is moved into the action. Moving a unique_ptr hands the object over
    // without relocating it, so this pointer stays usable while the action owns the image.
    animsupport::FigureImage* flying = image.get();
    AfterimageAction drawn;
    drawn.Setup(std::move(image), at, 0);
    // The start at 480 is already recorded and each update adds the image's present point, so 480,
    // 400 and 320 make the three quads.
    for (float x : {400.0f, 320.0f}) {
      flying->point[0] = x;
      drawn.Update();
    }
    member->visible = 0;  // gone from the field, still drawn as its image
    drawn.Draw(0.5f, nullptr);
    // Put back before the next assertion, because a failing ASSERT leaves the test at once and gs
    // would keep an atlas built on a destroyed service.
    gs->atlases = std::move(saved);
    ASSERT_EQ(sprites.quads.size(), 3u);
    EXPECT_FLOAT_EQ(sprites.quads[0].corners[0].x, 480 - 24);
    EXPECT_FLOAT_EQ(sprites.quads[2].corners[0].x, 320 - 24);
    EXPECT_EQ(member->visible, 0);
    member->visible = 1;
  }
  EXPECT_EQ(member->GetString(attr::kName), "一");
  EXPECT_EQ(member->visible, 1);

  // Through the battle: the member leaves for the lost list and the removal runs.
  Play("自爆", 2);
  member->visible = 0;
  Drain();
  EXPECT_TRUE(QueuedOf<AfterimageAction>(M()).empty());
  EXPECT_EQ(member->GetString(attr::kName), "一");
  EXPECT_EQ(member->visible, 0) << "the image's draw gives the member's present flag back";
}

TEST_F(EffectRecordAnimationsTest, SheetSkillsByIndex) {
  // The position in this array is the index used by the cases, so a name must keep its place.
  const char* names[] = {
      "超新星", "真空嵐",     "サイコブラスト", "毒霧",       "大防御",     "メデューサアイ",     "マッスルチャージ",
      "超分解", "マジベンド", "岩砕き",         "テンボクス", "隕石落とし", "心温かきは万能なり", "瘴気嵐"};
  std::string records;
  for (const char* n : names) records += std::string("<") + n + " 効果音=\"音\" アニメーション速度=\"50\"/>";
  Settings(records);
  struct Case {
    int index;
    Lines tail;  // after the balloon at 2
    int next;
    float x, y;  // the sheet's point
  };
  const Lines approach = {"CharacterMoveAction@6"};
  // The return is the sheet's step plus 4 throughout: 6 gives 10, 8 gives 12 after an approach,
  // and 5 gives 9 for index 12, which starts straight after the balloon.
  const Case cases[] = {
      {0, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 96, 208},
      {1, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 192, 208},
      {2, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {3, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {4, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 480, 184},
      {5, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 96, 208},
      {6, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {7, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {8, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {9, approach + Lines{"SheetAnimationAction@8", "PlaySoundAction@8"}, 12, 96, 208},
      {10, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 96, 208},
      {11, {"SheetAnimationMoveAction@6", "PlaySoundAction@6"}, 10, 400, -16},
      {12, {"PlaySoundAction@5", "SheetAnimationAction@5"}, 9, 480, 240},
      {13, {"SheetAnimationAction@6", "PlaySoundAction@6"}, 10, 192, 208},
  };
  for (const Case& c : cases) {
    M()->Clear();
    const auto played = Play(names[c.index], 2);
    EXPECT_EQ(Joined(Timeline(M())), Joined(Balloon(2) + c.tail)) << c.index;
    EXPECT_EQ(played.next, c.next) << c.index;
    EXPECT_EQ(played.flag, 1) << c.index;
    // The moving sheet derives from the plain one, so it is found here too and the count of one
    // also holds for index 11.
    const auto sheets = QueuedOf<SheetAnimationAction>(M());
    ASSERT_EQ(sheets.size(), 1u) << c.index;
    EXPECT_EQ(sheets[0]->position[0], c.x) << c.index;
    EXPECT_EQ(sheets[0]->position[1], c.y) << c.index;
    EXPECT_EQ(sheets[0]->rate, 1.0f) << "50 percent is raised to 1.0";
    if (c.index == 11) {
      auto* meteor = dynamic_cast<SheetAnimationMoveAction*>(sheets[0]);
      ASSERT_NE(meteor, nullptr);
      EXPECT_EQ(meteor->to[0], 144.0f) << "T home x + T width";
      EXPECT_EQ(meteor->to[1], 240.0f);
    }
    // A tail of three entries marks an approach. The first move queued belongs to the balloon, the
    // second is the walk to the target.
    if (c.tail.size() == 3) {
      const auto moves = QueuedOf<CharacterMoveAction>(M());
      ASSERT_EQ(moves.size(), 2u);
      const Waypoint& to = moves[1]->walk.list.front();
      EXPECT_EQ(to.x, 144.0f) << c.index;
      // The speed is the distance times 2.5, here 336 x 2.5 = 840, so a longer walk is made faster
      // rather than taking more time.
      EXPECT_EQ(to.speed, (480.0f - 144.0f) * 2.5f) << c.index;
    }
  }
}

TEST_F(EffectRecordAnimationsTest, AnApproachToATargetAtTheStagePointStillEnds) {
  // The goal now lies at or right of x 480, so the approach rule, (480 - goal) x 2.5, no longer
  // gives a positive speed, and a walk at that speed could not arrive.
  enemy->home.x = enemy->position.x = 480;
  Play("サイコブラスト", 2);
  const auto moves = QueuedOf<CharacterMoveAction>(M());
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1]->walk.list.front().speed, animsupport::kSlowestSpeed);
  Drain();
  EXPECT_TRUE(M()->IsFinished());
}

TEST_F(EffectRecordAnimationsTest, EnemySheetsAndSpells) {
  Settings("<竜巻地獄 効果音=\"風\" 画像=\"竜巻.png\"/><ナスラ 効果音=\"炎\"/><ボウル 効果音=\"氷\"/>");
  Enemy* second = AddEnemy("二", 10, 50);
  second->kind = 1;
  second->home = FigurePoint{192, 200, 0, 0};
  auto played = Play("竜巻地獄", 2);
  EXPECT_EQ(Joined(Timeline(M())), Joined(Balloon(2) + Lines{"SheetAnimationAction@5", "PlaySoundAction@5",
                                                             "SheetAnimationAction@5", "PlaySoundAction@5"}));
  // Both enemies' sheets share step 5, so the return does not grow with their number: 5 + 4 = 9.
  EXPECT_EQ(played.next, 9);
  EXPECT_EQ(QueuedOf<SheetAnimationAction>(M())[1]->position[0], 192.0f);
  EXPECT_EQ(QueuedOf<SheetAnimationAction>(M())[1]->position[1], 200.0f);

  // Kind 23: the chanting balloon, the record's sheet on the target a step later.
  M()->Clear();
  played = Play("ナスラ", 2);
  EXPECT_EQ(Joined(Timeline(M())), Joined(Balloon(2) + Lines{"CharacterSheetAnimationAction@6", "PlaySoundAction@6"}));
  EXPECT_EQ(played.next, 12);
  EXPECT_EQ(played.flag, 1);
  EXPECT_EQ(QueuedOf<PlaySoundAction>(M())[0]->name, "詠唱");

  // Kind 24 on a lone enemy plays once; on a chain, once per unit from the head.
  M()->Clear();
  played = Play("ボウル", 2);
  EXPECT_EQ(QueuedOf<CharacterSheetAnimationAction>(M()).size(), 1u);
  EXPECT_EQ(played.next, 12);
  M()->Clear();
  Enemy* third = AddEnemy("三", 10, 50);
  enemy->next = second, second->previous = enemy;
  second->next = third, third->previous = second;
  // The middle unit is the target, so three sheets in chain order show that the walk starts at the
  // head and not at the target.
  fight->targetUnit = second;
  Play("ボウル", 2);
  const auto sheets = QueuedOf<CharacterSheetAnimationAction>(M());
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0]->target, enemy);
  EXPECT_EQ(sheets[1]->target, second);
  EXPECT_EQ(sheets[2]->target, third);
  for (Character* u : {static_cast<Character*>(enemy), static_cast<Character*>(second)}) u->next = nullptr;
  second->previous = third->previous = nullptr;
}

}  // namespace
