// The demon-king battle: one draw against the mental-level odds decides the grade before
// anything is shown; the VS picture, the background, the speech balloon and the outcome are
// then drawn from lotteries weighted by that grade, and the aura by the encounter's "RE".
// Every action aimed at the demon king is left out when its monster record is missing: the
// outcome, its results and the states stay.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "media/SpriteGeometry.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "ui/WindowActions.h"

namespace {

// The game's shared generator. Each draw advances it, so adding, removing or reordering draws
// changes the later ones for the same seed.
RandomGenerator& Random() { return *GameSystem::Instance()->random; }

// ---- the tables ----

// From the highest difference down: the first row whose floor the difference reaches.
struct OddsRow {
  // first and second are the widths, in hundredths, of grades 1 and 2; what remains up to 100 is
  // grade 3. The row 10, 40, 30 gives 40, 30 and 30.
  int floor, first, second;
};
// Floors must fall from row to row, since the search stops at the first match. A difference of 0
// misses floor 1 and lands on the -5 row, 30 and 25.
constexpr OddsRow kOdds[] = {
    {100, 85, 10}, {50, 75, 15}, {30, 65, 20},  {20, 55, 25}, {10, 40, 30}, {1, 33, 32},
    {-5, 30, 25},  {-9, 20, 30}, {-20, 12, 25}, {-30, 8, 22}, {-40, 4, 16},
};
// For differences under -40: even then 2 draws in 100 give grade 1.
constexpr OddsRow kOddsBelow = {0, 2, 5};

// A lottery over d = Next(10): the first entry whose bound d is below.
struct Lot {
  // Bounds accumulate, so an entry's chance is its bound less the one before: 4, 7, 10 means 4, 3
  // and 3 in ten. The last must be 10 to take a draw of 9.
  int below;
  const char* picture;
};
constexpr Lot kVersusLots[3][3] = {
    {{4, "ＶＳーＡ.png"}, {7, "ＶＳーＢ.png"}, {10, "ＶＳーＣ.png"}},
    {{2, "ＶＳーＡ.png"}, {6, "ＶＳーＢ.png"}, {10, "ＶＳーＣ.png"}},
    {{1, "ＶＳーＡ.png"}, {4, "ＶＳーＢ.png"}, {10, "ＶＳーＣ.png"}},
};
// In the third row the second entry already reaches 10; the third only fills the fixed size.
// Picture A therefore cannot appear with grade 3.
constexpr Lot kBackgroundLots[3][3] = {
    {{2, "魔王背景ーＡ.png"}, {5, "魔王背景ーＢ.png"}, {10, "魔王背景ーＣ.png"}},
    {{1, "魔王背景ーＡ.png"}, {6, "魔王背景ーＢ.png"}, {10, "魔王背景ーＣ.png"}},
    {{3, "魔王背景ーＢ.png"}, {10, "魔王背景ーＣ.png"}, {10, "魔王背景ーＣ.png"}},
};

// d in 1..10: the class is the base plus one for each cut d is above.
struct SpeechRow {
  int base;
  int cuts[3];
};
// A cut of 10 is never passed by d up to 10, so it adds nothing. Grade 2 with d = 7 starts at 1
// and passes 2 and 6, giving class 3. Class 0 needs grade 1 and d = 1.
constexpr SpeechRow kSpeech[3] = {{0, {1, 4, 7}}, {1, {2, 6, 10}}, {1, {1, 4, 10}}};

// d in 1..10: the colour of the first bound d does not pass. The rows are "RE" 1, 2 and any other.
struct AuraRow {
  int upTo[4];
  int colour[4];
};
// In the last row the third bound already covers 10, so the fourth pair is filler and colour 0,
// the one RainbowAura shows, cannot be drawn.
constexpr AuraRow kAura[3] = {
    {{2, 4, 6, 10}, {0, 1, 2, 3}},
    {{1, 3, 6, 10}, {0, 1, 2, 3}},
    {{1, 4, 10, 10}, {1, 2, 3, 3}},
};

// Grades 1, 2 and every other as 3.
int GradeRow(int grade) { return grade == 1 ? 0 : grade == 2 ? 1 : 2; }

const char* PickLot(const Lot (&lots)[3], int d) {
  for (const Lot& lot : lots)
    if (d < lot.below) return lot.picture;
  // Next(10) stays below the last bound; this answers a caller that passes 10 or more.
  return lots[2].picture;
}

// ---- queueing helpers ----

void Path(ActionManager* m, int step, Character* unit, float x0, float y0, float x1, float y1, float rate) {
  // A missing unit queues nothing and the step numbers stay as they were, so the other figure's
  // movements keep their order.
  if (!unit) return;
  const float from[3] = {x0, y0, rate}, to[3] = {x1, y1, rate};
  CreateCharacterPathAction(m, step, unit, from, to);
}

void MoveTo(ActionManager* m, int step, Character* unit, float x, float y, float rate) {
  if (!unit) return;
  const float to[3] = {x, y, rate};
  CreateCharacterMoveAction(m, step, unit, to);
}

void Mirror(ActionManager* m, int step, Character* unit, int value) {
  if (unit) CreateSetMirrorFlagAction(m, step, unit, value);
}

void Pose(ActionManager* m, int step, Character* unit, int value) {
  if (unit) CreateSetMarkBitsAction(m, step, unit, value);
}

void Fallen(ActionManager* m, int step, Character* unit, int value) {
  if (unit) CreateSetFallenFlagAction(m, step, unit, value);
}

// The frame word 4 for a second: the stricken demon king.
void Stricken(ActionManager* m, int step, Character* unit) {
  if (!unit) return;
  static const int kFrames[1] = {4};
  auto* frames = new FrameSequenceAction;
  frames->Init(unit, kFrames, 1, 1000);
  PushOrdered(m, step, frames);
}

// The demon king rams the member, runs through off the right edge and comes back in from the
// left to its place.
void Charge(ActionManager* m, int step, Character* king) {
  if (!king) return;
  // Only the outward run, ending off screen at x 736. The callers queue the return from x -52
  // themselves at a later step.
  WaypointPath through{{480, 240, 4.0f}, {736, 240, 4.0f}};
  auto* run = new CharacterMoveAction;
  run->Setup(king, &through, 1.0f);
  run->rate = 1.0f;
  PushOrdered(m, step, run);
}

void QueueState(ActionManager* m, int step, int* target, int value) {
  auto* set = new SetIntAction;
  set->target = target;
  set->params[0] = value;
  PushOrdered(m, step, set);
}

// Without pages no window is opened and the step stays empty, so the player has nothing to
// dismiss.
void Message(ActionManager* m, int step, std::vector<std::string> pages) {
  if (pages.empty()) return;
  auto* window = new RunWindowAction;
  window->Open(pages);
  PushOrdered(m, step, window);
}

void RainbowAura(ActionManager* m, int step) {
  std::deque<std::string> names;
  BossIntroScene::AuraPictures(0, &names);
  auto* aura = new SpriteLoopAction;
  aura->Init(std::vector<std::string>(names.begin(), names.end()), 480, 240, 2000, 125, 5);
  aura->drawFlags = static_cast<int>(spriteflags::kBottom);
  PushOrdered(m, step, aura);
}

}  // namespace

