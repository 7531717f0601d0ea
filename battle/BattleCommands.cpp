// The command phase of a member's turn: the one-key command menu, the target and item
// windows it opens on top, and the four fixed commands (attack, escape, item, defend). Every
// other menu entry names a skill, handed to the skill execution. Each command that is carried
// out costs the acting unit 5 lifespan; opening a window costs nothing.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/ItemTable.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "platform/Text.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/ItemWindows.h"

namespace {

constexpr std::uint32_t kChosenColour = 0xFFF8ABA6u, kLineColour = 0xFFFFFFFFu;
constexpr std::uint32_t kHpGain = 0x00FF00, kHpLoss = 0xFF0000;
constexpr std::int32_t kCommandCost = 5;

// Values of commandState. ChooseSkillTarget also returns them, and its 0 for a refused skill is
// kMenu, so a refusal leaves the menu in charge.
enum SubState {
  kMenu = 0,
  kAttackTarget = 10,
  kAttack = 11,
  kAttackDone = 12,
  kItemList = 31,
  kItemPartyTarget = 32,
  kItemUse = 33,
  kItemEnemyTarget = 34,
  kSkillTarget = 51,
  kSkillRun = 52,
};

// The lists the item presentations are chosen by, in the order they are tried.
const char* const kFood[] = {"ハト豆",         "１０円チョコ", "おにぎり",     "菓子パン",     "たまごボーロ",
                             "スイカ",         "みかん",       "焼き鳥の缶詰", "缶コーヒー",   "ピーナッツチョコ",
                             "みたらしだんご", "メンチカツ",   "のり弁当",     "焼きそば",     "まんぷく亭ラーメン",
                             "焼き餅",         "愛妻弁当",     "牛丼",         "ステーキ弁当", "スパイス堂カレー",
                             "カキフライ",     "トンカツ"};
const char* const kSpoiled[] = {"腐ったたまご", "ぶよぶよの柿", "腐った肉",   "期限切れの缶詰", "正月ケーキ",
                                "子供料理",     "毒キノコ",     "うまのふん", "トリカブト",     "ゴンベエのカレー"};
const char* const kVariety[] = {"バラエティパック"};
const char* const kMedicine[] = {"薬草",     "薬草袋",     "ポーション",   "アスバラドリンク",
                                 "ウンケル", "ウンケル袋", "高価ウンケル", "闇鍋"};
const char* const kMpItems[] = {"シュワッとサイダー", "ピリッとジンジャー", "たばこ",         "週刊ダンジョン",
                                "月刊ぼうけん",       "モンスター通信",     "勇者ジャーナル", "宝箱マガジン"};
const char* const kNoShow[] = {"腐った牛乳", "炭酸バナナチョコ"};
const char* const kFruit[] = {"神の果実"};
const char* const kCures[] = {"酢", "わさび", "ハリセン", "毒消し", "生命の滴"};

// One group of item names that share a presentation. The effect class selects the case in
// UseChosenItem for a single target; the record is what a whole-party use shows.
struct ItemList {
  const char* const* names;
  std::size_t count;
  int effectClass;
  const char* record;  // the settings record its use shows, or null
  std::uint32_t colour;
};

// N is deduced from the array, so the count follows when names are added or removed.
template <std::size_t N>
constexpr ItemList List(const char* const (&names)[N], int effectClass, const char* record,
                        std::uint32_t colour = 0x7CFC00) {
  return {names, N, effectClass, record, colour};
}

// The first matching list wins, so an entry that begins a name in a later list would take that
// item over.
const ItemList kItemLists[] = {
    List(kFood, 1, "回復"),
    List(kSpoiled, 8, "シゲロ"),
    List(kVariety, 1, "回復"),
    List(kMedicine, 1, "回復"),
    List(kMpItems, 2, "MP回復", 0xFF0000),
    List(kNoShow, 0, "回復"),
    List(kFruit, 3, "シゲロ"),
    List(kCures, 4, nullptr),
};

// The list the item belongs to: its name begins with the entry.
const ItemList* FindItemList(const std::string& itemName) {
  // A prefix match: "薬草袋" is already caught by the entry "薬草", which is harmless because both
  // stand in the same list.
  for (const ItemList& list : kItemLists)
    for (std::size_t i = 0; i < list.count; ++i)
      if (platform::StartsWithText(itemName, list.names[i])) return &list;
  return nullptr;
}

// The entry begins with the name (the name is the entry or a leading part of it).
template <std::size_t N>
bool NameLeadsEntry(const std::string& name, const char* const (&entries)[N]) {
  // The reverse direction of FindItemList: a name longer than the entry does not match here,
  // though it would there.
  for (const char* entry : entries)
    if (platform::StartsWithText(entry, name)) return true;
  return false;
}

// Owned text comes first, then the bound value, then the layout's text. The result points at the
// element's string and is no copy, so use it before the window is deleted.
const std::string* ElementText(const WindowElement* element) {
  if (!element) return nullptr;
  if (element->ownedText) return element->ownedText.get();
  if (element->boundValue) return element->boundValue;
  return &element->layoutText;
}

// Null for a null window as well as for one that is no cursor list, since dynamic_cast yields null
// in both cases.
WindowElement* Selected(Window* window) {
  auto* list = dynamic_cast<CursorListWindow*>(window);
  return list ? list->GetSelectedElement() : nullptr;
}

// A target window answers for itself; in another cursor list the unit is the object attached to
// the selected line. Null when neither gives one.
Character* SelectedUnit(Window* window) {
  auto* targets = dynamic_cast<BattleTargetWindow*>(window);
  if (targets) return targets->GetSelectedUnit();
  const WindowElement* element = Selected(window);
  return element ? element->attachedObject : nullptr;
}

}  // namespace

