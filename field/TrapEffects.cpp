// The 28 traps of the treasure scene: the table, how a chest's trap is drawn, what the scene
// shows and does when one goes off, and how the scene ends after the two special ones.
#include <algorithm>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "field/TileMap.h"
#include "field/TreasureScene.h"
#include "media/ScreenEffects.h"
#include "media/SoundManager.h"
#include "staging/PlayModes.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/PartyStatusWindows.h"

namespace traps {

using L = Look;
using E = Effect;

// clang-format off
const TrapRecord kTable[kCount] = {
    {"画びょう",             0,  0,  nullptr,            L::kOverMember,  "画びょう.png",         0,          E::kHp,       false, 2,  5,  nullptr},
    {"ボール",               1,  1,  nullptr,            L::kOverMember,  "ボール.png",           0,          E::kHp,       false, 6,  15, nullptr},
    {"ナイフ",               2,  2,  nullptr,            L::kOverMember,  "ナイフ.png",           0,          E::kHp,       false, 16, 25, nullptr},
    {"包丁",                 3,  3,  nullptr,            L::kOverMember,  "包丁.png",             0,          E::kHp,       false, 26, 45, nullptr},
    {"レーザービーム",       4,  4,  nullptr,            L::kOverMember,  "",                     0,          E::kHp,       false, 46, 75, nullptr},
    {"小型爆弾",             5,  5,  nullptr,            L::kExplosion,   nullptr,                0,          E::kHp,       true,  2,  20, nullptr},
    {"中型爆弾",             6,  6,  nullptr,            L::kExplosion,   nullptr,                0,          E::kHp,       true,  21, 40, nullptr},
    {"大型爆弾",             7,  7,  nullptr,            L::kExplosion,   nullptr,                0,          E::kHp,       true,  41, 60, nullptr},
    {"原子爆弾",             8,  8,  nullptr,            L::kExplosion,   nullptr,                0,          E::kHp,       true,  61, 80, nullptr},
    {"ＭＰドレインの矢",     9,  9,  "MPドレインの矢",   L::kOverMember,  "ＭＰドレインの矢.png", 0,          E::kMp,       false, 10, 10, nullptr},
    {"ＭＰドレインナイフ",   10, 10, "mpドレインナイフ", L::kOverMember,  "ＭＰドレインナイフ.png", 0,        E::kMp,       false, 50, 50, nullptr},
    {"ＭＰ爆弾（小）",       11, 11, "mp爆弾小",         L::kMpExplosion, nullptr,                0,          E::kMp,       true,  2,  20, nullptr},
    {"ＭＰ爆弾（中）",       12, 12, "mp爆弾中",         L::kMpExplosion, nullptr,                0,          E::kMp,       true,  21, 40, nullptr},
    {"ＭＰ爆弾（大）",       13, 13, "mp爆弾大",         L::kMpExplosion, nullptr,                0,          E::kMp,       true,  41, 60, nullptr},
    {"ＭＰ爆弾（特大）",     14, 14, "mp爆弾特大",       L::kMpExplosion, nullptr,                0,          E::kMp,       true,  61, 80, nullptr},
    {"毒の矢",               15, 15, nullptr,            L::kOverMember,  "毒の矢.png",           0,          E::kStatus,   false, 0,  0,  "毒"},
    {"石化の矢",             16, 16, nullptr,            L::kOverMember,  "石化の矢.png",         0,          E::kStatus,   false, 0,  0,  "石"},
    {"死の矢",               17, 17, nullptr,            L::kOverMember,  "死の矢.png",           0,          E::kStatus,   false, 0,  0,  "死"},
    {"毒ガス",               18, 18, nullptr,            L::kFlash,       nullptr,                0xFF22B14C, E::kStatus,   true,  0,  0,  "毒"},
    {"石化ガス",             19, 19, nullptr,            L::kFlash,       nullptr,                0xFF464646, E::kStatus,   true,  0,  0,  "石"},
    {"死の霊園",             20, 20, nullptr,            L::kFlash,       nullptr,                0xFF6F3198, E::kStatus,   true,  0,  0,  "死"},
    {"モクモク",             21, 21, nullptr,            L::kFlash,       nullptr,                0xFFFFF200, E::kLifespan, false, 5,  5,  nullptr},
    {"シューシューモクモク", 22, 22, nullptr,            L::kFlash,       nullptr,                0xFFFF7E00, E::kLifespan, true,  10, 10, nullptr},
    {"スターイーター",       23, 27, nullptr,            L::kStarEater,   "スターイーター.png",   0,          E::kNone,     false, 0,  0,  nullptr},
    {"スターゲイナー",       28, 32, nullptr,            L::kStarGainer,  "スターゲイナー.png",   0,          E::kNone,     false, 0,  0,  nullptr},
    {"警報",                 33, 33, nullptr,            L::kAlarm,       nullptr,                0xFFED1C24, E::kNone,     false, 0,  0,  nullptr},
    {"モードチェンジ",       34, 35, nullptr,            L::kNone,        nullptr,                0,          E::kNone,     false, 0,  0,  nullptr},
    {"罠はかかっていない",   36, 39, nullptr,            L::kNone,        nullptr,                0,          E::kNone,     false, 0,  0,  nullptr},
};
// clang-format on

}  // namespace traps

