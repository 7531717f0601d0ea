// The party's skills that do not simply damage: the ★ skills, the HP and MP drains, the two
// self-sacrificing blades, guard, the revelations, full recovery, the miracle, the smoke
// ball, the healing families, revival and the cures. Their refusals for a full or living
// target come first in ExecuteSkill; what is tested here is what each does once it runs.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "platform/Text.h"

using platform::ContainsText;

namespace {

constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kMagenta = 0xff00ff;
// Where a drain shows what the member gained.
constexpr float kGainPoint[2] = {480, 240};

// Falls back to 0 without a generator. In TryRevive that roll is below every chance above 0, so
// the revival then succeeds.
std::int32_t Raw() {
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? random->NextRaw() : 0;
}

// Starts from the head, so naming a unit in the middle of a chain still yields the units before
// it. The limit of 64 ends the walk even if the links form a ring.
std::vector<Character*> ChainOf(Character* unit) {
  std::vector<Character*> chain;
  for (Character* u = FightScene::FindChainHead(unit); u && chain.size() < 64; u = u->next) chain.push_back(u);
  return chain;
}

// No lower bound: the costs of these skills may take a unit's lifespan below zero.
void Reduce(Character* unit, const char* key, std::int32_t amount) { unit->SetInt(key, unit->GetInt(key) - amount); }

bool IsPriest(Character* unit) { return unit && unit->GetString(attr::kCurrentJob) == "僧侶"; }

std::int32_t MissingHp(Character* unit) { return unit->GetInt(attr::kMaxHp) - unit->GetInt(attr::kHp); }

}  // namespace

// The roll is made while the steps are being queued, not when they play. Raw() % 100 stays below
// 100, so a chance of 100 cannot fail. The healed amount is a whole-number share of the maximum:
// 250 HP at 70 percent gives 250 * 70 / 100 = 175. A failure takes 1000 lifespan from the target
// at once, outside the step order. Both outcomes, and a missing target, return 1.
int FightScene::TryRevive(int step, int chance, int hpPercent) {
  Character* t = targetUnit;
  if (!t) return 1;
  if (Raw() % 100 < chance) {
    ScheduleSound(step, "スキル使用蘇生成功");
    HealUnitNow(step, t, t->GetInt(attr::kMaxHp) * hpPercent / 100);
    ScheduleStatusEffect(step, t, std::string());
  } else {
    ScheduleSound(step, "スキル使用蘇生失敗");
    t->SubtractInt(attr::kLifespan, 1000);
  }
  return 1;
}