// ---- the lotteries ----

void BossIntroScene::MentalOdds(int difference, int* first, int* second) {
  // A difference of 12 misses the floors 100 to 20 and meets 10, giving 40 and 30; when no floor
  // is met the default row remains. Either output may be null.
  OddsRow row = kOddsBelow;
  for (const OddsRow& r : kOdds) {
    if (difference >= r.floor) {
      row = r;
      break;
    }
  }
  if (first) *first = row.first;
  if (second) *second = row.second;
}

// With r from 0 to 99 and odds of 40 and 30, 0 to 39 is grade 1, 40 to 69 grade 2 and 70 to 99
// grade 3.
int BossIntroScene::GradeOf(int r, int first, int second) {
  if (r < first) return 1;
  return r - first < second ? 2 : 3;
}

const char* BossIntroScene::VersusPicture(int grade, int d) { return PickLot(kVersusLots[GradeRow(grade)], d); }

const char* BossIntroScene::BackgroundPicture(int grade, int d) { return PickLot(kBackgroundLots[GradeRow(grade)], d); }

int BossIntroScene::SpeechClass(int grade, int d) {
  const SpeechRow& row = kSpeech[GradeRow(grade)];
  int c = row.base;
  for (int cut : row.cuts) c += d > cut ? 1 : 0;
  return c;
}

