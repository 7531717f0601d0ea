// Using items on characters and enemies: refusals, cures, revivals, foods, stat effects,
// counters and sounds.
#include <gtest/gtest.h>

#include "data/Character.h"
#include "data/Enemy.h"
#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;
using chartest::Sounds;

// An item is refused when something it restores is already full. For one that restores both HP and
// MP, either being full is enough, so 魔法の水 works only when both are short.
TEST_F(CharacterTest, RecoveryItemsAreRefusedWhenNotUseful) {
  struct Case {
    const char* item;
    int hp, mp, result;
  };
  // MAXHP 100 and MAXMP 50 throughout.
  const Case cases[] = {
      {"薬草", 100, 10, 0},                              // HP already full: refused
      {"薬草", 99, 50, 1},                               // HP missing one point
      {"魔法の水", 100, 10, 0},                          // restores both, HP full
      {"魔法の水", 10, 50, 0},                           // restores both, MP full
      {"魔法の水", 10, 10, 1},  {"蜂の子", 100, 50, 1},  // neither HP nor MP: always passes the test
  };
  for (const Case& k : cases) {
    // Counters and sounds outlive the character, so each row has to clear them or it would see the
    // payouts of earlier rows.
    characters::ResetBuiltInCounters();
    Sounds().clear();
    Character c;
    Stats(c, k.hp, 100, k.mp, 50);
    // A non-empty start value tells an untouched message from one that was cleared.
    std::string message = "前";
    EXPECT_EQ(c.UseItem(Def(k.item), message), k.result) << k.item << " " << k.hp << "/" << k.mp;
    EXPECT_EQ(message, "前") << "ordinary items write no message";
    EXPECT_TRUE(Sounds().empty()) << "no sound for ordinary items";
    // Only an accepted 薬草 pays out, 7 gold and 3 LIM. The item name is wrapped in std::string
    // because comparing two char pointers would compare addresses, not text.
    EXPECT_EQ(Counter("ゴールド"), k.result && std::string(k.item) == "薬草" ? 7 : 0) << k.item;
    EXPECT_EQ(Counter("LIM"), k.result && std::string(k.item) == "薬草" ? 3 : 0) << k.item;
  }
  Character c;
  std::string message;
  // A null definition is a plain refusal, so callers may pass on a failed lookup.
  EXPECT_EQ(c.UseItem(nullptr, message), 0);
}

// Follows several uses on one character, so each expected value builds on the one before. Upper
// limits, lower limits and the recorded gains are all checked here.
TEST_F(CharacterTest, ItemEffectsAndClamps) {
  Character c;
  Stats(c, 80, 100, 10, 50);
  c.SetInt("力", 5);
  c.SetInt("魔力", 6);
  c.SetInt("素早さ", 7);
  c.SetInt("BEXP", 100);
  std::string message;
  // -1 cannot be a real HP, so reading 80 afterwards proves that UseItem stored the value from
  // before the effect.
  c.hpBeforeItemUse = -1;
  EXPECT_EQ(c.UseItem(Def("薬草"), message), 1);
  EXPECT_EQ(c.GetInt("HP"), 100) << "capped at MAXHP";
  EXPECT_EQ(c.hpBeforeItemUse, 80);
  // The gain is measured after the cap: 100 - 80 = 20, whatever the item could have restored.
  EXPECT_EQ(c.GetHpGainSinceItemUse(), 20);
  EXPECT_EQ(c.GetMpGainSinceItemUse(), 0);

  // HP is full by now, yet the food is accepted, because it restores neither HP nor MP and so
  // skips that refusal.
  EXPECT_EQ(c.UseItem(Def("蜂の子"), message), 1);
  EXPECT_EQ(c.GetInt("BEXP"), 5100) << "food bonus 5000";
  EXPECT_EQ(c.GetInt("力"), 7) << "攻撃力 feeds 力";
  EXPECT_EQ(c.GetInt("魔力"), 9) << "防御力 feeds 魔力";
  EXPECT_EQ(c.GetInt("素早さ"), 11);
  EXPECT_EQ(c.GetInt("MAXHP"), 105);
  EXPECT_EQ(c.GetInt("HP"), 100) << "MAXHP rose, HP did not";
  EXPECT_EQ(c.UseItem(Def("猿の脳みそ"), message), 1);
  // Foods add up: 5100 from before plus 500000 for this one.
  EXPECT_EQ(c.GetInt("BEXP"), 505100);

  // Lowering HP with a positive MP passes; HP stops at 1, and so do spirit and lifespan.
  Character p;
  Stats(p, 30, 100, 10, 50);
  p.SetInt("精神レベル", 2);
  p.SetInt("寿命", 5000);
  // The MP side of the item still counts in full, 10 + 10 = 20, while the three lowered values
  // each stop at 1. A living character therefore cannot be killed by the item.
  EXPECT_EQ(p.UseItem(Def("毒薬"), message), 1);
  EXPECT_EQ(p.GetInt("HP"), 1);
  EXPECT_EQ(p.GetInt("MP"), 20);
  EXPECT_EQ(p.GetInt("精神レベル"), 1);
  EXPECT_EQ(p.GetInt("寿命"), 1);

  // An MP of 0 after use is raised to 1.
  Character z;
  Stats(z, 50, 100, 0, 50);
  EXPECT_EQ(z.UseItem(Def("薬草"), message), 1);
  EXPECT_EQ(z.GetInt("MP"), 1);
}

