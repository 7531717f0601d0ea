/*
 * Carries out what was chosen for an inventory item, as a chain of windows on the stack. The
 * operation menu's OnClose turns its cursor into Use, Give or Discard; these act at once or push a
 * target list, a question or an invisible window, whose own OnClose takes the next step. The steps
 * hand over their data through PartyManager: owner holds the item, selectedItem is the item, and
 * selectedMember is the reader, receiver, appraiser or target. A step must therefore set these
 * before it pushes the next window.
 */
#include "ui/windows/ItemOperations.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "platform/Text.h"
#include "ui/MessageMacros.h"
#include "ui/MessageWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/PartyStatusWindows.h"

namespace menutexts {

std::string SystemMessage(const std::string& key, Character* who, InventoryItem* item, const char* skill) {
  if (key.empty()) return std::string();
  const std::string* found = GameSystem::Instance()->systemMessages.FindString(key);
  // The macros are expanded in place, so this works on a copy and the stored message keeps its
  // placeholders for the next call.
  std::string text = found ? *found : std::string();
  ExpandMessageMacros(&text, who, item, skill);
  return text;
}

void PushNotice(WindowStack& stack, const std::string& text) {
  auto notice = std::make_unique<NoticeWindow>();
  // The text travels as the address of a std::string inside the integer parameter. Callers often
  // pass a temporary, which is gone at the end of their statement.
  notice->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  stack.Push(std::move(notice));
}

}  // namespace menutexts

using menutexts::PushNotice;
using menutexts::SystemMessage;

