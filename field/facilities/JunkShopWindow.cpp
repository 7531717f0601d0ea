/*
 * Runs two flows over the party's inheritance stones, told apart by service and advanced by
 * UpdatePhase. Within a flow the phase number climbs as lists, confirmations and placeholders are
 * pushed, so the number of pushes before each step must match the phase tested for it. Processing
 * picks a stone, confirms once and trades it for an item drawn by grade. Copying checks the money,
 * confirms twice, picks a stone and then charges and rolls. Longer speeches wait in pending and
 * are shown one after another.
 */
#include "field/facilities/JunkShopWindow.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "media/SoundManager.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/TownWindows.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

}  // namespace

char JunkShopWindow::GradeLetter(std::int32_t total) {
  // Integer division makes steps of ten: 31 to 40 give "B", 41 gives "C" and 120 gives (120 - 31)
  // / 10 + 1 = 9, "J". A stone of generation 2 with six rates of 10 totals 62 and becomes "E".
  int grade = 0;
  if (total > 120)
    grade = 10;
  else if (total > 30)
    grade = (total - 31) / 10 + 1;
  return static_cast<char>('A' + grade);
}

std::int32_t JunkShopWindow::GradeTotal(Character& stone) {
  static const char* const kRates[] = {attr::kMaxHpGrowthRate, attr::kMaxMpGrowthRate, attr::kStrengthGrowthRate,
                                       attr::kMagicGrowthRate, attr::kSpeedGrowthRate, attr::kDexterityGrowthRate};
  std::int64_t total = stone.GetInt(attr::kGeneration);
  for (const char* rate : kRates) total += stone.GetInt(rate);
  // Only the comparison with 120 matters above it; a damaged stone must not overflow.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::string JunkShopWindow::GradeItem(char letter, RandomGenerator* random) {
  GameSystem* game = GameSystem::Instance();
  const AttributeRecord* record = game->stoneItems ? game->stoneItems->Find(std::string(1, letter)) : nullptr;
  if (!record) return std::string();
  // Without a generator the draw counts as 0, so the grade still yields its entry for 0.
  return record->GetLetterValue(static_cast<std::uint32_t>(random ? random->Next(1000) : 0));
}

void JunkShopWindow::ResetForMenu() {
  // The receiver is left alone, since BeginProcessing looks it up anew before each use.
  price = 0;
  chosenIndex = -1;
  chosenStone = nullptr;
}

int JunkShopWindow::Update() {
  // Noted before the base class runs, because its Update may take the last text out of pending.
  // Comparing before and after makes the refresh happen once, in the very update that empties the
  // queue.
  const bool waiting = !pending.empty();
  const int code = FacilityWindow::Update();
  // The stone list shows the copy (or its loss) once the last word about it has been said.
  if (service == kCopyDone && waiting && pending.empty())
    for (auto& window : inner)
      if (window) window->Refresh(reinterpret_cast<std::intptr_t>(this));
  return code;
}

void JunkShopWindow::Choose(int entry) {
  service = entry;
  switch (entry) {
    case kProcess:
      return BeginProcessing();
    case kCopy:
      return BeginCopy();
    default:
      service = kLeave;
      return EndWith(kFarewell);
  }
}

void JunkShopWindow::PushStoneList(const char* prompt, int lowerBy) {
  ShowMessage(prompt);
  auto list = std::make_unique<InheritanceStoneListWindow>();
  list->Open(InheritanceStoneListWindow::kLayout, 0);
  list->Begin(stack_);
  if (lowerBy) {
    list->anchorY += static_cast<float>(lowerBy);
    list->Rearrange();
  }
  PushInner(std::move(list));
}

// ---- processing ----

void JunkShopWindow::BeginProcessing() {
  PartyManager* party = Party();
  // Space is looked for before a stone is chosen, so a party with full bags is turned away without
  // losing one. Process later gives the item to this same member.
  receiver = party ? party->FindMemberIndexWithItemSpace() : -1;
  if (receiver < 0) return EndWith(kBagFull);
  // Below the money, clear of the shop's sign; the copy list keeps its layout's place.
  PushStoneList("どの継承石を加工する？", kProcessListDrop);
}