// The return value tells whether this entry handled the skill, and *result holds the step to go on
// from, or -1 for a refusal. On false *result is left untouched, so the caller must not read it
// then. Most names are tested within their entry because several skills share one number.
bool FightScene::ApplySpecialEntry(int entry, int step, int b, int* result) {
  if (!chosenSkill || !actingUnit) return false;
  const SkillDefinition& skill = *chosenSkill;
  const std::string& name = skill.name;
  Character* a = actingUnit;
  Character* t = targetUnit;
  auto is = [&](const char* e) { return NameMatches(name, e); };
  auto refuse = [&] {
    PlaySoundEffect("不可");
    *result = -1;
    return true;
  };
  auto done = [&](int value) {
    *result = value;
    return true;
  };
  // The tier comes from the acting unit, not the target. The doubling needs both the flag and the
  // 僧侶 job, so a tier value of 80 becomes 160 only when both hold.
  auto tierHeal = [&](bool priestBonus) {
    const int heal = GetTierValue(chosenSkill, GetMagicTier(a));
    return priestBonus && IsPriest(a) ? heal * 2 : heal;
  };
  // Capped at the missing HP: a heal of 100 on a unit lacking 30 passes on 30.
  auto healTarget = [&](int heal) {
    if (!t) return;
    HealUnitNow(step, t, std::min(heal, MissingHp(t)));
    ScheduleSound(step, "スキル使用回復");
  };
  // The sound is queued before the target is tested, so it is heard even with nobody to heal.
  // deadToo separates the two callers: 命光 in entry 12 passes true and reaches the dead, the group
  // heals of entry 14 pass false and skip them.
  auto healChain = [&](int heal, bool deadToo) {
    ScheduleSound(step, "スキル使用回復");
    if (!t) return;
    for (Character* u : ChainOf(t))
      if (deadToo || !u->IsDead()) HealUnitNow(step, u, std::min(heal, MissingHp(u)));
  };
  switch (entry) {
    // The two costs fall on different units at different times: the MP is taken from the target by
    // an action queued at step, the lifespan from the acting unit right now.
    case 3:
      if (!ContainsText(name, "★")) return false;
      if (t) {
        auto* spend = new SpendMpAction;
        spend->target = t;
        spend->params[0] = skill.mpCost;
        PushOrdered(Manager(), step, spend);
      }
      ++step;
      Reduce(a, attr::kLifespan, skill.lifespanCost);
      return done(step);
    case 4: {
      const bool hp = is("ＨＰドレイン");
      if (!hp && !is("ＭＰドレイン")) return false;
      ScheduleSkillBalloon(step, b, false);
      ++step;
      if (!t) return done(step);
      // The hit is rolled before the boss test, so a boss uses up a roll as well and is then
      // missed whatever it gave.
      if (!RollSpecialHit(t, 0.1f) || IsBossUnit(t)) {
        ++step;
        SchedulePopupNumber(step, 0, kGainPoint, kRed, "miss.png");
        return done(step + 4);
      }
      // Taken from the current value, not the maximum, and rounded down: 237 HP gives 47, while 4
      // HP gives 0. With 0 the gain, its number and the sound are left out, but the target's own
      // number is still shown.
      const std::int32_t d = hp ? t->GetInt(attr::kHp) / 5 : t->GetInt(attr::kMp) / 10;
      ++step;
      if (d > 0) {
        SchedulePopupNumber(step, d, kGainPoint, hp ? kGreen : kBlue, nullptr);
        CharacterChangeAction* gain = hp ? static_cast<CharacterChangeAction*>(new HealHpAction) : new HealMpAction;
        gain->target = a;
        gain->params[0] = d;
        PushOrdered(Manager(), step, gain);
        ScheduleSound(step, "ドレイン");
      }
      // A negative heal is the loss. It takes effect at once, while the member's gain waits for
      // its queued action, so d has to be worked out before this line.
      hp ? t->HealHp(-d) : t->HealMp(-d);
      const float at[2] = {t->position.x, t->position.y};
      SchedulePopupNumber(step, d, at, hp ? kRed : kMagenta, nullptr);
      return done(step + 4);
    }
    case 12:
      if (is("ステューピッドの剣") || is("自爆")) {
        // Queued before the acting unit is taken out of the party below, while the battle lists
        // are still whole.
        if (t) DamageChainExceptImmune(step, t, 99999999, name);
        if (PartyManager* party = GameSystem::Instance()->party) {
          // Only a member that RemoveMember reports as removed joins the departed list, so a unit
          // that was not in the party is not entered there.
          if (party->RemoveMember(party->party, a)) party->departed.push_back(a);
        }
        RemoveFromTurnLists(a);
        return done(step);
      }
      if (is("大防御")) {
        a->guardFactor = 0.2f;
        return done(step);
      }
      if (is("大自然の啓示") || is("神の啓示") || is("人の啓示")) {
        Reduce(a, attr::kLifespan, skill.lifespanCost);
        if (!t) return done(step);
        // The MP is restored during this call and only the number is left to the steps. The amount
        // shown is the one returned by the restoring method, not the ratio.
        const int restored = is("大自然の啓示") ? t->RestoreMp() : RestoreMpByRatio(t, is("神の啓示") ? 0.5f : 0.25f);
        const float at[2] = {t->position.x, t->position.y};
        SchedulePopupNumber(step, restored, at, kBlue, nullptr);
        return done(step + 4);
      }
      if (is("心温かきは万能なり")) {
        Reduce(a, attr::kMp, skill.mpCost);
        Reduce(a, attr::kLifespan, skill.lifespanCost);
        // Unlike healChain with deadToo false, this passes over nobody in the chain, and the
        // recovery happens at once rather than at a step.
        if (t)
          for (Character* u : ChainOf(t)) u->RecoverAll();
        PlaySoundEffect("スキル使用回復");
        return done(step + 4);
      }
      if (is("奇跡")) {
        Reduce(a, attr::kLifespan, 5000);
        battleScale = 2.0f;
        return done(step);
      }
      if (is("煙玉")) return done(ThrowSmokeBall(step));
      if (ContainsText(name, "回復")) {
        if (!t || t->IsHpFull()) return refuse();
        healTarget(tierHeal(false));
        return done(step);
      }
      if (ContainsText(name, "命光")) {
        if (!t) return done(step);
        const std::vector<Character*> chain = ChainOf(t);
        // One unit short of full HP is enough to go ahead. An empty chain also counts as all full
        // and is refused.
        if (std::all_of(chain.begin(), chain.end(), [](Character* u) { return u->IsHpFull(); })) return refuse();
        healChain(tierHeal(false), true);
        return done(step);
      }
      if (ContainsText(name, "蘇生")) {
        // Ailment code 4 is the only state these four skills act on; a missing target is refused
        // with it.
        if (!t || t->GetShortAilmentCode() != 4) return refuse();
        static const std::pair<const char*, int> kTiers[] = {
            {"蘇生", 50}, {"大蘇生", 70}, {"超蘇生", 90}, {"真蘇生", 100}};
        for (const auto& [tier, p] : kTiers)
          if (is(tier)) {
            // One number serves as both chance and restored share: 大蘇生 succeeds 70 times in 100
            // and then restores 70 percent of the maximum HP.
            TryRevive(step, p, p);
            return done(step);
          }
        // Contains the word without being one of the four: the later entries decide.
      }
      if (is("パロス") || is("正常化")) {
        const int code = t ? t->GetShortAilmentCode() : 0;
        // A missing target reads as code 0 and is refused here, so t is not null below.
        if (code != 5 && code != 6) return refuse();
        ++step;
        ScheduleStatusEffect(step, t, std::string());
        ScheduleSound(step, "スキル使用正常化");
        return done(step);
      }
      return false;
    case 14:
      // Both kinds heal one target, but only the single heal skills carry the priest's doubling.
      // The group branch below makes the same split.
      if (IsSingleHealSkill(name) || IsHealSkill(name)) {
        healTarget(tierHeal(IsSingleHealSkill(name)));
        return done(step);
      }
      if (IsLifeLightSkill(name) || IsGroupHealSkill(name)) {
        healChain(tierHeal(IsGroupHealSkill(name)), false);
        return done(step);
      }
      if (IsGodSkill(name) || IsReviveSkill(name)) {
        // Without ダメージ values a non-priest's chance reads 0, and the revival fails.
        const int v = skill.damage[0];
        // Only a priest using a god skill gets the certain, full revival. A priest using a plain
        // revival skill still depends on the record's value.
        if (IsGodSkill(name) && IsPriest(a)) {
          TryRevive(step, 100, 100);
        } else {
          TryRevive(step, v, v);
        }
        return done(step);
      }
      return false;
    default:
      return false;
  }
}

