// A member's skill in battle: the refusals, the lifespan charge, the critical roll, the
// animation, and the effect chosen by the skill's name. Names are tested in a fixed order
// and a name matches any entry it is a leading part of, so the order decides which entry a
// short name runs. HP changes here happen at once; their pop-ups wait for their step.
// The spells and status skills (SpellSkills.cpp) and the healing and special skills
// (SpecialSkills.cpp) keep their place in the order through their entry numbers.
#include <algorithm>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "platform/Text.h"

using platform::ContainsText;
using platform::StartsWithText;

namespace {

constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00ff00;
// Read from the target. In the formulas below a higher value raises the damage it takes and the
// chance of the special hits.
constexpr char kSpecialDefence[] = "特殊防御";
// The names the game's data gives these two skills and the accessory that doubles some.
constexpr char kMpGamble[] = "ＭＰギャンブル";
constexpr char kMpRelease[] = "ＭＰ解放";
// Worn in the accessory slot it doubles 超新星 and 真空嵐 and triples ムーンサルトり, so the last goes from 550
// to 1650.
constexpr char kBonusAccessory[] = "星屑のお守り";

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

// With no generator the draw is 0, so a percentage test of the form draw < chance succeeds for a
// chance of 1 or more.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

// The answer is only yes or no, so the order of the entries has no effect here, unlike in
// ApplySkillEffect.
bool MatchesAny(const std::string& name, std::initializer_list<const char*> entries) {
  for (const char* e : entries)
    if (FightScene::NameMatches(name, e)) return true;
  return false;
}

// Starts from the head, so the units before the given one are included too. The bound of 64 ends
// the walk if the links ever form a circle. The callers loop over this copied list of pointers,
// not over the links.
std::vector<Character*> ChainOf(Character* unit) {
  std::vector<Character*> chain;
  for (Character* u = FightScene::FindChainHead(unit); u && chain.size() < 64; u = u->next) chain.push_back(u);
  return chain;
}

// The damage is value times b. The flag all sends it to the target's whole chain, but only the
// kSummons loop reads it; the kFixedSkills loop hits the single target.
struct FixedSkill {
  const char* name;
  int value;
  bool all;
};

// The throws, body blows, rays and summons whose damage is a fixed number times b.
const FixedSkill kFixedSkills[] = {
    {"ボール投げ", 2, false},
    {"フォーク投げ", 4, false},
    {"ナイフ投げ", 90, false},
    {"砲丸投げ", 150, false},
    {"槍投げ", 280, false},
    {"手裏剣投げ", 440, false},
    {"魔王投げ", 800, false},
    {"体当たり", 50, false},
    {"大体当たり", 140, false},
    {"超体当たり", 320, false},
    {"真体当たり", 970, false},
    {"怪光線（白）", 50, false},
    {"怪光線（青）", 100, false},
    {"怪光線（黄）", 220, false},
    {"怪光線（赤）", 390, false},
    {"怪光線（紫）", 680, false},
    {"怪光線（七色）", 1350, false},
    {"シメツケチカンビーム", 3200, false},
    {"空中怪光線（白）", 75, false},
    {"空中怪光線（青）", 150, false},
    {"空中怪光線（黄）", 330, false},
    {"空中怪光線（赤）", 580, false},
    {"空中怪光線（紫）", 1030, false},
    {"空中怪光線（七色）", 2020, false},
    {"空中シメツケチカンビーム", 4500, false},
};

// Clone slashes: (魔力 + 素早さ) x factor, then b.
const std::pair<const char*, float> kCloneSlashes[] = {
    {"分身斬り", 0.5f}, {"大分身斬り", 0.8f}, {"超分身斬り", 1.2f}, {"真分身斬り", 4.0f}};

// A critical ハト群召喚 deals 60 x 2 = 120 to each unit of the chain, while ゾンビ召喚 deals 440 to the
// target alone.
const FixedSkill kSummons[] = {
    {"ゾンビ召喚", 220, false},  {"バンパイア召喚", 430, false}, {"ドラゴンゾンビ召喚", 1120, false},
    {"ハデス召喚", 2140, false}, {"千年髑髏召喚", 4440, false},  {"ハト群召喚", 60, true},
    {"牛群召喚", 140, true},     {"マグロ群召喚", 400, true},    {"流星群召喚", 770, true},
    {"魔王群召喚", 1800, true},
};

// Damage as a share of one stat that depends on the level band. The result is stat x the target's
// special defence x k, cut to a whole number and then multiplied by b.
struct LevelScaled {
  const char* name;
  const char* stat;
  bool fromOne;  // index (L - 1) / 20 instead of L / 20
  float k[6];
  // Used when the index falls outside 0 to 5: from level 120 on when the index is L / 20, and from
  // level 121 on when it is (L - 1) / 20.
  float other;
};

const LevelScaled kLevelScaled[] = {
    {"マッスルチャージ", attr::kStrength, false, {0.15f, 0.20f, 0.28f, 0.35f, 0.44f, 0.44f}, 0.15f},
    {"風斬り", attr::kSpeed, true, {0.16f, 0.21f, 0.27f, 0.35f, 0.49f, 0.49f}, 0.49f},
    {"超分解", attr::kDexterity, true, {0.20f, 0.29f, 0.37f, 0.45f, 0.54f, 0.15f}, 0.15f},
    {"マジベンド", attr::kMagic, false, {0.13f, 0.19f, 0.26f, 0.33f, 0.80f, 0.80f}, 0.13f},
};

}  // namespace

