// Shared by the item, skill and command setup menu tests: the menus' layouts, small item
// and skill tables, the system messages and skill descriptions they show, a party of three
// and a window stack of the test's own. Sounds are recorded by name, those of the character
// rules as well.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"

namespace menutest {

inline constexpr char kLayouts[] =
    "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
    "<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/>"
    "<パーティ選択ウインドウ x=\"32\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<アイテム選択ウインドウ x=\"240\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<通常時アイテム詳細ウインドウ x=\"120\" y=\"380\" 基点=\"左上\"/>"
    "<通常時特技詳細ウインドウ x=\"100\" y=\"300\" 基点=\"左上\"/>"
    "<戦闘時アイテム選択ウインドウ x=\"200\" y=\"120\" 基点=\"左\" 列=\"1\"/>"
    "<戦闘時アイテム詳細ウインドウ x=\"200\" y=\"360\" 基点=\"左\"/>"
    "<商店アイテム選択ウインドウ x=\"240\" y=\"64\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<アイテム操作ウインドウ x=\"400\" y=\"120\" 基点=\"左\" 配置=\"自動\" 列=\"1\">"
    "<使う 文字列=\"使う\"/><渡す 文字列=\"渡す\"/><捨てる 文字列=\"捨てる\"/></アイテム操作ウインドウ>"
    "<対象選択ウインドウ x=\"400\" y=\"200\" 基点=\"左\" 配置=\"自動\" 列=\"1\"/>"
    "<確認ウインドウ x=\"256\" y=\"240\" 基点=\"左\" 配置=\"自動\" 列=\"2\">"
    "<はい 文字列=\"はい\"/><いいえ 文字列=\"いいえ\"/></確認ウインドウ>"
    "<戦闘コマンド詳細 x=\"424\" y=\"64\" 基点=\"左\" 幅=\"200\" 高さ=\"168\">"
    "<左 x=\"8\" y=\"8\" 文字列=\"左\"/><上 x=\"8\" y=\"40\" 文字列=\"上\"/><下 x=\"8\" y=\"72\" 文字列=\"下\"/>"
    "<右 x=\"8\" y=\"104\" 文字列=\"右\"/><決定 x=\"8\" y=\"136\" 文字列=\"決定\"/></戦闘コマンド詳細>"
    "<戦闘コマンド選択ウインドウ x=\"320\" y=\"40\" 幅=\"560\" 高さ=\"400\"/>";

// Every job may use what names "無戦" unless it lists fewer.
inline constexpr char kItems[] =
    "<ROOT>"
    "<アイテム 名前=\"鋼の剣\" 不確定名=\"？剣\" カテゴリ=\"武器\" 装備可能職業=\"無戦\"><属性 攻撃力=\"8\"/>"
    "<鑑定 説明=\"鋼の剣。\"/></アイテム>"
    "<アイテム 名前=\"細い剣\" 不確定名=\"？剣\" カテゴリ=\"武器\" 装備可能職業=\"無戦\"><属性 "
    "攻撃力=\"3\"/></アイテム>"
    "<アイテム 名前=\"勇者の剣\" 不確定名=\"？剣\" カテゴリ=\"武器\" 装備可能職業=\"勇\"><属性 "
    "攻撃力=\"40\"/></アイテム>"
    "<アイテム 名前=\"呪いの盾\" 不確定名=\"？盾\" カテゴリ=\"盾\" 装備可能職業=\"無戦\" 特徴=\"呪\"/>"
    "<アイテム 名前=\"木の盾\" 不確定名=\"？盾\" カテゴリ=\"盾\" 装備可能職業=\"無戦\"><属性 防御力=\"3\"/></アイテム>"
    "<アイテム 名前=\"ピーナッツチョコ\" カテゴリ=\"雑貨\"><効果 HP=\"10\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"みたらしだんご\" カテゴリ=\"雑貨\"><効果 HP=\"1\" 使用回数=\"3\"/></アイテム>"
    "<アイテム 名前=\"バラエティパック\" カテゴリ=\"雑貨\"><効果 HP=\"1\" 使用回数=\"2\"/></アイテム>"
    "<アイテム 名前=\"薬草\" カテゴリ=\"雑貨\" 効果=\"全\"><効果 HP=\"10\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"ハリセン\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"わさび\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"合わせ鏡\" カテゴリ=\"雑貨\"><効果 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"シゲロの魔道書\" カテゴリ=\"魔道書\" 装備可能職業=\"無戦\"/>"
    "<アイテム 名前=\"ゴッドの奥義書\" カテゴリ=\"奥義書\" 装備可能職業=\"僧\"/>"
    "<アイテム 名前=\"五巻本\" カテゴリ=\"雑貨\"><鑑定 説明=\"一\"/><鑑定 説明=\"二\"/><鑑定 説明=\"三\"/>"
    "<鑑定 説明=\"四\"/><鑑定 説明=\"五\"/></アイテム>"
    "<アイテム 名前=\"空行本\" カテゴリ=\"雑貨\"><鑑定 説明=\"上\"/><鑑定 説明=\"\"/><鑑定 説明=\"下\"/></アイテム>"
    "<アイテム 名前=\"一行本\" カテゴリ=\"雑貨\"><鑑定 説明=\"おにぎりを包んだ一行の説明。\"/></アイテム>"
    "</ROOT>";

inline constexpr char kSkills[] =
    "<ROOT>"
    "<特技 名前=\"シゲロ\" 消費MP=\"3\" 寿命=\"2\" ダメージ=\"20,30,45,60,80,100,130,160\"/>"
    "<特技 名前=\"クレヤボヤンス\" 消費MP=\"6\"/>"
    "<特技 名前=\"ボール投げ\" 消費MP=\"0\"/>"
    "<特技 名前=\"ドーラ\" 消費MP=\"7\" ダメージ=\"25,35\"/>"
    "<特技 名前=\"心温かきは万能なり\" 消費MP=\"20\" 寿命=\"5\"/>"
    "<特技 名前=\"ゴッド\" 消費MP=\"11\" ダメージ=\"45,55\"/>"
    "</ROOT>";

// Record and key pairs of the messages the menus show.
inline const std::vector<std::pair<const char*, const char*>>& Messages() {
  static const std::vector<std::pair<const char*, const char*>> kMessages = {
      {"装備不可", "装備不可:%firstname"},
      {"呪い", "呪い:%item"},
      {"MP不足", "MP不足:%firstname"},
      {"確認捨てる", "捨てる？%item"},
      {"実行捨てる", "捨てた:%item"},
      {"特技不可クラス", "特技不可クラス"},
      {"特技不可重複", "特技不可重複:%skill"},
      {"特技不可数", "特技不可数"},
      {"特技覚える", "覚えた:%skill"},
      {"特技使用不可", "使用不可:%firstname"},
      {"確認忘れる", "忘れる？%skill"},
      {"特技忘れる", "忘れた:%skill"},
      {"通常モード", "通常"},
      {"マッハモードA", "マッハA"},
      {"町", "町だ"},
      {"鑑定不可", "鑑定不可:%firstname"},
  };
  return kMessages;
}

class MenuFixture : public windowtest::SoundRecordingFixture {
 protected:
  void SetUp() override {
    SoundRecordingFixture::SetUp();
    // The character rules play through the same sound list, so their sounds are recorded too.
    characters::SetSoundPlayer([](const std::string& name) { PlaySoundEffect(name); });
    UseLayout(kLayouts);
    GameSystem* game = GameSystem::Instance();
    oldParty_ = game->party;
    game->party = &party_;
    oldItems_ = std::move(game->items);
    game->items = std::make_unique<ItemTable>();
    game->items->LoadText(kItems, "item.xml");
    oldSkills_ = std::move(game->skills);
    game->skills = std::make_unique<SkillTable>();
    game->skills->LoadText(kSkills, "skill.xml");
    oldMessages_ = game->systemMessages.attributes;
    game->systemMessages.attributes.clear();
    for (const auto& [key, text] : Messages()) game->systemMessages.SetString(key, text);
    oldDescriptions_ = game->skillDescriptions.attributes;
    game->skillDescriptions.attributes = {{"シゲロ", "一人を癒す。"}};
    for (int i = 0; i < 3; ++i) {
      auto* member = new Character;  // owned by the manager's list
      member->SetString(attr::kFamilyName, std::string(1, static_cast<char>('A' + i)));
      member->SetString(attr::kName, "x");
      member->SetInt(attr::kHp, 50);
      member->SetInt(attr::kMaxHp, 100);
      member->SetInt(attr::kMp, 30);
      member->SetInt(attr::kMaxMp, 30);
      member->SetInt(attr::kLifespan, 5000);
      member->SetInt(attr::kStrength, 12);
      for (const char* slot : characters::kSlots) member->SetString(slot, "");
      for (const char* slot : attr::kSkillSlots) member->SetString(slot, "");
      party_.party.push_back(member);
    }
    party_.RelinkParty();
    party_.currentMember = Member(0);
  }
  void TearDown() override {
    stack_.Clear();
    GameSystem* game = GameSystem::Instance();
    game->party = oldParty_;
    game->items = std::move(oldItems_);
    game->skills = std::move(oldSkills_);
    game->systemMessages.attributes = oldMessages_;
    game->skillDescriptions.attributes = oldDescriptions_;
    characters::SetSoundPlayer(nullptr);
    SoundRecordingFixture::TearDown();
  }