// For "RE" 2 and d = 4 the bounds 1 and 3 are passed and 6 is not, so the colour is 2. A d above
// 10 gets the row's last colour.
int BossIntroScene::AuraColour(int re, int d) {
  const AuraRow& row = kAura[re == 1 ? 0 : re == 2 ? 1 : 2];
  for (int i = 0; i < 4; ++i)
    if (d <= row.upTo[i]) return row.colour[i];
  return row.colour[3];
}

// Appends to the list and leaves earlier names in place.
void BossIntroScene::AuraPictures(int colour, std::deque<std::string>* names) {
  if (!names) return;
  std::vector<std::string> frames;
  FightScene::AddAuraFrames(colour, frames);
  names->insert(names->end(), frames.begin(), frames.end());
}

// Reads back the grade that ShowVersus stored, so the pictures and the outcome follow from one
// draw. Without a party nothing was stored and the answer is 3, a defeat.
int BossIntroScene::Grade() const {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter("MR") : 3;
}

void BossIntroScene::ChooseSpeechPicture(std::string* name) {
  // Drawn even when name is null, so the generator advances equally either way. The + 1 fits the
  // tables that count d from 1 to 10.
  const int d = Random().Next(10) + 1;
  if (name) FightScene::GetEnemySpeechPicture(SpeechClass(Grade(), d), *name);
}

void BossIntroScene::ChooseAuraPictures(std::deque<std::string>* names) {
  const int d = Random().Next(10) + 1;
  PartyManager* party = GameSystem::Instance()->party;
  AuraPictures(AuraColour(party ? party->GetCounter("RE") : 0, d), names);
}

// ---- the VS screen and the set-up ----

void BossIntroScene::ShowVersus() {
  // An index outside the table takes the level of entry 0 instead of reading past the array.
  const int level =
      demonking::kTable[demonKingIndex >= 0 && demonKingIndex < demonking::kCount ? demonKingIndex : 0].level;
  const int mental = member ? member->GetInt(attr::kSpiritLevel) : 0;
  int first = 0, second = 0;
  MentalOdds(mental - level, &first, &second);
  // A mental level of 35 against a level of 30 differs by 5, which gives 33 and 32: a draw of 50
  // is then grade 2.
  const int grade = GradeOf(Random().Next(100), first, second);
  // StageBattle runs only after the VS screen has played, so the grade has to be kept in the party
  // until then.
  if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("MR", grade);

  ActionManager* m = actions.get();
  CreateWaitAction(m, 1, 2250);
  // The walk's pictures go, the time number with them.
  CreateRemoveActionAction(m, 2, nullptr);
  // Forgotten already now, ahead of the removal at step 2, so no later code writes to a number
  // that is gone.
  timeText = nullptr;
  const char* versus = VersusPicture(grade, Random().Next(10));
  float w = 0, h = 0;
  if (TextureAtlas* atlases = GameSystem::Instance()->atlases.get())
    atlases->GetSpriteSize(SpriteAction::kAtlas, demonKingName + ".png", &w, &h);
  // Three quarters of the picture's height: at 200 the lift is 150, which puts the VS sign at y 90
  // and the name at 390. Without an atlas h stays 0 and all three share the centre.
  const float lift = 0.75f * h;
  std::deque<Action*> shown;
  shown.push_back(QueueStillSprite(m, 3, versus, 320, 240, 7));
  shown.push_back(QueueStillSprite(m, 3, "ＶＳ.png", 320, 240 - lift, 1));
  auto* name = new TextAction;
  const float at[2] = {320, 240 + lift};
  name->Setup(nameRenderer.get(), this, demonKingName.c_str(), at, 0xFFFFFF, 0, nullptr);
  name->blocking = 0;
  PushOrdered(m, 3, name);
  shown.push_back(name);
  shown.push_back(QueueStillSprite(m, 3, (demonKingName + ".png").c_str(), 320, 240, 1));
  CreateDoorAction(m, 4, 1);
  CreateWaitAction(m, 5, 2000);
  CreateDoorAction(m, 7, 0);
  // Removal comes after the door has closed at step 7, so the pictures are not seen vanishing.
  for (Action* a : shown) CreateRemoveActionAction(m, 9, a);
}