namespace {

constexpr std::size_t kFullHands = 14;  // a receiver holding more cannot take one more
constexpr int kLeft = 5, kRight = 6;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

PartyManager* Party() { return GameSystem::Instance()->party; }

// Null when no item table is loaded as well as when the table does not know the name, so callers
// have to test the result.
const ItemDefinition* Definition(const std::string& name) {
  const ItemTable* table = GameSystem::Instance()->items.get();
  return table ? table->Find(name) : nullptr;
}

// Turns a list cursor into a member. The negative test must come before the cast, which would make
// -1 a huge index; any index off the party gives null.
Character* PartyMemberAt(PartyManager& party, int index) {
  if (index < 0 || index >= static_cast<int>(party.party.size())) return nullptr;
  return party.party[static_cast<std::size_t>(index)];
}

// The curse keeps an equipped cursed item where it is: its message and sound.
void SayCursed(WindowStack& stack, Character* owner, InventoryItem* item) {
  PushNotice(stack, SystemMessage("呪い", owner, item, nullptr));
  PlaySoundEffect("呪い");
}

// Removes the selected item from its owner; the selection no longer points at it.
void RemoveSelectedItem(PartyManager& party, Character* owner, InventoryItem* item) {
  if (!owner || !item) return;
  // Removal goes by guid. Afterwards the item pointer is only compared, not followed, because the
  // owner may no longer keep the object alive.
  owner->RemoveItem(item->GetString(attr::kGuid));
  if (party.selectedItem == item) party.selectedItem = nullptr;
}

// ---- equipping ----

std::array<std::int32_t, 4> Abilities(Character& c) {
  // The order must match kLabels in Equip, which pairs values with labels by row number.
  return {c.GetAttack(), c.GetDefense(), c.GetMagic(), c.GetSpeed()};
}

// The sign is written as text and the number itself stays positive: 50 to 62 gives "＋12", 50 to 45
// gives "－5", and no change gives " 0".
std::string Difference(std::int32_t before, std::int32_t after) {
  char text[32];
  if (after > before)
    std::snprintf(text, sizeof text, "＋%d", after - before);
  else if (after < before)
    std::snprintf(text, sizeof text, "－%d", before - after);
  else
    std::snprintf(text, sizeof text, " %d", 0);
  return text;
}

void Equip(WindowStack& stack, PartyManager& party, InventoryItem* item, const ItemDefinition* definition) {
  // Only an attribute that is present and empty refuses the item here; an item without the
  // attribute goes on to EquipItem.
  const std::string* appraised = item->FindString(attr::kAppraised);
  if (appraised && appraised->empty()) {
    PlaySoundEffect("不可");
    return;
  }
  Character* owner = party.owner;
  if (!owner) return;
  // The values must be read before EquipItem changes the character, or both columns of the
  // comparison would show the same numbers.
  const auto before = Abilities(*owner);
  // EquipItem answers with a code: 0 leads to the comparison, 2 to the notice that the item cannot
  // be equipped, 3 to the curse's notice. With another code nothing is shown.
  const int result = owner->EquipItem(item, definition);
  if (result == 2) {
    PushNotice(stack, SystemMessage("装備不可", owner, item, nullptr));
    return;
  }
  if (result == 3) {
    SayCursed(stack, owner, item);
    return;
  }
  if (result != 0) return;
  const auto after = Abilities(*owner);
  auto comparison = std::make_unique<KeyCloseWindow>();
  comparison->Open(PartyStatusWindow::kLayout, 0);
  static const char* const kLabels[4] = {"攻撃力", "防御力", "魔力", "素早さ"};
  // Each pass adds one row of seven elements: label, old value, arrow, new value, two brackets and
  // the difference. The difference is added last but stands at 396, between the brackets at 340
  // and 432.
  for (std::size_t row = 0; row < 4; ++row) {
    comparison->AddTextElement(kLabels[row], 16, 0, kWhite, kLeft);
    comparison->AddTextElement(IntToText(before[row]), 144, 0, kWhite, kRight);
    comparison->AddTextElement("→", 196, 0, kWhite, kRight);
    comparison->AddTextElement(IntToText(after[row]), 288, 0, kWhite, kRight);
    comparison->AddTextElement("（", 340, 0, kWhite, kRight);
    comparison->AddTextElement("）", 432, 0, kWhite, kRight);
    comparison->AddTextElement(Difference(before[row], after[row]), 396, 0, kWhite, kRight);
  }
  // The 7 is the number of elements added per pass above, so 28 elements make four rows. A column
  // added or dropped there must change it too.
  comparison->ArrangeRowsBlocked(7);
  // Any key closes the comparison and the menus under it.
  comparison->cancelCode = WindowStack::kCloseAll;
  stack.Push(std::move(comparison));
  stack.RefreshAll(1);
  owner->UpdateAbilityChance();
}

// ---- books ----

void ReadBook(WindowStack& stack, PartyManager& party, InventoryItem* item, const ItemDefinition* definition) {
  // The reader is the selected member, who need not be the book's owner: the skill goes to the
  // reader, and the book is taken from party.owner.
  Character* reader = party.selectedMember;
  std::string message;
  if (definition && reader) {
    std::string skill = definition->name;
    // The skill's name is the book's name without its suffix, so "Xの魔道書" teaches "X". The erased
    // length is counted in bytes, as is the position found.
    for (const char* suffix : {"の魔道書", "の奥義書"}) {
      const std::size_t at = platform::FindText(skill, suffix);
      if (at != std::string::npos) skill.erase(at, std::string(suffix).size());
    }
    std::string slot;
    // The first obstacle decides the message: class, then free slot, then duplicate. A reader
    // whose slots are full and who already knows the skill is told about the slots.
    // FindFreeSkillSlot also fills in the slot that the last branch writes to.
    if (reader->CheckEquipJob(definition->equipJobs) == 2) {
      message = SystemMessage("特技不可クラス", reader, item, skill.c_str());
    } else if (!reader->FindFreeSkillSlot(slot)) {
      message = SystemMessage("特技不可数", reader, item, skill.c_str());
    } else if (reader->HasSkill(skill)) {
      message = SystemMessage("特技不可重複", reader, item, skill.c_str());
    } else {
      reader->SetString(slot, skill);
      PlaySoundEffect("特技覚える");
      // The message is made while the item still exists, since it may name it; the book is removed
      // only after that, and only when the skill was learned.
      message = SystemMessage("特技覚える", reader, item, skill.c_str());
      RemoveSelectedItem(party, party.owner, item);
      // The list under the notice loses the book at once.
      stack.RefreshAll(1);
    }
  }
  PushNotice(stack, message);
}

// ---- using ----

void Use(WindowStack& stack, PartyManager& party) {
  InventoryItem* item = party.selectedItem;
  if (!item) return;
  const std::string name = item->GetString(attr::kItemName);
  const ItemTable* table = GameSystem::Instance()->items.get();
  const ItemDefinition* definition = Definition(name);
  // Without a table the index is -1, which matches no branch below, so nothing happens.
  const int category = table ? table->GetCategoryIndex(name) : -1;
  if (category >= 0 && category <= 3) {
    Equip(stack, party, item, definition);
  } else if (category == 4 || category == 5) {
    // Without a selected member there is nobody to learn the skill, and the book is left alone
    // without a notice.
    if (party.selectedMember) ReadBook(stack, party, item, definition);
  } else if (category == 6) {
    if (name == "ハリセン" || name == "わさび") {
      // Only meant for battle.
      PlaySoundEffect("不可");
    } else if (name == MirrorEscapeWindow::kMirror) {
      stack.Push(std::make_unique<MirrorEscapeWindow>());
    } else {
      // Both kinds of list are held as a MemberTargetWindow, and the virtual OnClose makes the
      // difference. An item without a definition gets the list for a single target.
      std::unique_ptr<MemberTargetWindow> target = definition && definition->wholeParty
                                                       ? std::make_unique<LeaderTargetWindow>()
                                                       : std::make_unique<MemberTargetWindow>();
      target->Open(MemberTargetWindow::kLayout, 0);
      stack.Push(std::move(target));
    }
  }
}

void Give(WindowStack& stack, PartyManager& party) {
  // In a party of one there is nobody to choose between, so the receiver is set here and the list
  // that would otherwise set it is skipped.
  if (party.party.size() == 1) {
    party.selectedMember = party.party.front();
    stack.Push(std::make_unique<TradeWindow>());
    return;
  }
  auto receivers = std::make_unique<TradeTargetSelectWindow>();
  receivers->Open(TradeTargetSelectWindow::kLayout, 0);
  // This text is what TradeTargetSelectWindow::OnClose compares with to choose the window that
  // follows, so the two spellings must stay the same.
  receivers->SetElementsNext("トレードウインドウ");
  stack.Push(std::move(receivers));
}

void Discard(WindowStack& stack, PartyManager& party) {
  InventoryItem* item = party.selectedItem;
  if (!item) return;
  // The curse is tested before the question is asked, so DiscardConfirmWindow can remove the item
  // without testing it again.
  if (party.owner && party.owner->IsEquippedCursed(item)) {
    SayCursed(stack, party.owner, item);
    return;
  }
  // The question needs a name of its own because its address is handed to Open on a later line; a
  // temporary would be gone by then.
  const std::string question = SystemMessage("確認捨てる", party.owner, item, nullptr);
  auto confirm = std::make_unique<DiscardConfirmWindow>();
  confirm->Open(ConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&question));
  stack.Push(std::move(confirm));
}

