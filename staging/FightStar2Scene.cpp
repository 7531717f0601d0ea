/*
 * Plays the star-chance battle as one long sequence queued in advance. Enter rolls the dressing
 * and the finale and hands a Play method its start step; the method queues its part from there and
 * returns the step where the next part can begin. Results are decided while queueing, so they
 * stand before the button prompt appears, and the counters "SR", "SS" and "LIM" are written at
 * that moment too. Winning finales meet in PlayWinningStrike and go on to PlayRushContinue; a lost
 * draw ends in PlayDefeat, which pays out and draws the next mode.
 */
#include "staging/FightStar2Scene.h"

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/StarRush.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"
#include "staging/PlayModes.h"
#include "ui/WindowActions.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
// With no generator the draws are fixed: Raw gives 0 and Roll gives 1.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }
std::int32_t Roll(std::int32_t n) { return Random() ? Random()->Roll(n) : 1; }
PartyManager* Party() { return GameSystem::Instance()->party; }
std::int32_t Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }
void SetCounter(const char* key, std::int32_t value) {
  if (Party()) Party()->SetCounter(key, value);
}
// The floor is 30: taking 65 from 80 leaves 30, not 15.
void LowerLimit(std::int32_t by) {
  if (Party()) Party()->IncreaseCounterClamped("LIM", -by, 30, 3000);
}

// A lottery over 1..n: the class of r is the first whose upper bound r does not pass.
struct Lottery {
  std::int32_t n;
  std::int32_t bounds[4];  // upper bounds of classes 0..3; 0 never comes
};

// For "SR" 1 the speech bounds {1, 5, 18, 18} give class 0 for r 1, class 1 for 2..5 and class 2
// for 6..18; class 3 never comes because its bound repeats the one before. The search takes the
// first match, so it relies on bounds that do not fall.
int ClassOf(const Lottery& lottery, std::int32_t r) {
  for (int c = 0; c < 4; ++c)
    if (r <= lottery.bounds[c]) return c;
  return 3;
}

// Speech classes by "SR": 1, 2, other.
constexpr Lottery kSpeech[3] = {{18, {1, 5, 18, 18}}, {24, {0, 2, 8, 24}}, {28, {0, 1, 8, 28}}};
// Aura levels by "SR" 0, 1, 2 (any other value: the rainbow).
constexpr Lottery kAura[3] = {{18, {0, 3, 9, 18}}, {18, {2, 8, 13, 18}}, {18, {1, 6, 16, 18}}};

}  // namespace

FightStar2Scene::FightStar2Scene() = default;

void FightStar2Scene::SetUp() {
  FightScene::SetUp();
  reelShown = 0;
}

void FightStar2Scene::DrawWindows(float depth, const float* offset) {
  FightScene::DrawWindows(depth, offset);
  DrawExpCounter();
}

// For a finale of 1 the rolls 1..4 give Ａ, 5..11 Ｂ and 12..18 Ｃ. The caller must roll over the
// matching range, as Enter does, or the odds shift.
const char* FightStar2Scene::BackgroundOf(std::int32_t finale, std::int32_t r) {
  // The last r of Ａ and of Ｂ; the rest stays Ｃ.
  std::int32_t a = 1, b = 10;
  if (finale == 1) a = 4, b = 11;
  if (finale == 2) a = 2, b = 12;
  if (r <= a) return "背景ーＡ.png";
  if (r <= b) return "背景ーＢ.png";
  return "背景ーＣ.png";
}

void FightStar2Scene::RollSpeechPicture(std::string& name) {
  const std::int32_t sr = Counter("SR");
  const Lottery& lottery = kSpeech[sr == 1 ? 0 : sr == 2 ? 1 : 2];
  GetEnemySpeechPicture(ClassOf(lottery, Roll(lottery.n)), name);
}