// The entry must begin with the name, so "大体" matches 大体当たり, but "大体当たり改" does not. A null entry
// matches nothing.
bool FightScene::NameMatches(const std::string& name, const char* entry) {
  return entry && StartsWithText(entry, name);
}

// The family tests feed the refusals in ExecuteSkill. This family and the next are refused when
// the target's HP is full.
bool FightScene::IsSingleHealSkill(const std::string& n) {
  return MatchesAny(n, {"シゲロ", "シゲル", "シゲホーム", "シゲムラン"});
}
bool FightScene::IsHealSkill(const std::string& n) { return MatchesAny(n, {"回復", "大回復", "超回復", "真回復"}); }
// This family and the life lights reach the whole chain, so they are refused only when every unit
// in it has full HP.
bool FightScene::IsGroupHealSkill(const std::string& n) {
  return MatchesAny(n, {"ドーラ", "ドラーズ", "ドラムス", "ドラズウェル"});
}
bool FightScene::IsLifeLightSkill(const std::string& n) {
  return MatchesAny(n, {"命光", "大命光", "超命光", "真命光"});
}
// Refused, like the god skills, unless the target's short ailment code is 4.
bool FightScene::IsReviveSkill(const std::string& n) { return MatchesAny(n, {"蘇生", "大蘇生", "超蘇生", "真蘇生"}); }
bool FightScene::IsGodSkill(const std::string& n) {
  return MatchesAny(n, {"ゴッド", "ホロゴッド", "ベビゴッド", "ニジゴッド"});
}

// Wraps the tier into 0 to 7, also for negative tiers: 9 gives slot 1 and -1 gives slot 7, since
// C++ keeps the sign in the remainder. The skill's damage list must hold eight values, as its size
// is not checked. Without a skill the value is 0.
int FightScene::GetTierValue(const SkillDefinition* skill, int tier) {
  if (!skill) return 0;
  const int i = ((tier % 8) + 8) % 8;
  return skill->damage[static_cast<std::size_t>(i)];
}

// ---- the damage operations ----

int FightScene::DamageUnitNow(int step, Character* unit, int amount) {
  if (!unit) return step;
  // A dead unit shows no number, yet the HP change below still runs for it.
  if (!unit->IsDead()) {
    const float at[2] = {unit->position.x, unit->position.y};
    SchedulePopupNumber(step, amount, at, kRed, nullptr);
  }
  // The sign is turned for HealHp, so a negative amount raises HP instead.
  unit->HealHp(-amount);
  return step;
}

// Unlike DamageUnitNow, this shows the number for a dead unit too.
void FightScene::HealUnitNow(int step, Character* unit, int amount) {
  if (!unit) return;
  // The acting unit may stand elsewhere; its number shows where it belongs.
  const FigurePoint& p = unit == actingUnit ? unit->home : unit->position;
  const float at[2] = {p.x, p.y};
  SchedulePopupNumber(step, amount, at, kGreen, nullptr);
  unit->HealHp(amount);
}

// Each unit takes the full amount; it is not shared out between them.
void FightScene::DamageChain(int step, Character* unit, int amount) {
  for (Character* u : ChainOf(unit)) DamageUnitNow(step, u, amount);
}

