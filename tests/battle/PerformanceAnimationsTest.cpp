// Animation kind 22, the performances: the songs' wash and sheet, the wild dances' afterimage,
// overlay and bursts inside their box, and the moonsault's backdrop and spin.
#include <gtest/gtest.h>

#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "tests/battle/AnimationTestSupport.h"

namespace {

using battletest::AnimationTest;
using battletest::Balloon;
using battletest::Joined;
using battletest::QueuedOf;
using battletest::Timeline;
using battletest::operator+;
using Lines = std::vector<std::string>;

// Plays a performance by name at step 2 and compares the queued actions with an expected list of
// class names and step numbers. The speech balloon takes the first steps, so the performance's own
// actions begin at step 5 or later. Settings records supply colours, speeds, pictures and repeat
// counts, and scripted raw values supply the random places and sounds. After the lists match, the
// tests look into single actions for their values, and two of them run the queue out to see the
// member back at home.
class PerformanceAnimationsTest : public AnimationTest {};

TEST_F(PerformanceAnimationsTest, TheSongsWashTheScreen) {
  // Only the first song gets a record here. The second still queues the wash and the sheet, but no
  // sound, since no record names one for it.
  Settings("<子守唄 色=\"ff8000\" アニメーション速度=\"200\" 効果音=\"歌\" 画像=\"音符.png\"/>");
  for (const char* song : {"子守唄", "リサイタル"}) {
    // Emptying the manager first keeps the previous song's actions out of the compared timeline.
    M()->Clear();
    const auto played = Play(song, 2);
    EXPECT_EQ(Joined(Timeline(M())),
              Joined(Balloon(2) + (song == std::string("子守唄")
                                       ? Lines{"ScreenImageAction@5", "SheetAnimationAction@5", "PlaySoundAction@5"}
                                       : Lines{"ScreenImageAction@5", "SheetAnimationAction@5"})));
    EXPECT_EQ(played.next, 9) << song;
    EXPECT_EQ(played.flag, 1) << song;
  }
  M()->Clear();
  Play("子守唄", 2);
  const auto washes = QueuedOf<ScreenImageAction>(M());
  ASSERT_EQ(washes.size(), 1u);
  // The record's colour is read as hexadecimal RGB, and its speed is a percentage: 200 becomes a
  // rate of 2.0.
  EXPECT_EQ(washes[0]->rgb, 0xff8000u);
  EXPECT_EQ(washes[0]->rate, 2.0f);
  const auto sheets = QueuedOf<SheetAnimationAction>(M());
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->position[0], 192.0f);
  EXPECT_EQ(sheets[0]->position[1], 240.0f);
  EXPECT_FLOAT_EQ(sheets[0]->alpha, 0.95f);
  EXPECT_EQ(sheets[0]->blocking, 1);
}

