/*
 * Runs a visit to the temple in two steps: the menu choice goes to FirstStep, which either settles
 * it at once or opens a list, and the row picked there goes to SecondStep, which changes the
 * party. UpdatePhase drives both from the result of the topmost inner window, positive for a
 * choice and negative for a cancel. The member service links the steps, so it is set before a list
 * is pushed. Longer answers wait in pending and follow the text already shown.
 */
#include "field/facilities/TempleBWindow.h"

#include <cstdio>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "ui/WindowStack.h"
#include "ui/windows/StatusWindows.h"
#include "ui/windows/TownWindows.h"

// SecondStep calls this again to turn a list row into a character, so its filter and order have to
// match the rows that ReserveListWindow shows. Without a party the result is empty.
std::vector<Character*> TempleBWindow::StoneCandidates() {
  std::vector<Character*> out;
  if (PartyManager* party = GameSystem::Instance()->party)
    for (Character* c : party->reserve)
      if (c->GetInt(attr::kNpc) == 0) out.push_back(c);
  return out;
}

void TempleBWindow::OnMenuMade(LayoutMenuWindow& menu) {
  const std::int32_t prices[2] = {kSummonPrice, kStoneSummonPrice};
  const std::size_t n = std::min<std::size_t>(2, menu.elements.size());
  for (std::size_t i = 0; i < n; ++i) {
    const WindowElement& entry = *menu.elements[i];
    char label[32];
    // The width of five lines up the digits: 5000 gets a leading space, 20000 fills all five
    // places.
    std::snprintf(label, sizeof label, "%5d円", static_cast<int>(prices[i]));
    // Beside the entry, not an entry: the cursor keeps to the services.
    menu.AddFixedTextElement(label, static_cast<int>(entry.x) + kLabelOffset, static_cast<int>(entry.y), 0xFFFFFFFFu,
                             (entry.alignment & ~1) | 2);
  }
}

void TempleBWindow::ResetForMenu() {
  price = 0;
  chosenIndex = -1;
  selectedMember = nullptr;
}

void TempleBWindow::PushList(const char* prompt, std::unique_ptr<Window> list) {
  ShowMessage(prompt);
  list->Open(kListLayout, 0);
  list->Begin(stack_);
  PushInner(std::move(list));
}

void TempleBWindow::FirstStep(int index) {
  PartyManager* party = Party();
  service = index;
  switch (index) {
    case kSummon: {
      if (!CanAfford(kSummonPrice)) return EndWith(kNoMoney);
      if (CharacterCount() >= kCharacterLimit) return EndWith(kTooMany);
      party->IncreaseCounter(kMoneyCounter, -kSummonPrice);
      RefreshMoney();
      Character* m = party->CreateReserveMember(nullptr);
      ShowMessage(kSummonChant);
      pending.push_back(
          Expanded("新しいポルナテ、%lastname%firstnameが誕生しました。\\n酒場に行けば、会えるでしょう。", m));
      PushEnd();
      PlaySoundEffect(kSummonSound);
      return;
    }
    case kStoneSummon:
      if (!CanAfford(kStoneSummonPrice)) return EndWith(kNoMoney);
      if (!party || party->stones.empty()) return EndWith(kNoStone);
      return PushList("どの継承石を使いますか？", std::make_unique<InheritanceStoneListWindow>());
    case kMakeStone:
      if (StoneCandidates().empty()) return EndWith(kNoCandidate);
      return PushList("どなたを継承石にしますか？", std::make_unique<ReserveListWindow>());
    case kView:
    case kDestroy:
      if (!party || party->stones.empty()) return EndWith(kNoStone);
      return PushList(index == kView ? "どの継承石を見ますか？" : "どの継承石を破壊しますか？",
                      std::make_unique<InheritanceStoneListWindow>());
    default:
      // Any other index, a cancelled menu included, is stored as kLeave, which makes
      // EndWaitsForMessage let the goodbye close at once.
      service = kLeave;
      return EndWith("またどうぞ。");
  }
}

void TempleBWindow::SecondStep(int index) {
  PartyManager* party = Party();
  chosenIndex = index;
  if (!party) return PushEnd();
  switch (service) {
    case kStoneSummon: {
      // The price was tested in FirstStep but is taken only once a stone is in hand, so backing
      // out of the list is free. The character limit is not tested: one stone goes and one member
      // comes, so 13 stay 13.
      if (Character* stone = party->TakeListEntry(party->stones, index)) {
        party->IncreaseCounter(kMoneyCounter, -kStoneSummonPrice);
        RefreshMoney();
        Character* m = party->CreateReserveMember(stone);
        // The new member is created from the stone, so the stone can go only afterwards.
        DeleteStone(stone);
        ShowMessage(kSummonChant);
        pending.push_back(Expanded(
            "継承石を引き継いだ新しいポルナテ、%lastname%firstnameが誕生しました。\\n酒場に行けば、会えるでしょう。",
            m));
        PlaySoundEffect(kSummonSound);
      }
      return PushEnd();
    }
    case kMakeStone: {
      const std::vector<Character*> candidates = StoneCandidates();
      Character* m = index >= 0 && index < static_cast<int>(candidates.size()) ? candidates[index] : nullptr;
      if (m && m->GetInt(attr::kNpc) == 0) {
        // The same object moves from the reserve to the stones; it has to outlive RemoveMember,
        // since the text below still reads its name.
        party->RemoveMember(party->reserve, m);
        party->AddStone(m);
        pending.push_back(Expanded("%lastname%firstnameは継承石になりました。", m));
        ShowMessage("魂に休息を…。\\n木の葉に陽の光を…。\\nボクノコトワスレナイヨウニ…。");
        PlaySoundEffect(kSummonSound);
      }
      return PushEnd();
    }
    case kView: {
      Character* stone = party->GetStone(index);
      if (!stone) return PushEnd();
      party->currentMember = stone;
      auto page = std::make_unique<StatusWindow>();
      page->Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party->stones));
      page->Begin(reinterpret_cast<std::intptr_t>(this));
      PushInner(std::move(page));
      return;
    }
    case kDestroy: {
      if (Character* stone = party->TakeListEntry(party->stones, index)) {
        // The bonus is read before the stone is deleted, and is lost when the party has no first
        // member.
        if (Character* first = party->GetFirstPartyMember())
          first->AddInt(attr::kBonusExp, stone->GetInt(attr::kBonusExp));
        DeleteStone(stone);
        ShowMessage("疲れた魂に永遠の休息を…。");
        pending.push_back("継承石は破壊されました。");
        PlaySoundEffect(kSummonSound);
      }
      return PushEnd();
    }
    default:
      return PushEnd();
  }
}

int TempleBWindow::UpdatePhase(bool messageDone) {
  Window* top = TopInner();
  const int phase = Phase();
  if (phase == 1) {
    const int result = top->Update();
    if (result > 0)
      FirstStep(Menu() ? Menu()->cursor : kLeave);
    else if (result < 0)
      FirstStep(kLeave);
    return 0;
  }
  // A cancel in the list makes service kLeave (5), outside the range 1 to 4, so later calls skip
  // this branch and go on to the waiting texts.
  if (phase == 2 && service >= kStoneSummon && service <= kDestroy) {
    const int result = top->Update();
    if (result > 0) {
      auto* list = dynamic_cast<CursorListWindow*>(top);
      SecondStep(list ? list->cursor : -1);
    } else if (result < 0) {
      FirstStep(kLeave);
    }
    return 0;
  }
  if (ShowPendingOnKey(messageDone)) return 0;
  return PassThrough();
}