void FightScene::DamageChainExceptImmune(int step, Character* unit, int amount, const std::string& text) {
  for (Character* u : ChainOf(unit)) {
    const bool immune = u->Has(attr::kImmunitySuffix) && ContainsText(u->GetString(attr::kImmunitySuffix), text);
    // An immune unit shows -1 and gains 1 HP below, so the number and the change agree: a damage
    // of -1.
    const int shown = immune ? -1 : amount;
    if (!u->IsDead()) {
      const float at[2] = {u->position.x, u->position.y};
      SchedulePopupNumber(step, shown, at, kRed, nullptr);
    }
    u->HealHp(immune ? 1 : -amount);
  }
}

// Monster ids from 118 up count as bosses; 隕石落とし deals them 0.
bool FightScene::IsBossUnit(Character* unit) { return unit && unit->GetInt(attr::kMonsterId) >= 118; }

// The chance in percent is special defence x factor x 100, cut to a whole number. With a factor of
// 0.1, a value of 5 gives 50 percent and 10 or more hits every time. A null unit is a miss and
// uses no draw.
bool FightScene::RollSpecialHit(Character* unit, float factor) {
  if (!unit) return false;
  return Raw() % 100 < static_cast<std::int32_t>(unit->GetFloat(kSpecialDefence) * factor * 100);
}

// The resistance number r works as a chance to be hit: the amount becomes 0 for (10 - r) x 10 of
// the 100 draws. With r = 7 that is 30, with r = 10 none, with r = 0 all. An empty effect skips
// the draw and hits in full.
int FightScene::ResistibleHit(int step, int amount, Character* unit, const std::string& effect) {
  if (!unit) return step;
  if (!effect.empty()) {
    const std::int32_t r = unit->GetInt(GetResistanceKey(effect));
    if (Raw() % 100 < (10 - r) * 10) amount = 0;
  }
  if (!unit->IsDead()) DamageUnitNow(step, unit, amount);
  return step;
}

// Here too a larger number lets more through: r = 7 succeeds for the draws 0 to 69, and r = 0
// always fails. A failure goes through DamageUnitNow with 0, so a living unit shows a zero.
int FightScene::StatusHit(int step, Character* unit, const std::string& status) {
  if (!unit) return step;
  const int code = GetStatusCode(status);
  AttributeRecord* record = code == 4   ? FindEffectRecord("即死魔法成功")
                            : code == 5 ? FindEffectRecord("石化魔法成功")
                                        : nullptr;
  const std::int32_t r = unit->GetInt(GetResistanceKey(status));
  if (r * 10 > Raw() % 100) {
    if (record) PlaySheetEffectOnUnit(step, unit, record);
    if (!unit->IsDead()) {
      ScheduleStatusEffect(step, unit, status);
      // Codes 4 and 5 empty the HP at once, so that the sweep at the end of RunChosenSkill counts
      // a listed enemy hit this way as defeated.
      if (code == 4 || code == 5) unit->SetInt(attr::kHp, 0);
    }
  } else {
    DamageUnitNow(step, unit, 0);
  }
  return step;
}

// ---- the skill ----