void FightStar2Scene::RollAuraFrames(std::vector<std::string>& frames) {
  const std::int32_t sr = Counter("SR");
  const std::int32_t r = Roll(18);
  // The range check keeps the index inside the table. Class 0 is the rainbow, which a roll under
  // "SR" 0 can never reach.
  AddAuraFrames(sr >= 0 && sr <= 2 ? ClassOf(kAura[sr], r) : 0, frames);
}

void FightStar2Scene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  BeginEntry(param);
  Character* target = AddStarEnemy(900 + Counter("SS"), 901);
  const std::int32_t sr = Counter("SR");
  const char* background = BackgroundOf(sr, Roll(sr == 1 ? 18 : 24));
  ActionManager* m = actions.get();

  // Parked far off to the right until the slide of the same step takes it over and brings it from
  // 960 to 320.
  SpriteAction* scenery = QueueStillSprite(m, 1, background, 9600, 240, 7);
  auto* slide = new SpritePathAction;
  const float right[2] = {960, 240};
  slide->SetupFrom(scenery, right, Waypoint{320, 240, 1.0f});
  PushOrdered(m, 1, slide);
  if (target) {
    const float from[3] = {-64, 240, 1.0f}, to[3] = {192, 240, 1.0f};
    ScheduleMoveUnit(1, target, from, to);
  }
  Character* actor = PickActor();
  if (actor) {
    const float from[3] = {actor->home.x, actor->home.y, 4.0f}, to[3] = {480, 240, 4.0f};
    ScheduleMoveUnit(2, actor, from, to);
  }
  ScheduleWait(3, 2000);

  std::string speech;
  RollSpeechPicture(speech);
  std::vector<SpriteAction*> kept;
  kept.push_back(QueueStillSprite(m, 4, "吹き出し.png", 320, 272, 3));
  ScheduleSound(6, "敵しゃべる");
  if (!speech.empty()) kept.push_back(QueueStillSprite(m, 6, speech.c_str(), 320, 300, 0));
  std::vector<std::string> frames;
  RollAuraFrames(frames);
  int l = ScheduleWait(8, 2000);
  for (SpriteAction* sprite : kept) ScheduleRemoveAction(l, sprite);
  ScheduleSound(l, "オーラ");
  auto* aura = new SpriteLoopAction;
  aura->Init(frames, 480, 192, 2000, 125, 5);
  PushOrdered(m, l, aura);

  // Two crossing passes: each runs through the midpoint to the other's place and back.
  if (target && actor) {
    const float hx = target->home.x, hy = target->home.y;
    // c is the midpoint: a target home of (192, 240) gives (336, 240).
    const float o[3] = {480, 240, 4}, h[3] = {hx, hy, 8}, c[3] = {(hx + 480) / 2, (hy + 240) / 2, 6};
    // A pass fills ten steps, p to p+9. Both units meet at c, swap places, turn round and come
    // back the same way, so a pass starts and ends with both where they were.
    for (int pass = 0; pass < 2; ++pass) {
      const int p = l + 1;
      ScheduleMoveUnit(p, actor, o, c);
      ScheduleMoveUnit(p, target, h, c);
      ScheduleSound(p + 1, "交差");
      ScheduleMoveUnit(p + 2, actor, c, h);
      ScheduleMoveUnit(p + 2, target, c, o);
      ScheduleUnitMirrored(p + 3, actor, 1);
      ScheduleUnitMirrored(p + 3, target, 1);
      ScheduleMoveUnit(p + 4, actor, h, c);
      ScheduleMoveUnit(p + 4, target, o, c);
      ScheduleSound(p + 6, "交差");
      ScheduleMoveUnit(p + 7, actor, c, o);
      ScheduleMoveUnit(p + 7, target, c, h);
      ScheduleUnitMirrored(p + 8, actor, 0);
      ScheduleUnitMirrored(p + 8, target, 0);
      ScheduleWait(p + 9, 200);
      l += 10;
    }
  } else {
    // Two passes' worth of steps, so what follows keeps the same step numbers with or without the
    // crossing.
    l += 20;
  }
  ++l;
  ScheduleSound(l, "ボタンを押せのメッセージが表示される");
  const float prompt[2] = {320, 64};
  const int p = SchedulePressButtonPrompt(l, "ボタンを押せ！.png", prompt);

  if (sr == 1) {
    LowerLimit(65);
    // Ten rolls in eighteen strike at once, five (11..15) show the aura first and three (16..18)
    // play the feigned defeat. All three reach PlaySwordStrike.
    const std::int32_t r = Roll(18);
    if (r <= 10)
      PlaySwordStrike(p);
    else if (r <= 15)
      PlayAuraNotice(p);
    else
      PlayDeadReach(p);
  } else if (sr == 2) {
    PlaySureWin(p);
  } else {
    PlayStarSequence(p);
  }
  if (game->textRenderer) game->textRenderer->Reset();
  // Queued last but numbered 0, so it belongs to the start: the step number counts, not the order
  // of the calls.
  CreateDoorAction(m, 0, 1);
}

