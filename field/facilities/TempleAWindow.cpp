/*
 * Treats ailments and curses in a fixed run of phases: menu, member list, donation, chant,
 * treatment. The phase number grows with the windows and placeholders pushed, so each
 * PushPlaceholders count steers which case of UpdatePhase comes next. The chosen service indexes
 * kTempleServices throughout, and selectedMember and price carry the choice from AskDonation to
 * TakeDonation and Perform.
 */
#include "field/facilities/TempleAWindow.h"

#include <cstdio>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "platform/Text.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/TownWindows.h"

// Rows follow the order of the Service enum, which is also the menu's. The donation is level times
// rate: at level 10 poison costs 250, petrification 500 and a revival 2000.
const TempleService kTempleServices[4] = {
    {"どなたの毒を治療しますか？", 6, 25, "その方は毒を受けていませんよ。", "%play[寺院毒の治療]"},
    {"どなたの石化を治療しますか？", 5, 50, "その方は石化していませんよ。", "%play[寺院石化の治療]"},
    {"どなたを蘇生しますか？", 4, 200, "その方は生きていますよ。", "%play[寺院死者の蘇生]"},
    {nullptr, 0, 0, "誰も呪われていないですよ。", "%play[寺院呪いの解除]"},
};

std::string TempleAWindow::DonationQuestion(std::int32_t price) {
  char text[128];
  std::snprintf(text, sizeof text, kDonationText, static_cast<int>(price));
  // Mapped before the line mark is added, which the mapping would turn into "＼ｎ".
  return platform::ToFullWidthUpper(text) + "\\nよろしいですか？";
}

void TempleAWindow::ResetForMenu() {
  price = 0;
  chosenIndex = -1;
  selectedMember = nullptr;
}

void TempleAWindow::Farewell() { EndWith(kFarewell); }

void TempleAWindow::Choose(int index) {
  if (index < 0 || index >= kLeave) {
    Farewell();
    return;
  }
  service = index;
  if (index == kPurify) {
    PartyManager* party = Party();
    bool cursed = false;
    if (party)
      for (Character* c : party->party) cursed = cursed || c->HasCursedEquipment() != 0;
    if (!cursed) {
      // Nothing is pushed with this refusal, so the phase stays 1 and the menu goes on working.
      ShowMessage(kTempleServices[kPurify].refusal);
      return;
    }
    ShowMessage("みなさんが装備しておられる呪いのアイテムを、すべて浄化します。\\nよろしいですか？");
    // Three placeholders and the confirmation lift the phase from 1 to 5, the same phase that the
    // other services reach through the member list.
    PushPlaceholders(3);
    PushConfirm();
    return;
  }
  ShowMessage(kTempleServices[index].prompt);
  PushPlaceholders(1);
  auto list = std::make_unique<TempleMemberListWindow>();
  list->Open(kMemberListLayout, 0);
  list->Begin(stack_);
  PushInner(std::move(list));
}

void TempleAWindow::AskDonation(Character* member) {
  selectedMember = member;
  price = 0;
  PushPlaceholders(1);
  const TempleService& s = kTempleServices[service];
  // On a mismatch the single placeholder leaves phase 4, which waits for a key and returns to the
  // menu. A match adds the confirmation and reaches phase 5.
  if (!member || member->GetShortAilmentCode() != s.requiredCode) {
    ShowMessage(s.refusal);
    return;
  }
  price = member->GetInt(attr::kLevel) * s.donationPerLevel;
  ShowMessage(DonationQuestion(price));
  PushConfirm();
}

void TempleAWindow::TakeDonation() {
  PartyManager* party = Party();
  if (!CanAfford(price)) {
    // Queued ahead of the chant, so it is read first. Nothing is charged, and the treatment goes
    // on as if paid.
    pending.push_back(kPoorText);
  } else if (party) {
    party->IncreaseCounter(kMoneyCounter, -price);
    RefreshMoney();
  }
  PushPlaceholders(2);
  pending.push_back(std::string(kTempleServices[service].soundTag) + kChant);
  ShowNextPending();
}

void TempleAWindow::Perform() {
  if (service == kPurify) {
    if (PartyManager* party = Party())
      for (Character* c : party->party) c->DestroyCursedEquipment();
    ReturnToMenu();
    return;
  }
  if (!selectedMember) return;
  if (service == kRevive) {
    RandomGenerator* random = GameSystem::Instance()->random.get();
    // One roll in ten fails. The donation was taken earlier and is not given back; two
    // placeholders lead from phase 7 to 9, which returns to the menu.
    if (random && random->Roll(10) == 10) {
      ShowMessage(kFailed);
      PushPlaceholders(2);
      return;
    }
    selectedMember->CureAilment();
    // A revived member stands up with 1 HP, while the other cures leave HP alone here.
    selectedMember->SetInt(attr::kHp, 1);
  } else {
    selectedMember->CureAilment();
  }
  Farewell();
}

int TempleAWindow::UpdatePhase(bool messageDone) {
  Window* top = TopInner();
  switch (Phase()) {
    case 1: {
      const int result = top->Update();
      if (result > 0)
        Choose(Menu() ? Menu()->cursor : -1);
      else if (result < 0)
        Farewell();
      return 0;
    }
    case 3: {
      auto* list = dynamic_cast<TempleMemberListWindow*>(top);
      const int result = top->Update();
      if (result > 0)
        AskDonation(list ? list->GetSelected() : nullptr);
      else if (result < 0)
        ReturnToMenu();
      return 0;
    }
    case 4:
    case 9:
      if (messageDone && IsAnyKeyPressed()) ReturnToMenu();
      return 0;
    case 5: {
      bool yes = false;
      const int result = ConfirmResult(&yes);
      if (yes)
        TakeDonation();
      else if (result != 0)
        Farewell();
      return 0;
    }
    case 7:
      if (!messageDone || !IsAnyKeyPressed()) return 0;
      // The remaining texts are shown key by key, and the treatment comes after the last of them.
      if (!pending.empty()) {
        ShowNextPending();
        return 0;
      }
      Perform();
      return 0;
    // Farewell is called in phases 1, 5 and 7; these are the phases that follow, where the base
    // class finishes the visit.
    case 2:
    case 6:
    case 8:
      return PassThrough();
    default:
      return 0;
  }
}
