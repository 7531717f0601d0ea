// Three chests in one run of the whole shell over the sample data (needs a display: runs under
// xvfb-run): a new game walks to the dungeon, where the test, as the caller the treasure scene
// serves, pushes "TREASURE" with the chest ahead and scripts the draws. The first chest is
// examined, fails once with a wrong name and opens with the right one; the second sets off
// the alarm, whose won battle drops a chest and returns to the floor; the third changes the
// play mode. Then the main menu saves. Keys go in through the window as real presses, each
// once the scene is ready for it; the screenshots stay in build/tests/play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "field/FieldScene.h"
#include "field/TileMap.h"
#include "field/TreasureScene.h"
#include "media/Graphics.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/CursorListWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

namespace {

using playtest::StackText;

SceneManager* Manager() { return SceneManager::Instance(); }
GameSystem* Game() { return GameSystem::Instance(); }
PartyManager* Party() { return Game()->party; }
TreasureScene* Treasure() { return dynamic_cast<TreasureScene*>(Manager()->Find("TREASURE")); }

std::string Top() { return Manager()->Stack().empty() ? std::string() : Manager()->Stack().front(); }

bool TreasureIdle() {
  TreasureScene* t = Treasure();
  return t && Top() == "TREASURE" && t->actionManager && t->actionManager->main.empty() &&
         t->actionManager->ordered.empty();
}

int TreasureState() { return TreasureIdle() ? Treasure()->TopState() : -1; }

// The cursor of the treasure scene's top window, or -1.
int Cursor() {
  auto* list = Treasure() ? dynamic_cast<CursorListWindow*>(Treasure()->TopWindow()) : nullptr;
  return list ? list->cursor : -1;
}

template <class T>
bool Running() {
  TreasureScene* t = Treasure();
  if (!t || !t->actionManager) return false;
  for (Action* a : t->actionManager->main)
    if (dynamic_cast<T*>(a)) return true;
  return false;
}

void Screenshot(const std::string& name) {
  std::vector<std::uint8_t> rgba;
  EXPECT_TRUE(Graphics::Instance()->ReadBackBuffer(&rgba) &&
              platform::WritePng(playtest::ShotPath(name), Graphics::kBackWidth, Graphics::kBackHeight, rgba))
      << name;
}

std::size_t BagCount() {
  std::size_t n = 0;
  for (Character* c : Party()->party) n += c->GetItemCount();
  return n;
}

// The chest the party faces on the floor, or none.
MapObject* ChestAhead() {
  auto* floor = dynamic_cast<FieldScene*>(Manager()->Find("DUNGEON"));
  if (!floor || Party()->trail.empty()) return nullptr;
  return floor->FindTreasureAhead(Party()->trail.front());
}

// The party stands left of the cell, facing it. (Put there: a walk would meet the floor's
// encounters.)
void Face(int column, int row) { Party()->PlaceAtTile(static_cast<float>(column - 1), static_cast<float>(row), 2); }

// The driver: each step waits for its condition, then acts (a key press goes down at once and
// up on the next frame).
struct Step {
  std::string what;
  std::function<bool()> ready;
  std::function<void()> act;
};

class Journey {
 public:
  void Add(std::string what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  }
  void Press(std::string key) {
    platform::Window::InjectKey(key, true);
    release_ = std::move(key);
  }
  // The step acting now comes again after this one.
  void Again() { again_ = true; }
  void OnFrame(std::uint64_t frame) {
    frame_ = frame;
    if (!release_.empty()) {
      platform::Window::InjectKey(release_, false);
      release_.clear();
      return;
    }
    if (next_ >= steps_.size() || !steps_[next_].ready()) return;
    again_ = false;
    steps_[next_].act();
    if (!again_) ++next_;
  }
  std::size_t Done() const { return next_; }
  std::string Waiting() const { return next_ < steps_.size() ? steps_[next_].what : "nothing"; }
  std::uint64_t Frame() const { return frame_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string release_;
  std::uint64_t frame_ = 0;
  bool again_ = false;
};

struct Seen {
  std::size_t bagBefore = 0, bagAfterFirst = 0;
  std::string item;
  std::string battleStack;
  int fights = 0;
  std::string lastTop;
  std::int32_t noEscape = 0;
  std::int32_t mode = 0, gameMode = 0;
  bool notOpened = false, stayed = false, chestGone = false, redGone = false, yellowGone = false, blueGone = false;
  std::string balloon;
};

TEST(TreasurePlayTest, ThreeChestsThenASave) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  // Seed 4 draws floor 1's chest pattern "赤黄青".
  ShellOptions o = playtest::SampleRun(dir.Path(), 4000, 4);
  // A new party from the title (its keys come first, see playtest::RunFromTitle).
  const std::uint64_t onFloor = playtest::WalkToDungeon(&o.keys, 15);