// Returns the step to go on from: step + 1 after a failed throw, once the unit whose turn it is
// has been sent home, or the fixed 20000 after an escape.
int FightScene::ThrowSmokeBall(int step) {
  std::vector<Character*>& members = PartyList();
  if (!escapeItemWorks) {
    SchedulePopupNumber(step, 0, kGainPoint, kRed, "miss.png");
    ScheduleInfoMessage(step, "逃げられない");
    ++step;
    ScheduleMoveHome(step, turnUnit, 4.0f);
    return step;
  }
  // The record may be absent: the sound name is then empty, the pause is 200, and the null record
  // is handed on to the sheet effect.
  AttributeRecord* record = FindEffectRecord("煙玉");
  const std::string sound = record ? record->GetString("効果音") : std::string();
  const int pause = record ? record->GetInt("ウエイト") : 200;
  ScheduleSound(step, sound);
  for (Character* member : members) PlaySheetEffectOnUnit(step, member, record);
  ++step;
  ScheduleWait(step, pause);
  for (Character* member : members) ScheduleUnitMirrored(step, member, 1);
  // The run gets a step of its own, so the members are turned before they set off.
  ++step;
  const float away[3] = {256, 0, 2.0f};
  for (Character* member : members) ScheduleUnitPathRelative(step, member, away);
  ScheduleInfoMessage(step, "逃げ出した");
  return 20000;
}