// The scene's unit list owns the new enemy and ReleaseResources deletes it; callers only borrow
// the pointer.
Enemy* BossIntroScene::CreateDemonKingUnit() {
  auto* unit = new Enemy;
  units.push_back(unit);
  return unit;
}

void BossIntroScene::StageBattle() {
  GameSystem* game = GameSystem::Instance();
  ActionManager* m = actions.get();
  // From here the whole fight is drawn and queued in one call: background, speech, aura, feints
  // and ending are settled before the first of these actions runs.
  const int grade = Grade();
  // Cleared first, so a missing record leaves no pointer from an earlier battle and the helpers'
  // null checks apply.
  demonKing = nullptr;
  const int id = 1000 + demonKingIndex;
  if (const AttributeRecord* record = game->monsters ? game->monsters->Find(id) : nullptr) {
    Enemy* king = CreateDemonKingUnit();
    king->CopyFrom(*record);
    // Follows the copy, since the feints and the shatter later measure by this unit's chip size.
    king->UpdateChipSize();
    demonKing = king;
    king->home = king->position = FigurePoint{192, 240, 0, 0};
  } else {
    platform::DebugPrintf("demon-king world: no monster record %d for %s; the battle goes on without the demon king\n",
                          id, demonKingName.c_str());
  }
  // Side on like every battle's party: a facing of 0 is the back view.
  if (member) member->home = member->position = FigurePoint{480, 240, kBattleFacing, 0};

  auto* background = new SpriteAction;
  background->Setup(SpriteAction::kAtlas, BackgroundPicture(grade, Random().Next(10)), 320, 240, 0, 0xFFFFFFFF);
  background->layer = 7;
  background->blocking = 0;
  PushOrdered(m, 2, background);
  CreateDoorAction(m, 3, 1);
  CreateWaitAction(m, 4, 2000);

  std::string speech;
  ChooseSpeechPicture(&speech);
  SpriteAction* balloon = QueueStillSprite(m, 5, "吹き出し.png", 320, 272, 3);
  CreatePlaySoundAction(m, 7, "敵しゃべる");
  auto* speechSprite = new SpriteAction;
  speechSprite->Setup(SpriteAction::kAtlas, speech.c_str(), 320, 300, 0, 0xFFFFFFFF);
  speechSprite->layer = 0;
  speechSprite->blocking = 0;
  PushOrdered(m, 8, speechSprite);
  CreateWaitAction(m, 10, 2000);
  CreateRemoveActionAction(m, 11, balloon);
  CreateRemoveActionAction(m, 11, speechSprite);

  std::deque<std::string> aura;
  ChooseAuraPictures(&aura);
  CreatePlaySoundAction(m, 12, "オーラ");
  auto* loop = new SpriteLoopAction;
  loop->Init(std::vector<std::string>(aura.begin(), aura.end()), 480, 192, 2000, 125, 5);
  PushOrdered(m, 13, loop);

  // Two clash rounds: both run to the middle, cross, turn and cross back.
  const float king[2] = {demonKing ? demonKing->home.x : 192, demonKing ? demonKing->home.y : 240};
  // From 480 and 192 the middle is x 336. The king's place falls back to (192, 240) without a
  // unit, so the member runs the same course alone.
  const float mid[2] = {(480 + king[0]) / 2, (240 + king[1]) / 2};
  // A round fills steps c to c + 9, so the two take 14 to 23 and 24 to 33 and the feints can start
  // from 34. A longer round needs both numbers moved.
  for (int c : {14, 24}) {
    Path(m, c, member, 480, 240, mid[0], mid[1], 4);
    Path(m, c, demonKing, king[0], king[1], mid[0], mid[1], 4);
    CreatePlaySoundAction(m, c + 1, "交差");
    Path(m, c + 2, member, mid[0], mid[1], king[0], king[1], 4);
    Path(m, c + 2, demonKing, mid[0], mid[1], 480, 240, 4);
    // Both have changed sides by now and turn for the way back; c + 8 undoes it, so a round ends
    // as it began.
    Mirror(m, c + 3, member, 1);
    Mirror(m, c + 3, demonKing, 1);
    Path(m, c + 4, member, king[0], king[1], mid[0], mid[1], 4);
    Path(m, c + 4, demonKing, 480, 240, mid[0], mid[1], 4);
    CreatePlaySoundAction(m, c + 6, "交差");
    Path(m, c + 7, member, mid[0], mid[1], 480, 240, 4);
    Path(m, c + 7, demonKing, mid[0], mid[1], king[0], king[1], 4);
    Mirror(m, c + 8, member, 0);
    Mirror(m, c + 8, demonKing, 0);
    CreateWaitAction(m, c + 9, 200);
  }

  // Zero to four feints of three steps each: four of them return 46 as the base of the ending.
  const int step = QueueFeints(34, Random().Next(5));
  if (grade == 1) {
    // Within grade 1, d from 0 to 5 is a plain win, 6 and 7 a win after a counter, 8 and 9 one
    // after playing dead: 6, 2 and 2 in ten.
    const int d = Random().Next(10);
    if (d <= 5)
      Win(step);
    else if (d <= 7)
      WinAfterCounter(step);
    else
      WinAfterPlayDead(step);
  } else if (grade == 2) {
    DemonKingEscapes(step);
  } else {
    Defeat(step);
  }
}