std::string FightScene::ItemNameOfLine(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = platform::Cp932CharLength(line, i);
    const std::string_view c(line.data() + i, n);
    if (c != "　" && c != "Ｅ") out.append(c);
    i += n;
  }
  return out;
}

// ---- the item tables ----

int FightScene::GetItemEffectClass(const std::string& itemName, std::uint32_t* colour) {
  // Set before the lookup, so the caller has a colour even when no list matches.
  if (colour) *colour = 0x7CFC00;
  const ItemList* list = FindItemList(itemName);
  if (!list) return 0;
  if (colour) *colour = list->colour;
  return list->effectClass;
}

// Null has two causes: the name is in no list, or its list has no record, as with kCures.
const char* FightScene::GetItemEffectRecordName(const std::string& itemName, std::uint32_t* colour) {
  if (colour) *colour = 0x7CFC00;
  const ItemList* list = FindItemList(itemName);
  if (!list) return nullptr;
  if (colour) *colour = list->colour;
  return list->record;
}

AttributeRecord* FightScene::GetItemEffectRecord(const std::string& itemName, std::uint32_t* colour) {
  const char* name = GetItemEffectRecordName(itemName, colour);
  GameSystem* game = GameSystem::Instance();
  return name && game->settings ? game->settings->Find(name) : nullptr;
}

// Usable when the item changes HP or MP in either direction, since a negative value counts too, or
// when its name leads one of the entries below, whose effect need not show in those two values.
bool FightScene::IsBattleUsableItem(const ItemDefinition* definition) {
  if (!definition) return false;
  if (definition->useBlock[StatBlock::kHp] != 0 || definition->useBlock[StatBlock::kMp] != 0) return true;
  static const char* const kUsable[] = {"神の果実", "酢",       "わさび",          "ハリセン",
                                        "毒消し",   "生命の滴", "電気ショック装置"};
  return NameLeadsEntry(definition->name, kUsable);
}

bool FightScene::IsThrownAtEnemy(const ItemDefinition* definition) {
  return definition && NameLeadsEntry(definition->name, kSpoiled);
}

// ---- the menu and its windows ----

void FightScene::ResetCommandColours() {
  // Undoes the highlight RunCommandInput puts on a chosen line. It covers the menu and the window
  // now on top, so call it after CloseTop, when the top is the window being returned to.
  for (Window* window : {commandWindow.get(), battleWindows.empty() ? nullptr : battleWindows.back()})
    if (window)
      for (auto& element : window->elements) element->colour = kLineColour;
}

