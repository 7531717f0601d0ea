/*
 * Drives a character through its public calls and checks the return codes together with the named
 * attributes they leave behind. A worn item stays in the inventory, and the attribute named after
 * its slot holds only the item's guid, so equipping, copying, giving and removing all depend on
 * that guid still finding an item. Equipping and giving also rewrite totals such as 攻撃力 as text,
 * while getters such as GetAttack return a number of their own. Slot attributes must exist before
 * anything can be worn, which is why the equipment tests call Stats first.
 */
#include "data/Character.h"

#include <gtest/gtest.h>

#include "data/ItemTable.h"
#include "tests/data/CharacterFixture.h"

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, NewCharacterDefaults) {
  Character c;
  EXPECT_EQ(c.name, "キャラクター");
  EXPECT_EQ(c.GetString("guid").size(), 36u);
  EXPECT_EQ(c.battleCommands, (std::vector<std::string>{"アイテム", "通常攻撃", "逃走", "防御", "通常攻撃"}));
  // The old command stands at two places, and both are replaced; the order of the list is kept.
  c.ReplaceCommand("通常攻撃", "ファイア");
  EXPECT_EQ(c.battleCommands, (std::vector<std::string>{"アイテム", "ファイア", "逃走", "防御", "ファイア"}));
  EXPECT_EQ(c.visible, 1);
  EXPECT_EQ(c.secondFlag, 1);
  EXPECT_EQ(c.tint, 0xFFFFFFFFu);
  EXPECT_EQ(c.kind, 0);
  EXPECT_FLOAT_EQ(c.chipWidth, 48);
  EXPECT_FLOAT_EQ(c.chipHeight, 64);
  EXPECT_FLOAT_EQ(c.cellWidth, 24);
  EXPECT_FLOAT_EQ(c.cellHeight, 32);
  EXPECT_FLOAT_EQ(c.guardFactor, 1.0f);
  // A plain character has no attack of its own to pick and answers -1; Enemy overrides this
  // choice.
  EXPECT_EQ(c.ChooseAttack(0), -1);
  // The construction recomputed the totals: the derived attributes exist.
  EXPECT_EQ(c.GetString("攻撃力"), "0");
  EXPECT_EQ(c.GetString("火軽減"), "0");
  Character d;
  EXPECT_NE(c.GetString("guid"), d.GetString("guid"));
}

// The copy constructor makes a second individual with a new guid, while CopyFrom turns an existing
// object into the same one, guid included.
TEST_F(CharacterTest, CopyIsANewIndividualWithCopiedItems) {
  Character c;
  Stats(c, 10, 10);
  c.SetString("名前", "アキラ");
  // Sets only the attribute; the cellHeight field of the source keeps its default of 32. The
  // copy's 40 therefore shows that it read the attribute, while its width of 30 comes from the
  // field.
  c.SetString("チップ高", "40");
  InventoryItem* sword = Wear(c, "銅の剣");
  Give(c, "薬草");
  Give(c, "酢");
  c.kind = 5;
  c.tint = 0x80FFFFFF;
  c.visible = 0;
  c.cellWidth = 30;
  c.position.x = 100;
  c.battleCommands.push_back("特別");

  Character copy(c);
  EXPECT_NE(copy.GetString("guid"), c.GetString("guid"));
  EXPECT_EQ(copy.GetString("名前"), "アキラ");
  ASSERT_EQ(copy.GetItemCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(copy.GetItem(i), c.GetItem(i)) << "new item objects";
    // The copies keep the guids of the originals. The slot text is copied unchanged, so with new
    // item guids the copied 武器 would point at nothing.
    EXPECT_EQ(copy.GetItem(i)->GetString("guid"), c.GetItem(i)->GetString("guid"));
    EXPECT_EQ(copy.GetItem(i)->name, "インベントリアイテム");
  }
  EXPECT_EQ(copy.GetItemNameInSlot("武器"), "銅の剣") << "the slot resolves to the copied item";
  // The same guid exists in both inventories, so the lookup must stay within the character asked.
  EXPECT_NE(copy.FindItemByGuid(sword->GetString("guid")), sword);
  EXPECT_EQ(copy.battleCommands.back(), "特別");
  EXPECT_EQ(copy.kind, 5);
  EXPECT_EQ(copy.tint, 0x80FFFFFFu);
  EXPECT_EQ(copy.visible, 0);
  EXPECT_FLOAT_EQ(copy.cellWidth, 30) << "copied from the source";
  EXPECT_FLOAT_EQ(copy.cellHeight, 40) << "replaced by チップ高";
  EXPECT_FLOAT_EQ(copy.position.x, 0) << "battle values start from the defaults";

  // CopyFrom keeps the items already held and adds copies.
  Character other;
  // One item is held beforehand, so the three copies bring the count to 4; clearing first would
  // give 3.
  Give(other, "酢");
  other.CopyFrom(c);
  EXPECT_EQ(other.GetItemCount(), 4u);
  EXPECT_EQ(other.GetString("guid"), c.GetString("guid")) << "CopyFrom takes the guid too";
}

