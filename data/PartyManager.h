// The one holder of the player's progress: the party, the reserve, the non-player characters,
// the inheritance stones and the departed members (all owned character lists), the game
// counters, the event flags, the shop stock, the defeated demon kings and bosses, the menus'
// selection and the party's walking trail on the field. The save file writes and reads
// exactly this state (SaveFile.cpp).
// The class is split over sources by subject; each section below names the one that holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "data/Character.h"
#include "data/CharacterServices.h"

class InventoryItem;
class MapCharacter;
class PartyManager;
struct SkillDefinition;

// Who stands on a map cell: the party or a map character (a person of the field, whose class
// the field scenes know).
struct CellOccupant {
  enum Kind { kNone = 0, kParty = 1, kCharacter = 2 };
  Kind kind = kNone;
  PartyManager* party = nullptr;
  MapCharacter* character = nullptr;

  static CellOccupant Of(PartyManager* p) { return {kParty, p, nullptr}; }
  static CellOccupant Of(MapCharacter* c) { return {kCharacter, nullptr, c}; }
  explicit operator bool() const { return kind != kNone; }
};
// The field's cells by key row << 8 | column (each modulo 256).
using CellIndex = std::map<std::uint16_t, CellOccupant>;

// One point of the party's movement: map pixels (tile column/row x 32) and the facing
// (1 up, 2 right, 3 down, 4 left).
struct TrailPoint {
  float x = 0;
  float y = 0;
  float facing = 0;
  bool operator==(const TrailPoint&) const = default;
};

// Where one member of the walking party is drawn: its trail point (camera offset applied),
// its animation time and its draw index among the living members.
struct MemberFigure {
  Character* member = nullptr;
  FigurePoint point;
  int index = 0;
};

class PartyManager {
 public:
  // The manager's lists own their characters (moved between lists, deleted by DeleteAll).
  using CharacterList = std::vector<Character*>;

  // The trail's fixed length: four living members stand at points 0, 4, 8 and 12.
  static constexpr std::size_t kTrailLength = 16;
  static constexpr std::uint32_t kStepCounterModulo = 120000;
  // A retry loop of the name draws gives up after this many draws and keeps the last name.
  static constexpr int kMaxNameRetries = 1000;

  // ---- construction (PartyManager.cpp) ----
  PartyManager();
  ~PartyManager();
  PartyManager(const PartyManager&) = delete;
  PartyManager& operator=(const PartyManager&) = delete;

