#include "data/Character.h"

#include <algorithm>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/ItemTable.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

namespace characters {
const char* const kSlots[4] = {"武器", "鎧", "盾", "アクセサリ"};
const char* const kSkillSlots[3] = {"特技1", "特技2", "特技3"};
}  // namespace characters

using characters::kSlots;

namespace {

const char* const kDefaultCommands[] = {"アイテム", "通常攻撃", "逃走", "防御", "通常攻撃"};

}  // namespace

void Character::SetDefaults() {
  name = "キャラクター";
  battleCommands.assign(std::begin(kDefaultCommands), std::end(kDefaultCommands));
}

Character::Character() {
  SetDefaults();
  SetString("guid", platform::NewUuidText());
  RecomputeEquipmentTotals();
}

Character::Character(const Character& other) : AttributeRecord() {
  SetDefaults();
  CopyFrom(other);
  // A copy is a new individual: its own identity, while its items keep theirs so that its
  // equipment slots still name them.
  SetString("guid", platform::NewUuidText());
  cellWidth = other.cellWidth;
  cellHeight = other.cellHeight;
  if (Has("チップ幅")) cellWidth = GetFloat("チップ幅");
  if (Has("チップ高")) cellHeight = GetFloat("チップ高");
}

Character::~Character() = default;

// ---- virtual operations ----

int Character::IsDead() { return GetStringRef("状態") == "死" ? 1 : 0; }

int Character::IsActive() {
  const std::string& s = GetStringRef("状態");
  return s != "死" && s != "石" ? 1 : 0;
}

int Character::CanAct() {
  const std::string& s = GetStringRef("状態");
  return s != "死" && s != "石" && s != "眠" && s != "麻" ? 1 : 0;
}

int Character::ChooseAttack(int) { return -1; }

// ---- names, skills, commands ----

std::string Character::GetFullName() const {
  std::string full;
  if (const std::string* family = FindString("苗字")) full += *family;
  if (const std::string* given = FindString("名前")) full += *given;
  return full;
}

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

void Character::ReplaceCommand(const std::string& oldCommand, const std::string& newCommand) {
  for (std::string& command : battleCommands) {
    if (command == oldCommand) command = newCommand;
  }
}

// ---- HP and MP ----

void Character::RecoverAll() {
  SetString("HP", GetString("MAXHP"));
  SetString("MP", GetString("MAXMP"));
  SetString("状態", GetString("★"));
}

namespace {

// Sets key to maxKey and answers the rise.
int Restore(AttributeRecord& r, const char* maxKey, const char* key) {
  const std::int32_t max = r.GetInt(maxKey);
  const std::int32_t old = r.GetInt(key);
  r.SetInt(key, max);
  return static_cast<int>(static_cast<std::int64_t>(max) - old);
}

int Heal(AttributeRecord& r, const char* maxKey, const char* key, std::int32_t amount) {
  const std::int32_t max = r.GetInt(maxKey);
  const std::int32_t old = r.GetInt(key);
  r.AddIntCapped(key, amount, max);
  const std::int64_t room = static_cast<std::int64_t>(max) - old;
  return static_cast<int>(std::min<std::int64_t>(amount, room));
}

}  // namespace

int Character::RestoreHp() { return Restore(*this, "MAXHP", "HP"); }

int Character::RestoreMp() { return Restore(*this, "MAXMP", "MP"); }

int Character::HealHp(std::int32_t amount) { return Heal(*this, "MAXHP", "HP", amount); }

int Character::HealMp(std::int32_t amount) { return Heal(*this, "MAXMP", "MP", amount); }

int Character::GetHpGainSinceItemUse() { return GetInt("HP") - hpBeforeItemUse; }

int Character::GetMpGainSinceItemUse() { return GetInt("MP") - mpBeforeItemUse; }

int Character::SubtractCounter(int n) {
  remainingActions -= n;
  return remainingActions;
}

bool Character::IsHpFull() { return GetInt("HP") == GetInt("MAXHP"); }

int Character::GetMagicTier() {
  const std::int32_t m = GetInt("魔力");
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
  if (item) inventory.emplace_back(item);
}

namespace {

// An item without a guid attribute answers to the empty guid.
bool HasGuid(const InventoryItem& item, const std::string& guid) {
  const std::string* g = item.FindString("guid");
  return g ? *g == guid : guid.empty();
}

}  // namespace

InventoryItem* Character::FindItemByGuid(const std::string& guid) const {
  for (const auto& item : inventory) {
    if (HasGuid(*item, guid)) return item.get();
  }
  return nullptr;
}

const ItemDefinition* Character::FindItemDefinitionByGuid(const std::string& guid) const {
  InventoryItem* item = FindItemByGuid(guid);
  return item ? characters::FindItem(item->GetString("アイテム名称")) : nullptr;
}

const ItemDefinition* Character::GetItemDefinition(const InventoryItem* item) const {
  if (!item) return nullptr;
  const std::string* guid = item->FindString("guid");
  return FindItemDefinitionByGuid(guid ? *guid : std::string());
}

int Character::GetAppraisalOutcome(const InventoryItem*) const { return 15; }