TEST_F(CharacterTest, NamesAndSkillSlots) {
  Character c;
  c.SetString("名前", "ハナ");
  EXPECT_EQ(c.GetFullName(), "ハナ");
  EXPECT_FALSE(c.Has("苗字")) << "not inserted";
  c.SetString("苗字", "山田");
  EXPECT_EQ(c.GetFullName(), "山田ハナ");

  std::string slot;
  // Only the second slot is filled, so the free one reported is 特技1: the lowest number wins, and
  // an attribute that does not exist counts as free.
  c.SetString("特技2", "ファイア");
  EXPECT_EQ(c.FindFreeSkillSlot(slot), 1);
  EXPECT_EQ(slot, "特技1");
  c.SetString("特技1", "ヒール");
  c.SetString("特技3", "ファイアX");
  // Emptied so that 特技1 from the call before cannot remain. With all three slots taken the call
  // returns 0 and leaves the text empty.
  slot.clear();
  EXPECT_EQ(c.FindFreeSkillSlot(slot), 0);
  EXPECT_EQ(slot, "");
  EXPECT_EQ(c.HasSkill("ファイア"), 1);
  EXPECT_EQ(c.HasSkill("ファイ"), 0) << "exact comparison";
}

TEST_F(CharacterTest, HealingAndRecovery) {
  struct Case {
    int hp, max, amount, restored, after;
  };
  // The return value is what was really restored, not what was asked: 90 + 50 stops at 100 and
  // returns 10. A negative amount passes through and lowers the value, 50 to 30. HP and MP follow
  // the same rule.
  for (const Case& k : {Case{90, 100, 50, 10, 100}, Case{100, 100, 50, 0, 100}, Case{20, 100, 30, 30, 50},
                        Case{50, 100, -20, -20, 30}}) {
    Character c;
    Stats(c, k.hp, k.max, k.hp, k.max);
    EXPECT_EQ(c.HealHp(k.amount), k.restored) << k.hp << " + " << k.amount;
    EXPECT_EQ(c.GetInt("HP"), k.after);
    EXPECT_EQ(c.HealMp(k.amount), k.restored);
    EXPECT_EQ(c.GetInt("MP"), k.after);
  }
  Character c;
  Stats(c, 30, 100, 5, 40);
  EXPECT_FALSE(c.IsHpFull());
  EXPECT_EQ(c.RestoreHp(), 70);
  EXPECT_EQ(c.RestoreMp(), 35);
  EXPECT_TRUE(c.IsHpFull());

  // Full recovery of a dead character without ★ leaves an empty status: alive and able to act.
  c.SetString("状態", "死");
  c.SetInt("HP", 0);
  c.RecoverAll();
  EXPECT_EQ(c.GetString("状態"), "");
  EXPECT_EQ(c.GetInt("HP"), 100);
  EXPECT_EQ(c.IsDead(), 0);
  EXPECT_EQ(c.CanAct(), 1);
  // RecoverAll copies ★ into the status, so whatever stands there is what a full recovery ends in,
  // even 毒.
  c.SetString("★", "毒");
  c.RecoverAll();
  EXPECT_EQ(c.GetString("状態"), "毒");

  Character empty;
  EXPECT_TRUE(empty.IsHpFull()) << "both missing read 0";
}