void JunkShopWindow::CheckStone(int index) {
  chosenIndex = index;
  // Phase 3 reads the outcome from two fields: a negative chosenIndex passes through, a null
  // chosenStone returns to the menu after a key, and a set chosenStone goes on to the
  // confirmation. A copy is refused by leaving the pointer null.
  chosenStone = nullptr;
  PartyManager* party = Party();
  if (Character* stone = party ? party->GetStone(index) : nullptr) {
    if (stone->GetInt(attr::kIsCopy) > 0) {
      ShowMessage(kCopyRefused);
    } else {
      chosenStone = stone;
      ShowMessage(Expanded("よ～し、わかった！\\n%lastname%firstnameの継承石を加工するぜ！", stone));
    }
  }
  PushPlaceholders(1);
}

void JunkShopWindow::Process() {
  PartyManager* party = Party();
  // Taking the stone off the party's list makes it this method's to delete. Grade and item are
  // worked out first, as both need the stone alive.
  Character* stone = party ? party->TakeListEntry(party->stones, chosenIndex) : nullptr;
  Character* member = party ? party->GetPartyMember(receiver) : nullptr;
  chosenStone = nullptr;
  if (stone) {
    const std::string itemName = GradeItem(GradeLetter(GradeTotal(*stone)), Random());
    auto* item = new InventoryItem();
    item->Initialize(itemName, 1);
    // Built before the item is handed over or deleted, because the text reads the item's name
    // through the pointer.
    const std::string made = Expanded("%itemだ。\\n持っていきな。", member, item);
    if (member)
      member->AddItem(item);  // the member owns it
    else
      delete item;
    DeleteStone(stone);
    PlaySoundEffect(kProcessSound);
    ShowMessage(kWorking);
    pending.push_back("よーし出来たぜ。");
    pending.push_back(made);
  }
  PushEnd();
}

// ---- copying ----

void JunkShopWindow::BeginCopy() {
  chosenIndex = -1;
  // The money is only checked here; Copy takes it after both confirmations and the choice of a
  // stone.
  if (!CanAfford(kCopyPrice)) return EndWith(kTooPoor);
  chosenIndex = 0;
  ShowMessage("コピーか…。");
  pending.push_back(
      "継承石のコピーはとても危険だ。\\n成功率は、70％位だな。\\n失敗すれば、継承石は壊れてなくなってしまう。\\nその覚"
      "悟はあるか？");
  PushPlaceholders(1);
  // The placeholder and this service bring UpdatePhase to the step that pages through the warning
  // before asking.
  service = kCopyIntro;
}

void JunkShopWindow::Copy(int index) {
  chosenIndex = index;
  PartyManager* party = Party();
  Character* stone = party ? party->GetStone(index) : nullptr;
  if (!stone) return;
  // Both refusals stand before the charge, so a stone that was copied already, or is itself a
  // copy, costs nothing.
  if (stone->GetInt(attr::kCopySucceeded) > 0) return EndWith(kCopiedBefore);
  if (stone->GetInt(attr::kIsCopy) > 0) return EndWith(kCopyRefused);
  service = kCopyDone;
  party->IncreaseCounter(kMoneyCounter, -kCopyPrice);
  RefreshMoney();
  PlaySoundEffect(kCopySound);
  chosenStone = stone;
  ShowMessage(kWorking);
  pending.push_back("待たせたな。");
  RandomGenerator* random = Random();
  // Rolls 0 to 6 succeed and 7 to 9 fail, seven in ten as the warning says. Without a generator
  // the roll is 0, a success.
  const std::int32_t roll = random ? random->Next(10) : 0;
  if (roll < kCopySuccessBelow) {
    pending.push_back(
        Expanded("大成功だ。\\nほら\\n%lastname%"
                 "firstnameの継承石のコピーだ。\\n\\nラッキーだったな\\nまさか成功するとは思わなかったぜ",
                 stone));
    // Duplicated before the original is marked as copied, so the new stone does not carry that
    // mark. Its own kIsCopy mark is what bars it from processing and from further copying.
    auto* copy = new Character(*stone);  // the stone list owns it
    copy->SetInt(attr::kIsCopy, 1);
    stone->SetInt(attr::kCopySucceeded, 1);
    party->AddStone(copy);
  } else {
    pending.push_back(Expanded(
        "大失敗だ。\\n%lastname%firstnameの継承石は、おじゃんになっちまったぜ。\\nこんなこともあるさ。\\n恨むなよ。",
        stone));
    // The failure text was expanded above while the stone still existed. The pointer is cleared
    // before the stone is deleted so that it does not dangle.
    chosenStone = nullptr;
    DeleteStone(party->TakeStone(index));
  }
  PushEnd();
}