  Journey j;
  Seen seen;
  auto queue = [](std::int32_t v) { Game()->random->QueueRawValues({v}); };
  auto member = [] { return Party()->party.front(); };
  // Floor 1's chests (the sample's only pattern, "赤黄青"): red (5, 3), yellow (9, 7), blue (14, 4).
  auto pushChest = [&](int column, int row, int kind, std::initializer_list<std::int32_t> draws) {
    Face(column, row);
    MapObject* chest = ChestAhead();
    ASSERT_NE(chest, nullptr) << column << ", " << row;
    EXPECT_EQ(chest->kind, kind);
    Game()->random->QueueRawValues(draws);
    Manager()->Find("DUNGEON")->request.SetPush("TREASURE", 0, reinterpret_cast<std::intptr_t>(chest));
    Manager()->ProcessRequest();
    ASSERT_EQ(Top(), "TREASURE");
    EXPECT_EQ(Treasure()->chest, chest);
  };
  auto gone = [&](int column, int row) {
    Face(column, row);
    return ChestAhead() == nullptr;
  };
  auto onTheFloor = [&j](std::uint64_t since) {
    return [&j, since] { return Top() == "DUNGEON" && j.Frame() >= since; };
  };

  // 1. The red chest: a plain one holding the first item of its list, the trap "ナイフ".
  j.Add("the floor", onTheFloor(onFloor + 5), [&] {
    seen.bagBefore = BagCount();
    pushChest(5, 3, chests::kRed, {100, 0, 2});
    seen.item = Treasure()->itemName;
  });
  j.Add(
      "the chest menu", [] { return TreasureState() == TreasureScene::kChestMenu; }, [&] { j.Press("Z"); });
  j.Add(
      "who examines", [] { return TreasureState() == TreasureScene::kExamineWho; },
      [&] {
        queue(0);  // every class names the trap on 0
        j.Press("Z");
      });
  j.Add(
      "the balloon over the shaking chest",
      [] { return Running<FieldCaptionSpriteAction>() && Running<PositionJitterAction>(); },
      [&] {
        for (Action* a : Treasure()->actionManager->main)
          if (auto* b = dynamic_cast<FieldCaptionSpriteAction*>(a)) seen.balloon = b->caption;
        Screenshot("treasure-balloon.png");
      });
  j.Add(
      "the shake over", [] { return Running<FieldCaptionSpriteAction>() && !Running<PositionJitterAction>(); },
      [&] { j.Press("Z"); });
  j.Add(
      "back at the menu", [] { return TreasureState() == TreasureScene::kChestMenu; }, [&] { j.Press("Down"); });
  j.Add(
      "on open", [] { return TreasureState() == TreasureScene::kChestMenu && Cursor() == 1; }, [&] { j.Press("Z"); });
  j.Add(
      "who opens", [] { return TreasureState() == TreasureScene::kOpenWho; }, [&] { j.Press("Z"); });
  j.Add(
      "the disarm list", [] { return TreasureState() == TreasureScene::kDisarm; },
      [&] {
        Screenshot("treasure-disarm.png");
        // A wrong name that does nothing: the lowest value above the class's success.
        static const int kNothingFrom[5] = {40, 30, 20, 10, 5};
        const int k = TreasureScene::SkillClass(Party()->GetCounter("面"), member()->GetTrapSkill());
        queue(kNothingFrom[k]);
        j.Press("Z");  // 画びょう
      });
  j.Add(
      "開かない！", [] { return TreasureState() == TreasureScene::kNotOpened; },
      [&] {
        seen.notOpened = true;
        j.Press("Z");
      });
  j.Add(
      "a fresh list", [] { return TreasureState() == TreasureScene::kDisarm; },
      [&] {
        seen.stayed = member()->position.x == TreasureScene::kStandX;
        j.Press("Right");
      });
  j.Add(
      "the second entry", [] { return TreasureState() == TreasureScene::kDisarm && Cursor() == 1; },
      [&] { j.Press("Right"); });
  j.Add(
      "ナイフ", [] { return TreasureState() == TreasureScene::kDisarm && Cursor() == 2; },
      [&] {
        queue(0);
        j.Press("Z");
      });
  j.Add(
      "the item", [] { return TreasureState() == TreasureScene::kItemShown; },
      [&] {
        Screenshot("treasure-item.png");
        j.Press("Z");
      });