TEST_F(CharacterTest, StatusTestsAndMagicTier) {
  struct Case {
    const char* status;
    int dead, active, canAct;
  };
  // The three tests are steps of severity: only 死 is dead, 死 and 石 are inactive, and 眠 and 麻 also
  // prevent acting, while 混 and 毒 do not. The trailing space in the last row makes it an unknown
  // status, which blocks nothing.
  for (const Case& k :
       {Case{"正常", 0, 1, 1}, Case{"", 0, 1, 1}, Case{"死", 1, 0, 0}, Case{"石", 0, 0, 0}, Case{"眠", 0, 1, 0},
        Case{"麻", 0, 1, 0}, Case{"混", 0, 1, 1}, Case{"毒", 0, 1, 1}, Case{"死 ", 0, 1, 1}}) {
    Character c;
    c.SetString("状態", k.status);
    EXPECT_EQ(c.IsDead(), k.dead) << k.status;
    EXPECT_EQ(c.IsActive(), k.active) << k.status;
    EXPECT_EQ(c.CanAct(), k.canAct) << k.status;
  }
  struct Tier {
    int magic, tier;
  };
  // The upper limit of a tier belongs to it: 50 is still tier 0 and 51 is tier 1, 1000 is tier 5
  // and 1001 tier 6.
  for (const Tier& t : {Tier{0, 0}, Tier{50, 0}, Tier{51, 1}, Tier{200, 1}, Tier{201, 2}, Tier{600, 3}, Tier{800, 4},
                        Tier{801, 5}, Tier{1000, 5}, Tier{1001, 6}, Tier{2000, 6}, Tier{2001, 7}}) {
    Character c;
    c.SetInt("魔力", t.magic);
    EXPECT_EQ(c.GetMagicTier(), t.tier) << t.magic;
  }
  Character c;
  c.remainingActions = 3;
  EXPECT_EQ(c.SubtractCounter(1), 2);
  const float point[2] = {10, 20};
  c.SetPosition(point);
  // The second call with the same point leaves the coordinates alone but advances the time again,
  // 2 x 0.5 = 1.0.
  c.SetPosition(point);
  EXPECT_FLOAT_EQ(c.position.x, 10);
  EXPECT_FLOAT_EQ(c.position.y, 20);
  EXPECT_FLOAT_EQ(c.position.time, 1.0f) << "0.5 per call";
}

TEST_F(CharacterTest, EquipSwapTakeOffAndTotals) {
  Character c;
  Stats(c, 10, 10);
  c.SetInt("力", 7);
  c.SetInt("魔力", 4);
  c.SetInt("素早さ", 6);
  InventoryItem* sword = Give(c, "銅の剣");
  InventoryItem* armour = Give(c, "革の鎧");
  EXPECT_EQ(c.EquipItem(sword, Def("銅の剣")), 0) << "no job: anything with a slot";
  EXPECT_EQ(c.EquipItem(armour, Def("革の鎧")), 0);
  EXPECT_EQ(c.IsEquipped(sword), 1);
  // The sword's attack of 10 is added to 力: 7 + 10 = 17.
  EXPECT_EQ(c.GetString("攻撃力"), "17");
  EXPECT_EQ(c.GetString("防御力"), "8");
  EXPECT_EQ(c.GetString("回避率"), "2");
  EXPECT_EQ(c.GetString("火軽減"), "25");
  EXPECT_EQ(c.GetString("氷無効"), "40");
  EXPECT_EQ(c.GetAttack(), 17);
  EXPECT_EQ(c.GetDefense(), 8);
  EXPECT_EQ(c.GetMagic(), 6);
  EXPECT_EQ(c.GetSpeed(), 9);
  EXPECT_EQ(GetEquippedItemName(&c, "鎧"), "革の鎧");
  EXPECT_EQ(GetEquippedItemName(nullptr, "鎧"), "");

  // A second sword takes the first one's place; the first stays in the inventory.
  InventoryItem* second = Give(c, "銅の剣");
  EXPECT_EQ(c.EquipItem(second, Def("銅の剣")), 0);
  EXPECT_EQ(c.GetString("武器"), second->GetString("guid"));
  EXPECT_EQ(c.GetItemCount(), 3u);
  // Equipping the item in its slot takes it off.
  EXPECT_EQ(c.EquipItem(second, Def("銅の剣")), 0);
  EXPECT_EQ(c.GetString("武器"), "");
  EXPECT_EQ(c.GetString("攻撃力"), "7");

  // No attribute named like the slot: nothing is equipped.
  Character bare;
  InventoryItem* s = Give(bare, "銅の剣");
  // The result is 0 although nothing is worn, so 0 means only that the item was not refused.
  EXPECT_EQ(bare.EquipItem(s, Def("銅の剣")), 0);
  EXPECT_FALSE(bare.Has("武器"));
}

