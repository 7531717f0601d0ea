// Costs of the character operations the battle and the windows call most: the equipment
// totals (recomputed by every stat getter), a stat getter against a plain attribute read as
// baseline, and generating a new character.
#include <benchmark/benchmark.h>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "platform/Debug.h"

namespace {

// A game system with four equipment items and a character wearing them.
struct Equipped {
  Equipped() {
    platform::SetDebugOutputEnabled(false);
    GameSystem* gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    gs->items->LoadText(
        "<ROOT><アイテム 名前=\"剣\" カテゴリ=\"武器\"><属性 攻撃力=\"10\"/></アイテム>"
        "<アイテム 名前=\"鎧\" カテゴリ=\"鎧\"><属性 防御力=\"8\"><軽減率 火=\"10\"/></属性></アイテム>"
        "<アイテム 名前=\"盾\" カテゴリ=\"盾\"><属性 防御力=\"4\"/></アイテム>"
        "<アイテム 名前=\"指輪\" カテゴリ=\"アクセサリ\"><属性 素早さ=\"2\"/></アイテム></ROOT>",
        "bench.xml");
    for (const char* slot : {attr::kWeapon, attr::kArmour, attr::kShield, attr::kAccessory}) c.SetString(slot, "");
    c.SetInt(attr::kStrength, 10);
    for (const char* name : {"剣", "鎧", "盾", "指輪"}) {
      auto* item = new InventoryItem();
      item->Initialize(name, 1);
      c.AddItem(item);
      c.EquipItem(item, gs->items->Find(name));
    }
    for (int i = 0; i < 8; ++i) {
      auto* item = new InventoryItem();
      item->Initialize("剣", 1);
      c.AddItem(item);
    }
  }
  Character c;
};

Equipped& Fixture() {
  static Equipped e;
  return e;
}

void BM_AttributeGetInt(benchmark::State& state) {
  Character& c = Fixture().c;
  for (auto _ : state) benchmark::DoNotOptimize(c.GetInt(attr::kStrength));
}
BENCHMARK(BM_AttributeGetInt);

void BM_RecomputeEquipmentTotals(benchmark::State& state) {
  Character& c = Fixture().c;
  for (auto _ : state) {
    c.RecomputeEquipmentTotals();
    benchmark::DoNotOptimize(c.equipmentTotals);
  }
}
BENCHMARK(BM_RecomputeEquipmentTotals);

void BM_GetAttack(benchmark::State& state) {
  Character& c = Fixture().c;
  for (auto _ : state) benchmark::DoNotOptimize(c.GetAttack());
}
BENCHMARK(BM_GetAttack);

void BM_GenerateFromNothing(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    Character c;
    c.Generate(nullptr);
    benchmark::DoNotOptimize(c.attributes.size());
  }
}
BENCHMARK(BM_GenerateFromNothing);

}  // namespace