// A feint uses a + 1 and a + 2 and then moves a on by 3, so the returned step is still free. A
// count of 0 returns step unchanged.
int BossIntroScene::QueueFeints(int step, int count) {
  ActionManager* m = actions.get();
  int a = step;
  for (int i = 0; i < count; ++i) {
    if (Random().Next(50) % 2 == 0) {
      // The king lunges by its own width: at 64 it goes from 192 to 256 and back. Without a king
      // the movement is left out but the pause after it remains.
      const float reach = 192 + (demonKing ? demonKing->chipWidth : 0);
      Path(m, a + 1, demonKing, 192, 240, reach, 240, 10);
      Path(m, a + 2, demonKing, reach, 240, 192, 240, 10);
    } else {
      Path(m, a + 1, member, 480, 240, 432, 240, 10);
      Path(m, a + 2, member, 432, 240, 480, 240, 10);
    }
    CreateWaitAction(m, a + 2, 800);
    a += 3;
  }
  return a;
}

// ---- the outcomes ----

int BossIntroScene::Win(int s) {
  ActionManager* m = actions.get();
  CreatePlaySoundAction(m, s + 1, "剣を構える");
  Pose(m, s + 1, member, 1);
  MoveTo(m, s + 2, member, 192, 240, 4);
  QueueUnitJitter(m, s + 3, demonKing, 0.5f, 1.0f);
  CreatePlaySoundAction(m, s + 3, "ズバッ");
  MoveTo(m, s + 3, member, -48, 240, 4);
  CreateWaitAction(m, s + 4, 1000);
  Pose(m, s + 5, member, 0);
  Path(m, s + 6, member, 688, 240, 480, 240, 1);
  Stricken(m, s + 7, demonKing);
  CreatePlaySoundAction(m, s + 8, "ボス魔王スター四散");
  QueueShatter(m, s + 8, demonKing, nullptr);
  CreateWaitAction(m, s + 8, 1000);
  CreateSpriteMoveAction(m, s + 9, 320, 240, 320, 240, 0, "勝利！.png", "魔王戦デン");
  // The results are applied now, while the queue is being built; only their pages wait for step s
  // + 10. The function must therefore be called once per battle.
  Message(m, s + 10, ApplyWinResults());
  CreateDoorAction(m, s + 12, 0);
  // Written between the closing and opening doors: Draw follows state_ at once, so the door opens
  // on the record table.
  QueueState(m, s + 14, &state_, kWon);
  CreateDoorAction(m, s + 15, 1);
  return s + 16;
}

int BossIntroScene::DemonKingEscapes(int s) {
  ActionManager* m = actions.get();
  CreatePlaySoundAction(m, s + 1, "剣を構える");
  Pose(m, s + 1, member, 1);
  MoveTo(m, s + 2, member, 192, 240, 10);
  QueueUnitJitter(m, s + 3, demonKing, 0.5f, 1.0f);
  CreatePlaySoundAction(m, s + 3, "ズバッ");
  MoveTo(m, s + 3, member, -48, 240, 10);
  CreateWaitAction(m, s + 4, 1000);
  Pose(m, s + 5, member, 0);
  // Tested here because the arguments read member->home before Path could check for null.
  if (member) Path(m, s + 7, member, 688, member->home.y, member->home.x, member->home.y, 1);
  Stricken(m, s + 8, demonKing);
  if (demonKing) CreateEnemyFleeActions(m, s + 9, demonKing, nullptr, 0);
  CreateWaitAction(m, s + 10, 1000);
  CreateSpriteMoveAction(m, s + 11, 320, 240, 320, 240, 0, "引き分け.png", "魔王戦デン");
  CreateWaitAction(m, s + 12, 2000);
  Message(m, s + 14, ApplyDrawResults());
  // A draw shares the state of a defeat: the scene waits for a key and leaves without touching the
  // record table.
  QueueState(m, s + 15, &state_, kLost);
  return s + 16;
}