int FightScene::ExecuteSkill(int& step, int& stepOutFlag) {
  // The result tells RunChosenSkill what happened: -1 refused, 0 nothing done, 1 the lifespan ran
  // out, otherwise what the effect returned. The steps added below keep an ordinary effect's step
  // clear of 0 and 1.
  const SkillDefinition* skill = chosenSkill;
  Character* a = actingUnit;
  Character* t = targetUnit;
  if (skill && t) {
    const std::string& n = skill->name;
    const int ailment = t->GetShortAilmentCode();
    const std::vector<Character*> chain = ChainOf(t);
    // Tested before anything is charged, so a refused skill costs neither lifespan nor MP and the
    // command stays open. A chain heal passes as soon as one unit is hurt.
    const bool refused = ((IsSingleHealSkill(n) || IsHealSkill(n)) && t->IsHpFull()) ||
                         ((IsLifeLightSkill(n) || IsGroupHealSkill(n)) &&
                          std::all_of(chain.begin(), chain.end(), [](Character* u) { return u->IsHpFull(); })) ||
                         (ContainsText(n, "蘇生") && ailment != 4) ||
                         (NameMatches(n, "正常化") && ailment != 5 && ailment != 6) ||
                         ((IsGodSkill(n) || IsReviveSkill(n)) && ailment != 4) ||
                         (NameMatches(n, "パロス") && ailment != 5 && ailment != 6);
    if (refused) {
      PlaySoundEffect("不可");
      return -1;
    }
  }
  if (!a) return 0;
  if (SpendLifespan(a, 5) < 1) {
    stepOutFlag = 0;
    return 1;
  }
  ++step;
  if (!skill) return 0;
  // Skills that cannot be critical skip the ability roll. b doubles most damage below, but some
  // entries leave it out.
  const int b = skill->critical && RollAbilityChance(a) ? 2 : 1;
  PlaySkillAnimation(step, b, stepOutFlag, skill);
  // For an acting unit with a non-zero NPC value whose GUID is not the companion's, monster 135
  // takes 0 whatever the skill. The animation has already played, and the returned step makes the
  // turn count as used, MP included.
  if (t && a->GetInt(attr::kNpc) != 0 && t->GetInt(attr::kMonsterId) == 135 &&
      a->GetString(attr::kGuid) != kCompanionGuid) {
    ++step;
    DamageUnitNow(step, t, 0);
    return ++step;
  }
  // The effect comes two steps after the animation's last step; RunChosenSkill counts back by the
  // same two for the walk home.
  step += 2;
  return ApplySkillEffect(step, b);
}