// ---- the phases ----

int JunkShopWindow::UpdatePhase(bool messageDone) {
  Window* top = TopInner();
  const int phase = Phase();
  // The menu is handled before service is looked at, since service may still hold the value of an
  // earlier choice.
  if (phase == 1) {
    const int result = top->Update();
    if (result > 0)
      Choose(Menu() ? Menu()->cursor : kLeave);
    else if (result < 0)
      Choose(kLeave);
    return 0;
  }
  if (service == kBackToMenu) {
    if (messageDone && IsAnyKeyPressed()) ReturnToMenu();
    return 0;
  }
  switch (service) {
    case kProcess:
      if (phase == 2) {
        auto* list = dynamic_cast<CursorListWindow*>(top);
        // Cleared on each update of the list, so an index from an earlier choice cannot be
        // mistaken for a new one.
        chosenIndex = -1;
        const int result = top->Update();
        if (result > 0)
          CheckStone(list ? list->cursor : -1);
        else if (result < 0)
          EndWith(kFreeFarewell);
        return 0;
      }
      if (phase == 3) {
        if (!messageDone) return 0;
        if (chosenIndex < 0) return PassThrough();
        if (!IsAnyKeyPressed()) return 0;
        if (!chosenStone) {
          ReturnToMenu();
          return 0;
        }
        ShowMessage(
            Expanded("加工したら、\\n%lastname%firstnameの継承石は消えてなくなっちまうが、OKだよな？", chosenStone));
        PushConfirm();
        return 0;
      }
      if (phase == 4) {
        if (!messageDone) return 0;
        bool yes = false;
        // A result of 0 means no answer yet, and the confirmation stays open.
        const int result = ConfirmResult(&yes);
        if (yes)
          Process();
        else if (result != 0)
          EndWith(kFreeFarewell);
        return 0;
      }
      break;
    case kCopyIntro:
      if (phase == 2) {
        // The confirmation opens only when the speech is finished and no text is left in pending.
        if (!messageDone || ShowPendingOnKey(messageDone)) return 0;
        PushConfirm();
        service = kFirstConfirm;
        return 0;
      }
      break;
    case kFirstConfirm:
    case kSecondConfirm:
      if (phase == 2) {
        if (messageDone) PushConfirm();
        return 0;
      }
      if (phase == 3) {
        if (!messageDone) return 0;
        bool yes = false;
        const int result = ConfirmResult(&yes);
        if (result == 0) return 0;
        if (!yes) {
          ShowMessage(kWise);
          service = kBackToMenu;
          return 0;
        }
        // Removing the confirmation drops the phase from 3 back to 2, where the next speech is
        // awaited and the second confirmation is pushed by the same code as the first.
        inner.pop_back();
        if (service == kFirstConfirm) {
          service = kSecondConfirm;
          ShowMessage(kPriceWarning);
          return 0;
        }
        // A success adds one character, so 12 may still become 13, while 13 is refused. The test
        // comes before the stone list and before any money is taken.
        if (CharacterCount() >= kCharacterLimit) {
          service = kCountRefused;
          EndWith(kTooMany);
          return 0;
        }
        service = kChooseCopy;
        PushStoneList("どの継承石をコピーする？", 0);
        return 0;
      }
      break;
    case kChooseCopy:
      if (phase == 3) {
        auto* list = dynamic_cast<CursorListWindow*>(top);
        const int result = top->Update();
        if (result > 0)
          Copy(list ? list->cursor : -1);
        else if (result < 0)
          EndWith("よく考えてから、また来てくれ。");
        return 0;
      }
      break;
    default:
      break;
  }
  // Flows that have reached their end arrive here: remaining texts are paged by key, then the base
  // class closes up.
  if (ShowPendingOnKey(messageDone)) return 0;
  return PassThrough();
}
