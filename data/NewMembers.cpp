// New party members: a character generated from nothing or from an inheritance stone, named
// from the built-in tables with ranges that follow its potential, and filed into the party or
// the reserve.
#include <cstdint>
#include <memory>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/PartyManager.h"
#include "platform/Debug.h"

namespace {

using member_names::kFamily;
using member_names::kFemale;
using member_names::kMale;

// raw mod n for n > 0. The raw draw is never negative; the unsigned form keeps an index in
// range whatever it returns.
std::int32_t RawMod(std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(characters::Random().NextRaw()) %
                                   static_cast<std::uint32_t>(n));
}

// Summed in 64 bits: a stone's rates (a hand-edited save) can be anything a number holds.
std::int64_t GrowthRateSum(Character& c) {
  std::int64_t s = 0;
  for (const char* key : characters::kGrowthRateKeys) s += c.GetInt(key);
  return s;
}

std::int32_t RankBonus(const std::string& rank) {
  if (rank == "真") return 42;
  if (rank == "超") return 30;
  if (rank == "大") return 18;
  if (rank == "（なし）") return 6;
  return 0;
}

struct Range {
  std::int32_t lo;
  std::int32_t hi;
};

Range GivenNameRange(bool male, std::int32_t coin, std::int64_t s) {
  const int column = s <= 30 ? 0 : s <= 50 ? 1 : 2;
  static const Range kMaleHeads[3] = {{1, 10}, {21, 40}, {21, 40}};
  static const Range kFemaleHeads[3] = {{1, 10}, {11, 20}, {21, 40}};
  static const Range kTails[3] = {{1, 5}, {1, 20}, {11, 50}};
  if (coin == 0) return kTails[column];
  return male ? kMaleHeads[column] : kFemaleHeads[column];
}

// Draws again while the name is in use under key. The retries are bounded so that a fixed
// random value or a game that has used every reachable name cannot hang; the last name
// drawn is kept.
template <typename Redraw>
std::string UnusedName(const PartyManager& pm, const char* key, const char* what, std::string name, Redraw redraw) {
  for (int tries = 0; pm.IsAttributeValueUsed(key, name); ++tries) {
    if (tries == PartyManager::kMaxNameRetries) {
      platform::DebugPrintf("no unused %s name after %d draws; keeping %s", what, PartyManager::kMaxNameRetries,
                            name.c_str());
      break;
    }
    name = redraw();
  }
  return name;
}

}  // namespace

Character* PartyManager::CreateMember(Character* source, CharacterList& list) {
  auto member = std::make_unique<Character>();
  member->Generate(source);
  if (source) {
    RollInheritedMemberNames(source, member.get());
  } else {
    RollNewMemberNames(member.get());
  }
  list.push_back(member.get());
  return member.release();  // the list owns it from here
}

Character* PartyManager::CreatePartyMember(Character* source) { return CreateMember(source, party); }

Character* PartyManager::CreateReserveMember(Character* source) { return CreateMember(source, reserve); }

bool PartyManager::IsAttributeValueUsed(const std::string& key, const std::string& value) const {
  for (const CharacterList* list : {&party, &reserve, &npcs, &stones}) {
    for (Character* c : *list) {
      if (c->GetString(key) == value) return true;
    }
  }
  return false;
}

void PartyManager::RollNewMemberNames(Character* member) {
  // Family name: the first five or ten names are the common ones; a name already in use is
  // drawn again from the first 300.
  const std::int32_t n = 5 * (RawMod(2) + 1);
  member->SetString(attr::kFamilyName, UnusedName(*this, attr::kFamilyName, "family", kFamily[RawMod(n)],
                                                  [] { return kFamily[RawMod(300)]; }));

  const std::int64_t s = GrowthRateSum(*member) + RankBonus(member->GetString(attr::kCurrentRank));
  const std::int32_t coin = RawMod(2);
  const bool male = member->GetString(attr::kSex) == "男";
  const char* const* table = male ? kMale : kFemale;
  const Range range = GivenNameRange(male, coin, s);
  const std::int32_t index = range.lo + RawMod(range.hi - range.lo);
  member->SetString(attr::kName,
                    UnusedName(*this, attr::kName, "given", table[index], [table] { return table[1 + RawMod(99)]; }));
}

void PartyManager::RollInheritedMemberNames(Character* /*source*/, Character* member) {
  const std::int64_t s = GrowthRateSum(*member);
  static const std::int32_t kBounds[8] = {51, 101, 151, 201, 251, 301, 351, 401};
  static const std::int32_t kFamilyRanges[9] = {10, 50, 100, 150, 200, 250, 300, 350, 380};
  int pick = 8;
  for (int i = 0; i < 8; ++i) {
    if (s < kBounds[i]) {
      pick = i;
      break;
    }
  }
  member->SetString(attr::kFamilyName, kFamily[characters::Random().Next(kFamilyRanges[pick])]);

  static const std::int32_t kGivenRanges[7] = {20, 30, 50, 80, 110, 140, 170};
  const std::int32_t bb = member->GetInt(attr::kBonusExpRank);
  const std::int32_t m = bb >= 0 && bb <= 6 ? kGivenRanges[bb] : 180;
  const char* const* table = member->GetString(attr::kSex) == "男" ? kMale : kFemale;
  member->SetString(attr::kName, table[characters::Random().Next(m)]);
}