namespace {

constexpr std::uint32_t kGreyFlash = 0xFFB4B4B4;
// How long a picture stays over the member.
constexpr int kOverMemberMs = 1000;

PartyManager* Party() { return GameSystem::Instance()->party; }

// Falls back to a generator seeded with 1 while the game system has none. It is static, so its
// sequence continues from call to call instead of starting again.
RandomGenerator& Random() {
  static RandomGenerator fallback(1);
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? *random : fallback;
}

// A fixed share has no draw; a range lo..hi draws lo..hi both included, which the party
// manager's losses (lo + 1..hi) give for lo - 1.
void ApplyShare(const traps::TrapRecord& trap, Character* member) {
  PartyManager* party = Party();
  if (!party || (!trap.wholeParty && !member)) return;
  // Equal bounds, such as 10 and 10 for the MP arrow, go straight to the character's own percent
  // methods. The targets are a copy of the party list, so changes to that list during the loop do
  // not disturb it.
  if (trap.lo == trap.hi) {
    std::vector<Character*> targets = trap.wholeParty ? party->party : std::vector<Character*>{member};
    for (Character* c : targets) {
      if (trap.effect == traps::Effect::kHp) c->TakeDamagePercent(trap.lo);
      if (trap.effect == traps::Effect::kMp) c->DrainMpPercent(trap.lo);
      if (trap.effect == traps::Effect::kLifespan) c->DrainLifespanPercent(trap.lo);
    }
    return;
  }
  // Null stands for the whole party in the calls below. For the bounds 2 and 5 they get 1 and 5,
  // which draws 2 to 5 percent.
  Character* target = trap.wholeParty ? nullptr : member;
  if (trap.effect == traps::Effect::kHp) party->DamageByPercent(target, trap.lo - 1, trap.hi);
  if (trap.effect == traps::Effect::kMp) party->DrainMpByPercent(target, trap.lo - 1, trap.hi);
  if (trap.effect == traps::Effect::kLifespan) party->DrainLifespanByPercent(target, trap.lo - 1, trap.hi);
}

void QueueFlash(ActionManager* manager, int step, std::uint32_t colour) {
  auto* flash = new ClearColorBlinkAction;
  flash->Setup(&colour);
  PushOrdered(manager, step, flash);
}

}  // namespace

// Turns a name into its row number in the table, which serves as the trap's kind; -1 means that no
// row has exactly this name. Rows must keep their places, since kModeChange and kAlarm are
// compared with the result.
int TreasureScene::TrapKindOf(const std::string& name) {
  for (int kind = 0; kind < traps::kCount; ++kind)
    if (name == traps::kTable[kind].name) return kind;
  return -1;
}

// Singles out the traps that end the scene in their own way: 1 for the mode change, 2 for the
// alarm, 0 for the rest. ApplyTrapEffect and EndAfterTrap both branch on it.
int TreasureScene::SpecialTrapKind() const {
  const int kind = TrapKindOf(trapName);
  if (kind == traps::kModeChange) return 1;
  if (kind == traps::kAlarm) return 2;
  return 0;
}

// Picks a row directly and ignores the draw ranges that DrawTrap honours. The result can also be
// the last row, the name for no trap.
std::string TreasureScene::RandomTrapName() { return traps::kTable[Random().NextRaw() % traps::kCount].name; }