// The dead state is tested before usefulness: even 蜂の子, accepted by a living character at full HP,
// is refused. This refusal is silent, unlike that of a cure, which plays 不可.
TEST_F(CharacterTest, DeadTargetsTakeOnlyRevivalItems) {
  Character c;
  c.SetString("状態", "死");
  c.SetInt("MAXHP", 100);
  c.SetInt("HP", 0);
  std::string message;
  EXPECT_EQ(c.UseItem(Def("薬草"), message), 0);
  EXPECT_EQ(c.UseItem(Def("蜂の子"), message), 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Counter("ゴールド"), 0);
}

// A result of 1 means the item was used up, not that it worked. 電気ショック装置 with draw 1 leaves the
// target dead and takes 2000 from 寿命, yet it returns 1, pays its counters and plays the normal
// sound. A successful cure leaves the status empty rather than 正常.
TEST_F(CharacterTest, CureAndRevivalItems) {
  struct Case {
    const char* item;
    const char* status;
    int draw;  // fixed generator value
    int result;
    const char* statusAfter;
    int hpAfter;
    int lifespanAfter;
    const char* message;
    const char* sound;
  };
  const Case cases[] = {
      {"酢", "石", 0, 1, "", 20, 5000, "石化が解けた。", "アイテム使用回復"},
      {"酢", "毒", 0, 0, "毒", 20, 5000, "", "不可"},
      {"毒消し", "毒", 0, 1, "", 20, 5000, "毒が解けた。", "アイテム使用回復"},
      {"毒消し", "正常", 0, 0, "正常", 20, 5000, "", "不可"},
      {"生命の滴", "死", 0, 1, "", 101, 5000, "生き返った。", "アイテム使用回復"},
      {"生命の滴", "正常", 0, 0, "正常", 20, 5000, "", "不可"},
      {"電気ショック装置", "死", 0, 1, "", 50, 5000, "生き返った。", "アイテム使用回復"},
      {"電気ショック装置", "死", 1, 1, "死", 0, 3000, "生き返らなかった。", "アイテム使用回復"},
      {"電気ショック装置", "眠", 0, 0, "眠", 20, 5000, "", "不可"},
  };
  for (const Case& k : cases) {
    characters::ResetBuiltInCounters();
    Sounds().clear();
    Character c;
    c.SetString("状態", k.status);
    // The odd maximum shows the rounding: 生命の滴 restores all 101, while 電気ショック装置 restores half, 101
    // / 2 = 50.
    c.SetInt("MAXHP", 101);
    // The living start at 20 so that any unwanted healing by a cure or a refused item would show.
    c.SetInt("HP", std::string(k.status) == "死" ? 0 : 20);
    c.SetInt("寿命", 5000);
    Fix(k.draw);
    std::string message;
    EXPECT_EQ(c.UseItem(Def(k.item), message), k.result) << k.item << " on " << k.status;
    EXPECT_EQ(c.GetString("状態"), k.statusAfter) << k.item << " on " << k.status;
    EXPECT_EQ(c.GetInt("HP"), k.hpAfter) << k.item << " on " << k.status;
    EXPECT_EQ(c.GetInt("寿命"), k.lifespanAfter) << k.item;
    EXPECT_EQ(message, k.message) << k.item;
    EXPECT_EQ(Sounds(), std::vector<std::string>{k.sound}) << k.item << " on " << k.status;
    // A refused item pays nothing out: it stays with its owner and could be tried again.
    EXPECT_EQ(Counter("ゴールド"), k.result ? 5 : 0) << k.item << " on " << k.status;
    EXPECT_EQ(Counter("LIM"), k.result ? 2 : 0) << k.item << " on " << k.status;
  }
}

