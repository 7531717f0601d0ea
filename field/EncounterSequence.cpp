// The walk towards a battle: each dungeon step reads the counters the lottery drew and stages
// what the step brings (nothing, a notice, a mode change or the battle itself). The battle's
// outcome is fixed already; this only builds the presentations and posts the scene request,
// which waits until the presentations on encounterActions have played.
#include <array>
#include <string>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeRecord.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "field/FieldScene.h"
#include "media/Graphics.h"
#include "media/ScreenEffects.h"
#include "staging/PlayModes.h"

namespace {

PartyManager& Party() { return *GameSystem::Instance()->party; }
RandomGenerator& Random() { return *GameSystem::Instance()->random; }
std::int32_t Get(const char* key) { return Party().GetCounter(key); }
void Set(const char* key, std::int32_t value) { Party().SetCounter(key, value); }
std::int32_t Raw() { return Random().NextRaw(); }

// The game flag that tells the battle its opening may start from the captured field frame.
constexpr int kBattleOpeningFlag = 3;

// Starts with the actions of its step but runs beside the queue.
void PushParallel(ActionManager* manager, int step, Action* action) {
  action->blocking = 0;
  PushOrdered(manager, step, action);
}

void PushStarFlash(ActionManager* manager, int step) {
  auto* flash = new StarNoticeFlashAction;
  flash->Setup(0.25f, 0.3f, 0);
  PushParallel(manager, step, flash);
}

// The flying demon kings of the group notices, in the order their number is drawn from.
constexpr std::array<const char*, 28> kDemonKings = {
    "アークビー.png", "ウィグレット.png", "テンチュル.png",     "エスタン.png",     "ドリヤ.png",   "ドンキュー.png",
    "ヌコラク.png",   "ノスラン.png",     "クズポシ.png",       "ハマリヤ.png",     "バラゾー.png", "バルハン.png",
    "バルパル.png",   "ピマワリ.png",     "ピング.png",         "プトリトット.png", "スズサン.png", "スペセン.png",
    "ペリア.png",     "タイヤー.png",     "ダイトーリョー.png", "ダイガム.png",     "チョモエ.png", "ボリオン.png",
    "メガト.png",     "モスマン.png",     "ヤミト.png",         "ライジン.png",
};

struct DemonFlight {
  float fromX, fromY, toX, toY;
};

// What a notice of kind Y shows at E = 21, 14 and 7.
enum class Notice { kNone, kRattle, kStars, kShower, kDemons };
struct NoticeCell {
  Notice what = Notice::kNone;
  float amount = 0;  // the rattle's amplitude, the stars' count or the demon group's kind
};
struct NoticeRow {
  std::array<int, 4> kinds;      // the notice kinds of the row, 0 ending the list
  std::array<NoticeCell, 3> at;  // E = 21, 14, 7
};
// Notices grow as the battle nears: kind 9 shows nothing at 21, demon group 1 at 14 and group 2 at
// 7. The lottery gives that kind at least 15 steps, so the walk still passes 14.
const NoticeRow kNoticeTable[] = {
    {{1, 16, 19, 22}, {{{}, {}, {Notice::kRattle, 1.25f}}}},
    {{2, 17, 20, 23}, {{{}, {Notice::kRattle, 1.25f}, {Notice::kRattle, 2.5f}}}},
    {{3, 18, 21, 0}, {{{Notice::kRattle, 1.25f}, {Notice::kRattle, 2.5f}, {Notice::kRattle, 5.0f}}}},
    {{4, 0, 0, 0}, {{{}, {}, {Notice::kStars, 1}}}},
    {{5, 0, 0, 0}, {{{}, {Notice::kStars, 1}, {Notice::kStars, 6}}}},
    {{6, 7, 0, 0}, {{{Notice::kStars, 1}, {Notice::kStars, 6}, {Notice::kShower, 0}}}},
    {{8, 0, 0, 0}, {{{}, {}, {Notice::kDemons, 1}}}},
    {{9, 0, 0, 0}, {{{}, {Notice::kDemons, 1}, {Notice::kDemons, 2}}}},
    {{10, 11, 0, 0}, {{{Notice::kDemons, 1}, {Notice::kDemons, 2}, {Notice::kDemons, 3}}}},
};

NoticeCell NoticeFor(int kind, int steps) {
  // Every value but 21 and 14 falls into the last column, so the caller must pass 21, 14 or 7
  // only.
  const int column = steps == 21 ? 0 : steps == 14 ? 1 : 2;
  for (const NoticeRow& row : kNoticeTable) {
    for (int k : row.kinds) {
      // Without the test for 0, a kind of 0 would match the padding of the third row and rattle
      // the door.
      if (k != 0 && k == kind) return row.at[static_cast<std::size_t>(column)];
    }
  }
  return {};
}

// The thunder count of notice kinds 12..15.
int ThunderCount(int kind) {
  static constexpr int kCounts[4] = {1, 3, 5, 10};
  // Kind 14 gives 5; the 0 for other kinds tells RunEncounter to stage no thunder.
  return kind >= 12 && kind <= 15 ? kCounts[kind - 12] : 0;
}

}  // namespace