void TreasureScene::DrawTrap() {
  // The table's ranges cover 0 to 39 without gaps or overlaps, so one row takes each draw. A
  // range's width is its weight: 23 to 27 gives the star eater 5 chances in 40, while 33 gives the
  // alarm 1. A changed range must keep this cover, or a draw could leave trapName as it was.
  const std::int32_t r = Random().NextRaw() % 40;
  for (int kind = 0; kind < traps::kCount; ++kind) {
    const traps::TrapRecord& trap = traps::kTable[kind];
    if (r < trap.firstDraw || r > trap.lastDraw) continue;
    trapName = trap.name;
    if (trap.soundKey) trapSoundKey = trap.soundKey;
    return;
  }
}

// The separate key serves traps whose sound goes by another spelling than their name, such as the
// MP bombs; while it is empty the trap's name is the key.
void TreasureScene::PlayTrapSound() const { PlaySoundEffect(trapSoundKey.empty() ? trapName : trapSoundKey); }

void TreasureScene::ShowTrapBalloon(const std::string& text) {
  if (!actionManager) return;
  const RecordTable* settings = GameSystem::Instance()->settings.get();
  const float x = static_cast<float>(settings ? settings->GetIntOr(112, "トラップ吹き出し", "x") : 112);
  const float y = static_cast<float>(settings ? settings->GetIntOr(240, "トラップ吹き出し", "y") : 240);
  auto* balloon = new FieldCaptionSpriteAction;
  balloon->Setup(SpriteAction::kAtlas, "吹き出し（普）.png", text.c_str(), x, y, 1, 0);
  balloon->captionColour = 0xFF000000;
  PushOrdered(actionManager.get(), 0, balloon);
}

// Queues what the player sees when a trap goes off, chosen by the row's look; an unknown kind
// queues nothing. HP, MP, lifespan and status change later, in ApplyTrapEffect. The star traps are
// the exception: their rows have no effect, and the flying stars carry the change in the star
// count themselves.
void TreasureScene::QueuePresentation(int kind, Character* member) {
  if (kind < 0 || !actionManager) return;
  const traps::TrapRecord& trap = traps::kTable[kind];
  ActionManager* manager = actionManager.get();
  switch (trap.look) {
    case traps::Look::kOverMember: {
      if (!member) break;
      auto* picture = new TimedSpriteAction;
      picture->Setup(trap.picture, member->position.x, member->position.y - 32, kOverMemberMs, 3);
      PushOrdered(manager, 1, picture);
      break;
    }
    case traps::Look::kExplosion:
    case traps::Look::kMpExplosion: {
      // One blast point per party member, whoever opened the chest, because the bomb rows hit the
      // whole party. With no party manager the list stays empty, and the flash is still queued.
      std::vector<std::pair<float, float>> points;
      if (Party())
        for (Character* c : Party()->party) points.emplace_back(c->position.x, c->position.y);
      const bool mp = trap.look == traps::Look::kMpExplosion;
      auto* blink = new BlinkImageAction;
      blink->Setup(mp ? "ＭＰ爆風小.png" : "爆風小.png", mp ? "ＭＰ爆風大.png" : "爆風大.png", points);
      PushOrdered(manager, 1, blink);
      QueueFlash(manager, 1, kGreyFlash);
      break;
    }
    case traps::Look::kFlash:
      QueueFlash(manager, 1, trap.flash);
      break;
    case traps::Look::kStarEater:
    case traps::Look::kStarGainer: {
      if (!member) break;
      const std::int32_t s = member->GetInt("星の数");
      const std::int32_t d = Random().Roll(5);
      const Waypoint from{192, 240, 1.0f};
      if (trap.look == traps::Look::kStarGainer) {
        // The gain stops at 10 stars: with 8 stars and a draw of 4, min(4, 10 - 8) gives 2. From
        // 10 on it is 0 and no stars are queued.
        const std::int32_t n = s >= 10 ? 0 : std::min(d, 10 - s);
        if (n < 1) break;
        auto* stars = new WaypointSpriteAction;
        stars->SetupAbove(trap.picture, n, partyWindow.get(), member, from);
        // The set-up counts on a first leg that ends at once, which a start from the ordered
        // queue (progress back to 0) flies in full: without this the member gains n + 1.
        stars->walk.list.pop_back();
        PushOrdered(manager, 1, stars);
      } else {
        // The loss cannot exceed what the member has: 2 stars and a draw of 4 give 2. It is passed
        // on as -n, since this trap takes stars away.
        const std::int32_t n = std::min(d, s);
        if (n < 1) break;
        auto* stars = new WaypointSprite2Action;
        stars->SetupAbove(trap.picture, -n, partyWindow.get(), member, from);
        PushOrdered(manager, 1, stars);
      }
      break;
    }
    case traps::Look::kAlarm: {
      QueueFlash(manager, 1, trap.flash);
      // Reset together with the sprite list, so that ApplyTrapEffect's test finds no chest picture
      // and skips it.
      chestSprite = nullptr;
      sprites.clear();
      if (member) {
        const float from[3] = {kStandX, kStandY, 1.0f}, to[3] = {member->home.x, member->home.y, 1.0f};
        CreateCharacterPathAction(manager, 1, member, from, to);
      }
      break;
    }
    case traps::Look::kNone:
      break;
  }
}