// Runs the first entry that matches the name and returns, so moving an entry can change what a
// shortened name does. chosenSkill and actingUnit must be set, as they are read without a test;
// the target may be missing. The result is a step, or 0 when no entry matches.
int FightScene::ApplySkillEffect(int step, int b) {
  const std::string& name = chosenSkill->name;
  Character* a = actingUnit;
  Character* t = targetUnit;
  auto is = [&](const char* entry) { return NameMatches(name, entry); };
  auto stat = [&](const char* key) { return a->GetInt(key); };
  // Without a target no damage falls, but the step is still returned, so the turn counts as used.
  auto single = [&](int value) {
    if (t) DamageUnitNow(step, t, value);
    return step;
  };
  auto all = [&](int value) {
    if (t) DamageChain(step, t, value);
    return step;
  };
  // The floor of 1 keeps the products below from vanishing for a target with no special defence.
  const float sd = t ? std::max(t->GetFloat(kSpecialDefence), 1.0f) : 1.0f;
  auto targetInt = [&](const char* key) { return t ? t->GetInt(key) : 0; };
  const bool bonus = a->GetItemNameInSlot(attr::kAccessory) == kBonusAccessory;
  // Marks the miss at the target's home place and leaves its HP alone.
  auto missMarker = [&] {
    if (!t) return step;
    const float at[2] = {t->home.x, t->home.y};
    SchedulePopupNumber(step, 0, at, kRed, "miss.png");
    return step;
  };

  // 1. Throws, body blows, rays and summons.
  for (const FixedSkill& s : kFixedSkills)
    if (is(s.name)) return single(s.value * b);
  // The product is cut to a whole number before b is applied: magic and speed of 51 together at
  // 0.5 give 25, and a critical gives 50, not 51.
  for (const auto& [entry, factor] : kCloneSlashes)
    if (is(entry))
      return single(static_cast<int>(static_cast<float>(stat(attr::kMagic) + stat(attr::kSpeed)) * factor) * b);
  for (const FixedSkill& s : kSummons)
    if (is(s.name)) return s.all ? all(s.value * b) : single(s.value * b);
  // 2-4. Arrows and burns, the star skills, the drains.
  int result = 0;
  // Each call returns whether it took the name and then fills result. The chain stops at the first
  // that did, so result is read only after a match.
  if (ApplySpellEntry(2, step, b, &result) || ApplySpecialEntry(3, step, b, &result) ||
      ApplySpecialEntry(4, step, b, &result))
    return result;
  // 5.
  if (is("鶴亀乱舞"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kSpeed) + stat(attr::kStrength)) * sd * 0.075f) * b);
  if (is("魔王乱舞"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kStrength) + stat(attr::kSpeed) + stat(attr::kMagic)) *
                                   sd * 0.085f) *
                  b);
  if (is("気合弾"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kStrength) + stat(attr::kMagic)) * sd * 0.05f) * b);
  if (is("空中気合弾"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kStrength) + stat(attr::kMagic)) * sd * 0.065f) * b);
  if (is("テラスラッシュ")) return all(600 * b);
  // 200 per point of special defence, but a target with less than 1 takes 3500, which is more than
  // a value of 17 gives.
  if (is("大真剣侍斬り")) {
    const int k = targetInt(kSpecialDefence);
    return single(k >= 1 ? k * 200 * b : 3500 * b);
  }
  if (is("超新星")) {
    // Levels 1 to 20 give 2000, 21 to 40 give 2800, 41 to 70 give 3600, and from 71 on 7700.
    const int index = (stat(attr::kLevel) - 1) / 10;
    const int base = index == 0 || index == 1   ? 2000
                     : index == 2 || index == 3 ? 2800
                     : index >= 4 && index <= 6 ? 3600
                                                : 7700;
    // The critical and the accessory multiply each other: level 30 with both gives 2800 x 2 x 2 =
    // 11200.
    return single(base * b * (bonus ? 2 : 1));
  }
  if (is("真空嵐")) return single(1100 * b * (bonus ? 2 : 1));
  if (is("ムーンサルトり")) return single(550 * b * (bonus ? 3 : 1));
  if (is("ファイアホース")) return single(800 * b);
  if (is(kMpGamble)) {
    // One roll is both the price and the bar. With 300 MP a roll of 400 deals 0 and still empties
    // the MP. The comparison must come before the subtraction, which changes the MP it reads.
    const std::int32_t r = Random() ? Random()->Roll(999) : 1;
    const std::int32_t value = r <= stat(attr::kMp) ? (Random() ? Random()->Roll(9999) : 1) : 0;
    a->SubtractIntFloored(attr::kMp, r, 0);
    return single(value);
  }
  // Whole-number percent without the critical: magic 33 gives 3960 / 100 = 39.
  if (is("サイコブラスト")) return single(stat(attr::kMagic) * 120 / 100);
  // 6. The poison fog.
  if (ApplySpellEntry(6, step, b, &result)) return result;
  // 7.
  if (is("ドロップキック"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kSpeed) + stat(attr::kStrength)) * sd * 0.075f) * b);
  // 8. The Medusa eye.
  if (ApplySpellEntry(8, step, b, &result)) return result;
  // 9.
  if (is("ギャンブルソード")) {
    // Only a roll of 1 deals strength x 20; any other deals 1. The MP is lost in both cases.
    const std::int32_t r = Random() ? Random()->Roll(5) : 2;
    const int value = r == 1 ? stat(attr::kStrength) * 20 : 1;
    a->SetInt(attr::kMp, 0);
    return single(value);
  }
  // No lower bound: a unit weaker than the target's defence heals it.
  if (is("大暴走")) return single(3 * (stat(attr::kStrength) - targetInt(attr::kDefence)));
  if (is(kMpRelease)) {
    // Read once before the loop, so each unit is hit with the same MP and its own special defence:
    // 500 MP against 2 gives 800.
    const float m = a->GetFloat(attr::kMp);
    if (t)
      for (Character* u : ChainOf(t)) DamageUnitNow(step, u, static_cast<int>(u->GetFloat(kSpecialDefence) * m * 0.8f));
    a->SetInt(attr::kMp, 0);
    return step;
  }
  for (const LevelScaled& s : kLevelScaled) {
    if (!is(s.name)) continue;
    const int level = stat(attr::kLevel);
    // The two forms differ at the band edges: level 20 is still band 0 for 風斬り (0.16) but already
    // band 1 for マッスルチャージ (0.20).
    const int index = s.fromOne ? (level - 1) / 20 : level / 20;
    const float k = index >= 0 && index <= 5 ? s.k[index] : s.other;
    return single(static_cast<int>(static_cast<float>(stat(s.stat)) * sd * k) * b);
  }
  // Depends on the target's defence alone: 200 gives 300, a critical 600. The floor of 1 leaves b
  // as the least damage.
  if (is("岩砕き"))
    return single(
        static_cast<int>(static_cast<float>(b) * std::max(static_cast<float>(targetInt(attr::kDefence)) * 1.5f, 1.0f)));
  if (is("テンボクス")) {
    // A missing target also fails this roll, so the lines below can use it without a test. The
    // damage must be dealt before the MP it is read from is cleared.
    if (!RollSpecialHit(t, 0.1f)) return missMarker();
    single(t->GetInt(attr::kMp));
    t->SetInt(attr::kMp, 0);
    return step;
  }
  if (is("ＴＥＮ烈張り手")) return single((stat(attr::kDexterity) + stat(attr::kSpeed)) * 140 / 100 * b);
  if (is("隕石落とし")) {
    if (!t) return step;
    if (!RollSpecialHit(t, 0.1f)) return missMarker();
    // A boss that is hit shows 0; others lose 80 percent of their maximum HP.
    return single(IsBossUnit(t) ? 0 : static_cast<int>(t->GetFloat(attr::kMaxHp) * 0.8f));
  }
  if (is("カウンター")) return single(targetInt(attr::kSpeed) * 110 / 100 * b);
  if (is("不意打ち"))
    return single(static_cast<int>(static_cast<float>(stat(attr::kStrength)) * 1.15f * static_cast<float>(b)));
  if (is("ジャンプ"))
    return single(static_cast<int>(
        (static_cast<float>(stat(attr::kSpeed)) * 0.45f + static_cast<float>(stat(attr::kStrength)) * 0.65f) *
        static_cast<float>(b)));
  if (is("スルー＆アタック"))
    return single(
        ((stat(attr::kDexterity) + stat(attr::kSpeed)) / 2 + stat(attr::kStrength) - targetInt(attr::kDefence)) * b);
  if (is("スルー＆気合弾"))
    return single(((stat(attr::kDexterity) + stat(attr::kSpeed)) / 2 + stat(attr::kMagic) * 70 / 100) * b);
  if (is("出戻り斬り")) return single(static_cast<int>(static_cast<float>(stat(attr::kStrength)) * 1.6f) * b);
  // 10. The lullaby, the recital and the miasma storm.
  if (ApplySpellEntry(10, step, b, &result)) return result;
  // 11.
  if (is("竜巻地獄")) return all(2200);
  if (is("ＳＵＰＥＲ頭突き")) return single(((stat(attr::kStrength) + stat(attr::kSpeed)) / 2 + 500) * b);
  // 12-15. The special skills, the damage spells, the healing families, the status spells.
  if (ApplySpecialEntry(12, step, b, &result) || ApplySpellEntry(13, step, b, &result) ||
      ApplySpecialEntry(14, step, b, &result) || ApplySpellEntry(15, step, b, &result))
    return result;
  // No entry took the name, and RunChosenSkill ends the turn without charging MP.
  return 0;
}