  Character* Member(int i) { return party_.party[static_cast<std::size_t>(i)]; }
  // A new item of that name, appraised or not, at the end of the member's inventory.
  static InventoryItem* Give(Character* member, const std::string& name, bool appraised = true) {
    auto* item = new InventoryItem;  // the member takes it over
    item->Initialize(name, appraised ? 1 : 0);
    member->AddItem(item);
    return item;
  }
  static std::vector<std::string> ItemNames(Character* member) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < member->GetItemCount(); ++i)
      names.push_back(member->GetItem(i)->GetString(attr::kItemName));
    return names;
  }
  static std::vector<std::string> Texts(const Window& w) {
    std::vector<std::string> out;
    for (const auto& e : w.elements) out.push_back(e->ownedText ? *e->ownedText : std::string());
    return out;
  }
  // One frame of the stack with this input (a move and the decide and cancel buttons).
  void Step(int moveX = 0, int moveY = 0, bool decide = false, bool cancel = false) {
    Press(moveX, moveY, decide, cancel);
    stack_.Update();
    Press(0, 0);
  }
  void Decide() { Step(0, 0, true); }
  void Cancel() { Step(0, 0, false, true); }
  // The top window's name (opened windows) or "" for an empty stack.
  std::string TopName() const { return stack_.Empty() ? std::string() : stack_.Top()->GetName(); }
  // The text of the notice on top, all of it; "" when the top is no message window.
  std::string TopNotice() const {
    const auto* notice = dynamic_cast<const MessageWindow*>(stack_.Top());
    return notice ? notice->text : std::string();
  }

  PartyManager party_;
  WindowStack stack_;

 private:
  PartyManager* oldParty_ = nullptr;
  std::unique_ptr<ItemTable> oldItems_;
  std::unique_ptr<SkillTable> oldSkills_;
  std::map<std::string, std::string> oldMessages_;
  std::map<std::string, std::string> oldDescriptions_;
};

}  // namespace menutest