namespace {

// The ram of the star sequence and of slots 24 and 25: the target charges through the actor
// off the right edge while the actor shakes; at a+3 the actor shakes again.
void QueueRam(FightScene& scene, int a) {
  if (scene.targetUnit) {
    const float front[3] = {480, 240, 10}, off[3] = {736, 240, 10};
    scene.ScheduleUnitPath(a, scene.targetUnit, front);
    scene.ScheduleUnitPath(a + 1, scene.targetUnit, off);
  }
  scene.ScheduleSound(a, "痛そうな音");
  QueueUnitJitter(scene.actions.get(), a, scene.actingUnit, 0.5f, 4.0f);
  QueueUnitJitter(scene.actions.get(), a + 3, scene.actingUnit, 1.5f, 1.0f);
}

void QueueReturn(FightScene& scene, int step) {
  if (!scene.targetUnit) return;
  // The target left by the right edge in QueueRam and comes back in from the left one, so this has
  // to start after the ram's step a+1; callers use a+3.
  const float from[3] = {-52, 240, 0.7f}, to[3] = {192, 240, 0.7f};
  scene.ScheduleMoveUnit(step, scene.targetUnit, from, to);
}

}  // namespace

int FightStar2Scene::PlayStarSequence(int a) {
  ActionManager* m = actions.get();
  Character* actor = actingUnit;
  QueueRam(*this, a);
  ScheduleSound(a + 3, "死んだふりリーチ");
  QueueReturn(*this, a + 3);
  if (actor) ScheduleActorDown(a + 4, 1);
  const int w = ScheduleWait(a + 6, 1000);
  // A missing actor has no stars to spend.
  const std::int32_t s = actor ? actor->GetInt(attr::kStars) : 0;
  // Past this return the actor is not null, because a missing one counts as having no stars; the
  // code below relies on that.
  if (s < 1) {
    ScheduleEnemyFleeWithDigit(w + 1, targetUnit, nullptr, nullptr, false, false, 0);
    return PlayDefeat(w + 1);
  }
  // Every star is spent on the one draw, win or lose.
  actor->SetInt(attr::kStars, 0);
  if (partyPanel) {
    auto* rebuild = new RefreshWindowAction;
    rebuild->owner = static_cast<Window*>(partyPanel.get());
    PushOrdered(m, w, rebuild);
  }
  // Finds the actor's row in the party, where the panel's stars start: index 2 gives a y of 388.
  int index = 0;
  for (Character* member : PartyList()) {
    if (member == actor) break;
    ++index;
  }
  auto* panelStars = new SpinSpriteAction(SpinSpriteAction::Variant::Grid);
  panelStars->Setup("star.png", 512, 340.0f + 24.0f * static_cast<float>(index), s);
  panelStars->blocking = 0;
  PushOrdered(m, w, panelStars);
  auto* ring = new SpinSpriteAction(SpinSpriteAction::Variant::Ring);
  ring->Setup("star.png", 480, 240, s);
  ring->blocking = 0;
  PushOrdered(m, w, ring);

  // A value of 0..9 wins when it is below s, so 3 stars win three times in ten and 10 or more
  // always win.
  const std::int32_t r = Raw() % 10;
  if (r < s) {
    ScheduleSound(w + 3, "オーラ");
    ScheduleRainbowAura(w + 3);
    SetCounter("SR", 1);
    auto* cure = new StatusEffectAction;
    cure->target = actor;
    cure->params[0] = 0;
    cure->params[1] = 1;
    PushOrdered(m, w + 3, cure);
    LowerLimit(65);
    return PlaySwordStrike(w + 3);
  }
  ScheduleSound(w + 2, "爆発音");
  auto* blast = new BlinkImageAction;
  blast->Setup("爆風小.png", "爆風大.png", {{480.0f, 240.0f}});
  PushOrdered(m, w + 4, blast);
  ScheduleActorDownGrey(w + 5, 1);
  ScheduleEnemyFleeWithDigit(w + 5, targetUnit, nullptr, nullptr, false, false, 0);
  const int up = ScheduleWait(w + 7, 1000);
  ScheduleActorDownGrey(up, 0);
  return PlayDefeat(up + 1);
}