  // 2. The second chest: the alarm; the battle that follows drops a chest.
  std::uint64_t back = 0;
  j.Add(
      "the floor again", [] { return Top() == "DUNGEON"; },
      [&] {
        seen.bagAfterFirst = BagCount();
        seen.redGone = gone(5, 3);
        back = j.Frame();
      });
  j.Add(
      "the second chest", [&] { return Top() == "DUNGEON" && j.Frame() >= back + 10; },
      [&] {
        Party()->SetCounter("X", 170000);
        // Strong enough to win the battle at once.
        for (Character* c : Party()->party) {
          c->SetInt(attr::kAttack, 9999);
          c->SetInt(attr::kStrength, 9999);
          c->SetInt(attr::kMaxHp, 9999);
          c->SetInt(attr::kHp, 9999);
        }
        pushChest(9, 7, chests::kYellow, {100, 0, 33});
      });
  j.Add(
      "the chest menu", [] { return TreasureState() == TreasureScene::kChestMenu; }, [&] { j.Press("Z"); });
  j.Add(
      "who examines", [] { return TreasureState() == TreasureScene::kExamineWho; },
      [&] {
        queue(99);  // every class sets the trap off on 99
        j.Press("Z");
      });
  j.Add(
      "the flash",
      [] {
        // A frame of the alarm's colour: the blink shows it while count / 4 is even.
        TreasureScene* t = Treasure();
        if (!t || !t->actionManager) return false;
        for (Action* a : t->actionManager->main)
          if (auto* blink = dynamic_cast<ClearColorBlinkAction*>(a))
            return blink->count < 36 && (blink->count / 4) % 2 == 0;
        return false;
      },
      [&] {
        seen.chestGone = Treasure()->sprites.empty();
        Screenshot("treasure-alarm.png");
      });
  j.Add(
      "the alarm's name", [] { return TreasureState() == TreasureScene::kTrapName; }, [&] { j.Press("Z"); });
  std::uint64_t fightFrom = 0;
  j.Add(
      "the battle", [] { return Top() == "FIGHT"; },
      [&] {
        seen.battleStack = StackText();
        seen.noEscape = Party()->GetCounter("逃走不可");
        fightFrom = j.Frame();
      });
  j.Add(
      "the battle shown", [&] { return Top() == "FIGHT" && j.Frame() >= fightFrom + 20; },
      [&] { Screenshot("treasure-battle.png"); });
  // Decide strikes, then pages on through the chest's message, until the battle is over.
  j.Add(
      "the battle goes on", [&] { return Top() != "FIGHT" || j.Frame() % 6 == 0; },
      [&] {
        if (Top() != "FIGHT") return;
        j.Press("Z");
        j.Again();
      });
  j.Add(
      "the floor after the battle", [] { return Top() == "DUNGEON"; },
      [&] {
        seen.yellowGone = gone(9, 7);
        back = j.Frame();
      });

