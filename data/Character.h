// A party member, reserve member, inheritance stone or non-player character (and, through
// Enemy, a battle opponent). Everything the game keeps of it is a text attribute; on top of
// the attributes it owns its inventory, equipment totals and battle commands, and a set of
// in-memory figure values the battle and field scenes use to place and animate it (never
// saved).
// The class is split over sources by subject; each section below names the one that holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/AttributeRecord.h"
#include "data/InventoryItem.h"
#include "data/StatBlock.h"

struct ItemDefinition;
struct EquipmentEffect;

// A figure's place: x and y on the logical screen, the facing row of its walking-sprite
// sheet (1 = first row) and its animation time (modulo 3 picks the sheet column).
struct FigurePoint {
  float x = 0;
  float y = 0;
  float facing = 0;
  float time = 0;
};

// The walking-sheet row every battle shows its party in: side on, facing the enemies on the left.
inline constexpr float kBattleFacing = 4.0f;

class Character : public AttributeRecord {
 public:
  static constexpr std::size_t kMaxItems = 15;

  // ---- construction (Character.cpp) ----
  // Record name "キャラクター", a new "guid", the five default battle commands, the figure
  // defaults, and the equipment totals recomputed.
  Character();
  // A new individual copying other (attributes, item copies with their guids, commands, kind,
  // tint, visibility) under a guid of its own.
  Character(const Character& other);
  Character& operator=(const Character&) = delete;
  ~Character() override;

  // ---- virtual operations (Enemy overrides some): IsDead, IsActive, CanAct and ChooseAttack
  // in Character.cpp, UseItem in CharacterItemUse.cpp, the drawing in CharacterFigures.cpp ----
  virtual void UpdateChipSize() {}
  // 1 when the item was used, 0 when refused; message receives the cure and revival texts.
  virtual int UseItem(const ItemDefinition* definition, std::string& message);
  virtual int IsDead();
  virtual int IsActive();
  virtual int CanAct();
  // The battle figure with its status marks, around the battle position (layer 3); uses the
  // draw offset once and resets it. 1 when something was drawn.
  virtual int DrawStatusIcons();
  // The walking sprite centred in a 32-pixel cell at mapPosition, scaled about its centre, at
  // depth z, its alpha from the tint's top byte. An enemy draws its picture at its battle
  // position instead.
  virtual void DrawAppearanceAtDepth(const FigurePoint& mapPosition, float depth, float scale);
  // The field-map sprite at mapPosition (layer 3, the draw index as sub-layer). 0 when drawn
  // or hidden; an unknown kind draws nothing and answers kind - 1.
  virtual int DrawAppearance(const FigurePoint& mapPosition, int drawIndex);
  // The battle-size figure standing on mapPosition, optionally mirrored, optionally with
  // "剣.png" below it.
  virtual void DrawAppearanceMarked(const FigurePoint& mapPosition, int mirror, int mark);
  // -1: the player chooses a party member's action.
  virtual int ChooseAttack(int ignored);

  // ---- names, skills, commands (Character.cpp) ----
  std::string GetFullName() const;
  int FindFreeSkillSlot(std::string& slotKey);
  int HasSkill(const std::string& skillName);
  void ReplaceCommand(const std::string& oldCommand, const std::string& newCommand);

  // ---- HP and MP (Character.cpp) ----
  void RecoverAll();
  int RestoreHp();
  int RestoreMp();
  int HealHp(std::int32_t amount);
  int HealMp(std::int32_t amount);
  int GetHpGainSinceItemUse();
  int GetMpGainSinceItemUse();
  int SubtractCounter(int n);
  bool IsHpFull();
  int GetMagicTier();

  // ---- inventory and equipment (Character.cpp) ----
  std::size_t GetItemCount() const { return inventory.size(); }
  InventoryItem* GetItem(std::size_t index) const {
    return index < inventory.size() ? inventory[index].get() : nullptr;
  }
  // Appends without a capacity test (callers keep the limit of kMaxItems); takes ownership.
  void AddItem(InventoryItem* item);
  InventoryItem* FindItemByGuid(const std::string& guid) const;
  const ItemDefinition* GetItemDefinition(const InventoryItem* item) const;
  const ItemDefinition* FindItemDefinitionByGuid(const std::string& guid) const;
  int GetAppraisalOutcome(const InventoryItem* item) const;
  int IsEquipped(InventoryItem* item);
  int IsEquippedCursed(InventoryItem* item);
  int HasCursedEquipment() const;
  int CheckEquipJob(const std::string& jobLetters);
  const StatBlock* GetSlotStatBlock(const std::string& slotKey) const;
  std::int32_t GetAttack();
  std::int32_t GetDefense();
  std::int32_t GetMagic();
  std::int32_t GetSpeed();
  void RecomputeEquipmentTotals();
  int EquipItem(InventoryItem* item, const ItemDefinition* definition);
  void UnequipByGuid(const std::string& guid);
  std::string RemoveItem(const std::string& guid);
  void DestroyCursedEquipment();
  int GiveItem(Character* target, InventoryItem* item);
  int AppraiseItem(Character* owner, InventoryItem* item);
  using AttributeRecord::CopyFrom;
  Character& CopyFrom(const Character& other);