TEST_F(CharacterTest, EquipRefusalsJobAndCurse) {
  Character c;
  Stats(c, 10, 10);
  c.SetString("現在の職業", "盗賊");
  InventoryItem* sword = Give(c, "銅の剣");
  // 2 is the refusal by job and 0 the acceptance. 盗賊 shares no character with the list 戦侍, whereas
  // 侍 occurs in it.
  EXPECT_EQ(c.CheckEquipJob("戦侍"), 2);
  EXPECT_EQ(c.EquipItem(sword, Def("銅の剣")), 2);
  EXPECT_EQ(c.GetString("武器"), "");
  c.SetString("現在の職業", "侍");
  EXPECT_EQ(c.CheckEquipJob("戦侍"), 0);

  // A 無職 character is refused an item without job letters; one without a job is not.
  InventoryItem* cursed = Give(c, "呪いの剣");
  c.SetString("現在の職業", "無職");
  EXPECT_EQ(c.EquipItem(cursed, Def("呪いの剣")), 2);
  // The attribute has to be erased, not emptied, to get a character without a job.
  c.attributes.erase("現在の職業");
  c.SetInt("力", 5);
  EXPECT_EQ(c.EquipItem(cursed, Def("呪いの剣")), 0);
  // 力 is 5, so the cursed sword contributes -30.
  EXPECT_EQ(c.GetAttack(), -25) << "the getter is not clamped";
  EXPECT_EQ(c.GetString("攻撃力"), "0") << "the stored value is";
  EXPECT_EQ(c.IsEquippedCursed(cursed), 1);
  // This returns the code 3, the same one EquipItem gives when a cursed item blocks the slot, and
  // not a number of items; CountCursedEquipment does the counting.
  EXPECT_EQ(c.HasCursedEquipment(), 3);
  EXPECT_EQ(c.CountCursedEquipment(), 1);
  c.SetString("現在の職業", "戦士");
  EXPECT_EQ(c.EquipItem(sword, Def("銅の剣")), 3) << "over a cursed weapon";
  EXPECT_EQ(c.GetString("武器"), cursed->GetString("guid"));
}

TEST_F(CharacterTest, GiveMovesItemsWithinTheLimit) {
  Character giver, target;
  Stats(giver, 10, 10);
  Stats(target, 10, 10);
  // 14 items leave room for exactly one, so the first gift fills the inventory and the next one
  // meets the limit.
  for (int i = 0; i < 14; ++i) Give(target, "酢");
  InventoryItem* sword = Wear(giver, "銅の剣");
  const std::string guid = sword->GetString("guid");
  EXPECT_EQ(giver.GiveItem(&target, sword), 0);
  EXPECT_EQ(target.GetItemCount(), 15u);
  EXPECT_EQ(giver.GetItemCount(), 0u);
  EXPECT_EQ(giver.GetString("武器"), "") << "unequipped";
  EXPECT_EQ(giver.GetString("攻撃力"), "0") << "totals recomputed";
  EXPECT_EQ(target.GetItem(14), sword) << "the object moved, guid unchanged";
  EXPECT_EQ(sword->GetString("guid"), guid);

  InventoryItem* herb = Give(giver, "薬草");
  // A refused gift changes neither side: the herb stays with the giver.
  EXPECT_EQ(giver.GiveItem(&target, herb), 1) << "15 is the most";
  EXPECT_EQ(giver.GetItemCount(), 1u);
  EXPECT_EQ(target.GetItemCount(), 15u);

  // Giving to oneself moves the item to the end of one's own inventory.
  Character self;
  InventoryItem* first = Give(self, "酢");
  Give(self, "薬草");
  EXPECT_EQ(self.GiveItem(&self, first), 0);
  ASSERT_EQ(self.GetItemCount(), 2u);
  EXPECT_EQ(self.GetItem(1), first);

  // The curse test comes before the capacity test.
  InventoryItem* cursed = Wear(giver, "呪いの剣");
  // The target is full, which alone would return 1; the 3 shows which test runs first. The empty
  // target then shows that room makes no difference, and the giver still has both the herb and the
  // sword.
  EXPECT_EQ(giver.GiveItem(&target, cursed), 3);
  Character empty;
  EXPECT_EQ(giver.GiveItem(&empty, cursed), 3);
  EXPECT_EQ(giver.GetItemCount(), 2u);
}