  // ---- counters (PartyManager.cpp; reading a missing key creates it with the empty text) ----
  std::int32_t GetCounter(const std::string& key);
  std::int32_t SetCounter(const std::string& key, std::int32_t n);
  std::int32_t IncreaseCounter(const std::string& key, std::int32_t delta);
  // Lower bound first, then the upper bound: with min > max the result is max.
  std::int32_t IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max);
  std::string GetCounterText(const std::string& key);
  std::string& GetCounterTextRef(const std::string& key);
  std::string SetCounterText(const std::string& key, const std::string& text);
  int HasCounter(const std::string& key) const;

  // The character rules (item use, damage) reach the counters through this interface.
  GameCounters& CounterService() { return counterService_; }

  // ---- event flags and defeated names (PartyManager.cpp) ----
  bool HasEventFlag(const std::string& name) const;
  void AddEventFlag(const std::string& name);
  bool IsBossDefeated(const std::string& name) const;
  void AddDefeatedBoss(const std::string& name);
  bool IsLastDefeatedBoss(const std::string& name) const;
  void ClearDefeatedBosses();
  bool IsDemonKingDefeated(const std::string& name) const;
  void AddDefeatedDemonKing(const std::string& name);
  void ClearDefeatedDemonKings();

  // ---- shop stock (PartyManager.cpp) ----
  std::int32_t GetShopStock(const std::string& itemName) const;
  std::int32_t AddShopStock(const std::string& itemName, std::int32_t delta);

  // ---- lists (PartyManager.cpp) ----
  Character* GetFirstPartyMember() const { return party.empty() ? nullptr : party.front(); }
  Character* GetPartyMember(std::int32_t i) const;
  Character* GetStone(std::int32_t i) const;
  Character* TakeListEntry(CharacterList& list, std::int32_t i);
  Character* TakeStone(std::int32_t i) { return TakeListEntry(stones, i); }
  Character* RemoveMember(CharacterList& list, Character* character);
  Character* AddStone(Character* character);
  void MoveAllToReserve();
  void MoveReserveToParty(Character* character);
  std::vector<Character*>& CollectAllMembers();
  void SelectTargetMember(std::int32_t i);
  void RelinkParty();
  void DeleteAll(CharacterList& list);
  void Clear();
  // The new-game reset: counters, party, reserve, departed members, shop stock, both name
  // sets and the event flags go; the NPC list and the inheritance stones stay.
  void ResetForNewGame();
  Character* FindMemberWithItemSpace() const;
  std::int32_t FindMemberIndexWithItemSpace() const;
  int CountLivingMembers() const;

  // ---- search by attribute (PartyManager.cpp) ----
  Character* FindInListByGuid(const CharacterList& list, const std::string& guid) const;
  Character* FindReserveByGuid(const std::string& guid) const { return FindInListByGuid(reserve, guid); }
  Character* FindNpcByGuid(const std::string& guid) const { return FindInListByGuid(npcs, guid); }
  Character* FindMemberByAttribute(const CharacterList& list, const std::string& key, const std::string& value) const;
  Character* FindPartyMemberBy(const std::string& key, const std::string& value) const;
  Character* FindMemberOrReserveBy(const std::string& key, const std::string& value) const;
  // The first party member whose family name followed directly by its given name is `name`.
  Character* FindMemberByFullName(const std::string& name) const;
  const std::string* FindPartyValue(const std::string& key) const;
  void AddFromNpcList(const std::string& guid);
  void AddReserveFromNpcList(const std::string& guid);

  // ---- party-wide effects (PartyManager.cpp; target null: every party member, each with its own
  // draw) ----
  void DamageByPercent(Character* target, std::int32_t lo, std::int32_t hi);
  void DrainMpByPercent(Character* target, std::int32_t lo, std::int32_t hi);
  void DrainLifespanByPercent(Character* target, std::int32_t lo, std::int32_t hi);
  void SetMemberStatus(Character* target, const std::string& status);

  // ---- party movement (PartyManager.cpp) ----
  void PlaceAtTile(float column, float row, float facing);
  void PlaceAtPoint(const TrailPoint& point);
  void PushPositionAndPlace(float column, float row, float facing);
  void PopSavedPosition();
  bool IsWalkQueueEmpty() const { return walkQueue.empty(); }
  void SetFacing(int direction);
  int QueueTileWalk(int direction);
  int AdvanceWalkStep();
  // Where DrawMembers puts each living member, in party order. Members beyond the trail's
  // points (more than four living) are left out.
  std::vector<MemberFigure> ComputeMemberFigures(const float* cameraOffset) const;
  // Draws those members' map sprites, each with its draw index (camera offset or null).
  void DrawMembers(const float* cameraOffset);
  // Records the tiles the snake covers (key row * 256 + column, both modulo 256).
  void MarkOccupiedTiles(CellIndex& tiles);

  // ---- new party members (NewMembers.cpp) ----
  Character* CreatePartyMember(Character* source);
  Character* CreateReserveMember(Character* source);
  bool IsAttributeValueUsed(const std::string& key, const std::string& value) const;
  void RollNewMemberNames(Character* member);
  void RollInheritedMemberNames(Character* source, Character* member);

  // ---- save file (SaveFile.cpp) ----
  void WriteSaveData(pugi::xml_node root) const;
  void WriteCounters(pugi::xml_node element) const;
  void WriteCharacterLists(pugi::xml_node element) const;
  void WriteShopData(pugi::xml_node element) const;
  void WriteDemonKingData(pugi::xml_node element) const;
  void WriteBossData(pugi::xml_node element) const;
  void WriteEventData(pugi::xml_node element) const;
  // Reads every section the document holds into new objects first, then replaces the
  // matching parts of this manager; sections the document lacks are left as they are.
  // False when the document holds none of the sections (nothing changed).
  bool LoadFromDocument(const pugi::xml_node& document);
  // The section readers, each acting on this manager directly.
  void LoadPartyData(const pugi::xml_node& element);
  void LoadCounters(const pugi::xml_node& element);
  void LoadShopData(const pugi::xml_node& element);
  void LoadDemonKingData(const pugi::xml_node& element);
  void LoadDefeatedBosses(const pugi::xml_node& element);
  void LoadEvents(const pugi::xml_node& element);
  // Replaces the NPC list with the characters of every "NPC" element of the document.
  void ReloadNpcList(const pugi::xml_node& document);
  static void LoadCharacterList(const pugi::xml_node& element, CharacterList& list);
  // Around the second save of the save window and the continue's rewrite: the file keeps
  // half of every bonus experience, the game in memory the full value.
  void HalveBonusExp();
  void RestoreBonusExp();

  // ---- state (fields only) ----
  std::deque<TrailPoint> walkQueue;
  std::deque<TrailPoint> trail;
  std::vector<TrailPoint> savedPositions;
  Character* currentMember = nullptr;
  CharacterList party;
  CharacterList reserve;
  CharacterList npcs;
  CharacterList stones;
  CharacterList departed;
  // std::string compares as unsigned bytes: the save file's order is the CP932 byte order.
  std::map<std::string, std::string> counters;
  std::vector<Character*> allMembers;
  std::map<std::string, std::int32_t> shopStock;
  std::set<std::string> demonKings;
  std::set<std::string> bosses;
  std::string lastDefeatedBoss;
  std::set<std::string> eventFlags;
  std::uint32_t stepCounter = 0;
  Character* owner = nullptr;
  InventoryItem* selectedItem = nullptr;
  Character* selectedMember = nullptr;
  const SkillDefinition* selectedSkill = nullptr;
  std::int32_t skillSlot = -1;

 private:
  class Counters : public GameCounters {
   public:
    explicit Counters(PartyManager& owner) : owner_(owner) {}
    std::int32_t GetCounter(const std::string& key) override { return owner_.GetCounter(key); }
    void IncreaseCounter(const std::string& key, std::int32_t delta) override { owner_.IncreaseCounter(key, delta); }
    void IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min,
                                std::int32_t max) override {
      owner_.IncreaseCounterClamped(key, delta, min, max);
    }

   private:
    PartyManager& owner_;
  };

  // ---- helpers: CreateMember in NewMembers.cpp, the rest in PartyManager.cpp ----
  Character* CreateMember(Character* source, CharacterList& list);
  void CopyNpcInto(const std::string& guid, CharacterList& list);
  void FillTrail(const TrailPoint& point);
  template <typename Effect>
  void ForTargets(Character* target, Effect effect);

  Counters counterService_{*this};
};

// The three built-in name tables of new members: 380 family names, 180 male and 180 female
// given names (CP932), each followed by an empty entry that is never drawn (MemberNames.cpp).
namespace member_names {
constexpr std::size_t kFamilyCount = 380;
constexpr std::size_t kGivenCount = 180;
extern const char* const kFamily[kFamilyCount + 1];
extern const char* const kMale[kGivenCount + 1];
extern const char* const kFemale[kGivenCount + 1];
}  // namespace member_names
