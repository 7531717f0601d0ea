// The skills a member uses outside battle: the heal, party heal and revive families, known
// by their names, and the cure "パロス". SkillDefinition::UseInField applies them.
#pragma once

#include <cstdint>
#include <string_view>

class Character;
class PartyManager;

namespace fieldskills {

// The job whose heals count twice and whose revivals always succeed.
inline constexpr char kPriestJob[] = "僧侶";
// Every refusal plays this, whatever its cause.
inline constexpr char kRefusedSound[] = "MP不足";
inline constexpr std::int32_t kRevivalLifespanCost = 1000;

// A skill's name matches a family name when it is that name or a leading part of it.
bool MatchesName(std::string_view skillName, std::string_view familyName);
bool IsValueHealSkill(std::string_view name);
bool IsValuePartyHealSkill(std::string_view name);
bool IsValueReviveSkill(std::string_view name);
// The first member, reached through the previous links; null for null.
Character* FindPartyHead(Character* member);
// True when the target's short ailment code is code; otherwise the refusal sound plays.
bool RequireAilment(Character* target, int code);
// One revival of the selected member: a raw draw mod 100 below chance revives it with
// hpPercent of its MAXHP, otherwise it loses 1000 寿命 (not below 1). Always 1.
int TryFieldRevive(PartyManager& selection, int chance, int hpPercent);

}  // namespace fieldskills
