// The field tests' set-up: a game system on an empty data set with a party of its own, a
// small window layout, a test subclass of the field scene entered on a writer-made map, and
// a person that stands where it is put.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Action.h"
#include "app/ActionManager.h"
#include "app/Archive.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "data/TownTable.h"
#include "field/FieldScene.h"
#include "field/MapCharacter.h"
#include "media/InputState.h"
#include "media/ScreenEffects.h"
#include "media/TextRenderer.h"
#include "tests/field/FieldTestSupport.h"
#include "tests/support/RecordingTextPages.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"

namespace fieldtest {

// The hooks counted; a chest ahead is found through the object index.
class TestField : public FieldScene {
 public:
  void OnEntered() override { ++entered; }
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  int OnStep() override { return ++steps, 0; }
  int OnStairs() override { return ++stairs, 1; }
  MapObject* FindTreasureAhead(const TrailPoint& pos) override { return treasureAhead ? FindChestAhead(pos) : nullptr; }
  int entered = 0, steps = 0, stairs = 0;
  bool treasureAhead = false;
};

// A person that stands at a cell and blocks it.
class StandingPerson : public MapCharacter {
 public:
  StandingPerson(std::string n, int column, int row) : name_(std::move(n)), column_(column), row_(row) {}
  void Update(TileMap*, CellIndex& index) override {
    index[FieldScene::CellKey(column_, row_)] = CellOccupant::Of(static_cast<MapCharacter*>(this));
  }
  void Draw(const float*, int) override {}
  void ResetToStart() override { ++resets; }
  const std::string& Name() const override { return name_; }
  const std::string& EventScript() const override { return script_; }
  const std::string& EventFunction() const override { return script_; }
  bool Talk(ActionManager& actions, TileMap*) override {
    talkedIn = &actions;
    ++talks;
    return false;
  }
  int resets = 0;
  int talks = 0;
  ActionManager* talkedIn = nullptr;

 private:
  std::string name_, script_;
  int column_, row_;
};

// An action that never ends: the field's presentations are still running.
class EndlessAction : public Action {
 public:
  void Prepare() override {}
  int Update() override { return 0; }
};

// A window that answers one code on its first update.
class CodeWindow : public Window {
 public:
  explicit CodeWindow(int c) : code(c) {}
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  int Update() override { return code; }
  int code;
};

inline const char* kLayout =
    "<ROOT>"
    "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
    "<イベントメッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
    "<メインコマンドウインドウ x=\"24\" y=\"24\" 基点=\"左\" 配置=\"自動\" 列=\"1\">"
    "<項目 文字列=\"ステータス\"/></メインコマンドウインドウ>"
    "<確認ウインドウ x=\"256\" y=\"240\" 基点=\"左\" 配置=\"自動\" 列=\"2\">"
    "<はい 文字列=\"はい\"/><いいえ 文字列=\"いいえ\"/></確認ウインドウ>"
    "</ROOT>";

class FieldFixture : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::ScratchFolder folder_{true};
  testsupport::RecordingTextPages text_;
  GameSystem* gs = nullptr;
  PartyManager party_;
  PartyManager* oldParty_ = nullptr;
  TestField field;
  InputFrame input;

  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    SetDefaultTextPageOutput(&text_);
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    gs->items->LoadText(
        "<ROOT><アイテム 名前=\"生命の剣\" カテゴリ=\"武器\"/><アイテム 名前=\"スレイヴソード\" カテゴリ=\"武器\"/>"
        "<アイテム 名前=\"ルサンチマンの剣\" カテゴリ=\"武器\"/><アイテム 名前=\"銅の剣\" カテゴリ=\"武器\"/></ROOT>",
        "items.xml");
    oldParty_ = gs->party;
    gs->party = &party_;
    ASSERT_TRUE(windowlayouts::UseText(kLayout));
    // A 12 x 10 room walled round, with a wall at (5, 3).
    std::string source = "size 12 10\ntile . floor.png - walk\ntile # wall.png - block\n";
    for (int y = 0; y < 10; ++y) {
      source += "row ";
      for (int x = 0; x < 12; ++x) source += x == 0 || y == 0 || x == 11 || y == 9 || (x == 5 && y == 3) ? '#' : '.';
      source += "\n";
    }
    const std::vector<char> bytes = MapBytes(source);
    folder_.Write("room.map", std::string(bytes.begin(), bytes.end()));
    ScreenDoor::OpenImmediately();
    field.Enter("TITLE", 0);
    field.tileMap->Load("room.map", nullptr);
    Member("太郎", "山田");
    party_.PlaceAtTile(3, 3, 3);
  }
  void TearDown() override {
    field.Leave(std::string());
    gs->windowStack->Clear();
    gs->party = oldParty_;
    windowlayouts::Forget();
    SetDefaultTextPageOutput(nullptr);
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }

  Character* Member(const std::string& given, const std::string& family = std::string(), int hp = 10,
                    const char* status = status_text::kNormal) {
    auto* c = new Character();
    c->SetString(attr::kName, given);
    if (!family.empty()) c->SetString(attr::kFamilyName, family);
    c->SetInt(attr::kHp, hp);
    c->SetInt(attr::kMaxHp, 99);
    c->SetInt(attr::kLifespan, 100);
    c->SetString(attr::kStatus, status);
    party_.party.push_back(c);
    party_.RelinkParty();
    return c;
  }
  // Gives the member a weapon of that name in its weapon slot.
  static void Arm(Character* c, const std::string& weapon) {
    auto* item = new InventoryItem();
    item->Initialize(weapon, 1);
    c->AddItem(item);
    c->SetString(attr::kWeapon, item->GetString(attr::kGuid));
  }

  // One frame of the field with these held directions and the decide button.
  int Step(int heldX = 0, int heldY = 0, bool decide = false) {
    input = InputFrame{};
    input.heldX = heldX;
    input.heldY = heldY;
    input.buttons[0] = decide ? 1 : 0;
    gs->input.frame = input;  // the windows read the game's frame
    return field.Update(&input);
  }
  TrailPoint Head() const { return party_.trail.front(); }
  WindowStack& Stack() { return *gs->windowStack; }
  std::string TopName() { return Stack().Empty() ? std::string() : Stack().Top()->GetName(); }
  // Every page of the event message window on top: the one shown, then the rest.
  std::vector<std::string> TopPages() {
    auto* w = Stack().Empty() ? nullptr : dynamic_cast<EventPagesWindow*>(Stack().Top());
    if (!w) return {};
    std::vector<std::string> out;
    if (w->inner) out.push_back(w->inner->text);
    out.insert(out.end(), w->pages.begin(), w->pages.end());
    return out;
  }
  // An area record of the field, made from the town data text of one town.
  TownRecord* UseArea(const std::string& xmlInsideTown) {
    towns_ = std::make_unique<TownTable>();
    towns_->LoadText("<ROOT><町 ファイル名=\"room.map\" x=\"3\" y=\"3\" d=\"3\">" + xmlInsideTown + "</町></ROOT>",
                     "town.xml");
    field.areaRecord = towns_->Find("町");
    EXPECT_NE(field.areaRecord, nullptr);
    return field.areaRecord;
  }
  std::unique_ptr<TownTable> towns_;
};

}  // namespace fieldtest