// ---- presentations ----

int FieldScene::QueueDoorClose(ActionManager* manager, int step) {
  CreateDoorAction(manager, step, 0);
  // The wait follows the door's step, and its own step is returned, so a caller that must come
  // after it has to queue at a higher one.
  CreateWaitAction(manager, step + 2, 2000);
  return step + 2;
}

int FieldScene::QueueCaptionDoorClose(ActionManager* manager, int step, const char* picture) {
  auto* caption = new DoorCaptionAction;
  caption->SetName(picture);
  PushOrdered(manager, step + 1, caption);
  CreateDoorAction(manager, step + 1, 0);
  CreateWaitAction(manager, step + 3, 2000);
  return step + 3;
}

int FieldScene::QueueStarEntry(ActionManager* manager, int step) {
  // Built by hand instead of with CreateDoorAction, so that PushParallel can make it non-blocking
  // and the roulette need not wait for it. The returned step is the next free one.
  auto* door = new DoorAction;
  door->Setup(0);
  PushParallel(manager, step, door);
  auto* roulette = new CutInRouletteAction;
  roulette->Setup(Raw() % 4);
  PushOrdered(manager, step + 1, roulette);
  // The door action is done on its first update and deleted with it; a later removal by its
  // address could hit an unrelated action made at the same place, so none is queued.
  return step + 2;
}

int FieldScene::QueueStarNotice(ActionManager* manager, int step, int count) {
  static constexpr std::uint32_t kColours[6] = {0xFF00FF, 0xFFFF00, 0x00FFFF, 0x0000FF, 0x00FF00, 0xFF0000};
  PushStarFlash(manager, step);
  for (int i = 0; i < count; ++i) {
    // x runs from 656 to 1295 and y from -16 to -495, so a star starts beyond the top right
    // corner. Two moves take one from (656, -16) to (624, 8), inside the screen; those further out
    // arrive later, although all are queued on one step.
    const float x = static_cast<float>(Raw() % 640 + 656);
    const float y = static_cast<float>(-16 - Raw() % 480);
    const float point[3] = {x, y, 0.5f};
    const float move[3] = {-16, 12, 0};
    const float angle = static_cast<float>(Raw() % 360);
    const float spin = -static_cast<float>(Raw() % 15 + 15);
    auto* star = new ParticleTrailAction;
    star->Setup(SpriteAction::kAtlas, "star.png", point, move, 1, angle, spin, kColours[i % 6]);
    PushParallel(manager, step, star);
    CreatePlaySoundAction(manager, step, "星予告");
  }
  return step;
}

int FieldScene::QueueStarShower(ActionManager* manager, int step) {
  // The lower end is left out, so a shower has 25 to 32 stars.
  return QueueStarNotice(manager, step, Random().RangeOpenLow(24, 32));
}