int FightStar2Scene::PlayDefeat(int i) {
  Character* actor = actingUnit;
  if (actor) {
    // The actor gets up, turns, walks home and turns back, one step each.
    ScheduleUnitDownGrey(i, actor, 0);
    ScheduleUnitMirrored(i + 1, actor, 1);
    const float home[3] = {actor->home.x, actor->home.y, 4};
    ScheduleUnitPath(i + 2, actor, home);
    ScheduleUnitMirrored(i + 3, actor, 0);
  }
  CreateStopMusicAction(actions.get(), i + 5);
  const float centre[2] = {320, 240}, high[2] = {320, 128};
  ScheduleShowPicture(i + 6, "敗北….png", centre, 2000);
  ScheduleShowPicture(i + 7, "ＳＴＡＲ　ＲＵＳＨ終了.png", high, 2000);
  const int k = i + 8;
  SetCounter("RT", 0);
  int t = PayOutExp(k + 1);
  // The next mode, drawn now.
  const std::int32_t mode = Roll(7);
  SetCounter("GMO", mode);
  SetCounter("MNK", DrawModeLength(mode));
  if (mode == 4 || mode == 5) SetCounter("MC", 50);
  // Read by Enter, these two values mean enemy 900 and the finale that always wins.
  SetCounter("SS", 0);
  SetCounter("SR", 1);
  t = CreateDoorAction(actions.get(), t, 0);
  return ScheduleWait(t, 2000);
}

int FightStar2Scene::PayOutExp(int step) {
  PartyManager* party = Party();
  if (!party) return step;
  std::int32_t e = party->GetCounter("EXP");
  const int living = party->CountLivingMembers();
  // Whole-number division: 1000 among 3 living members gives 333 each and the odd 1 goes to
  // nobody. The test for living members also keeps the divisor from being zero.
  if (!party->party.empty() && living > 0) e /= living;
  int t = step;
  for (Character* member : party->party) {
    if (member->IsDead()) continue;
    member->AddInt(attr::kExp, e);
    auto* count = new SubtractCounterAction;
    count->SetName("EXP");
    count->params[0] = e;
    count->params[1] = 0;
    PushOrdered(actions.get(), t, count);
    const float at[2] = {member->home.x, member->home.y};
    SchedulePopupNumber(t, e, at, 0xFFF58F98u, nullptr);
    std::vector<std::string> lines;
    // One pass per level gained, each with a sound and a page on two steps of its own. A member
    // who rises two levels moves t on by 5 in all, so the next member's payout comes after the
    // pages.
    while (member->TryLevelUp(lines) && !lines.empty()) {
      ScheduleSound(t + 1, "レベルアップ");
      auto* page = new RunWindowAction;
      page->Open(lines);
      PushOrdered(actions.get(), t + 2, page);
      lines.clear();
      t += 2;
    }
    ++t;
  }
  return t;
}

