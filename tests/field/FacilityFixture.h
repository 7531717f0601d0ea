// Shared by the facility tests: a game system with an empty data set in a scratch folder, a
// small item table with a cursed weapon, the facility layouts as the sample lays them out, a
// party of the test's own, sounds recorded by name and scripted input frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "field/facilities/Facilities.h"
#include "field/facilities/FacilityWindow.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"

namespace facilitytest {

inline const char* const kLayouts =
    "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
    "<所持金 x=\"488\" y=\"16\" 基点=\"左\" 幅=\"136\" 高さ=\"24\"><変数 x=\"0\" y=\"0\" 文字列=\"所持金\" "
    "サフィックス=\"円\"/></所持金>"
    "<確認ウインドウ x=\"256\" y=\"240\" 基点=\"左\" 配置=\"自動\" 列=\"2\"><はい 文字列=\"はい\"/>"
    "<いいえ 文字列=\"いいえ\"/></確認ウインドウ>"
    "<パーティ選択ウインドウ x=\"32\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<パーティ状態ウインドウ小 x=\"32\" y=\"64\" 基点=\"左\" 幅=\"320\"/>"
    "<ステータスウインドウ x=\"40\" y=\"40\" 基点=\"左\" 幅=\"560\" 高さ=\"400\"/>"
    "<ブラックアウトウインドウ x=\"0\" y=\"0\" 基点=\"左上\"/>"
    "<ホテルメニューウインドウ x=\"160\" y=\"120\" 基点=\"左\" 幅=\"320\">"
    "<部屋 x=\"32\" y=\"0\" 文字列=\"馬小屋\"/><部屋 x=\"32\" y=\"32\" 文字列=\"簡易寝台\"/>"
    "<部屋 x=\"32\" y=\"64\" 文字列=\"エコノミールーム\"/><部屋 x=\"32\" y=\"96\" 文字列=\"スイートルーム\"/>"
    "</ホテルメニューウインドウ>"
    "<寺院Aメニューウインドウ x=\"160\" y=\"120\" 基点=\"左\" 幅=\"240\">"
    "<項目 x=\"32\" y=\"0\" 文字列=\"毒の治療\"/><項目 x=\"32\" y=\"32\" 文字列=\"石化の治療\"/>"
    "<項目 x=\"32\" y=\"64\" 文字列=\"蘇り\"/><項目 x=\"32\" y=\"96\" 文字列=\"呪いを解く\"/>"
    "<項目 x=\"32\" y=\"128\" 文字列=\"立ち去る\"/></寺院Aメニューウインドウ>"
    "<寺院Bメニューウインドウ x=\"120\" y=\"120\" 基点=\"左\" 幅=\"400\">"
    "<項目 x=\"32\" y=\"0\" 文字列=\"仲間を呼ぶ\"/><項目 x=\"32\" y=\"32\" 文字列=\"継承石から呼ぶ\"/>"
    "<項目 x=\"32\" y=\"64\" 文字列=\"継承石を作る\"/><項目 x=\"32\" y=\"96\" 文字列=\"継承石を見る\"/>"
    "<項目 x=\"32\" y=\"128\" 文字列=\"継承石を壊す\"/><項目 x=\"32\" y=\"160\" 文字列=\"立ち去る\"/>"
    "</寺院Bメニューウインドウ>"
    "<ジャンク屋メニューウインドウ x=\"160\" y=\"120\" 基点=\"左\" 幅=\"240\">"
    "<項目 x=\"32\" y=\"0\" 文字列=\"加工する\"/><項目 x=\"32\" y=\"32\" 文字列=\"複製する\"/>"
    "<項目 x=\"32\" y=\"64\" 文字列=\"立ち去る\"/></ジャンク屋メニューウインドウ>"
    "<酒場メニューウインドウ x=\"160\" y=\"120\" 基点=\"左\" 幅=\"240\">"
    "<項目 x=\"32\" y=\"0\" 文字列=\"仲間を編成する\"/><項目 x=\"32\" y=\"32\" 文字列=\"仲間を見る\"/>"
    "<項目 x=\"32\" y=\"64\" 文字列=\"預ける\"/><項目 x=\"32\" y=\"96\" 文字列=\"引き出す\"/>"
    "<項目 x=\"32\" y=\"128\" 文字列=\"立ち去る\"/></酒場メニューウインドウ>"
    "<出入金 x=\"200\" y=\"200\" 基点=\"左\" 幅=\"240\" 高さ=\"32\"/>"
    "<パーティ編成ウインドウ x=\"32\" y=\"48\" 基点=\"左\" 列=\"2\" 幅=\"128\"/>"
    "<商店メニューウインドウ x=\"160\" y=\"120\" 基点=\"左\" 幅=\"240\">"
    "<項目 x=\"32\" y=\"0\" 文字列=\"買う\"/><項目 x=\"32\" y=\"32\" 文字列=\"売る\"/>"
    "<項目 x=\"32\" y=\"64\" 文字列=\"呪いを解く\"/><項目 x=\"32\" y=\"96\" 文字列=\"見る\"/>"
    "<項目 x=\"32\" y=\"128\" 文字列=\"立ち去る\"/></商店メニューウインドウ>"
    "<商店品種ウインドウ x=\"420\" y=\"120\" 基点=\"左\" 配置=\"自動\" 列=\"1\">"
    "<品種 文字列=\"武器\"/><品種 文字列=\"鎧\"/><品種 文字列=\"盾\"/><品種 文字列=\"アクセサリ\"/>"
    "<品種 文字列=\"魔道書\"/><品種 文字列=\"奥義書\"/><品種 文字列=\"雑貨\"/><品種 文字列=\"やめる\"/>"
    "</商店品種ウインドウ>"
    "<商品メニューウインドウ x=\"64\" y=\"64\" 基点=\"左\"/>"
    "<商店アイテム選択ウインドウ x=\"240\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<商店パーティ選択ウインドウ x=\"32\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<商店確認ウインドウ x=\"256\" y=\"240\" 基点=\"左\" 配置=\"自動\" 列=\"2\"><はい 文字列=\"はい\"/>"
    "<いいえ 文字列=\"いいえ\"/></商店確認ウインドウ>";

inline const char* const kItems =
    "<ROOT><アイテム 名前=\"呪いの鎌\" カテゴリ=\"武器\" 特徴=\"呪\" 価格=\"50\" 売却価格=\"25\"><属性 攻撃力=\"-30\"/>"
    "</アイテム>"
    "<アイテム 名前=\"銅の剣\" カテゴリ=\"武器\" 不確定名=\"？剣\" 価格=\"100\" 売却価格=\"40\"><属性 攻撃力=\"10\"/>"
    "<鑑定 説明=\"銅の剣。\"/></アイテム>"
    // Grey in the catalogue it shows the name of the copper sword, its own cheaper cousin.
    "<アイテム 名前=\"鉄の剣\" カテゴリ=\"武器\" 不確定名=\"銅の剣\" 価格=\"200\" 売却価格=\"90\"><属性 攻撃力=\"15\"/>"
    "</アイテム>"
    "<アイテム 名前=\"スレイヴソード\" カテゴリ=\"武器\" 特徴=\"呪\" 価格=\"900\" 売却価格=\"1\"><属性 攻撃力=\"40\"/>"
    "</アイテム>"
    "<アイテム 名前=\"百科事典\" カテゴリ=\"雑貨\" 価格=\"900\" 売却価格=\"450\"><鑑定 説明=\"一巻、あ行。\"/>"
    "<鑑定 説明=\"二巻、か行。\"/><鑑定 説明=\"三巻、さ行。\"/></アイテム>"
    "<アイテム 名前=\"薬草\" カテゴリ=\"雑貨\" 価格=\"10\" 売却価格=\"5\"><効果 HP=\"20\" 使用回数=\"1\"/></アイテム>"
    "</ROOT>";

// Grades A and K of the stone-to-item table; the others are missing.
inline const char* const kStoneItems = "<ROOT><A A=\"薬草\"/><K A=\"銅の剣\" B=\"百科事典\"/></ROOT>";

class FacilityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      testsupport::ScopedQuietDiagnostics quiet;
      GameSystem::DestroyInstance();
      Archive::DestroyInstance();
      gs = GameSystem::Instance();
      gs->Initialize(nullptr);
      gs->items->LoadText(kItems, "items.xml");
      if (!gs->stoneItems) gs->stoneItems = std::make_unique<StoneItemTable>();
      gs->stoneItems->LoadText(kStoneItems, "stoneitem.xml");
    }
    SetDefaultTextPageOutput(&text_);
    gs->input.frame = InputFrame{};
    ASSERT_TRUE(windowlayouts::UseText(std::string("<ROOT>") + kLayouts + "</ROOT>"));
    party = gs->party;
    party->SetCounter(FacilityWindow::kMoneyCounter, 0);
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    InstallFacilities();
  }
  void TearDown() override {
    SetSoundEffectObserver(nullptr);
    testsupport::ScopedQuietDiagnostics quiet;
    windowlayouts::Forget();
    SetDefaultTextPageOutput(nullptr);
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
  }

  // A member with full HP and MP of 50 and 20, as healthy as the status says.
  Character* Member(const std::string& family, const char* status = status_text::kNormal, int level = 1) {
    auto* c = new Character;  // owned by the list it is put in
    c->SetString(attr::kGuid, "guid-" + family);
    c->SetString(attr::kFamilyName, family);
    c->SetString(attr::kName, "名");
    c->SetString(attr::kStatus, status);
    c->SetInt(attr::kLevel, level);
    c->SetInt(attr::kHp, std::string(status) == status_text::kDead ? 0 : 50);
    c->SetInt(attr::kMaxHp, 50);
    c->SetInt(attr::kMp, 20);
    c->SetInt(attr::kMaxMp, 20);
    c->SetInt(attr::kLifespan, 1000);
    c->SetInt(attr::kNpc, 0);
    for (const char* slot : characters::kSlots) c->SetString(slot, "");
    return c;
  }
  // An item of that name in the member's bag, appraised or not.
  InventoryItem* Give(Character& c, const std::string& itemName, int appraised = 1) {
    auto* item = new InventoryItem();
    item->Initialize(itemName, appraised);
    c.AddItem(item);
    return item;
  }
  Character* AddToParty(Character* c) {
    party->party.push_back(c);
    return c;
  }
  void Equip(Character& c, const std::string& itemName) {
    auto* item = new InventoryItem();
    item->Initialize(itemName, 1);
    c.AddItem(item);
    ASSERT_EQ(c.EquipItem(item, gs->items->Find(itemName)), 0) << itemName;
  }
  std::int32_t Money() { return party->GetCounter(FacilityWindow::kMoneyCounter); }
  void SetMoney(std::int32_t n) { party->SetCounter(FacilityWindow::kMoneyCounter, n); }

  // This step's input: nothing, a key (decide), cancel or a move.
  void Press(int moveX = 0, int moveY = 0, bool decide = false, bool cancel = false) {
    InputFrame& f = gs->input.frame;
    f = InputFrame{};
    f.moveX = moveX;
    f.moveY = moveY;
    f.buttons[0] = decide ? 1 : 0;
    f.buttons[1] = cancel ? 1 : 0;
  }
  void Release() { gs->input.frame = InputFrame{}; }
  // The facility opened by name on the game's window stack, as the town's decide opens it.
  template <class W>
  W* Open(const std::string& name) {
    gs->windowStack->Open(name, 0);
    W* w = dynamic_cast<W*>(gs->windowStack->Top());
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // One frame of the window stack with no key; returns its code.
  int Frame() {
    Release();
    return gs->windowStack->Update();
  }
  // Frames without a key until the facility's speech has revealed its text.
  void Reveal(int frames = 200) {
    for (int k = 0; k < frames; ++k) Frame();
  }
  // One frame with the decide button.
  int Decide() {
    Press(0, 0, true);
    const int code = gs->windowStack->Update();
    Release();
    return code;
  }
  int Cancel() {
    Press(0, 0, false, true);
    const int code = gs->windowStack->Update();
    Release();
    return code;
  }
  // One frame with a move down (the menus' cursor steps one entry).
  void Down(int count = 1) {
    for (int k = 0; k < count; ++k) {
      Press(0, 1);
      gs->windowStack->Update();
    }
    Release();
  }

  // The facility opened, its greeting revealed and the menu entry chosen.
  template <class W>
  W* OpenAndChoose(const std::string& name, int entry) {
    W* w = Open<W>(name);
    if (!w) return nullptr;
    Reveal();
    Down(entry);
    Decide();
    return w;
  }

  // One frame with a move right (from yes to no in a confirmation).
  void Right() {
    Press(1, 0);
    gs->windowStack->Update();
    Release();
  }

  GameSystem* gs = nullptr;
  PartyManager* party = nullptr;
  std::vector<std::string> sounds;
  windowtest::RecordingTextOutput text_;
  testsupport::ScratchFolder folder_{true};
};

}  // namespace facilitytest