TEST_F(PerformanceAnimationsTest, TheWildDancesBurstInsideTheirBox) {
  Settings(
      "<鶴亀乱舞 色=\"00ff00\" アニメーション回数=\"2\" 画像=\"鶴.png\"/>"
      "<魔王乱舞 色=\"800080\" アニメーション回数=\"2\"/>");
  // These steps come before the bursts and are queued even when there is no record.
  const Lines opening = {"AfterimageAction@5~",    "DelayedTweenAction@6", "SetPositionAction@6",
                         "ScreenOverlayAction@7~", "FadeValueAction@8",    "RemoveActionAction@9"};
  // One burst takes two steps: the cell picture on the first, the wait and the sound on the
  // second. Two bursts therefore fill steps 10 to 13.
  const Lines bursts = {"CellSpriteAction@10~", "WaitAction@11", "PlaySoundAction@11",
                        "CellSpriteAction@12~", "WaitAction@13", "PlaySoundAction@13"};
  // The closing is written relative to k because the number of bursts moves it. With the dance
  // starting at s = 5 and two bursts, k = 5 + 4 + 2 * 2 = 13, the step of the last burst's sound;
  // with none it is 9.
  const auto closing = [](int k) {
    const auto at = [k](const char* cls, int d) { return std::string(cls) + "@" + std::to_string(k + d); };
    return Lines{at("SetPositionAction", 0),   at("WaitAction", 1),          at("FadeValueAction", 2),
                 at("SetMirrorFlagAction", 3), at("CharacterMoveAction", 4), at("SetMirrorFlagAction", 5),
                 at("RemoveActionAction", 10)};
  };
  // The demon king's dance draws r1, r2, the picture and the sound for each burst.
  Random().QueueRawValues({10, 20, 4, 3, 299, 0, 5, 1});
  auto played = Play("魔王乱舞", 2);
  EXPECT_EQ(Joined(Timeline(M())), Joined(Balloon(2) + opening + bursts + closing(13)));
  EXPECT_EQ(played.next, 23) << "k + 10, k = s + 4 + 2 per burst";
  EXPECT_EQ(played.flag, 1);
  auto cells = QueuedOf<CellSpriteAction>(M());
  ASSERT_EQ(cells.size(), 2u);
  // The box is 300 x 300 round (T x + T width, 240) = (144, 240).
  EXPECT_EQ(cells[0]->position[0], 10.0f - 6);
  EXPECT_EQ(cells[0]->position[1], 20.0f + 90);
  // The picture number is the raw plus one: 4 gives ５ and, in the second burst, 5 gives ６.
  EXPECT_EQ(cells[0]->name, "魔王乱舞５.png");
  EXPECT_EQ(cells[1]->position[0], 299.0f - 6);
  EXPECT_EQ(cells[1]->position[1], 90.0f);
  EXPECT_EQ(cells[1]->name, "魔王乱舞６.png");
  EXPECT_EQ(cells[1]->drawFlags, 0);
  std::vector<std::string> sounds;
  for (PlaySoundAction* s : QueuedOf<PlaySoundAction>(M())) sounds.push_back(s->name);
  // The first sound belongs to the balloon. The others are numbered from one, so raws 3 and 1 give
  // 乱舞4 and 乱舞2.
  EXPECT_EQ(sounds, (Lines{"ふきだし", "乱舞4", "乱舞2"}));
  EXPECT_EQ(QueuedOf<ScreenOverlayAction>(M())[0]->rgb, 0x800080u);
  const auto tween = QueuedOf<DelayedTweenAction>(M());
  // The tween takes the member to the middle of the box in which the bursts appear.
  EXPECT_EQ(tween[0]->goal[0], 144.0f);
  EXPECT_EQ(tween[0]->goal[1], 240.0f);

  // The crane-and-turtle dance: the record's picture every time; three draws a burst.
  M()->Clear();
  Random().QueueRawValues({0, 0, 0, 7, 7, 7});
  Play("鶴亀乱舞", 2);
  cells = QueuedOf<CellSpriteAction>(M());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->name, "鶴.png");
  EXPECT_EQ(cells[1]->name, "鶴.png");
  EXPECT_EQ(cells[1]->position[0], 7.0f - 6);
  // An empty queue proves that two bursts used exactly six raws: this dance makes no draw for the
  // picture.
  EXPECT_EQ(Random().QueuedRawCount(), 0u);

  // Without a record nothing bursts; the dance still ends with the member at home.
  M()->Clear();
  // Loading an empty root drops the records set above, so the colour falls back to 0 and the burst
  // count to none.
  gs->settings->LoadText("<ROOT/>", "empty.xml");
  played = Play("鶴亀乱", 2);
  EXPECT_EQ(Joined(Timeline(M())), Joined(Balloon(2) + opening + closing(9)));
  EXPECT_EQ(played.next, 19);
  EXPECT_EQ(QueuedOf<ScreenOverlayAction>(M())[0]->rgb, 0u);
  Drain();
  EXPECT_TRUE(M()->IsFinished());
  EXPECT_EQ(member->position.x, member->home.x);
  EXPECT_EQ(member->position.y, member->home.y);
}

TEST_F(PerformanceAnimationsTest, TheMoonsaultSpinsDownAndStandsUpright) {
  const auto played = Play("ムーンサルトり", 2);
  EXPECT_EQ(Joined(Timeline(M())),
            Joined(Balloon(2) + Lines{"SpriteAction@6~", "FadeValueAction@7", "CharacterCurveAction@7",
                                      "PlaySoundAction@7", "WaitAction@9", "SetPositionAction@10", "FlagBitsAction@11",
                                      "PlaySoundAction@11", "CharacterMove2Action@13", "FlagBitsAction@14",
                                      "CharacterCurveAction@15", "FadeValueAction@17", "SetPositionAction@18",
                                      "SetMarkWordAction@19", "CharacterMoveAction@20", "RemoveActionAction@21"}));
  EXPECT_EQ(played.next, 25);
  EXPECT_EQ(played.flag, 1);
  SpriteAction* backdrop = nullptr;
  // The balloon and other sprites can share the queue, so the backdrop is picked by its picture
  // name.
  for (SpriteAction* s : QueuedOf<SpriteAction>(M()))
    if (s->name == "背景ーＡ.png") backdrop = s;
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->layer, 7);
  // The backdrop enters at step 6 fully transparent; the fade queued at step 7 works on it from
  // there.
  EXPECT_EQ(backdrop->alpha, 0.0f);
  const auto flags = QueuedOf<FlagBitsAction>(M());
  // The first parameter switches and the second names the bits: the spin bit goes on at step 11
  // and off again at step 14.
  EXPECT_EQ(flags[0]->params[0], 1);
  EXPECT_EQ(flags[0]->params[1], 2) << "the spin bit";
  EXPECT_EQ(flags[1]->params[0], 0);

  // Run it out: the spin is seen on the way down, and the member stands upright at home with
  // the angle the spin left.
  bool spun = false;
  // The limit of 3000 steps, 75 seconds of game time, turns a timeline that never finishes into a
  // failed check, not an endless loop.
  for (int i = 0; i < 3000 && !M()->IsFinished(); ++i) {
    FrameClock::Instance()->gameTime += 25;
    M()->Update();
    if (member->effectFlags & 2) {
      spun = true;
      member->rotation = -150;  // as the drawn frames turn it
    }
  }
  EXPECT_TRUE(M()->IsFinished());
  EXPECT_TRUE(spun);
  EXPECT_EQ(member->effectFlags, 0);
  // Clearing the bit ends the spin, but the angle itself is not reset: the -150 set in the loop is
  // still there afterwards.
  EXPECT_EQ(member->rotation, -150.0f);
  EXPECT_EQ(member->position.x, member->home.x);
  EXPECT_EQ(member->position.y, member->home.y);
}

}  // namespace