TEST_F(CharacterTest, RemoveAndDestroyCursedEquipment) {
  Character c;
  Stats(c, 10, 10);
  InventoryItem* sword = Wear(c, "銅の剣");
  const std::string guid = sword->GetString("guid");
  // Unlike GiveItem, this leaves the slot alone. The guid left there matches no item, and the
  // totals must cope with that.
  EXPECT_EQ(c.RemoveItem(guid), "銅の剣");
  EXPECT_EQ(c.GetString("武器"), guid) << "the slot keeps the guid";
  EXPECT_EQ(c.GetAttack(), 0) << "and contributes nothing";
  EXPECT_EQ(c.RemoveItem("no-such-guid"), "");

  Character d;
  Stats(d, 10, 10);
  Wear(d, "呪いの剣");
  Wear(d, "呪いの盾");
  Wear(d, "革の鎧");
  Give(d, "薬草");
  // Here the slots are emptied along with the items: of four items the two cursed ones go, and the
  // armour stays worn.
  d.DestroyCursedEquipment();
  EXPECT_EQ(d.GetString("武器"), "");
  EXPECT_EQ(d.GetString("盾"), "");
  EXPECT_NE(d.GetString("鎧"), "");
  EXPECT_EQ(d.GetItemCount(), 2u);
  EXPECT_EQ(d.HasCursedEquipment(), 0);
}

TEST_F(CharacterTest, Appraisal) {
  struct Case {
    const char* status;
    int mp, result, mpAfter;
    const char* mark;
  };
  // Success costs 10 MP and returns 15. With 9 the result is 11 and the MP stays. A status that
  // prevents it returns its ailment code, 4 for 死 and 5 for 石, before MP matters, and the item
  // stays unmarked.
  for (const Case& k : {Case{"正常", 10, 15, 0, "済"}, Case{"正常", 9, 11, 9, ""}, Case{"死", 50, 4, 50, ""},
                        Case{"石", 50, 5, 50, ""}}) {
    Character appraiser, owner;
    appraiser.SetString("状態", k.status);
    appraiser.SetInt("MP", k.mp);
    auto* item = new InventoryItem();
    item->Initialize("銅の剣", 0);
    owner.AddItem(item);
    EXPECT_EQ(appraiser.AppraiseItem(&owner, item), k.result) << k.status << k.mp;
    EXPECT_EQ(appraiser.GetInt("MP"), k.mpAfter);
    EXPECT_EQ(item->GetString("鑑定"), k.mark);
  }
  Character a;
  EXPECT_EQ(a.AppraiseItem(nullptr, nullptr), 16);
}

