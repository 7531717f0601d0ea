/*
 * Applies the character rules to text attributes and an inventory that owns the carried items. An
 * equipment slot holds only a guid: it leads to the carried item, the item's name leads to its
 * ItemDefinition, and that gives the stats, the effect and the curse. RecomputeEquipmentTotals
 * sums the slots' stat blocks and writes the derived attributes, so a change to slots or items has
 * to be followed by it; the combat getters run it themselves. Many operations answer small result
 * codes, with 0 often covering both success and nothing to do.
 */
#include "data/Character.h"
#include "data/AttributeKeys.h"

#include <algorithm>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

namespace characters {
const char* const kSlots[4] = {attr::kWeapon, attr::kArmour, attr::kShield, attr::kAccessory};
const char* const kSkillSlots[3] = {attr::kSkill1, attr::kSkill2, attr::kSkill3};
}  // namespace characters

using characters::kSlots;

namespace {

const char* const kDefaultCommands[] = {"アイテム", "通常攻撃", "逃走", "防御", "通常攻撃"};

}  // namespace

void Character::SetDefaults() {
  name = "キャラクター";
  battleCommands.assign(std::begin(kDefaultCommands), std::end(kDefaultCommands));
}

// The recomputation at the end creates the derived attributes, such as 攻撃力 and the immunities, so
// a new character has them before anything is equipped.
Character::Character() {
  SetDefaults();
  SetString(attr::kGuid, platform::NewUuidText());
  RecomputeEquipmentTotals();
}

// The base is default-constructed because AttributeRecord forbids copying; CopyFrom then fills the
// still empty inventory and replaces the default name and commands.
Character::Character(const Character& other) : AttributeRecord() {
  SetDefaults();
  CopyFrom(other);
  // A copy is a new individual: its own identity, while its items keep theirs so that its
  // equipment slots still name them.
  SetString(attr::kGuid, platform::NewUuidText());
  cellWidth = other.cellWidth;
  cellHeight = other.cellHeight;
  // The chip attributes win over the copied cell size. Has is asked first because GetFloat would
  // insert a missing key as "0" and set the size to 0.
  if (Has(attr::kChipWidth)) cellWidth = GetFloat(attr::kChipWidth);
  if (Has(attr::kChipHeight)) cellHeight = GetFloat(attr::kChipHeight);
}

Character::~Character() = default;

// ---- virtual operations ----

int Character::IsDead() { return GetStringRef(attr::kStatus) == status_text::kDead ? 1 : 0; }

// Sleep and paralysis still count as active here; CanAct is the stricter test. A missing status is
// created empty and passes both.
int Character::IsActive() {
  const std::string& s = GetStringRef(attr::kStatus);
  return s != status_text::kDead && s != status_text::kStone ? 1 : 0;
}

int Character::CanAct() {
  const std::string& s = GetStringRef(attr::kStatus);
  return s != status_text::kDead && s != status_text::kStone && s != status_text::kSleep && s != status_text::kParalysis
             ? 1
             : 0;
}

int Character::ChooseAttack(int) { return -1; }

// ---- names, skills, commands ----

std::string Character::GetFullName() const {
  // Read with FindString so that asking for the name adds no keys; an enemy without 苗字 gives just
  // its 名前.
  std::string full;
  if (const std::string* family = FindString(attr::kFamilyName)) full += *family;
  if (const std::string* given = FindString(attr::kName)) full += *given;
  return full;
}

// Answers 1 with the first empty slot's key in slotKey, or 0 with slotKey left untouched. A slot
// attribute that does not exist yet is created empty and counts as free.
int Character::FindFreeSkillSlot(std::string& slotKey) {
  for (const char* key : characters::kSkillSlots) {
    if (GetStringRef(key).empty()) {
      slotKey = key;
      return 1;
    }
  }
  return 0;
}

int Character::HasSkill(const std::string& skillName) {
  for (const char* key : characters::kSkillSlots) {
    if (GetStringRef(key) == skillName) return 1;
  }
  return 0;
}

// Changes each matching entry, so replacing 通常攻撃 in the default list changes both of its places.
void Character::ReplaceCommand(const std::string& oldCommand, const std::string& newCommand) {
  for (std::string& command : battleCommands) {
    if (command == oldCommand) command = newCommand;
  }
}

// ---- HP and MP ----