// Returns -1 for a refused skill, 1 when the command phase was ended here, and 3 for the special
// result 20000.
int FightScene::RunChosenSkill() {
  // The flag starts at 1, so the member walks home unless the animation or a lifespan death clears
  // it.
  int step = 0, flag = 1;
  const int r = ExecuteSkill(step, flag);
  if (r < 0) return -1;
  Character* member = turnUnit ? turnUnit : actingUnit;
  // A skill without an effect (or none chosen) still ends the turn: staying in this step would
  // charge the lifespan again on every frame. A member who died of age pays no MP either.
  if (r == 0 || r == 1) {
    if (r == 0 && member) ScheduleMoveHome(step + 1, member, 4.0f);
    EndCommandPhase();
    return 1;
  }
  // Charged after the effect, since entries such as ＭＰ解放 take their damage from the MP still held.
  if (actingUnit && chosenSkill) actingUnit->SpendMp(chosenSkill->mpCost, 0);
  // The walk home starts two steps before the effect, when the animation is over. The figure is
  // mirrored for the way back and turned again at the effect's step.
  if (flag && member) {
    ScheduleUnitMirrored(step - 2, member, 1);
    ScheduleMoveHome(step - 2, member, 4.0f);
    ScheduleUnitMirrored(step, member, 0);
  }
  // HP has already changed although the numbers are only queued, so the dead can be found now. The
  // defeated test avoids reporting an enemy twice, and the ten steps put its defeat after the hit.
  for (Character* enemy : liveEnemies)
    if (enemy->GetInt(attr::kHp) < 1 && !enemy->defeated) OnEnemyDefeated(step + 10, enemy);
  // This result leaves the command phase open, and the caller learns of it through the 3.
  if (r == 20000) return 3;
  EndCommandPhase();
  return 1;
}