// ---- result texts ----

struct UseEffectList {
  // Beginnings of item names, not whole names: a longer name that starts with one of these matches
  // too.
  std::vector<const char*> names;
  // Null when the text depends on whether the item was used up; DescribeItemUseEffect then
  // supplies it.
  const char* text;
};

const std::vector<UseEffectList>& UseEffectLists() {
  // The order of the lists matters because the first match wins. "ピーナッツチョコ" also begins with
  // "ピーナッツ", so the food list has to stay ahead of the one for "ピーナッツ", or the chocolate would
  // claim to raise the maximum HP.
  static const std::vector<UseEffectList> kLists = {
      {{"ハト豆",         "１０円チョコ", "おにぎり",     "菓子パン",     "たまごボーロ",
        "スイカ",         "みかん",       "焼き鳥の缶詰", "缶コーヒー",   "ピーナッツチョコ",
        "みたらしだんご", "メンチカツ",   "のり弁当",     "焼きそば",     "幸栄軒のラーメン",
        "焼き餅",         "愛妻弁当",     "牛丼",         "ステーキ弁当", "カレー屋モモのカレー",
        "カキフライ",     "トンカツ"},
       "HPが回復した。"},
      {{"腐ったたまご", "ぶよぶよの柿", "腐った肉", "期限切れの缶詰", "正月ケーキ", "子供料理", "毒キノコ",
        "うまのふん", "トリカブト", "ネリカカレー"},
       "HPにダメージを受けた。"},
      {{"バラエティパック"}, nullptr},  // its own text: it can be eaten up
      {{"薬草", "薬草袋", "ポーション", "アスバラドリンク", "ウンケル", "ウンケル袋", "高価ウンケル", "闇鍋"},
       "みんなのHPが回復した。"},
      {{"タブクリア", "メッコール", "たばこ", "ＢＯＭＢ", "投稿写真", "メガストア", "ペア", "エロトピア"},
       "MPが回復した。"},
      {{"腐った牛乳", "炭酸バナナチョコ"}, "MPにダメージを受けた。"},
      {{"青汁", "水銀", "人魚の肉", "ポセイドンの肉"}, "寿命が伸びた気がする。"},
      {{"神の果実"}, "HPとMPが完全回復した。"},
      {{"小説", "哲学書", "神話の本", "ポムレ先生の漫画", "創世記", "悟りのエロ本"}, "精神レベルが上がった。"},
      {{"つまらない漫画", "鬱の本", "呪いの本", "邪教の本", "グロ写真集"}, "精神レベルが下がった。"},
      {{"イナゴの佃煮", "蜂の子", "カエルの唐揚げ", "熊の手", "蛇の生き血", "猿の脳みそ"},
       "目に見えない経験を積んだ。"},
      {{"ピーナッツ"}, "最大HPが５増えた。"},
      {{"カシューナッツ"}, "ちからが５増えた。"},
      {{"大豆"}, "素早さが５増えた。"},
      {{"アーモンド"}, "最大MPが５増えた。"},
      {{"ピスタチオ"}, "素早さが１０増えた。"},
      {{"クルミ"}, "最大MPが３０増えた。"},
      {{"マカダミアナッツ"}, "魔力が５０増えた。"},
      {{"ヘーゼルナッツ"}, "素早さが３０増えた。"},
      {{"ジャイアントコーン"}, "最大HPが５０増えた。"},
      {{"砂時計"}, "危険が遠ざかった気がする。"},
      {{"逆砂時計"}, "危険が近づいてきた気がする。"},
  };
  return kLists;
}

}  // namespace