void Character::RecoverAll() {
  // The texts are copied without conversion. A character without ★ gets the empty status, which
  // counts as normal.
  SetString(attr::kHp, GetString(attr::kMaxHp));
  SetString(attr::kMp, GetString(attr::kMaxMp));
  SetString(attr::kStatus, GetString(attr::kStatusOnRecovery));
}

namespace {

// Sets key to maxKey and answers the rise.
int Restore(AttributeRecord& r, const char* maxKey, const char* key) {
  // The old value is read before it is overwritten. HP 120 with a maximum of 100 is lowered to 100
  // and answers -20.
  const std::int32_t max = r.GetInt(maxKey);
  const std::int32_t old = r.GetInt(key);
  r.SetInt(key, max);
  return static_cast<int>(static_cast<std::int64_t>(max) - old);
}

// Answers the change that took effect, not the amount asked for: with max 100 and old 95, healing
// 10 stores 100 and answers 5. The old value has to be read before AddIntCapped changes it.
int Heal(AttributeRecord& r, const char* maxKey, const char* key, std::int32_t amount) {
  const std::int32_t max = r.GetInt(maxKey);
  const std::int32_t old = r.GetInt(key);
  r.AddIntCapped(key, amount, max);
  // Taken in 64 bits, since max minus a strongly negative old value may not fit in 32.
  const std::int64_t room = static_cast<std::int64_t>(max) - old;
  return static_cast<int>(std::min<std::int64_t>(amount, room));
}

}  // namespace

int Character::RestoreHp() { return Restore(*this, attr::kMaxHp, attr::kHp); }

int Character::RestoreMp() { return Restore(*this, attr::kMaxMp, attr::kMp); }

int Character::HealHp(std::int32_t amount) { return Heal(*this, attr::kMaxHp, attr::kHp, amount); }

int Character::HealMp(std::int32_t amount) { return Heal(*this, attr::kMaxMp, attr::kMp, amount); }

int Character::GetHpGainSinceItemUse() { return GetInt(attr::kHp) - hpBeforeItemUse; }

int Character::GetMpGainSinceItemUse() { return GetInt(attr::kMp) - mpBeforeItemUse; }

int Character::SubtractCounter(int n) {
  remainingActions -= n;
  return remainingActions;
}

bool Character::IsHpFull() { return GetInt(attr::kHp) == GetInt(attr::kMaxHp); }

// Uses the character's own 魔力 without the equipment bonus that GetMagic adds. The upper bounds are
// inclusive: 50 gives tier 0, 51 tier 1, 1000 tier 5, 1001 tier 6 and 2001 tier 7.
int Character::GetMagicTier() {
  const std::int32_t m = GetInt(attr::kMagic);
  if (m < 51) return 0;
  if (m < 201) return 1;
  if (m < 401) return 2;
  if (m < 601) return 3;
  if (m < 801) return 4;
  if (m <= 1000) return 5;
  if (m <= 2000) return 6;
  return 7;
}

// ---- inventory and equipment ----

void Character::AddItem(InventoryItem* item) {
  // The inventory takes ownership, so the caller must not delete the item afterwards. The
  // kMaxItems limit is not tested here; GiveItem tests it for its target.
  if (item) inventory.emplace_back(item);
}

namespace {

// An item without a guid attribute answers to the empty guid.
bool HasGuid(const InventoryItem& item, const std::string& guid) {
  const std::string* g = item.FindString(attr::kGuid);
  return g ? *g == guid : guid.empty();
}

}  // namespace

// The first match wins. The pointer survives growth of the inventory, which moves only the owning
// pointers, but not the item's removal.
InventoryItem* Character::FindItemByGuid(const std::string& guid) const {
  for (const auto& item : inventory) {
    if (HasGuid(*item, guid)) return item.get();
  }
  return nullptr;
}

const ItemDefinition* Character::FindItemDefinitionByGuid(const std::string& guid) const {
  InventoryItem* item = FindItemByGuid(guid);
  return item ? characters::FindItem(item->GetString(attr::kItemName)) : nullptr;
}

// Goes back through the guid to this character's inventory instead of using the item's name
// directly, so an item that this character does not carry has no definition here.
const ItemDefinition* Character::GetItemDefinition(const InventoryItem* item) const {
  if (!item) return nullptr;
  const std::string* guid = item->FindString(attr::kGuid);
  return FindItemDefinitionByGuid(guid ? *guid : std::string());
}

// 15 is the outcome on which AppraiseItem marks the item as appraised; 17 would make it remove the
// item from its owner.
int Character::GetAppraisalOutcome(const InventoryItem*) const { return 15; }

