/*
 * Keeps the party and its progress: counters, event and boss names, shop stock, the character
 * lists and the trail the party walks along. The lists hold plain pointers they own, so characters
 * move by changing list entries, and deletion here goes through DeleteAll, which first drops other
 * pointers to them. For movement, QueueTileWalk fills a queue of points, AdvanceWalkStep shifts
 * them one by one to the front of the trail, and ComputeMemberFigures and MarkOccupiedTiles read
 * the members' places from that trail.
 */
#include "data/PartyManager.h"
#include "data/AttributeKeys.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/RandomGenerator.h"

PartyManager::PartyManager() = default;

PartyManager::~PartyManager() { Clear(); }

// ---- counters ----

std::int32_t PartyManager::GetCounter(const std::string& key) { return TextToInt(counters[key]); }

std::int32_t PartyManager::SetCounter(const std::string& key, std::int32_t n) {
  counters[key] = IntToText(n);
  return n;
}

std::int32_t PartyManager::IncreaseCounter(const std::string& key, std::int32_t delta) {
  std::string& text = counters[key];
  const std::int32_t v = WrappingAdd(TextToInt(text), delta);
  text = IntToText(v);
  return v;
}

std::int32_t PartyManager::IncreaseCounterClamped(const std::string& key, std::int32_t delta, std::int32_t min,
                                                  std::int32_t max) {
  std::string& text = counters[key];
  std::int32_t v = WrappingAdd(TextToInt(text), delta);
  // The upper bound is applied last and wins if min is above max. With 8 stored, delta 5 and
  // bounds 0 to 10, the sum 13 is stored as 10.
  if (v <= min) v = min;
  if (v >= max) v = max;
  text = IntToText(v);
  return v;
}

std::string PartyManager::GetCounterText(const std::string& key) { return counters[key]; }

std::string& PartyManager::GetCounterTextRef(const std::string& key) { return counters[key]; }

std::string PartyManager::SetCounterText(const std::string& key, const std::string& text) {
  std::string& stored = counters[key];
  stored = text;
  return stored;
}

int PartyManager::HasCounter(const std::string& key) const { return counters.count(key) ? 1 : 0; }

// ---- event flags and defeated names ----

bool PartyManager::HasEventFlag(const std::string& name) const { return eventFlags.count("event" + name) != 0; }

// Stored with the prefix HasEventFlag also adds, so callers pass the bare name: "gate" is kept as
// "eventgate".
void PartyManager::AddEventFlag(const std::string& name) { eventFlags.insert("event" + name); }

bool PartyManager::IsBossDefeated(const std::string& name) const { return bosses.count(name) != 0; }

void PartyManager::AddDefeatedBoss(const std::string& name) {
  bosses.insert(name);
  lastDefeatedBoss = name;
}

bool PartyManager::IsLastDefeatedBoss(const std::string& name) const { return name == lastDefeatedBoss; }

void PartyManager::ClearDefeatedBosses() {
  bosses.clear();
  lastDefeatedBoss.clear();
}

bool PartyManager::IsDemonKingDefeated(const std::string& name) const { return demonKings.count(name) != 0; }
void PartyManager::AddDefeatedDemonKing(const std::string& name) { demonKings.insert(name); }
void PartyManager::ClearDefeatedDemonKings() { demonKings.clear(); }

// ---- shop stock ----

std::int32_t PartyManager::GetShopStock(const std::string& itemName) const {
  auto it = shopStock.find(itemName);
  return it == shopStock.end() ? 0 : it->second;
}

std::int32_t PartyManager::AddShopStock(const std::string& itemName, std::int32_t delta) {
  // The first call for an item stores delta itself, later ones add to it: 3, then -1, leaves 2.
  auto [it, inserted] = shopStock.try_emplace(itemName, delta);
  if (!inserted) it->second = WrappingAdd(it->second, delta);
  return it->second;
}

// ---- lists ----

namespace {

bool InList(const PartyManager::CharacterList& list, std::int32_t i) {
  // The sign is tested before the cast, which would turn -1 into a huge index;
  // FindMemberWithItemSpace relies on this to turn "none" into null.
  return i >= 0 && static_cast<std::size_t>(i) < list.size();
}

}  // namespace

Character* PartyManager::GetPartyMember(std::int32_t i) const {
  return InList(party, i) ? party[static_cast<std::size_t>(i)] : nullptr;
}