// Stages the moment the trap goes off with its name, pictures and sound, but takes no losses yet.
// ApplyTrapEffect does that after the name window has been answered.
void TreasureScene::TriggerTrap() {
  phase = kTrapWentOff;
  // Must come before the name window is pushed, or that window would be closed as well.
  CloseAllWindows();
  auto info = std::make_unique<SmallInfoWindow>();
  // Any key answers 1: the scene goes on to the effect.
  info->cancelCode = 1;
  info->Open(SmallInfoWindow::kLayout, reinterpret_cast<std::intptr_t>(&trapName));
  info->AddTextElement(trapName, 0, 0, 0xFFFFFFFFu, 5);
  info->Rearrange();
  PushWindow(kTrapName, std::move(info));
  if (chest) chest->active = 0;
  // A name that is not in the table gives -1, which queues no picture, while the window and the
  // sound request still go ahead.
  QueuePresentation(TrapKindOf(trapName), Party() ? Party()->currentMember : nullptr);
  PlayTrapSound();
}

// Carries out the trap's losses and then settles the chest. A special trap leaves the ending to
// EndAfterTrap; after any other trap the chest either opens or is lost.
void TreasureScene::ApplyTrapEffect() {
  if (chest) chest->active = 0;
  if (chestSprite) chestSprite->visible = 0;
  Character* member = Party() ? Party()->currentMember : nullptr;
  const int kind = TrapKindOf(trapName);
  if (kind >= 0) {
    const traps::TrapRecord& trap = traps::kTable[kind];
    if (trap.effect == traps::Effect::kStatus) {
      if (Party() && (trap.wholeParty || member))
        Party()->SetMemberStatus(trap.wholeParty ? nullptr : member, trap.status);
    } else if (trap.effect != traps::Effect::kNone) {
      ApplyShare(trap, member);
    }
  }
  // Comes after the losses, so that the party window can show the new values.
  if (partyWindow) partyWindow->Refresh(0);
  if (SpecialTrapKind() != 0) {
    CloseAllWindows();
    return;
  }
  // An odd draw opens the chest in spite of the trap; an even one goes on to the message that it
  // is lost, and the scene leaves.
  if (Random().NextRaw() % 2 == 1) {
    OpenChest();
    return;
  }
  CloseAllWindows();
  PushWindow(kChestLost, std::make_unique<DialogueEndWindow>());
  phase = kLeave;
}

// Returns 1 when it has requested the way out itself, for the mode change or the alarm, and 0 for
// an ordinary trap, where it changes nothing.
int TreasureScene::EndAfterTrap() {
  PartyManager* party = Party();
  const int special = SpecialTrapKind();
  if (special == 1) {
    if (party) {
      const std::int32_t mode = Random().Roll(7);
      // One draw goes to both counters, so MO and GMO agree, and SetMnkFromMode runs only after
      // they are set.
      party->SetCounter("MO", mode);
      party->SetCounter("GMO", mode);
      SetMnkFromMode();
    }
    ScreenDoor::Open();
    RequestReturn();
    return 1;
  }
  if (special == 2) {
    // Set before the battle is requested, so the counter is already in place when that scene
    // starts.
    if (party) party->SetCounter("逃走不可", 1);
    request.SetPush("FIGHT", 0, 0);
    // The battle pops back here when it drops a chest: the scene then returns at once
    // instead of asking for the same battle again.
    phase = kLeave;
    return 1;
  }
  return 0;
}