namespace {

// Opens a target window over the units and puts it on top of the battle window list.
void OpenTargets(std::deque<Window*>& windows, std::vector<Character*>& choices, bool whole) {
  // The window receives the vector's address, not a copy. The callers pass the scene's
  // targetChoices, which stays valid after they return; a local vector would not.
  Window* window = whole ? new BattleAllTargetWindow : new BattleTargetWindow;
  window->Open(std::string(), reinterpret_cast<std::intptr_t>(&choices));
  window->Begin(0);
  windows.push_back(window);
}

// Takes the top window off the list and deletes it (never the command menu).
void CloseTop(std::deque<Window*>& windows, const Window* menu) {
  if (windows.empty()) return;
  Window* window = windows.back();
  windows.pop_back();
  // The menu belongs to commandWindow, so it only leaves the list; deleting it here would free it
  // twice.
  if (window != menu) delete window;
}

}  // namespace

// Reads the skill's target text and returns the next commandState: kSkillRun when the target is
// settled at once, kSkillTarget when a window was opened for it, 0 when the skill is refused.
int FightScene::ChooseSkillTarget(const SkillDefinition* skill) {
  if (!skill) return 0;
  static const char* const kFieldOnly[] = {"大解除", "クレヤボヤンス"};
  if (NameLeadsEntry(skill->name, kFieldOnly)) return 0;
  // Only a check, nothing is deducted here: with 5 MP a skill costing 8 is refused, one costing 5
  // goes on.
  if (!actingUnit || actingUnit->GetInt(attr::kMp) < skill->mpCost) return 0;
  const std::string& t = skill->target;
  const bool single = platform::ContainsText(t, "単"), ally = platform::ContainsText(t, "味方");
  // Tested before the single and group cases, so a random skill opens no window even if its text
  // also contains "単".
  if (platform::ContainsText(t, "ランダム")) {
    targetUnit = platform::ContainsText(t, "敵") ? PickRandomLivingEnemy() : PickRandomUnitOfAll();
    return kSkillRun;
  }
  std::vector<Character*>& party = PartyList();
  // For a skill that is not single-target, the first unit of a side stands for the group: "全"
  // without "味方" takes the first live enemy, anything else the first party member. An empty side
  // gives null.
  if (!single) {
    if (platform::ContainsText(t, "全") && !ally)
      targetUnit = liveEnemies.empty() ? nullptr : liveEnemies.front();
    else
      targetUnit = party.empty() ? nullptr : party.front();
    return kSkillRun;
  }
  if (!ally) {
    // One live enemy leaves nothing to choose, so no window opens; kSkillRun relies on this when
    // it decides where a refused skill returns to.
    if (liveEnemies.size() < 2) {
      targetUnit = liveEnemies.empty() ? nullptr : liveEnemies.front();
      return kSkillRun;
    }
    targetChoices.assign(liveEnemies.begin(), liveEnemies.end());
  } else {
    if (party.size() < 2) {
      targetUnit = party.empty() ? nullptr : party.front();
      return kSkillRun;
    }
    targetChoices = party;
  }
  OpenTargets(battleWindows, targetChoices, false);
  return kSkillTarget;
}