Character* PartyManager::GetStone(std::int32_t i) const {
  return InList(stones, i) ? stones[static_cast<std::size_t>(i)] : nullptr;
}

// Takes the entry out without deleting it, so the caller must file or free the character. Null for
// an index outside the list.
Character* PartyManager::TakeListEntry(CharacterList& list, std::int32_t i) {
  if (!InList(list, i)) return nullptr;
  Character* c = list[static_cast<std::size_t>(i)];
  list.erase(list.begin() + i);
  return c;
}

Character* PartyManager::RemoveMember(CharacterList& list, Character* character) {
  auto it = std::find(list.begin(), list.end(), character);
  if (it == list.end()) return nullptr;
  list.erase(it);
  // The erase may have broken the party's chain of links, so it is rebuilt; the character itself
  // is not deleted.
  RelinkParty();
  return character;
}

Character* PartyManager::AddStone(Character* character) {
  if (character) {
    character->RollGrowthRateChanges();
    stones.push_back(character);
  }
  return character;
}

void PartyManager::MoveAllToReserve() {
  reserve.insert(reserve.end(), party.begin(), party.end());
  party.clear();
}

void PartyManager::MoveReserveToParty(Character* character) {
  auto it = std::find(reserve.begin(), reserve.end(), character);
  if (it == reserve.end()) return;
  party.push_back(character);
  reserve.erase(it);
  RelinkParty();
}

// Refills the shared allMembers snapshot, party first, then reserve, and makes its first entry
// current. The returned reference is to that snapshot, so the next call or DeleteAll changes what
// the caller sees.
std::vector<Character*>& PartyManager::CollectAllMembers() {
  allMembers.clear();
  allMembers.insert(allMembers.end(), party.begin(), party.end());
  allMembers.insert(allMembers.end(), reserve.begin(), reserve.end());
  currentMember = allMembers.empty() ? nullptr : allMembers.front();
  return allMembers;
}

void PartyManager::SelectTargetMember(std::int32_t i) {
  currentMember = nullptr;
  if (Character* c = GetPartyMember(i)) selectedMember = c;
}

void PartyManager::RelinkParty() {
  // Clearing first gives the last member a null next, which the second loop does not set.
  for (Character* c : party) c->previous = c->next = nullptr;
  Character* prev = nullptr;
  for (Character* c : party) {
    c->previous = prev;
    if (prev) prev->next = c;
    prev = c;
  }
}

void PartyManager::DeleteAll(CharacterList& list) {
  // The menus' snapshot and selection may name these characters; no menu is open while
  // lists are deleted (loading, a new game, teardown), but they are let go of anyway so
  // that they never hand out a deleted character.
  for (Character* c : list) {
    // Nulled rather than erased, so the entries go in one pass after the loop.
    std::replace(allMembers.begin(), allMembers.end(), c, static_cast<Character*>(nullptr));
    if (currentMember == c) currentMember = nullptr;
    if (owner == c) owner = nullptr;
    if (selectedMember == c) selectedMember = nullptr;
    delete c;
  }
  list.clear();
  allMembers.erase(std::remove(allMembers.begin(), allMembers.end(), nullptr), allMembers.end());
}

// Event flags, shop stock and defeated names stay as they are; ResetForNewGame is what clears
// those.
void PartyManager::Clear() {
  counters.clear();
  DeleteAll(party);
  DeleteAll(reserve);
  DeleteAll(npcs);
  DeleteAll(stones);
  DeleteAll(departed);
  stepCounter = 0;
}

// The NPC list and the stones are not deleted, so both carry over into the new game.
void PartyManager::ResetForNewGame() {
  counters.clear();
  DeleteAll(party);
  DeleteAll(reserve);
  DeleteAll(departed);
  shopStock.clear();
  demonKings.clear();
  ClearDefeatedBosses();
  eventFlags.clear();
}

Character* PartyManager::FindMemberWithItemSpace() const { return GetPartyMember(FindMemberIndexWithItemSpace()); }

std::int32_t PartyManager::FindMemberIndexWithItemSpace() const {
  for (std::size_t i = 0; i < party.size(); ++i) {
    if (party[i]->inventory.size() < Character::kMaxItems) return static_cast<std::int32_t>(i);
  }
  return -1;
}

int PartyManager::CountLivingMembers() const {
  int n = 0;
  for (Character* c : party) {
    if (!c->IsDead()) ++n;
  }
  return n;
}