int BossIntroScene::WinAfterCounter(int s) {
  ActionManager* m = actions.get();
  Charge(m, s, demonKing);
  CreatePlaySoundAction(m, s, "痛そうな音");
  QueueUnitJitter(m, s, member, 0.5f, 1.0f);
  Path(m, s + 2, demonKing, -52, 240, 192, 240, 0.7f);
  CreateWaitAction(m, s + 3, 2000);
  CreatePlaySoundAction(m, s + 4, "オーラ");
  RainbowAura(m, s + 4);
  // Win's first action lies one step past its argument, so it follows the aura at s + 4 directly.
  return Win(s + 4);
}

int BossIntroScene::WinAfterPlayDead(int s) {
  ActionManager* m = actions.get();
  Charge(m, s, demonKing);
  CreatePlaySoundAction(m, s, "痛そうな音");
  QueueUnitJitter(m, s, member, 0.5f, 1.0f);
  CreatePlaySoundAction(m, s + 1, "死んだふりリーチ");
  Path(m, s + 2, demonKing, -52, 240, 192, 240, 0.7f);
  // Looks like the defeat at first, with the same charge, cry and fall. The member is set upright
  // at s + 9, between the door closing at s + 5 and opening at s + 11, so the rise is not seen.
  Fallen(m, s + 3, member, 1);
  CreateDoorAction(m, s + 5, 0);
  CreateWaitAction(m, s + 7, 2000);
  Fallen(m, s + 9, member, 0);
  CreateDoorAction(m, s + 11, 1);
  CreatePlaySoundAction(m, s + 12, "オーラ");
  RainbowAura(m, s + 12);
  return Win(s + 13);
}

int BossIntroScene::Defeat(int s) {
  ActionManager* m = actions.get();
  Charge(m, s, demonKing);
  CreatePlaySoundAction(m, s, "痛そうな音");
  QueueUnitJitter(m, s, member, 0.5f, 2.0f);
  QueueUnitJitter(m, s + 1, member, 1.5f, 0.5f);
  Path(m, s + 1, demonKing, -52, 240, 192, 240, 0.7f);
  CreatePlaySoundAction(m, s + 2, "死んだふりリーチ");
  Fallen(m, s + 2, member, 1);
  if (demonKing) CreateEnemyFleeActions(m, s + 2, demonKing, nullptr, 0);
  CreateWaitAction(m, s + 3, 1000);
  CreateSpriteMoveAction(m, s + 4, 320, 240, 320, 240, 0, "敗北….png", "魔王戦デン");
  CreateWaitAction(m, s + 5, 2000);
  // As with a win, the defeat is applied while queueing and only its text is delayed.
  Message(m, s + 7, ApplyDefeatResults());
  QueueState(m, s + 8, &state_, kLost);
  return s + 9;
}

void BossIntroScene::QueueShatter(ActionManager* manager, int step, Character* unit, const float* start) {
  if (!manager || !unit || unit->kind != 1) return;
  const std::string picture = unit->GetString(attr::kName) + ".png";
  // Raises the point by half the figure's height, so the burst starts from its middle: y 240 with
  // a height of 96 gives 192. A given start replaces home, not the raise.
  const float centre[2] = {start ? start[0] : unit->home.x, (start ? start[1] : unit->home.y) - unit->chipHeight / 2};
  QueueQuarterBurst(manager, step, picture, centre, false);
  // Hidden at the same step as the burst, so the whole figure does not stay behind its flying
  // quarters.
  auto* hide = new HideCharacterAction;
  hide->Setup(unit, nullptr);
  PushOrdered(manager, step, hide);
}
