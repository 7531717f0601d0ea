/*
 * Applies healing, party healing, revival and cure skills outside battle. UseInField takes the
 * user and the chosen member from the selection, checks the MP, then tries the skill name against
 * one family after another; the first match decides the effect. A result of 0 means refused, with
 * a sound, and 1 means used, even when a revival fails. The MP cost is only compared here, not
 * subtracted.
 */
#include "data/FieldSkillUse.h"

#include <array>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "platform/Text.h"

namespace fieldskills {
namespace {

using Family = std::array<const char*, 4>;
constexpr Family kValueHeal = {"シゲロ", "シゲル", "シゲホーム", "シゲムラン"};
constexpr Family kValuePartyHeal = {"ドーラ", "ドラーズ", "ドラムス", "ドラズウェル"};
constexpr Family kValueRevive = {"ゴッド", "ホロゴッド", "ベビゴッド", "ニジゴッド"};
constexpr char kCure[] = "パロス";

constexpr char kHealSound[] = "スキル使用回復";
constexpr char kCureSound[] = "スキル使用正常化";
constexpr char kReviveSound[] = "スキル使用蘇生成功";
constexpr char kReviveFailedSound[] = "スキル使用蘇生失敗";

bool InFamily(std::string_view name, const Family& family) {
  for (const char* member : family)
    if (MatchesName(name, member)) return true;
  return false;
}

bool IsPriest(Character& user) { return user.GetString(attr::kCurrentJob) == kPriestJob; }

void HealCapped(Character& member, std::int32_t amount) {
  member.AddIntCapped(attr::kHp, amount, member.GetInt(attr::kMaxHp));
}

int Refuse() {
  characters::PlaySound(kRefusedSound);
  return 0;
}

}  // namespace

bool MatchesName(std::string_view skillName, std::string_view familyName) {
  // The arguments are swapped on purpose: the family name must begin with the skill name, not the
  // other way round.
  return platform::StartsWithText(familyName, skillName);
}

bool IsValueHealSkill(std::string_view name) { return InFamily(name, kValueHeal); }
bool IsValuePartyHealSkill(std::string_view name) { return InFamily(name, kValuePartyHeal); }
bool IsValueReviveSkill(std::string_view name) { return InFamily(name, kValueRevive); }

Character* FindPartyHead(Character* member) {
  while (member && member->previous) member = member->previous;
  return member;
}

bool RequireAilment(Character* target, int code) {
  if (target && target->GetShortAilmentCode() == code) return true;
  characters::PlaySound(kRefusedSound);
  return false;
}

int TryFieldRevive(PartyManager& selection, int chance, int hpPercent) {
  Character* target = selection.selectedMember;
  if (!target) return 1;
  // The remainder is at most 99, so a chance of 100 always succeeds.
  if (characters::Random().NextRaw() % 100 < chance) {
    characters::PlaySound(kReviveSound);
    target->SetInt(attr::kHp, target->GetInt(attr::kMaxHp) * hpPercent / 100);
    target->SetString(attr::kStatus, status_text::kNormal);
  } else {
    characters::PlaySound(kReviveFailedSound);
    // A failed attempt costs lifespan but cannot use it up: 600 left becomes 1.
    target->SubtractIntFloored(attr::kLifespan, kRevivalLifespanCost, 1);
  }
  return 1;
}

}  // namespace fieldskills

int SkillDefinition::UseInField(PartyManager& selection) const {
  using namespace fieldskills;
  Character* user = selection.owner;
  Character* chosen = selection.selectedMember;
  // Tested first, so too little MP refuses any skill, whatever its name.
  if (!user || user->GetInt(attr::kMp) < mpCost) return Refuse();
  const int tier = user->GetMagicTier();
  // The skill's power depends on the user's magic tier, which is the index into its damage table.
  const std::int32_t value = damage[static_cast<std::size_t>(tier)];
  const std::int32_t amount = IsPriest(*user) ? value * 2 : value;
  if (IsValueHealSkill(name)) {
    // The menu always names a target; without one there is nobody to heal.
    if (!chosen || chosen->IsHpFull()) return Refuse();
    characters::PlaySound(kHealSound);
    HealCapped(*chosen, amount);  // the state stays: a dead target gains HP and stays dead
    return 1;
  }
  if (IsValuePartyHealSkill(name)) {
    bool anyHurt = false;
    for (Character* m = chosen; m && !anyHurt; m = m->next) anyHurt = !m->IsHpFull();
    if (!anyHurt) return Refuse();
    characters::PlaySound(kHealSound);
    // Healing starts from the head of the party, so members before the chosen one are reached too.
    for (Character* m = FindPartyHead(chosen); m; m = m->next) HealCapped(*m, amount);
    return 1;
  }
  if (IsValueReviveSkill(name)) {
    // RequireAilment has already played the refusal sound; calling Refuse here would play it
    // twice.
    if (!RequireAilment(chosen, 4)) return 0;
    if (IsPriest(*user)) return TryFieldRevive(selection, 100, 100);
    // For other jobs the first damage value is both the chance and the HP share: 50 means one try
    // in two succeeds and restores half of MAXHP.
    return TryFieldRevive(selection, damage[0], damage[0]);
  }
  if (MatchesName(name, kCure)) {
    const int code = chosen ? chosen->GetShortAilmentCode() : 0;
    // Only stone and poison can be cured; no target counts as code 0 and is refused.
    if (code != 5 && code != 6) return Refuse();
    chosen->SetString(attr::kStatus, status_text::kNormal);
    characters::PlaySound(kCureSound);
    return 1;
  }
  // A name the menu accepts by its beginning but no family knows: used, without effect.
  return 1;
}