// The counters must stay at 0 over all five tries, while the refusal sound plays each time.
TEST_F(CharacterTest, RefusedItemsNeverPayOutOnRepeatedTries) {
  Character c;
  c.SetString("状態", "正常");
  std::string message;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.UseItem(Def("生命の滴"), message), 0);
  EXPECT_EQ(Counter("ゴールド"), 0);
  EXPECT_EQ(Counter("LIM"), 0);
  EXPECT_EQ(Sounds().size(), 5u);
}

// Enemies take ordinary items dead or alive, at full HP or not. Revival items keep their own
// condition and still need a dead target.
TEST_F(CharacterTest, EnemiesSkipTheTargetChecks) {
  Enemy e;
  e.SetString("状態", "死");
  e.SetInt("MAXHP", 80);
  e.SetInt("HP", 0);
  std::string message;
  EXPECT_EQ(e.UseItem(Def("生命の滴"), message), 1) << "revived";
  EXPECT_EQ(e.GetInt("HP"), 80);
  EXPECT_EQ(message, "生き返った。");
  EXPECT_EQ(e.UseItem(Def("生命の滴"), message), 0) << "a living enemy: refused";
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"アイテム使用回復", "不可"}));

  // No usefulness test: a full-HP enemy still takes the herb, and a dead one any item.
  EXPECT_EQ(e.UseItem(Def("薬草"), message), 1);
  // 5 from the revival plus 7 from 薬草. The refused second 生命の滴 adds nothing, which is why the
  // counters are not reset in between.
  EXPECT_EQ(Counter("ゴールド"), 12);
  e.SetString("状態", "死");
  EXPECT_EQ(e.UseItem(Def("蜂の子"), message), 1);
}

// An item breaks when its uses reach its limit or when the draw falls below its chance. 薬草 breaks
// on the third use; 運試し breaks at 29 but not at 30. Draw 0 against a chance of 0 does not break,
// so the comparison is strict.
TEST_F(CharacterTest, ItemsBreakByCountOrChance) {
  struct Case {
    const char* item;
    int draw;
    std::vector<int> breaks;  // result of each use in turn
  };
  const Case cases[] = {
      {"壊れ物", 0, {1}},     {"薬草", 0, {0, 0, 1}},  {"運試し", 29, {1}},
      {"運試し", 30, {0, 0}}, {"魔法の水", 0, {0, 0}},  // limit -1, chance 0: never
      {"知らない物", 0, {0}},                           // no definition
  };
  for (const Case& k : cases) {
    InventoryItem item;
    item.Initialize(k.item, 1);
    Fix(k.draw);
    // The same object is used throughout, because the use count it carries is what brings it to
    // the limit.
    for (std::size_t i = 0; i < k.breaks.size(); ++i) {
      EXPECT_EQ(item.CheckBreak(), k.breaks[i]) << k.item << " use " << i + 1;
    }
    // Every call counts as a use, including the one that breaks the item and one for an item
    // without a definition.
    EXPECT_EQ(item.GetInt("使用回数"), static_cast<int>(k.breaks.size()));
  }
}

}  // namespace