// Reading the slots with GetStringRef creates missing ones as empty, which matters to EquipItem,
// as it fills only slots that exist.
int Character::IsEquipped(InventoryItem* item) {
  const std::string& guid = item->GetStringRef(attr::kGuid);
  for (const char* slot : kSlots) {
    if (GetStringRef(slot) == guid) return 1;
  }
  return 0;
}

namespace {

bool IsCursed(const ItemDefinition* def) { return def && ContainsCurseMark(def->features); }

}  // namespace

int Character::IsEquippedCursed(InventoryItem* item) {
  if (!IsEquipped(item)) return 0;
  return IsCursed(GetItemDefinition(item)) ? 1 : 0;
}

// 3 is also the code with which EquipItem and GiveItem refuse because of a curse.
int Character::HasCursedEquipment() const { return CountCursedEquipment() > 0 ? 3 : 0; }

// Answers 0 when the job may use the item and 2 when it may not; a character without a job
// attribute is not restricted. The job 戦士, for example, passes when jobLetters contains 戦.
int Character::CheckEquipJob(const std::string& jobLetters) {
  const std::string* job = FindString(attr::kCurrentJob);
  if (!job) return 0;
  // The first character of the job: one full-width character, its first two bytes.
  const std::string letter = job->substr(0, 2);
  if (platform::ContainsText(jobLetters, letter)) return 0;
  return 2;
}

// Null and the empty text both mean an empty slot. The empty text has to be stopped here, because
// HasGuid lets an item without a guid answer to it and an empty slot would then take on that
// item's stats.
const ItemDefinition* Character::SlotDefinition(const std::string* guid) const {
  return guid && !guid->empty() ? FindItemDefinitionByGuid(*guid) : nullptr;
}

const StatBlock* Character::GetSlotStatBlock(const std::string& slotKey) const {
  const ItemDefinition* def = SlotDefinition(FindString(slotKey));
  return def ? &def->equipBlock : nullptr;
}

void Character::RecomputeEquipmentTotals() {
  // Starting from a fresh block keeps repeated calls from adding the same equipment twice.
  equipmentTotals = StatBlock();
  for (const char* slot : kSlots) {
    if (const StatBlock* block = GetSlotStatBlock(slot)) equipmentTotals.Add(*block);
  }
  // The sum is made in 64 bits and saturated, then floored: strength 30 with an equipment total of
  // -50 stores 0. PeekInt keeps this from adding 力 to a record that lacks it.
  SetInt(attr::kAttack, std::max<std::int32_t>(0, Saturate(static_cast<std::int64_t>(PeekInt(attr::kStrength)) +
                                                           equipmentTotals[StatBlock::kAttack])));
  SetInt(attr::kDefence, std::max<std::int32_t>(0, equipmentTotals[StatBlock::kDefence]));
  SetInt(attr::kEvasion, std::max<std::int32_t>(0, equipmentTotals[StatBlock::kEvasion]));
  // The block's six consecutive entries are matched to the keys by position, so their order must
  // stay that of attr::kImmunities; the same holds for the resistances below.
  for (int i = 0; i < 6; ++i) SetInt(attr::kImmunities[i], equipmentTotals[StatBlock::kNullifyFirst + i]);
  for (int i = 0; i < 6; ++i) SetInt(attr::kResistances[i], equipmentTotals[StatBlock::kReductionFirst + i]);
}

// Unlike the stored 攻撃力, the answer is not floored at 0: strength 30 with an equipment total of
// -50 answers -20.
std::int32_t Character::GetAttack() {
  RecomputeEquipmentTotals();
  return Saturate(static_cast<std::int64_t>(PeekInt(attr::kStrength)) + equipmentTotals[StatBlock::kAttack]);
}

std::int32_t Character::GetDefense() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(0, equipmentTotals[StatBlock::kDefence]);
}

// The bonus is added only to the answer and never written to 魔力, which stays the base value;
// storing it would add the bonus again on the next call. GetSpeed works the same way.
std::int32_t Character::GetMagic() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(
      0, Saturate(static_cast<std::int64_t>(equipmentTotals[StatBlock::kMagic]) + GetInt(attr::kMagic)));
}

std::int32_t Character::GetSpeed() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(
      0, Saturate(static_cast<std::int64_t>(equipmentTotals[StatBlock::kSpeed]) + GetInt(attr::kSpeed)));
}