int FightStar2Scene::PlaySwordStrike(int step) { return PlayWinningStrike(step, false); }

int FightStar2Scene::PlaySureWin(int step) { return PlayWinningStrike(step, true); }

int FightStar2Scene::PlayWinningStrike(int a, bool sure) {
  ActionManager* m = actions.get();
  Character* actor = actingUnit;
  // The step of the blow: the one after the actor's path to the target's place, or a+2 when there
  // is no actor.
  int d = a + 2;
  ScheduleSound(a + 1, "剣を構える");
  if (actor) {
    ScheduleKeepCount(a + 1, actor, 1);
    const float middle[3] = {192, 240, 10};
    d = ScheduleUnitPath(a + 1, actor, middle);
  }
  QueueUnitJitter(m, a + 1, targetUnit, 0.5f, 1.0f);
  ScheduleDoorFlashNotice(m, d);
  ScheduleSound(d, "ズバッ");
  int t = d;
  if (actor) {
    const float left[3] = {-48, 0, 10};
    t = ScheduleUnitPathRelative(t, actor, left);
  }
  t = ScheduleWait(t, 1000);
  if (actor) {
    t = ScheduleKeepCount(t, actor, 0);
    // The way home starts at x 688, beyond the right edge, although the blow ended near x 144.
    const float from[3] = {688, actor->home.y, 1.0f}, to[3] = {actor->home.x, actor->home.y, 1.0f};
    t = ScheduleMoveUnit(t, actor, from, to);
  }
  if (targetUnit) {
    static constexpr int kFrames[1] = {4};
    t = ScheduleFrameSequence(m, t, targetUnit, kFrames, 1, 1000);
  }
  ScheduleEnemyBurstParallel(t, targetUnit, nullptr);
  ScheduleSound(t, "ボス魔王スター四散");
  const float centre[2] = {320, 240};
  ScheduleShowPicture(t, "勝利！.png", centre, 2000);
  // The other winning paths have already lowered "LIM" by 65 before they come here, so a win
  // lowers it once.
  if (sure) LowerLimit(35);
  return PlayRushContinue(t + 1);
}

int FightStar2Scene::PlayRushContinue(int a) {
  // The rush goes on: its music plays on, and the fanfare and the captions follow the title's
  // hop at once.
  const int first = ScheduleSound(QueueStarRushTitle(actions.get(), a, kRushContinuePicture), "ファンファーレ");
  const int second = ScheduleStarRushCaption(*this, first, 0);
  const int wait = ScheduleStarRushCaption(*this, second, 1);
  return CloseStarRushTitles(actions.get(), ScheduleWait(wait, 2000));
}

int FightStar2Scene::PlayAuraNotice(int a) {
  QueueRam(*this, a);
  QueueReturn(*this, a + 3);
  ScheduleWait(a + 5, 1000);
  ScheduleSound(a + 6, "オーラ");
  ScheduleRainbowAura(a + 6);
  // The strike is given the aura's own step, but its first actions sit one step later, so the aura
  // begins first.
  return PlaySwordStrike(a + 6);
}

// Looks like the losing star sequence up to the fallen actor. Then the door closes at a+7, the
// actor stands up behind it at a+10, and it opens again at a+11 for the win.
int FightStar2Scene::PlayDeadReach(int a) {
  QueueRam(*this, a);
  ScheduleSound(a + 3, "死んだふりリーチ");
  QueueReturn(*this, a + 3);
  if (actingUnit) ScheduleActorDown(a + 4, 1);
  ScheduleWait(a + 6, 3000);
  CreateDoorAction(actions.get(), a + 7, 0);
  if (actingUnit) ScheduleActorDown(a + 10, 0);
  CreateDoorAction(actions.get(), a + 11, 1);
  ScheduleSound(a + 13, "オーラ");
  ScheduleRainbowAura(a + 13);
  return PlaySwordStrike(a + 14);
}
