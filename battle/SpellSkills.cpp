// The party's spells whose outcome rests on the target's resistances: the arrows and burns,
// the poison fog and the miasma storm, the lullaby, the recital and the Medusa eye, and the
// 48 damage spells and 12 status spells whose numbers, element and scope are the skill
// record's. One resistance attribute serves two scales: a damage percentage for the arrows
// (ElementalHit) and a chance in tenths for the spells (ResistibleHit, StatusHit).
#include <iterator>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/SkillTable.h"
#include "platform/Text.h"

using platform::ContainsText;

namespace {

constexpr std::uint32_t kRed = 0xff0000;

std::vector<Character*> ChainOf(Character* unit) {
  std::vector<Character*> chain;
  for (Character* u = FightScene::FindChainHead(unit); u && chain.size() < 64; u = u->next) chain.push_back(u);
  return chain;
}

// Stops at the first entry that NameMatches accepts, so the order of a table does not change the
// answer.
bool MatchesAny(const std::string& name, const char* const* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (FightScene::NameMatches(name, entries[i])) return true;
  return false;
}

// Twelve families of four tiers, tested row by row; they differ only in their data.
const char* const kDamageSpells[] = {
    "ナスラ", "ナスド",     "ナスドゥロ", "ナスドゥーラ",     "ボウル", "ボルダ",   "ボルード",   "ボルドルラ",
    "グレイ", "グレイズ",   "グレイヴ",   "グレソヴン",       "バラム", "バローム", "バワルセル", "バルセルド",
    "プリト", "プリティア", "プログレ",   "プリギリヴ",       "エクス", "エクリス", "エクプリ",   "エクリプレス",
    "ペリオ", "ペルリ",     "ペルーガ",   "ハイペリオ",       "ラーク", "ザラーク", "ザトラーク", "ザテドラック",
    "ハイル", "ハイリホ",   "ハイリフレ", "ハイルトゥビーズ", "ミスバ", "ターミス", "ミスバベ",   "タミスバベ",
    "コーヌ", "コーネラ",   "コーネリア", "コーネルハスカ",   "ロット", "ロッツ",   "ロワット",   "サムダロット",
};

const char* const kStatusSpells[] = {
    "ブルグラ", "キノリウ", "イズミス", "コクオウ", "アイマン",   "プラディ",
    "キムド",   "マコマチ", "タコロ",   "マシンボ", "サンプレス", "エムアン",
};

// The element picks the resistance attribute to read, and the factor scales the product of that
// attribute and the magic.
struct Arrow {
  const char* name;
  const char* element;
  float factor;
};

const Arrow kArrows[] = {
    {"炎の矢", "火", 0.333f}, {"氷の矢", "氷", 0.333f},   {"雷の矢", "雷", 0.333f},
    {"神焼き", "邪", 0.07f},  {"悪魔焼き", "聖", 0.085f},
};

}  // namespace

// A higher attribute means more damage, not less. The product is cut to a whole number: attribute
// 2, amount 300 and factor 0.333 give 199.8, so 199.
void FightScene::ElementalHit(int step, Character* unit, int amount, const std::string& element, float factor) {
  if (!unit) return;
  const float r = unit->GetFloat(GetResistanceKey(element));
  // Without the attribute (or with 0) the hit still lands, for exactly 1.
  const float x = r > 0 ? r * static_cast<float>(amount) * factor : 1.0f;
  // The dead are passed over here, which is why the chain version needs no test of its own.
  if (!unit->IsDead()) DamageUnitNow(step, unit, static_cast<int>(x));
}

// Every unit in the chain is measured against its own attribute, so one cast can deal different
// damage to each.
void FightScene::ElementalHitChain(int step, Character* unit, int amount, const std::string& element, float factor) {
  for (Character* u : ChainOf(unit)) ElementalHit(step, u, amount, element, factor);
}

int FightScene::CastDamageSpell(int step, const SkillDefinition* skill, Character* caster, Character* target,
                                const std::string& effect) {
  // A missing record does no damage but still uses up the step, as a real cast does.
  if (!skill) return step + 1;
  // Read once from the caster's tier, so all targets start from the same amount and differ only by
  // what ResistibleHit makes of it.
  const int amount = GetTierValue(skill, GetMagicTier(caster));
  // The character 全 anywhere in the record's target text widens the spell to the whole chain; any
  // other text means the one target.
  if (ContainsText(skill->target, "全")) {
    for (Character* u : ChainOf(target)) ResistibleHit(step, amount, u, effect);
  } else {
    ResistibleHit(step, amount, target, effect);
  }
  return step + 1;
}