// Works as a toggle: choosing the item that the slot already holds takes it off. Answers 2 when
// the job may not use it, 3 when the item now in the slot is cursed, and otherwise 0, even if
// nothing changed.
int Character::EquipItem(InventoryItem* item, const ItemDefinition* definition) {
  if (!item || !definition) return 0;
  const std::string& slot = definition->category;
  if (Has(attr::kCurrentJob) && CheckEquipJob(definition->equipJobs) == 2) return 2;
  std::string* held = FindString(slot);
  // The category doubles as the slot's key. FindString does not create it, so an item whose
  // category is no attribute of the character leaves everything as it was.
  if (!held) {
    RecomputeEquipmentTotals();
    return 0;
  }
  const std::string guid = item->GetString(attr::kGuid);
  if (!held->empty()) {
    // Tested before the comparison of guids, so a cursed item cannot be taken off by choosing it a
    // second time.
    if (IsCursed(FindItemDefinitionByGuid(*held))) return 3;
    if (*held == guid)
      held->clear();
    else
      *held = guid;
  } else {
    *held = guid;
  }
  RecomputeEquipmentTotals();
  return 0;
}

// Does not look for a curse; GiveItem refuses cursed equipment before it calls this.
void Character::UnequipByGuid(const std::string& guid) {
  for (const char* slot : kSlots) {
    std::string* held = FindString(slot);
    if (held && *held == guid) held->clear();
  }
  RecomputeEquipmentTotals();
}

std::string Character::RemoveItem(const std::string& guid) {
  for (auto it = inventory.begin(); it != inventory.end(); ++it) {
    if (!HasGuid(**it, guid)) continue;
    // The name is taken out first, since the erase destroys the item.
    std::string itemName = (*it)->GetString(attr::kItemName);
    inventory.erase(it);
    // A slot may still name the removed guid, but it no longer leads to an item, so the totals
    // lose its stats at once.
    RecomputeEquipmentTotals();
    return itemName;
  }
  return std::string();
}

void Character::DestroyCursedEquipment() {
  for (const char* slot : kSlots) {
    const std::string guid = GetString(slot);
    if (!IsCursed(SlotDefinition(&guid))) continue;
    // The recomputation inside RemoveItem already leaves this item out, so clearing the slot
    // afterwards needs no other.
    RemoveItem(guid);
    SetString(slot, std::string());
  }
}

// Answers 3 for equipped cursed items and 1 when the target's inventory is full. 0 covers the
// transfer as well as a null argument or an item not carried here.
int Character::GiveItem(Character* target, InventoryItem* item) {
  if (!target || !item) return 0;
  if (IsEquippedCursed(item)) return 3;
  if (target->inventory.size() >= kMaxItems) return 1;
  const std::string guid = item->GetString(attr::kGuid);
  for (auto it = inventory.begin(); it != inventory.end(); ++it) {
    if ((*it)->GetStringRef(attr::kGuid) != guid) continue;
    // Done while the item is still carried, so that no slot of the giver keeps naming an item that
    // has gone to someone else.
    UnequipByGuid(guid);
    // Taken out before the append: the target may be this character, whose inventory the
    // append could reallocate.
    std::unique_ptr<InventoryItem> moved = std::move(*it);
    inventory.erase(it);
    target->inventory.push_back(std::move(moved));
    break;
  }
  return 0;
}

// This character pays the MP and owner is the one who loses the item on outcome 17. The refusals
// cost nothing: 16 for a null argument, 4 when dead, 5 when stone and 11 with less than 10 MP.
int Character::AppraiseItem(Character* owner, InventoryItem* item) {
  if (!owner || !item) return 16;
  const std::string& status = GetStringRef(attr::kStatus);
  if (status == status_text::kDead) return 4;
  if (status == status_text::kStone) return 5;
  if (GetInt(attr::kMp) < 10) return 11;
  // Paid before the outcome is known, so each attempt costs 10 MP whatever comes of it; exactly 10
  // is enough.
  SubtractInt(attr::kMp, 10);
  const int outcome = GetAppraisalOutcome(item);
  if (outcome == 15)
    item->SetString(attr::kAppraised, status_text::kAppraised);
  else if (outcome == 17)
    owner->RemoveItem(item->GetString(attr::kGuid));
  // After 17 the item may have been destroyed with its inventory entry, so the caller must not use
  // its pointer again.
  return outcome;
}

