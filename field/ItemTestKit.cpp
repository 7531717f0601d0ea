/*
 * Gives the party's first member a fixed set of items, two skills, enough MP and half its HP,
 * working directly on that member's own values.
 */
#include "field/ItemTestKit.h"

#include <algorithm>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/PartyManager.h"

namespace itemtestkit {

void GiveFirstMember(PartyManager& party) {
  Character* member = party.GetFirstPartyMember();
  if (!member) return;
  for (const KitItem& kit : kItems) {
    // Tested before the item is made, so full hands leave nothing without an owner.
    if (member->GetItemCount() >= Character::kMaxItems) break;
    auto* item = new InventoryItem;  // the member takes it over
    item->Initialize(kit.name, kit.appraised ? 1 : 0);
    member->AddItem(item);
  }
  member->SetString(attr::kSkill1, "シゲロ");
  member->SetString(attr::kSkill2, "クレヤボヤンス");
  // MAXMP comes first because MP is then filled from it: 25 becomes 40, 60 stays 60.
  member->SetInt(attr::kMaxMp, std::max(member->GetInt(attr::kMaxMp), kMp));
  member->SetInt(attr::kMp, member->GetInt(attr::kMaxMp));
  member->SetInt(attr::kHp, std::max(1, member->GetInt(attr::kMaxHp) / 2));
}

}  // namespace itemtestkit