int Character::IsEquipped(InventoryItem* item) {
  const std::string& guid = item->GetStringRef("guid");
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

int Character::HasCursedEquipment() const { return CountCursedEquipment() > 0 ? 3 : 0; }

int Character::CheckEquipJob(const std::string& jobLetters) {
  const std::string* job = FindString("現在の職業");
  if (!job) return 0;
  // The first character of the job: one full-width character, its first two bytes.
  const std::string letter = job->substr(0, 2);
  if (platform::ContainsText(jobLetters, letter)) return 0;
  return 2;
}

const ItemDefinition* Character::SlotDefinition(const std::string* guid) const {
  return guid && !guid->empty() ? FindItemDefinitionByGuid(*guid) : nullptr;
}

const StatBlock* Character::GetSlotStatBlock(const std::string& slotKey) const {
  const ItemDefinition* def = SlotDefinition(FindString(slotKey));
  return def ? &def->equipBlock : nullptr;
}

void Character::RecomputeEquipmentTotals() {
  equipmentTotals = StatBlock();
  for (const char* slot : kSlots) {
    if (const StatBlock* block = GetSlotStatBlock(slot)) equipmentTotals.Add(*block);
  }
  static const char* const kNullify[] = {"火無効", "氷無効", "雷無効", "聖無効", "邪無効", "無無効"};
  static const char* const kReduce[] = {"火軽減", "氷軽減", "雷軽減", "聖軽減", "邪軽減", "無軽減"};
  SetInt("攻撃力", std::max<std::int32_t>(
                       0, Saturate(static_cast<std::int64_t>(PeekInt("力")) + equipmentTotals[StatBlock::kAttack])));
  SetInt("防御力", std::max<std::int32_t>(0, equipmentTotals[StatBlock::kDefence]));
  SetInt("回避率", std::max<std::int32_t>(0, equipmentTotals[StatBlock::kEvasion]));
  for (int i = 0; i < 6; ++i) SetInt(kNullify[i], equipmentTotals[StatBlock::kNullifyFirst + i]);
  for (int i = 0; i < 6; ++i) SetInt(kReduce[i], equipmentTotals[StatBlock::kReductionFirst + i]);
}

std::int32_t Character::GetAttack() {
  RecomputeEquipmentTotals();
  return Saturate(static_cast<std::int64_t>(PeekInt("力")) + equipmentTotals[StatBlock::kAttack]);
}

std::int32_t Character::GetDefense() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(0, equipmentTotals[StatBlock::kDefence]);
}

std::int32_t Character::GetMagic() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(
      0, Saturate(static_cast<std::int64_t>(equipmentTotals[StatBlock::kMagic]) + GetInt("魔力")));
}

std::int32_t Character::GetSpeed() {
  RecomputeEquipmentTotals();
  return std::max<std::int32_t>(
      0, Saturate(static_cast<std::int64_t>(equipmentTotals[StatBlock::kSpeed]) + GetInt("素早さ")));
}

int Character::EquipItem(InventoryItem* item, const ItemDefinition* definition) {
  if (!item || !definition) return 0;
  const std::string& slot = definition->category;
  if (Has("現在の職業") && CheckEquipJob(definition->equipJobs) == 2) return 2;
  std::string* held = FindString(slot);
  if (!held) {
    RecomputeEquipmentTotals();
    return 0;
  }
  const std::string guid = item->GetString("guid");
  if (!held->empty()) {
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
    std::string itemName = (*it)->GetString("アイテム名称");
    inventory.erase(it);
    RecomputeEquipmentTotals();
    return itemName;
  }
  return std::string();
}

void Character::DestroyCursedEquipment() {
  for (const char* slot : kSlots) {
    const std::string guid = GetString(slot);
    if (!IsCursed(SlotDefinition(&guid))) continue;
    RemoveItem(guid);
    SetString(slot, std::string());
  }
}

int Character::GiveItem(Character* target, InventoryItem* item) {
  if (!target || !item) return 0;
  if (IsEquippedCursed(item)) return 3;
  if (target->inventory.size() >= kMaxItems) return 1;
  const std::string guid = item->GetString("guid");
  for (auto it = inventory.begin(); it != inventory.end(); ++it) {
    if ((*it)->GetStringRef("guid") != guid) continue;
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

int Character::AppraiseItem(Character* owner, InventoryItem* item) {
  if (!owner || !item) return 16;
  const std::string& status = GetStringRef("状態");
  if (status == "死") return 4;
  if (status == "石") return 5;
  if (GetInt("MP") < 10) return 11;
  SubtractInt("MP", 10);
  const int outcome = GetAppraisalOutcome(item);
  if (outcome == 15)
    item->SetString("鑑定", "済");
  else if (outcome == 17)
    owner->RemoveItem(item->GetString("guid"));
  return outcome;
}

Character& Character::CopyFrom(const Character& other) {
  if (&other == this) return *this;
  AttributeRecord::CopyFrom(other);
  for (const auto& item : other.inventory) {
    auto copy = std::make_unique<InventoryItem>();
    copy->name = item->name;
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
  return item ? item->GetString("アイテム名称") : std::string();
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

int Character::GetEquipmentPercentBonus(int effectKind) {
  const char* stat = nullptr;
  if (effectKind == 1 || effectKind == 16)
    stat = "MAXHP";
  else if (effectKind == 2 || effectKind == 17)
    stat = "MAXMP";
  if (!stat) return 0;
  int bonus = 0;
  for (const char* slot : kSlots) {
    const EquipmentEffect* effect = GetSlotItemEffect(slot);
    if (!effect || effect->kind != effectKind) continue;
    float value = GetFloat(stat) * effect->value * 0.01f;
    if (value <= 1.0f) value = 1.0f;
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
  if (IsEquippedWith("武器", "ルドラの剣")) SetInt("BEXP", 0);
}

void Character::ApplyRegenWeapons() {
  if (GetShortAilmentCode() != 0) return;
  if (IsEquippedWith("武器", "生命の剣")) HealHp(1);
  if (IsEquippedWith("武器", "魔力の剣")) HealMp(1);
}

int Character::UpdateHitCount() {
  remainingActions = IsEquippedWith("武器", "スレイヴソード") ? 3 : 1;
  return remainingActions;
}