// Attributes are merged and copies of the items are appended, so whatever this character already
// carried stays. The other's guid comes along too; the copy constructor replaces it afterwards.
Character& Character::CopyFrom(const Character& other) {
  if (&other == this) return *this;
  AttributeRecord::CopyFrom(other);
  for (const auto& item : other.inventory) {
    auto copy = std::make_unique<InventoryItem>();
    copy->name = item->name;
    // Brings the item's guid with it, so the copied slots lead to the copied items.
    copy->AttributeRecord::CopyFrom(*item);
    inventory.push_back(std::move(copy));
  }
  battleCommands = other.battleCommands;
  kind = other.kind;
  tint = other.tint;
  visible = other.visible;
  return *this;
}

std::string GetEquippedItemName(Character* character, const std::string& slotKey) {
  if (!character) return std::string();
  const std::string* guid = character->FindString(slotKey);
  if (!guid) return std::string();
  InventoryItem* item = character->FindItemByGuid(*guid);
  return item ? item->GetString(attr::kItemName) : std::string();
}

// ---- equipment effects ----

int Character::IsEquippedWith(const std::string& slotKey, const std::string& itemName) {
  const ItemDefinition* def = SlotDefinition(&GetStringRef(slotKey));
  return def && def->name == itemName ? 1 : 0;
}

std::string Character::GetItemNameInSlot(const std::string& slotKey) { return GetEquippedItemName(this, slotKey); }

const EquipmentEffect* Character::GetSlotItemEffect(const std::string& slotKey) {
  const ItemDefinition* def = SlotDefinition(&GetStringRef(slotKey));
  return def ? &def->effect : nullptr;
}

// Kinds 1 and 16 take their percentage from the maximum HP, 2 and 17 from the maximum MP; other
// kinds give 0.
int Character::GetEquipmentPercentBonus(int effectKind) {
  const char* stat = nullptr;
  if (effectKind == 1 || effectKind == 16)
    stat = attr::kMaxHp;
  else if (effectKind == 2 || effectKind == 17)
    stat = attr::kMaxMp;
  if (!stat) return 0;
  int bonus = 0;
  for (const char* slot : kSlots) {
    const EquipmentEffect* effect = GetSlotItemEffect(slot);
    if (!effect || effect->kind != effectKind) continue;
    // A maximum of 250 with an effect value of 10 gives 25. A maximum of 5 gives 0.5, which the
    // next line raises to 1.
    float value = GetFloat(stat) * effect->value * 0.01f;
    if (value <= 1.0f) value = 1.0f;
    // 2147483520 is the largest float below 2^31, so the conversion to int stays in range.
    bonus = static_cast<int>(std::min(value, 2147483520.0f));
  }
  return bonus;
}

int Character::CountCursedEquipment() const {
  int count = 0;
  for (const char* slot : kSlots) {
    if (IsCursed(SlotDefinition(FindString(slot)))) ++count;
  }
  return count;
}

void Character::ApplyRudraSword() {
  if (IsEquippedWith(attr::kWeapon, "ルドラの剣")) SetInt(attr::kBonusExp, 0);
}

// The weapon slot holds one item, so at most one of the two effects applies, and HealHp and HealMp
// stop at the maximum.
void Character::ApplyRegenWeapons() {
  if (GetShortAilmentCode() != 0) return;
  if (IsEquippedWith(attr::kWeapon, "生命の剣")) HealHp(1);
  if (IsEquippedWith(attr::kWeapon, "魔力の剣")) HealMp(1);
}

// Resets the counter that SubtractCounter takes from: 3 with this weapon, otherwise 1.
int Character::UpdateHitCount() {
  remainingActions = IsEquippedWith(attr::kWeapon, "スレイヴソード") ? 3 : 1;
  return remainingActions;
}

void Character::PushDemonKingResult(std::string grade, int points) {
  // The older entries move first; the other way round, the newest would be copied into all the
  // places. Grades A, B, C followed by a new D become D, A, B, and the results shift alike.
  SetString(attr::kDemonKingGrade3, GetString(attr::kDemonKingGrade2));
  SetString(attr::kDemonKingGrade2, GetString(attr::kDemonKingGrade1));
  SetString(attr::kDemonKingGrade1, std::move(grade));
  SetString(attr::kDemonKingResult3, GetString(attr::kDemonKingResult2));
  SetString(attr::kDemonKingResult2, GetString(attr::kDemonKingResult1));
  SetInt(attr::kDemonKingResult1, points);
}