// ---- search by attribute ----

Character* PartyManager::FindInListByGuid(const CharacterList& list, const std::string& guid) const {
  return FindMemberByAttribute(list, attr::kGuid, guid);
}

Character* PartyManager::FindMemberByAttribute(const CharacterList& list, const std::string& key,
                                               const std::string& value) const {
  for (Character* c : list) {
    if (c->GetString(key) == value) return c;
  }
  return nullptr;
}

Character* PartyManager::FindPartyMemberBy(const std::string& key, const std::string& value) const {
  return FindMemberByAttribute(party, key, value);
}

Character* PartyManager::FindMemberOrReserveBy(const std::string& key, const std::string& value) const {
  if (Character* c = FindMemberByAttribute(party, key, value)) return c;
  return FindMemberByAttribute(reserve, key, value);
}

Character* PartyManager::FindMemberByFullName(const std::string& name) const {
  for (Character* c : party) {
    if (c->GetString(attr::kFamilyName) + c->GetString(attr::kName) == name) return c;
  }
  return nullptr;
}

const std::string* PartyManager::FindPartyValue(const std::string& key) const {
  for (const Character* c : party) {
    if (const std::string* v = c->FindString(key)) return v;
  }
  return nullptr;
}

void PartyManager::CopyNpcInto(const std::string& guid, CharacterList& list) {
  if (Character* npc = FindNpcByGuid(guid)) {
    // A copy, so the NPC list keeps its own entry. The unique_ptr holds it until push_back has
    // succeeded, as that may throw.
    auto copy = std::make_unique<Character>();
    copy->CopyFrom(*npc);
    list.push_back(copy.get());
    copy.release();  // the list owns it from here
  }
}

void PartyManager::AddFromNpcList(const std::string& guid) { CopyNpcInto(guid, party); }

void PartyManager::AddReserveFromNpcList(const std::string& guid) { CopyNpcInto(guid, reserve); }

// ---- party-wide effects ----

template <typename Effect>
void PartyManager::ForTargets(Character* target, Effect effect) {
  // A null target means the whole party; a given one need not belong to it.
  if (target) {
    effect(target);
    return;
  }
  for (Character* c : party) effect(c);
}

void PartyManager::DamageByPercent(Character* target, std::int32_t lo, std::int32_t hi) {
  // The draw sits inside the lambda, so with no target each member gets a percentage of their own.
  ForTargets(target, [&](Character* c) { c->TakeDamagePercent(characters::Random().RangeOpenLow(lo, hi)); });
}

void PartyManager::DrainMpByPercent(Character* target, std::int32_t lo, std::int32_t hi) {
  ForTargets(target, [&](Character* c) { c->DrainMpPercent(characters::Random().RangeOpenLow(lo, hi)); });
}

void PartyManager::DrainLifespanByPercent(Character* target, std::int32_t lo, std::int32_t hi) {
  ForTargets(target, [&](Character* c) { c->DrainLifespanPercent(characters::Random().RangeOpenLow(lo, hi)); });
}

void PartyManager::SetMemberStatus(Character* target, const std::string& status) {
  ForTargets(target, [&](Character* c) { c->SetStatus(status); });
}

// ---- party movement ----

void PartyManager::FillTrail(const TrailPoint& point) {
  // Steps still queued were computed from the old place and would pull the party back there. With
  // the whole trail on one point, the members stand stacked until they walk.
  walkQueue.clear();
  trail.assign(kTrailLength, point);
}

// A tile is 32 units: column 3, row 5 becomes the point 96, 160.
void PartyManager::PlaceAtTile(float column, float row, float facing) { FillTrail({column * 32, row * 32, facing}); }

void PartyManager::PlaceAtPoint(const TrailPoint& point) { FillTrail(point); }

void PartyManager::PushPositionAndPlace(float column, float row, float facing) {
  // Saved before PlaceAtTile overwrites the trail; the points form a stack, and PopSavedPosition
  // returns to the newest.
  if (!trail.empty()) savedPositions.push_back(trail.front());
  PlaceAtTile(column, row, facing);
}

void PartyManager::PopSavedPosition() {
  if (savedPositions.empty()) return;
  const TrailPoint point = savedPositions.back();
  savedPositions.pop_back();
  FillTrail(point);
}