int FightScene::CastStatusSpell(int step, const SkillDefinition* skill, Character* target, const std::string& status) {
  // Without a record the spell falls back to the single target, where CastDamageSpell would do
  // nothing.
  if (skill && ContainsText(skill->target, "全")) {
    for (Character* u : ChainOf(target)) StatusHit(step, u, status);
  } else {
    StatusHit(step, target, status);
  }
  return step + 1;
}

void FightScene::ScheduleStatusAttempt(int step, Character* unit, float factor, const std::string& status) {
  if (!unit) return;
  // Decided now, while queuing. A success takes hold at step + 1, whereas a miss is shown at step
  // itself.
  if (RollSpecialHit(unit, factor)) {
    auto* effect = new StatusEffectAction;
    effect->target = unit;
    effect->params[0] = GetStatusCode(status);
    effect->params[1] = 0;
    PushOrdered(Manager(), step + 1, effect);
    return;
  }
  // The home position is used, so the miss appears at the unit's place in the line even if it has
  // moved away.
  const float at[2] = {unit->home.x, unit->home.y};
  SchedulePopupNumber(step, 0, at, kRed, "miss.png");
}

// Each unit gets its own roll, so part of a chain may fall asleep while the rest is missed.
void FightScene::ScheduleStatusAttemptChain(int step, Character* unit, float factor, const std::string& status) {
  for (Character* u : ChainOf(unit)) ScheduleStatusAttempt(step, u, factor, status);
}

// *result is set to step before the entry is looked at, so unlike ApplySpecialEntry it may have
// changed even when this returns false. Only the return value tells whether the skill was handled.
bool FightScene::ApplySpellEntry(int entry, int step, int b, int* result) {
  if (!chosenSkill || !actingUnit) return false;
  const std::string& name = chosenSkill->name;
  Character* t = targetUnit;
  // b multiplies the magic for the elemental hits alone: magic 120 with b 2 goes in as 240. The
  // status rolls and the spells of entries 13 and 15 do not use it.
  const int magic = actingUnit->GetInt(attr::kMagic) * b;
  *result = step;
  switch (entry) {
    case 2:
      for (const Arrow& arrow : kArrows)
        if (NameMatches(name, arrow.name)) {
          ElementalHit(step, t, magic, arrow.element, arrow.factor);
          return true;
        }
      return false;
    case 6:
      if (!NameMatches(name, "毒霧")) return false;
      ElementalHit(step, t, magic, "毒", 0.01f);
      return true;
    case 8:
      if (!NameMatches(name, "メデューサアイ")) return false;
      // With no target the skill still counts as handled, so no later entry is tried for it.
      if (!t) return true;
      if (RollSpecialHit(t, 0.1f)) {
        // Set directly on the unit during this call, while the lullaby and the recital below go
        // through a queued action.
        t->SetStatus(status_text::kStone);
      } else {
        const float at[2] = {t->home.x, t->home.y};
        SchedulePopupNumber(step, 0, at, kRed, "miss.png");
      }
      return true;
    // Two of these names inflict a status and the third deals damage, but all three cover the
    // target's whole chain.
    case 10:
      if (NameMatches(name, "子守唄")) {
        ScheduleStatusAttemptChain(step, t, 0.1f, "眠");
      } else if (NameMatches(name, "リサイタル")) {
        ScheduleStatusAttemptChain(step, t, 0.1f, "麻");
      } else if (NameMatches(name, "瘴気嵐")) {
        ElementalHitChain(step, t, magic, "邪", 0.12f);
      } else {
        return false;
      }
      return true;
    case 13:
      if (!MatchesAny(name, kDamageSpells, std::size(kDamageSpells))) return false;
      // The critical multiplier does not reach the spells.
      *result = CastDamageSpell(step, chosenSkill, actingUnit, t, chosenSkill->element);
      return true;
    case 15:
      if (!MatchesAny(name, kStatusSpells, std::size(kStatusSpells))) return false;
      *result = CastStatusSpell(step, chosenSkill, t, chosenSkill->element);
      return true;
    default:
      return false;
  }
}