std::string DescribeItemUseEffect(const std::string& itemName, int usedUp) {
  for (const UseEffectList& list : UseEffectLists()) {
    for (const char* listed : list.names) {
      if (!platform::StartsWithText(itemName, listed)) continue;
      if (list.text) return list.text;
      // The "\\t" is a backslash and a letter t left in the text for the message window, not a tab
      // character.
      return usedUp ? "HPが回復した。\\t全部食べきってしまった。" : "HPが回復した。";
    }
  }
  return std::string();
}

// ---- the operation menu ----

void ItemOperationWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party) return;
  switch (cursor) {
    case 0:
      Use(stack, *party);
      break;
    case 1:
      Give(stack, *party);
      break;
    case 2:
      Discard(stack, *party);
      break;
    default:
      break;
  }
}

// ---- giving ----

void TradeTargetSelectWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  const WindowElement* entry = GetSelectedElement();
  if (!party || !entry) return;
  // The cursor is used as a party index, so the list's rows must stand in party order. The member
  // chosen becomes the receiver or the appraiser, depending on the window pushed next.
  party->selectedMember = PartyMemberAt(*party, cursor);
  if (entry->next == "トレードウインドウ")
    stack.Push(std::make_unique<TradeWindow>());
  else if (entry->next == "鑑定ウインドウ")
    stack.Push(std::make_unique<AppraisalWindow>());
}

// Only chooses how the stack goes on; the item itself is handed over in OnClose.
int TradeWindow::HandleInput() {
  PartyManager* party = Party();
  if (!party) return WindowStack::kNotifyCloseThree;
  // A cursed item stays: OnClose says so, and this window waits under the notice.
  if (party->owner && party->selectedItem && party->owner->IsEquippedCursed(party->selectedItem))
    return WindowStack::kNotify;
  // A receiver with 14 items passes this test and can take a fifteenth; one who already holds 15
  // does not pass, and the list of receivers comes back.
  if (party->selectedMember && party->selectedMember->GetItemCount() > kFullHands) return WindowStack::kNotifyClose;
  return WindowStack::kNotifyCloseThree;
}

void TradeWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (party && party->owner && party->selectedItem) {
    // The same test as in HandleInput, and the two must agree: there it keeps this window on the
    // stack, here it pushes the notice that the window waits under.
    if (party->owner->IsEquippedCursed(party->selectedItem)) {
      SayCursed(stack, party->owner, party->selectedItem);
    } else if (party->selectedMember) {
      // A result of 1 means the item was not handed over, and the sound is the only sign of it.
      if (party->owner->GiveItem(party->selectedMember, party->selectedItem) == 1) PlaySoundEffect("不可");
    }
  }
  stack.RefreshAll(1);
}

// ---- appraising ----

void AppraisalWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  Character* appraiser = party ? party->selectedMember : nullptr;
  InventoryItem* item = party ? party->selectedItem : nullptr;
  // An appraiser can only come from an existing party, so party->owner is not reached through a
  // null pointer.
  const int result = appraiser ? appraiser->AppraiseItem(party->owner, item) : 0;
  // A result without a case below keeps this key, and a notice is pushed all the same.
  const char* key = "";
  switch (result) {
    case 4:
    case 5:
      key = "鑑定不可";
      break;
    case 11:
      key = "MP不足";
      break;
    case 15:
      key = "鑑定成功";
      break;
    case 16:
      key = "鑑定失敗";
      break;
    case 17:
      key = "鑑定大失敗";
      break;
    default:
      break;
  }
  PushNotice(stack, SystemMessage(key, appraiser, item, nullptr));
  stack.RefreshAll(1);
}

// ---- consumables ----

void MemberTargetWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party) return;
  // A cursor off the party leaves null here; for an item with a single target, ItemEffectWindow
  // then counts it as not used.
  party->selectedMember = PartyMemberAt(*party, cursor);
  stack.Push(std::make_unique<ItemEffectWindow>());
}

void LeaderTargetWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party) return;
  // The cursor is not read. An item for the whole party is applied to each member by
  // ItemEffectWindow, which does not look at selectedMember in that case.
  party->selectedMember = party->GetFirstPartyMember();
  stack.Push(std::make_unique<ItemEffectWindow>());
}

void ItemEffectWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  InventoryItem* item = party ? party->selectedItem : nullptr;
  // A copy, because the name is needed both for the definition and for the result text.
  const std::string name = item ? item->GetString(attr::kItemName) : std::string();
  const ItemDefinition* definition = item ? Definition(name) : nullptr;
  std::string message;
  bool used = false;
  if (definition && definition->wholeParty) {
    // Used when it took effect on anyone: a last member it cannot help must not hand the
    // others a free effect with the item kept.
    for (Character* member : party->party)
      if (member && member->UseItem(definition, message)) used = true;
  } else if (definition && party->selectedMember) {
    used = party->selectedMember->UseItem(definition, message) != 0;
  }
  if (!used) {
    // Back to the target list (this window goes; nothing of it may be touched after).
    stack.DeleteTop();
    return;
  }
  // Reached only after a successful use, which needs a definition and so an item; the pointer
  // cannot be null here. A use without effect does not run this check, so it cannot cost the item.
  const int usedUp = item->CheckBreak();
  // A text set by UseItem has priority, and the lists by name only fill the gap. CheckBreak has to
  // run first because the text can depend on its answer.
  if (message.empty()) message = DescribeItemUseEffect(name, usedUp);
  if (usedUp) RemoveSelectedItem(*party, party->owner, item);
  stack.RefreshAll(1);
  PushNotice(stack, message);
}

// ---- discarding ----

void DiscardConfirmWindow::OnClose(WindowStack& stack) {
  // Row 0 is the consent. With another row the item is kept and the menus are closed.
  if (cursor != 0) {
    stack.Push(std::make_unique<CloseAllWindow>());
    return;
  }
  PartyManager* party = Party();
  Character* owner = party ? party->owner : nullptr;
  InventoryItem* item = party ? party->selectedItem : nullptr;
  // Made before the removal, because the message may name the item.
  const std::string message = SystemMessage("実行捨てる", owner, item, nullptr);
  // An owner or item can only come from an existing party, so this test also guards the
  // dereference of party.
  if (owner && item) RemoveSelectedItem(*party, owner, item);
  PushNotice(stack, message);
  stack.RefreshAll(1);
}

// ---- the mirror ----

void MirrorEscapeWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  InventoryItem* item = party ? party->selectedItem : nullptr;
  // The order of the tests matters: a missing party gives a null item, which ends the condition
  // before party is used.
  if (!item || item->GetString(attr::kItemName) != kMirror || party->GetCounterText("面") == "町") {
    stack.DeleteTop();
    return;
  }
  // Without a definition the mirror is not checked for wear and stays in the inventory, but the
  // escape goes on.
  if (Definition(kMirror) && item->CheckBreak()) RemoveSelectedItem(*party, party->owner, item);
  stack.RefreshAll(1);
  // Open expects the address of a std::string, so the character constant is copied into one first.
  const std::string text = kEscapeText;
  auto notice = std::make_unique<EscapeNoticeWindow>();
  notice->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  stack.Push(std::move(notice));
}