  // 3. The third chest: a mode change.
  j.Add(
      "the third chest", [&] { return Top() == "DUNGEON" && j.Frame() >= back + 10; },
      [&] {
        pushChest(14, 4, chests::kBlue, {100, 0, 34});
      });
  j.Add(
      "the chest menu", [] { return TreasureState() == TreasureScene::kChestMenu; }, [&] { j.Press("Z"); });
  j.Add(
      "who examines", [] { return TreasureState() == TreasureScene::kExamineWho; },
      [&] {
        queue(99);
        j.Press("Z");
      });
  j.Add(
      "the mode change's name", [] { return TreasureState() == TreasureScene::kTrapName; },
      [&] {
        queue(2);  // mode 3
        queue(5);  // its length 11 + 5
        j.Press("Z");
      });
  j.Add(
      "the new mode on the floor", [] { return Top() == "DUNGEON"; },
      [&] {
        seen.mode = Party()->GetCounter("MO");
        seen.gameMode = Party()->GetCounter("GMO");
        seen.blueGone = gone(14, 4);
        back = j.Frame();
      });
  j.Add(
      "its banner", [&] { return j.Frame() >= back + 20; }, [&] { Screenshot("treasure-mode.png"); });

  // 4. The main menu's save: yes, then X (which ends the run).
  j.Add(
      "the main menu", [] { return Top() == "DUNGEON" && Game()->windowStack->Empty(); }, [&] { j.Press("Z"); });
  j.Add(
      "セーブ", [] { return !Game()->windowStack->Empty(); }, [&] { j.Press("Up"); });
  std::uint64_t asked = 0;
  j.Add(
      "the question", [] { return true; }, [&] { j.Press("Z"); });
  j.Add(
      "the question shown", [] { return dynamic_cast<SaveWindow*>(Game()->windowStack->Top()) != nullptr; },
      [&] { asked = j.Frame(); });
  j.Add(
      "yes", [&] { return j.Frame() >= asked + 60; }, [&] { j.Press("Z"); });
  j.Add(
      "saved",
      [] {
        auto* save = dynamic_cast<SaveWindow*>(Game()->windowStack->Top());
        return save && save->phase == SaveWindow::kSavedOnce;
      },
      [&] { j.Press("X"); });

  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (Top() == "FIGHT" && seen.lastTop != "FIGHT") ++seen.fights;
    seen.lastTop = Top();
    j.OnFrame(frame);
  };
  EXPECT_EQ(playtest::RunFromTitle(o), 0);
  EXPECT_EQ(j.Waiting(), "nothing") << "stopped at frame " << j.Frame();

  EXPECT_EQ(seen.balloon, "ナイフ");
  EXPECT_TRUE(seen.notOpened);
  EXPECT_TRUE(seen.stayed) << "the member stays at the chest";
  EXPECT_FALSE(seen.item.empty());
  EXPECT_EQ(seen.bagAfterFirst, seen.bagBefore + 1);
  EXPECT_TRUE(seen.redGone) << "the opened chest left the floor";
  EXPECT_TRUE(seen.yellowGone);
  EXPECT_TRUE(seen.blueGone);
  EXPECT_EQ(seen.battleStack.rfind("FIGHT TREASURE DUNGEON TOWN", 0), 0u) << seen.battleStack;
  EXPECT_TRUE(seen.chestGone) << "the alarm took the chest away";
  EXPECT_EQ(seen.noEscape, 1);
  EXPECT_EQ(seen.fights, 1) << "one battle";
  EXPECT_GE(seen.mode, 1);
  EXPECT_LE(seen.mode, 7);
  EXPECT_EQ(seen.mode, seen.gameMode);

  // The save holds the first chest's item.
  LzssCodec codec;
  ByteBuffer save = codec.ReadFile((dir.Path() + "/Quorvantis/qarn/save/qarn.sav").c_str());
  ASSERT_TRUE(save);
  EXPECT_NE(save.view().find("アイテム名称=\"" + seen.item + "\""), std::string::npos) << seen.item;
}

}  // namespace