// Advances the command phase by one step per call, on the window at the top of battleWindows. 0
// means the phase goes on, 1 that the turn's command is over, 3 that the party escaped; a skill's
// own result of 0 or more is passed through. A window's Update is read as positive for a choice, 0
// for still open and negative for cancel.
int FightScene::RunCommandInput(const InputFrame*) {
  Window* menu = commandWindow.get();
  Window* top = battleWindows.empty() ? nullptr : battleWindows.back();
  switch (commandState) {
    case kMenu: {
      if (!top) return 0;
      // The item list hides the menu while it is open; this shows it again after a cancel.
      top->visible = 1;
      // Cancel is treated like no input here, as there is no earlier window to go back to.
      if (top->Update() <= 0) return 0;
      WindowElement* line = Selected(top);
      const std::string* text = ElementText(line);
      if (!text) return 0;
      line->colour = kChosenColour;
      const std::string command = *text;
      if (command == "通常攻撃") {
        targetChoices.assign(liveEnemies.begin(), liveEnemies.end());
        OpenTargets(battleWindows, targetChoices, false);
        commandState = kAttackTarget;
      } else if (command == "逃走") {
        // The cost is taken before the attempt, so a failed escape has paid too. A result below 1
        // ends the command before anything is tried.
        if (SpendLifespan(actingUnit, kCommandCost) < 1) return 1;
        if (TryEscape(turnUnit)) {
          // The message's return value is the base for the steps that follow: if it is 4, the
          // sound and the turning come at step 6 and the run at step 7, so members face away
          // before they move.
          const int s = ScheduleInfoMessage(0, "逃げ出した");
          ScheduleSound(s + 2, "逃走成功時");
          const float away[3] = {256, 0, 2.0f};
          for (Character* member : PartyList()) {
            ScheduleUnitMirrored(s + 2, member, 1);
            ScheduleUnitPathRelative(s + 3, member, away);
          }
          return 3;
        }
        const int s = ScheduleInfoMessage(0, "逃げられない");
        ScheduleMoveHome(s + 1, turnUnit, 4.0f);
        return 1;
      } else if (command == "アイテム") {
        if (!turnUnit || turnUnit->GetItemCount() == 0) {
          PlaySoundEffect("不可");
          return 0;
        }
        top->visible = 0;
        auto* items = new BattleItemSelectWindow;
        items->Open(BattleItemSelectWindow::kLayout, reinterpret_cast<std::intptr_t>(turnUnit));
        items->Begin(0);
        items->Refresh(reinterpret_cast<std::intptr_t>(turnUnit));
        battleWindows.push_back(items);
        commandState = kItemList;
      } else if (command == "防御") {
        // The guard is set only when the cost could be paid, but the command is over either way.
        if (SpendLifespan(actingUnit, kCommandCost) >= 1) {
          turnUnit->guardFactor = 0.5f;
          ScheduleMoveHome(0, turnUnit, 4.0f);
        }
        return 1;
      } else {
        const SkillDefinition* skill =
            GameSystem::Instance()->skills ? GameSystem::Instance()->skills->Find(command) : nullptr;
        if (skill) {
          chosenSkill = skill;
          commandState = ChooseSkillTarget(skill);
          // Refused, so the menu stays active and the highlight set above has to be taken back.
          if (commandState == 0) line->colour = kLineColour;
        }
      }
      return 0;
    }
    case kAttackTarget: {
      // A missing window counts as a cancel and leads back to the menu.
      const int code = top ? top->Update() : -1;
      if (code == 0) return 0;
      if (code > 0) {
        // Read the unit before CloseTop, which deletes the window it is read from.
        targetUnit = SelectedUnit(top);
        commandState = kAttack;
      } else {
        commandState = kMenu;
      }
      CloseTop(battleWindows, menu);
      ResetCommandColours();
      // After a choice the menu leaves the list as well: menu and target window become menu alone
      // through CloseTop, then nothing. On a cancel the menu has to stay, as kMenu works on the
      // top window.
      if (code > 0) std::erase(battleWindows, menu);
      return 0;
    }
    case kAttack: {
      actingUnit = turnUnit;
      if (SpendLifespan(actingUnit, kCommandCost) < 1) return 1;
      if (OverrideAttack() != 0) return 0;
      if (!targetUnit) return 1;
      PerformWeaponAttack(1, actingUnit, targetUnit, actingUnit->GetSlotItemEffect(attr::kWeapon));
      // The attack is scheduled now, and the phase ends one call later through kAttackDone.
      commandState = kAttackDone;
      return 0;
    }
    case kAttackDone:
      return 1;
    case kItemList: {
      const int code = top ? top->Update() : -1;
      if (code < 0) {
        CloseTop(battleWindows, menu);
        commandState = kMenu;
        ResetCommandColours();
        return 0;
      }
      if (code == 0) return 0;
      auto* items = dynamic_cast<CursorListWindow*>(top);
      // The cursor is used as an index into the unit's items, so the window's lines must keep the
      // unit's item order. A cursor of -1 is raised to 0.
      chosenItem =
          turnUnit && items ? turnUnit->GetItem(static_cast<std::size_t>(std::max(items->cursor, 0))) : nullptr;
      const std::string* line = ElementText(Selected(top));
      ItemTable* table = GameSystem::Instance()->items.get();
      // The definition is found through the text of the line, while chosenItem comes from its
      // index; both must describe the same item.
      chosenItemDefinition = line && table ? table->Find(ItemNameOfLine(*line)) : nullptr;
      if (!chosenItemDefinition) return 0;
      if (!IsBattleUsableItem(chosenItemDefinition)) {
        PlaySoundEffect("不可");
        return 0;
      }
      std::vector<Character*>& party = PartyList();
      // Thrown items open the target window even for a single enemy, while a party of one skips it
      // below.
      if (IsThrownAtEnemy(chosenItemDefinition)) {
        targetChoices.assign(liveEnemies.begin(), liveEnemies.end());
        OpenTargets(battleWindows, targetChoices, false);
        commandState = kItemEnemyTarget;
      } else if (party.size() < 2) {
        targetUnit = party.empty() ? nullptr : party.front();
        commandState = kItemUse;
      } else {
        targetChoices = party;
        OpenTargets(battleWindows, targetChoices, chosenItemDefinition->wholeParty != 0);
        commandState = kItemPartyTarget;
      }
      return 0;
    }
    case kItemPartyTarget:
    case kItemEnemyTarget: {
      const int code = top ? top->Update() : -1;
      if (code == 0) return 0;
      if (code < 0) {
        // Only the target window closes; the item list beneath it is on top again and takes the
        // next input.
        CloseTop(battleWindows, menu);
        commandState = kItemList;
        return 0;
      }
      const bool whole = commandState == kItemPartyTarget && chosenItemDefinition && chosenItemDefinition->wholeParty;
      // Null for the whole party, because UseChosenItem then goes through the members itself. The
      // window is left open, since a use without effect returns to this choice.
      targetUnit = whole ? nullptr : SelectedUnit(top);
      commandState = kItemUse;
      return 0;
    }
    case kItemUse:
      return UseChosenItem();
    case kSkillTarget: {
      const int code = top ? top->Update() : -1;
      if (code == 0) return 0;
      if (code > 0) {
        // The window stays open here, unlike after an attack target, so that a refused skill can
        // choose again on it.
        targetUnit = SelectedUnit(top);
        commandState = kSkillRun;
        return 0;
      }
      CloseTop(battleWindows, menu);
      commandState = kMenu;
      ResetCommandColours();
      return 0;
    }
    case kSkillRun: {
      // A negative result is a refusal. 0 keeps the phase going, and 1 or more ends it with that
      // value.
      const int r = RunChosenSkill();
      if (r >= 0) return r;
      // Refused: a single-target skill chooses again on its target window. With one member
      // or one live enemy no window was opened (the menu is on top): back to the menu, or
      // the next key would run the skill on nobody.
      if (chosenSkill && platform::ContainsText(chosenSkill->target, "単") && top && top != menu) {
        commandState = kSkillTarget;
      } else {
        commandState = kMenu;
        ResetCommandColours();
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Sub-state 33: the chosen item on its target (or on the whole party), its pop-ups, its
// wear, and the walk home.
int FightScene::UseChosenItem() {
  if (SpendLifespan(actingUnit, kCommandCost) < 1) return 1;
  // The last schedule step in use. The presentations below raise it, and the walk home is placed
  // after it.
  int l = 1;
  const ItemDefinition* definition = chosenItemDefinition;
  const bool whole = definition && definition->wholeParty;
  std::vector<Character*>& party = PartyList();
  int used = 0;
  if (chosenItem && definition) {
    std::string message;
    if (whole) {
      // Each member answers for itself; the use counts when any member gained from it.
      for (Character* member : party) used |= member->UseItem(definition, message);
    } else if (targetUnit) {
      used = targetUnit->UseItem(definition, message);
    }
  }
  // Past this check both chosenItem and the definition are set, since used can become nonzero only
  // inside the block that tests them.
  if (!used) {
    // Nothing took effect: the target choice runs again on the window it was made in. A
    // party of one opened no target window, so its choice goes back to the item list.
    if (IsThrownAtEnemy(definition))
      commandState = kItemEnemyTarget;
    else
      commandState = party.size() < 2 ? kItemList : kItemPartyTarget;
    return 0;
  }
  const std::string name = definition->name;
  std::uint32_t colour = 0;
  if (whole) {
    AttributeRecord* record = GetItemEffectRecord(name, &colour);
    for (Character* member : party) {
      // Fresh for each member, so the effects start together at step 1, with the HP numbers at
      // step 2.
      int at = 1;
      if (record) PlaySheetEffectOnUnit(at, member, record);
      const float home[2] = {member->home.x, member->home.y};
      SchedulePopupNumberOrZero(2, std::abs(member->GetHpGainSinceItemUse()), home, colour, nullptr);
    }
    for (Character* member : party) {
      // The MP round follows at steps 3 and 4, and only for members who gained MP.
      if (member->GetMpGainSinceItemUse() <= 0) continue;
      int at = 3;
      if (record) PlaySheetEffectOnUnit(at, member, record);
      const float home[2] = {member->home.x, member->home.y};
      SchedulePopupNumberOrZero(4, member->GetMpGainSinceItemUse(), home, colour, nullptr);
    }
    l = 3;
  } else if (targetUnit) {
    Character* target = targetUnit;
    RecordTable* settings = GameSystem::Instance()->settings.get();
    auto sheet = [&](const char* record) {
      // A copy, so l moves only where the cases below raise it.
      int at = l;
      PlaySheetEffectOnUnit(at, target, settings ? settings->Find(record) : nullptr);
    };
    const float home[2] = {target->home.x, target->home.y};
    const int hp = target->GetHpGainSinceItemUse(), mp = target->GetMpGainSinceItemUse();
    // Each number comes one step after its effect. Class 3 shows the HP effect at step 1, its
    // number at 2, the MP effect at 3 and its number at 4, so the walk home starts at 5. HP
    // numbers take their colour from the sign, MP numbers from the item's list. Class 0 shows
    // nothing and leaves l at 1.
    switch (GetItemEffectClass(name, &colour)) {
      case 1:
        sheet("回復");
        SchedulePopupNumber(++l, std::abs(hp), home, hp < 0 ? kHpLoss : kHpGain, nullptr);
        break;
      case 2:
        sheet("MP回復");
        SchedulePopupNumber(++l, std::abs(mp), home, colour, nullptr);
        break;
      case 3:
        sheet("回復");
        SchedulePopupNumber(++l, std::abs(hp), home, hp < 0 ? kHpLoss : kHpGain, nullptr);
        ++l;
        sheet("MP回復");
        SchedulePopupNumber(++l, std::abs(mp), home, colour, nullptr);
        break;
      case 4:
        sheet("状態異常回復");
        ++l;
        break;
      case 8:
        sheet("剣で斬る");
        SchedulePopupNumber(++l, std::abs(hp), home, hp < 0 ? kHpLoss : kHpGain, nullptr);
        break;
      default:
        break;
    }
    // A thrown item can bring an enemy down. Class 8 leaves l at 2, so the defeat comes at step 3
    // and the walk home moves on to step 4.
    if (target->kind == 1 && target->GetInt(attr::kHp) < 1) {
      OnEnemyDefeated(l + 1, target);
      ++l;
    }
  }
  if (chosenItem->CheckBreak() && actingUnit) {
    // The guid is copied and chosenItem cleared before the removal, so the scene keeps no pointer
    // to an item the unit has given up.
    const std::string guid = chosenItem->GetString("guid");
    chosenItem = nullptr;
    actingUnit->RemoveItem(guid);
  }
  EndCommandPhase();
  ScheduleMoveHome(l + 1, turnUnit, 4.0f);
  return 1;
}