TEST_F(CharacterTest, SlotQueriesAndNamedEquipment) {
  Character c;
  Stats(c, 10, 10);
  Character bare;
  // Asking about a slot that does not exist creates it, so even this query changes the attributes.
  EXPECT_EQ(bare.IsEquippedWith("武器", "銅の剣"), 0);
  EXPECT_TRUE(bare.Has("武器")) << "the slot key is created empty";
  EXPECT_EQ(bare.GetSlotItemEffect("武器"), nullptr);
  // An existing but empty slot and an unknown slot give the same null, so callers must test the
  // pointer before reading a block.
  EXPECT_EQ(c.GetSlotStatBlock("武器"), nullptr);
  EXPECT_EQ(c.GetSlotStatBlock("無い"), nullptr);

  Wear(c, "銅の剣");
  EXPECT_EQ(c.IsEquippedWith("武器", "銅の剣"), 1);
  EXPECT_EQ(c.IsEquippedWith("武器", "銅の"), 0);
  ASSERT_NE(c.GetSlotStatBlock("武器"), nullptr);
  EXPECT_EQ((*c.GetSlotStatBlock("武器"))[StatBlock::kAttack], 10);

  // Additional-effect percent bonus: the later slot decides; small values are raised to 1.
  Character m;
  Stats(m, 30, 30, 10, 200);
  Wear(m, "HP盾");
  // Worn after the shield, and in the slot that counts last. Its 2 percent applies to MAXHP: 500
  // gives 10, and 30 gives less than 1.
  Wear(m, "HP指輪");
  EXPECT_EQ(m.GetEquipmentPercentBonus(1), 1) << "30 x 2% = 0.6, raised to 1 (the ring decides)";
  m.SetInt("MAXHP", 500);
  EXPECT_EQ(m.GetEquipmentPercentBonus(1), 10);
  EXPECT_EQ(m.GetEquipmentPercentBonus(16), 0) << "no item of that kind";
  EXPECT_EQ(m.GetEquipmentPercentBonus(3), 0) << "not a stat kind";
  Character n;
  Stats(n, 30, 30, 10, 200);
  Wear(n, "MP指輪");
  // Kind 2 works on MAXMP, 200 here, so the ring is worth half of it.
  EXPECT_EQ(n.GetEquipmentPercentBonus(2), 100);
}

TEST_F(CharacterTest, NamedWeaponsAndMobiusRing) {
  Character c;
  Stats(c, 5, 10, 5, 10);
  InventoryItem* regen = Wear(c, "生命の剣");
  c.SetString("状態", "毒");
  c.ApplyRegenWeapons();
  EXPECT_EQ(c.GetInt("HP"), 5) << "poisoned: nothing";
  c.SetString("状態", "眠");
  c.ApplyRegenWeapons();
  EXPECT_EQ(c.GetInt("HP"), 6) << "sleep is not a lasting condition";
  // Equipping the worn sword again takes it off. Otherwise it could add another HP point and blur
  // the next check, where only MP may rise.
  c.EquipItem(regen, Def("生命の剣"));
  Wear(c, "魔力の剣");
  c.ApplyRegenWeapons();
  EXPECT_EQ(c.GetInt("HP"), 6);
  EXPECT_EQ(c.GetInt("MP"), 6);

  InventoryItem* slave = Give(c, "スレイヴソード");
  c.EquipItem(slave, Def("スレイヴソード"));
  // The hit count is returned and also stored in remainingActions, and it is worked out anew from
  // the weapon worn at each call.
  EXPECT_EQ(c.UpdateHitCount(), 3);
  EXPECT_EQ(c.remainingActions, 3);
  c.EquipItem(slave, Def("スレイヴソード"));
  EXPECT_EQ(c.UpdateHitCount(), 1) << "taken off";

  c.SetInt("BEXP", 500);
  c.ApplyRudraSword();
  EXPECT_EQ(c.GetInt("BEXP"), 500);
  Wear(c, "ルドラの剣");
  c.ApplyRudraSword();
  EXPECT_EQ(c.GetInt("BEXP"), 0);

  EXPECT_EQ(c.SpendMp(4, 0), 2);
  Wear(c, "メビウスの輪");
  // The return value is the MP left, 2 both times: the first call pays 4 out of 6, the second pays
  // nothing even though 2 would not cover the cost.
  EXPECT_EQ(c.SpendMp(4, 0), 2) << "the ring spends nothing";
  EXPECT_EQ(c.GetInt("MP"), 2);
}

}  // namespace
