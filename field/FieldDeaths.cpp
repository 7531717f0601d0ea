// FieldScene: poison and regeneration on each step, deaths announced together, and members
// whose lifespan ran out leaving the party one message at a time.
#include <algorithm>
#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "field/FieldScene.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

constexpr int kDead = 4, kPoison = 6;

void OpenPages(std::vector<std::string> pages) {
  if (WindowStack* stack = GameSystem::Instance()->windowStack.get())
    stack->Open(kEventMessageLayout, reinterpret_cast<std::intptr_t>(&pages));
}

bool InParty(PartyManager* party, Character* member) {
  return std::find(party->party.begin(), party->party.end(), member) != party->party.end();
}

}  // namespace

void FieldScene::ShowDeaths(const std::deque<Character*>& dead) {
  if (dead.empty()) return;
  std::vector<std::string> pages;
  for (Character* c : dead) pages.push_back(c->GetFullName() + "は死んでしまった！");
  OpenPages(std::move(pages));
}

void FieldScene::StepPoison() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  std::deque<Character*> dead;
  for (Character* c : party->party) {
    // Regeneration first: at 1 HP a regenerating weapon carries a poisoned member through.
    c->ApplyRegenWeapons();
    if (c->GetShortAilmentCode() == kPoison && c->TakeDamage(1, 0) < 1) dead.push_back(c);
  }
  ShowDeaths(dead);
}

void FieldScene::CheckDeaths() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  std::deque<Character*> dead;
  for (Character* c : party->party) {
    if (c->GetShortAilmentCode() != kDead && c->TakeDamage(0, 0) < 1) dead.push_back(c);
  }
  ShowDeaths(dead);
}

void FieldScene::CollectExpiredMembers() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (Character* c : party->party)
    if (c->GetInt(attr::kLifespan) < 1) expiredMembers.push_back(c);
}

void FieldScene::ShowExpiredMember() {
  PartyManager* party = GameSystem::Instance()->party;
  while (!expiredMembers.empty()) {
    Character* member = expiredMembers.front();
    expiredMembers.pop_front();
    // A member collected twice, or gone from the party meanwhile, has been announced.
    if (party && InParty(party, member)) {
      ShowLifespanEnd(member);
      return;
    }
  }
}

const std::string* FieldScene::FindCapturingWeapon(Character* member) {
  static const std::string kSlave = "スレイヴソード", kRessentiment = "ルサンチマンの剣";
  const std::string weapon = GetEquippedItemName(member, attr::kWeapon);
  if (weapon == kSlave) return &kSlave;
  if (weapon == kRessentiment) return &kRessentiment;
  return nullptr;
}

void FieldScene::ShowLifespanEnd(Character* member) {
  PartyManager* party = GameSystem::Instance()->party;
  const std::string name = member->GetFullName();
  std::vector<std::string> pages = {name + "の寿命が尽きた。"};
  if (const std::string* weapon = FindCapturingWeapon(member)) {
    pages.push_back(name + "は" + *weapon + "に取り込まれ、消滅した。\\n" + *weapon + "はどこかへと飛び立っていった。");
    // Only what left the party goes to the lost list: one owner for each character.
    if (Character* removed = party->RemoveMember(party->party, member)) {
      party->RelinkParty();
      party->departed.push_back(removed);
    }
  } else {
    pages.push_back(name + "は継承石になり、寺院へ飛び立っていった。");
    if (Character* removed = party->RemoveMember(party->party, member)) party->AddStone(removed);
  }
  OpenPages(std::move(pages));
}