void PartyManager::SetFacing(int direction) {
  if (trail.empty()) return;
  trail.front().facing = direction == 1 ? 1.0f : direction == 2 ? 2.0f : direction == 3 ? 3.0f : 4.0f;
}

// Splits a move of one tile into four points 8 units apart: direction 2 from x 96 queues 104, 112,
// 120 and 128. Returns 0, queuing nothing, while an earlier walk is unfinished. Directions outside
// 1 to 4 queue the present point four times, a pause as long as a walk.
int PartyManager::QueueTileWalk(int direction) {
  if (!walkQueue.empty()) return 0;
  TrailPoint p = trail.empty() ? TrailPoint{} : trail.front();
  const bool moves = direction >= 1 && direction <= 4;
  for (int i = 0; i < 4; ++i) {
    if (moves) {
      p.facing = static_cast<float>(direction);
      switch (direction) {
        case 1:
          p.y -= 8;
          break;
        case 2:
          p.x += 8;
          break;
        case 3:
          p.y += 8;
          break;
        default:
          p.x -= 8;
          break;
      }
    }
    walkQueue.push_back(p);
  }
  return 1;
}

// Returns how many points are left: 3, 2, 1, 0 over a tile, then -1 with nothing queued. The
// oldest trail point is dropped for the new one, so a filled trail keeps its length.
int PartyManager::AdvanceWalkStep() {
  if (walkQueue.empty()) return -1;
  stepCounter = (stepCounter + 1) % kStepCounterModulo;
  if (!trail.empty()) trail.pop_back();
  trail.push_front(walkQueue.front());
  walkQueue.pop_front();
  return static_cast<int>(walkQueue.size());
}

std::vector<MemberFigure> PartyManager::ComputeMemberFigures(const float* cameraOffset) const {
  std::vector<MemberFigure> figures;
  std::size_t i = 0;
  for (Character* c : party) {
    // Skipped before i moves on, so the next member closes the gap.
    if (c->GetShortAilmentCode() == 4) continue;
    // A party of more than four living members has no trail points for the rest.
    if (i >= trail.size()) break;
    const TrailPoint& p = trail[i];
    float time = 0;
    // A member counts as moving when the trail point behind differs from its own, and then gets
    // the step counter. The last trail point has none behind it, so the queue decides.
    if (i + 1 == trail.size()) {
      if (!walkQueue.empty()) time = static_cast<float>(stepCounter);
    } else if (p.x != trail[i + 1].x || p.y != trail[i + 1].y) {
      time = static_cast<float>(stepCounter);
    }
    MemberFigure f;
    f.member = c;
    f.point = {p.x, p.y, p.facing, time};
    if (cameraOffset) {
      f.point.x -= cameraOffset[0];
      f.point.y -= cameraOffset[1];
    }
    f.index = static_cast<int>(figures.size());
    figures.push_back(f);
    i += 4;
  }
  return figures;
}

void PartyManager::DrawMembers(const float* cameraOffset) {
  for (const MemberFigure& f : ComputeMemberFigures(cameraOffset)) f.member->DrawAppearance(f.point, f.index);
}

void PartyManager::MarkOccupiedTiles(CellIndex& tiles) {
  const int n = CountLivingMembers();
  // Members are four points apart, so three living ones span points 0 to 8: 4 * 3 - 3 = 9. With
  // nobody alive one point is still marked.
  std::size_t count = static_cast<std::size_t>(std::max(1, 4 * n - 3));
  count = std::min(count, trail.size());
  auto key = [](float r, float c) {
    // Row goes in the high byte, column in the low one: row 5, column 3 gives 1283. Going through
    // a 64-bit integer makes -1 wrap to 255, where a direct cast from a negative float would be
    // undefined.
    const auto row = static_cast<std::uint8_t>(static_cast<std::int64_t>(r));
    const auto col = static_cast<std::uint8_t>(static_cast<std::int64_t>(c));
    return static_cast<std::uint16_t>(row * 256 + col);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const float c = trail[i].x / 32;
    const float r = trail[i].y / 32;
    // Between two tiles of a row both are marked: x 104 is 3.25 columns, so 4 and 3. Exactly on a
    // tile the two keys are the same.
    tiles[key(std::ceil(r), std::ceil(c))] = CellOccupant::Of(this);
    tiles[key(std::floor(r), std::floor(c))] = CellOccupant::Of(this);
  }
}