  // ---- equipment effects (Character.cpp) ----
  int IsEquippedWith(const std::string& slotKey, const std::string& itemName);
  std::string GetItemNameInSlot(const std::string& slotKey);
  const EquipmentEffect* GetSlotItemEffect(const std::string& slotKey);
  int GetEquipmentPercentBonus(int effectKind);
  int CountCursedEquipment() const;
  void ApplyRudraSword();
  void ApplyRegenWeapons();
  int UpdateHitCount();

  // ---- status, damage and ailments (CharacterStatus.cpp) ----
  int GetAilmentCode();
  int GetShortAilmentCode();
  void CureAilment();
  int TryCureAilment(int percent);
  int RollAilmentRecovery();
  void CureTransientAilment();
  int SetStatus(const std::string& status);
  void ApplyStatusEffect(int effectKind, int force);
  std::int32_t TakeDamage(std::int32_t damage, std::int32_t floor);
  std::int32_t TakeDamageHard(std::int32_t damage, std::int32_t floor);
  std::int32_t TakeDamageNoRecovery(std::int32_t damage, std::int32_t floor);
  void TakeDamagePercent(std::int32_t percent);
  std::int32_t ApplyPoisonDamage();
  std::int32_t SpendMp(std::int32_t amount, std::int32_t floor);
  void DrainMpPercent(std::int32_t percent);
  void DrainLifespanPercent(std::int32_t percent);
  std::int32_t ReduceByResistance(const std::string& element, std::int32_t damage);
  std::int32_t NullifyByImmunity(const std::string& element, std::int32_t damage);
  std::int32_t HalveIfPetrified(const std::string& element, std::int32_t damage);

  // ---- jobs and ranks (CharacterJobs.cpp) ----
  void ApplyJobRankChance();
  int UpdateAbilityChance();
  void SetRankFromRoll(int roll);
  void SetRankFromScore(int score);
  void SetDestinedJobFromRoll(int roll);
  void SetDestinedJobFromScore(int score);
  int IsDestinedForAdvancedJob();
  void SetAppearance();
  int GetTrapSkill();

  // ---- growth and level-up (CharacterGrowth.cpp) ----
  void SetGrowthType(int roll);
  void RollGrowthRates();
  void AdjustGrowthRate(const std::string& growthRateKey, std::int32_t delta);
  void LowerRandomGrowthRates(int count);
  int RollGrowthRateFalls();
  void RollGrowthRateChanges();
  float GetGrowthMultiplier();
  std::int32_t RollStatGain(const std::string& growthName);
  int RollRankLevelBonus();
  int RollBonusExpGain();
  // One level when EXP exceeds the requirement: the level line is put at the front of the
  // list and the six stat lines (one text) at its end. 1 when the list is not empty.
  int TryLevelUp(std::vector<std::string>& messages);

  // ---- generation and inheritance (CharacterGeneration.cpp) ----
  Character* Generate(const Character* source);
  void RollBaseStats();
  void InheritStat(const Character& source, const std::string& statKey, std::int32_t percent);
  void InheritJobBonus(const Character& source);
  static int GetDemonKingScore(const std::string& result, const std::string& grade);
  static int RollMmpCoefficient(std::int32_t enemiesDefeated);

  // ---- demon-king results (Character.cpp) ----
  // The newest result goes first in the three-entry history (grade letter and points); the
  // oldest falls off.
  void PushDemonKingResult(std::string grade, int points);

  // The place the battle returns the figure to, as a copy.
  FigurePoint GetHomePosition() const { return home; }

  // Stores x and y and advances the animation time by 0.5, so a walking figure changes its
  // frame every second step.
  void SetPosition(const float point[2]) {
    position.x = point[0];
    position.y = point[1];
    position.time += 0.5f;
  }

