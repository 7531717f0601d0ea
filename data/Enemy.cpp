/*
 * Gives enemies their own picture size, item use, readiness test and choice of attack on top of
 * the character's behavior. The picture sizes come through a lookup shared by all enemies, which
 * may be unset.
 */
#include "data/Enemy.h"
#include "data/AttributeKeys.h"

#include <vector>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"

namespace {

Enemy::PictureSizeLookup g_lookup = nullptr;

}  // namespace

Enemy::Enemy() {
  kind = 1;
  opacity = 0.85f;
}

void Enemy::SetPictureSizeLookup(PictureSizeLookup lookup) { g_lookup = lookup; }

void Enemy::UpdateChipSize() {
  float w = chipWidth, h = chipHeight;
  // The current size is passed in, so a lookup that leaves the values alone changes nothing.
  if (g_lookup && g_lookup("qarn.utx", GetString(attr::kName) + ".png", &w, &h)) {
    chipWidth = w;
    chipHeight = h;
  }
}

int Enemy::UseItem(const ItemDefinition* definition, std::string& message) {
  return UseItemChecked(definition, message, false);
}

int Enemy::CanAct() { return Character::CanAct() && GetInt(attr::kHp) > 0 ? 1 : 0; }

int Enemy::ChooseAttack(int) {
  const std::int32_t friendly = characters::Counters().GetCounter("FRND");
  // Wraps the counter into 1 to 73: 73 stays 73, and 74 becomes 1.
  if (friendly > 0) return (friendly - 1) % 73 + 1;
  std::vector<std::int32_t> codes;
  for (int i = 1; i <= 5; ++i) codes.push_back(GetInt("攻撃方法" + std::to_string(i)));
  for (int i = 6; i <= 10; ++i) {
    const std::string key = "攻撃方法" + std::to_string(i);
    if (Has(key)) codes.push_back(GetInt(key));
  }
  return codes[static_cast<std::size_t>(characters::Random().Next(static_cast<std::int32_t>(codes.size())))];
}