int FieldScene::QueueDemonGroupNotice(ActionManager* manager, int step, int kind) {
  static const DemonFlight kOne[] = {{-160, 320, 1600, 320}};
  static const DemonFlight kThree[] = {{-160, 320, 1600, 320}, {-320, 200, 1440, 200}, {-320, 440, 1440, 440}};
  // Each flight is 1760 long and starts 160 behind the one before, so the five cross in single
  // file.
  static const DemonFlight kFive[] = {{-160, 320, 1600, 320},
                                      {-320, 320, 1440, 320},
                                      {-480, 320, 1280, 320},
                                      {-640, 320, 1120, 320},
                                      {-800, 320, 960, 320}};
  // The values of kind 1 stand unless kind 2 or 3 replaces them, and only kind 2 sets an
  // amplitude. An unknown kind leaves before anything is queued.
  const DemonFlight* flights = kOne;
  int count = 1;
  float amplitude = 0;
  const char* sound = "ステップアップ魔王群予告1";
  if (kind == 2) {
    flights = kThree, count = 3, amplitude = 40, sound = "ステップアップ魔王群予告2";
  } else if (kind == 3) {
    flights = kFive, count = 5, sound = "ステップアップ魔王群予告3";
  } else if (kind != 1) {
    return step;
  }
  PushStarFlash(manager, step);
  for (int i = 0; i < count; ++i) {
    const float from[3] = {flights[i].fromX, flights[i].fromY, 0.25f};
    const float to[3] = {flights[i].toX, flights[i].toY, 0.25f};
    auto* demon = new WobbleSpriteAction;
    // 28 has to stay the length of kDemonKings. Each demon is drawn on its own, so a group can
    // show the same picture twice.
    demon->Setup(SpriteAction::kAtlas, kDemonKings[static_cast<std::size_t>(Raw() % 28)], from, to, 1.0f, amplitude);
    PushParallel(manager, step, demon);
  }
  CreatePlaySoundAction(manager, step, sound);
  return step;
}

int FieldScene::QueueThunderNotice(ActionManager* manager, int step, int count) {
  GameSystem* gs = GameSystem::Instance();
  AttributeRecord* record = gs->settings ? gs->settings->Find("雷大") : nullptr;
  if (!record || count < 1) return step;
  const std::string picture = record->GetString("画像");
  const std::string sound = record->GetString("効果音");
  const float cell[2] = {record->GetFloat("x"), record->GetFloat("y")};
  const int frames = record->GetInt("アニメーション枚数");
  const int columns = static_cast<int>(record->GetFloat("w"));
  const float scale = record->GetFloat("倍率") / 100.0f;
  const int halfX = static_cast<int>(cell[0] / 2), halfY = static_cast<int>(cell[1] / 2);
  // A sheet as wide (or high) as the screen stands in its middle.
  auto place = [](int half, int side) {
    // A half of 96 on a side of 640 leaves a room of 448 and centres from 96 to 543, which keeps
    // the unscaled cell on the screen. A room of 0 must not reach the remainder, since dividing by
    // zero is undefined.
    const int room = side - 2 * half;
    return room == 0 ? side / 2 : half + Raw() % room;
  };
  for (int i = 0; i < count; ++i) {
    const int x = place(halfX, 640);
    const int y = place(halfY, 480);
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    auto* sheet = new SheetAnimationAction;
    sheet->secondName = SpriteAction::kAtlas;
    sheet->Setup(picture.c_str(), point, cell, frames, 1.0f, scale, columns, 0, 0);
    // From step 1, three thunders put their sheets on steps 2, 4 and 6 and their sounds on 3, 5
    // and 7, and 7 is returned. The sheets do not block, so a sound need not wait for its picture
    // to end.
    PushParallel(manager, step + 1, sheet);
    CreatePlaySoundAction(manager, step + 2, sound.c_str());
    step += 2;
  }
  return step;
}

int FieldScene::QueueRattleNotice(ActionManager* manager, int step, float amplitude) {
  for (int panel = 0; panel < 4; ++panel) {
    auto* shake = new DoorPanelShakeAction;
    shake->Setup(1, panel, 0);
    shake->amplitude = amplitude;
    PushParallel(manager, step, shake);
  }
  return CreatePlaySoundAction(manager, step, "ステップアップ扉ガタガタ予告1");
}

std::string FieldScene::ModeMusicName() {
  if (Get("RT") >= 1) return "スターラッシュモード";
  switch (Get("GMO")) {
    case 0:
      return "通常";
    case 1:
      return "超スターチャンスモード";
    case 2:
      return "スターチャンスモード";
    case 3:
      return "魔王モード";
    case 4:
    case 5:
      return "マッハモード";
    case 6:
      return "流星群モード";
    default:
      return std::string();
  }
}

void FieldScene::DrawStarCount() { Set("SS", Raw() % 7 + 1); }

// ---- the sequence ----