  // ---- in-memory values (fields only) ----
  FigurePoint position;  // battle position
  FigurePoint home;      // where the battle returns the figure to
  float cellWidth = 24;  // one cell of the walking-sprite sheet
  float cellHeight = 32;
  std::int32_t visible = 1;     // the figure and map sprite are drawn (the battle's present flag)
  std::int32_t secondFlag = 1;  // the battle's
  std::int32_t mirrored = 0;
  std::int32_t fallen = 0;  // drawn lying down with a halo
  std::uint32_t tint = 0xFFFFFFFFu;
  float opacity = 1.0f;          // the battle's brightness; enemies start at 0.85
  std::int32_t effectFlags = 0;  // bit 0 rotate by rotation, bit 1 spin
  float rotation = 0;            // degrees
  float drawOffsetX = 0;
  float drawOffsetY = 0;
  std::int32_t markBits = 0;  // bit 0 "剣.png", bit 1 "竜剣.png"
  std::int32_t blendMode = 0;
  std::int32_t criticalRate = 0;  // percent (the battle's ability chance)
  float battleMultiplier = 1.0f;  // the battle's
  std::int32_t battleWord = 0;    // the battle's
  float guardFactor = 1.0f;       // 0.5 while defending
  std::int32_t kind = 0;          // 0 party side, 1 enemy
  float chipWidth = 48;           // battle picture size
  float chipHeight = 64;
  std::int32_t slotIndex = 0;  // the battle's place of an enemy (0, 1, 2)
  std::int32_t defeated = 0;   // the battle's
  std::vector<std::unique_ptr<InventoryItem>> inventory;
  std::vector<std::string> battleCommands;
  StatBlock equipmentTotals;
  Character* previous = nullptr;  // party links, kept by the party manager
  Character* next = nullptr;
  std::int32_t remainingActions = 1;
  std::int32_t hpBeforeItemUse = 0;
  std::int32_t mpBeforeItemUse = 0;

 protected:
  // ---- figures (CharacterFigures.cpp) ----
  // The enemy picture 名前 + ".png" at the battle position plus the draw offset, its point
  // on the picture's lower edge (mirrored with the mirror flag).
  void DrawEnemyPicture(float z, float alpha, std::uint32_t rgb);
  // Battle figure pictures: the sprite sheet (外見, or the stand-in sheet when empty) and
  // the mirror bit the flag asks for.
  const std::string& FigureSheet() const;
  std::uint32_t MirrorBits() const;

  // ---- item use (CharacterItemUse.cpp) ----
  // Item use with the two steps an enemy skips (the dead-target refusal, the usefulness test)
  // switched by checkTarget.
  int UseItemChecked(const ItemDefinition* definition, std::string& message, bool checkTarget);

 private:
  // ---- helpers: SetDefaults and SlotDefinition in Character.cpp, RaiseRandomGrowthRates in
  // CharacterGrowth.cpp, TakeDamageWithChances in CharacterStatus.cpp ----
  void SetDefaults();
  // The definition of the item a slot value names: null for no value, an empty one, or a
  // guid without an item or definition. Callers pass FindString (the slot stays absent) or
  // &GetStringRef (the slot is created empty) as the rule in question reads it.
  const ItemDefinition* SlotDefinition(const std::string* guid) const;
  // count times, one growth rate drawn at random rises by 1.
  void RaiseRandomGrowthRates(int count);
  std::int32_t TakeDamageWithChances(std::int32_t damage, std::int32_t floor, int sleep, int paralysis, int confusion);
};

// The アイテム名称 of the item the slot names (Character.cpp); "" for a null character or no such item.
std::string GetEquippedItemName(Character* character, const std::string& slotKey);

// The fixed name lists: the slots in Character.cpp, the jobs and ranks in CharacterJobs.cpp, the
// growth and stat keys in CharacterGrowth.cpp.
namespace characters {
// The job groups (six each, in table order).
extern const char* const kBaseJobs[6];
extern const char* const kMiddleJobs[6];
extern const char* const kUpperJobs[6];
extern const char* const kTopJobs[6];
extern const char* const kRanks[5];  // 見習い, （なし）, 大, 超, 真
extern const char* const kGrowthNames[6];
extern const char* const kGrowthRateKeys[6];
extern const char* const kStatKeys[6];
extern const char* const kSlots[4];
extern const char* const kSkillSlots[3];
}  // namespace characters