void FieldScene::RunEncounter() {
  if (!GameSystem::Instance()->party || !fieldActions || !encounterActions) return;
  // OnStep lowers "EH" only when this queue has finished, so whatever is put on it halts the
  // countdown; actions on fieldActions do not.
  ActionManager* walk = encounterActions.get();
  const std::int32_t steps = Get("EH");
  const std::int32_t kind = Get("YE");
  // At 0 the cases are tried in order and the first that applies returns: star battle, mode
  // change, boss intro, boss, Mach, plain fight. Moving one changes which wins.
  if (steps == 0) {
    switch (kind) {
      case 7:
      case 11:
        QueueCaptionDoorClose(walk, 1, "背景５.png");
        break;
      case 16:
      case 17:
      case 18:
        QueueStarEntry(fieldActions.get(), 1);
        PostRequest("FIGHTSTAR", 0);
        return;
      case 19:
      case 20:
      case 21:
        DrawStarCount();
        QueueDoorClose(walk, 1);
        PostRequest("FIGHTSTAR", 0);
        return;
      case 22:
      case 23:
        // A new outcome is drawn on the spot. "RE" is read afresh below, while steps and kind keep
        // their old values, so the sequence goes on as for a battle that is due.
        DrawNextEncounter();
        break;
      default:
        break;
    }
    switch (Get("RE")) {
      case 2: {
        // The mode changes behind the closed door: the counter action gives "GMO" its new
        // value only once the door has shut.
        QueueDoorClose(walk, 1);
        CreateStopMusicAction(walk, 1);
        CreateWaitAction(walk, 2, 2000);
        const std::int32_t previous = Get("GMO");
        const std::int32_t mode = Get("MO");
        // DrawNextEncounter and ModeMusicName both read "GMO", so it holds the new mode until they
        // have run; the old value is then put back for the time the door still needs.
        Set("GMO", mode);
        if (mode == 4 || mode == 5) Set("MC", 50);
        fightsSinceModeChange = 0;
        SetMnkFromMode();
        ScreenDoor::Open();
        DrawNextEncounter();
        auto* change = new SetCounterAction;
        change->SetName("GMO");
        change->params[0] = Get("MO");
        PushOrdered(walk, 3, change);
        CreateDoorAction(walk, 4, 1);
        CreatePlayMusicAction(walk, 5, ModeMusicName());
        Set("GMO", previous);
        return;
      }
      case 3:
        QueueDoorClose(walk, 1);
        PostRequest("BOSSINTRO", 0);
        return;
      default:
        break;
    }
    if (Get("GMO") == 0 && Get("BO") == 1) {
      QueueDoorClose(walk, 1);
      PostRequest("FIGHTBOSS", 0);
      return;
    }
    Set("逃走不可", 0);
    const std::int32_t mode = Get("GMO");
    // Mach battles leave before fightsSinceModeChange is raised; their length is kept by "MC",
    // which OnEntered lowers.
    if (mode == 4 || mode == 5) {
      PostRequest("MACHMODE", 0);
      return;
    }
    // For kinds 7 and 11 a door is already queued to close, so no field frame is captured.
    // Otherwise the queue is cleared, filled with the field alone and captured; clearing it again
    // keeps those draws out of the normal frame.
    if (kind != 7 && kind != 11) {
      Graphics* graphics = Graphics::Instance();
      graphics->ClearDrawQueue();
      Draw(0, nullptr);
      if (graphics->CaptureFrameToTexture(kSnapshotTexture) == 0) GameSystem::Instance()->flags[kBattleOpeningFlag] = 1;
      graphics->ClearDrawQueue();
    }
    ++fightsSinceModeChange;
    PostRequest("FIGHT", 0);
    return;
  }

  if (steps == 7 || steps == 14 || steps == 21) {
    const NoticeCell notice = NoticeFor(kind, steps);
    switch (notice.what) {
      case Notice::kRattle:
        QueueRattleNotice(walk, 1, notice.amount);
        break;
      case Notice::kStars:
        QueueStarNotice(walk, 1, static_cast<int>(notice.amount));
        break;
      case Notice::kShower:
        QueueStarShower(walk, 1);
        break;
      case Notice::kDemons:
        QueueDemonGroupNotice(walk, 1, static_cast<int>(notice.amount));
        break;
      case Notice::kNone:
        break;
    }
  }
  // Queued on fieldActions, so the walk goes on during the flash. A "TF" of 4 or less is not
  // handled here; OnEntered sounds the siren for 1.
  if (steps > 4 && Get("TF") == steps) FightScene::ScheduleDoorFlashNotice(fieldActions.get(), 1);
  // The lottery sets "RH" only for kinds 12 to 15 and does not clear it otherwise, so an old value
  // may still match; the count of 0 then prevents thunder. With kind 14 and "RH" 30, five thunders
  // are queued when "EH" is 30.
  if (Get("RH") == steps && ThunderCount(kind) > 0) QueueThunderNotice(fieldActions.get(), 1, ThunderCount(kind));
}
