// The item operations over fixture tables, run through a window stack of the test's own:
// equipping and its comparison rows, giving, consumables (the whole-party rule included),
// the result texts, books, discarding and the mirror.
#include "ui/windows/ItemOperations.h"

#include "tests/ui/MenuTestSupport.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/ItemWindows.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using menutest::MenuFixture;

// Apart from the table of effect texts, the tests press keys through the stack as a player would.
// They then read the outcome from the members' items and attributes, the notice on top and the
// sounds played.
class ItemOperationsTest : public MenuFixture {
 protected:
  // The item menu with the owner's item at index chosen and the operation menu on top at
  // the entry (0 use, 1 give, 2 discard).
  void ChooseItem(int member, int index, int operation) {
    stack_.Open(PartySelectWindow::kLayout, 0);
    // Steps are counted from the first entry of each list. The first decision picks the member,
    // the second the item, and the last one starts the operation.
    for (int i = 0; i < member; ++i) Step(0, 1);
    Decide();
    for (int i = 0; i < index; ++i) Step(0, 1);
    Decide();
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(TopName(), ItemOperationWindow::kLayout);
    for (int i = 0; i < operation; ++i) Step(0, 1);
    // Sounds from walking through the menus are dropped, so a test sees only those of the
    // operation itself.
    sounds_.clear();
    Decide();
  }
  // The comparison's rows: seven texts each.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    const Window* top = stack_.Top();
    for (std::size_t i = 0; i < top->elements.size(); ++i) {
      // Elements 0, 7, 14 and so on start a new row, so four abilities come from 28 elements.
      if (i % 7 == 0) rows.emplace_back();
      rows.back().push_back(*top->elements[i]->ownedText);
    }
    return rows;
  }
};

TEST_F(ItemOperationsTest, EquippingShowsTheOldAndNewAbilitiesAndTheirDifference) {
  InventoryItem* sword = Give(Member(0), "鋼の剣");
  ChooseItem(0, 0, 0);
  // A slot holds the item's identifier and not its name, so two swords of the same name remain
  // distinct.
  EXPECT_EQ(Member(0)->GetString("武器"), sword->GetString(attr::kGuid));
  EXPECT_EQ(TopName(), "パーティ状態ウインドウ");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"攻撃力", "12", "→", "20", "（", "）", "＋8"}));
  // An unchanged ability gets a space where the sign would be, which keeps the difference two
  // characters wide.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"防御力", "0", "→", "0", "（", "）", " 0"}));
  // Places: the label from x 16, the rest right-aligned at their columns.
  const Window* top = stack_.Top();
  // The places follow the order of the texts and not the order on screen: the difference comes
  // last in the list but ends at 396, between the brackets that end at 340 and 432.
  const int columns[7] = {16, 144, 196, 288, 340, 432, 396};
  for (int k = 0; k < 7; ++k) {
    EXPECT_FLOAT_EQ(top->elements[static_cast<std::size_t>(k)]->x, static_cast<float>(columns[k])) << k;
    EXPECT_EQ(top->elements[static_cast<std::size_t>(k)]->alignment & 3, k == 0 ? 1 : 2) << k;
  }
  EXPECT_LT(top->elements[0]->y, top->elements[7]->y) << "one row per ability";
  // The item menu was opened first and stands at index 2, so Windows() counts from the top. substr
  // counts bytes, and the full-width letter takes two of them in the encoding these strings use.
  EXPECT_EQ(dynamic_cast<ItemSelectWindow*>(dynamic_cast<PartySelectWindow*>(stack_.Windows()[2].get())->SecondChild())
                ->elements[0]
                ->ownedText->substr(0, 2),
            "Ｅ")
      << "the menu under it was refreshed";
  Step(1, 0);  // any key closes every window
  EXPECT_TRUE(stack_.Empty());

  // A weaker sword in its place: the difference is written with the full-width minus.
  Give(Member(0), "細い剣");
  // The first sword is still worn at index 0, so the old value is 20 and the new one 15, a
  // difference of 5 downwards.
  ChooseItem(0, 1, 0);
  EXPECT_EQ(Rows()[0], (std::vector<std::string>{"攻撃力", "20", "→", "15", "（", "）", "－5"}));
}

TEST_F(ItemOperationsTest, EquipmentRefusals) {
  Character* owner = Member(0);
  owner->SetString(attr::kCurrentJob, "戦士");
  // The order of giving fixes the indexes used below: 0 the unappraised sword, 1 the hero's sword,
  // 2 the cursed shield, 3 the wooden one.
  Give(owner, "鋼の剣", false);
  Give(owner, "勇者の剣");
  InventoryItem* cursed = Give(owner, "呪いの盾");
  Give(owner, "木の盾");
  // The shield is put on by writing its identifier into the slot, without going through the equip
  // operation.
  owner->SetString("盾", cursed->GetString(attr::kGuid));

  ChooseItem(0, 0, 0);  // not appraised
  // An unappraised item is refused by sound alone, with no notice, and the operation menu stays
  // usable.
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "不可"}));
  EXPECT_EQ(TopName(), ItemOperationWindow::kLayout) << "nothing else";
  EXPECT_EQ(owner->GetString("武器"), "");
  stack_.Clear();

  ChooseItem(0, 1, 0);  // a warrior cannot wield the hero's sword
  EXPECT_EQ(TopNotice(), "装備不可:x");
  stack_.Clear();

  ChooseItem(0, 3, 0);  // the cursed shield holds its slot against the wooden one
  EXPECT_EQ(TopNotice(), "呪い:木の盾");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "呪い"}));
  EXPECT_EQ(owner->GetString("盾"), cursed->GetString(attr::kGuid));
  stack_.Clear();

  ChooseItem(0, 2, 1);  // nor can it be given
  Decide();             // to the first entry
  // A step without keys lets the give window opened by the decision do its work.
  Step();
  EXPECT_EQ(TopNotice(), "呪い:呪いの盾");
  EXPECT_EQ(ItemNames(owner).size(), 4u);
  stack_.Clear();
  ChooseItem(0, 2, 2);  // or thrown away
  // The refusal appears at once, before the question that discarding normally asks.
  EXPECT_EQ(TopNotice(), "呪い:呪いの盾");
}

TEST_F(ItemOperationsTest, GivingTo15ItemsIsRefusedAnd14AreAccepted) {
  Give(Member(0), "鋼の剣");
  Give(Member(0), "薬草");
  for (int i = 0; i < 15; ++i) Give(Member(1), "薬草");
  for (int i = 0; i < 14; ++i) Give(Member(2), "薬草");

  ChooseItem(0, 0, 1);
  ASSERT_EQ(TopName(), "対象選択ウインドウ");
  Step(0, 1);
  // Cleared again because walking the receiver list comes after the clearing in ChooseItem.
  sounds_.clear();
  Decide();  // the second member: full hands
  Step();
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "不可"}));
  EXPECT_EQ(ItemNames(Member(0)).size(), 2u);
  EXPECT_EQ(ItemNames(Member(1)).size(), 15u);
  EXPECT_EQ(TopName(), "対象選択ウインドウ") << "back to the receivers";

  // The list kept its cursor on the second member after the refusal, so one step down reaches the
  // third.
  Step(0, 1);
  Decide();  // the third member: 14, one more fits
  Step();
  EXPECT_EQ(ItemNames(Member(0)), std::vector<std::string>{"薬草"});
  // A received item goes to the end of the receiver's list.
  EXPECT_EQ(ItemNames(Member(2)).back(), "鋼の剣");
  ASSERT_EQ(stack_.Size(), 1u) << "the give, the receivers and the operations went";
  EXPECT_EQ(TopName(), PartySelectWindow::kLayout);
  EXPECT_EQ(dynamic_cast<PartySelectWindow*>(stack_.Top())->step, 0) << "back at the member list";
}

TEST_F(ItemOperationsTest, AOneMemberPartyGivesToItselfAndTheThreeWindowsGo) {
  party_.DeleteAll(party_.party);
  auto* alone = new Character;  // owned by the manager's list
  party_.party.push_back(alone);
  party_.RelinkParty();
  party_.currentMember = alone;
  // Every slot is emptied first, so the sword put on below is the only thing worn.
  for (const char* slot : characters::kSlots) alone->SetString(slot, "");
  InventoryItem* sword = Give(alone, "鋼の剣");
  Give(alone, "木の盾");
  alone->SetString("武器", sword->GetString(attr::kGuid));
  stack_.Push(std::make_unique<windowtest::PanelWindow>());  // stands for the main menu
  ChooseItem(0, 0, 1);
  // With a single member no receiver has to be chosen: the give window runs straight after the
  // operation menu.
  Step();  // the give window runs
  // The sword is taken out of the front and added at the end, so giving to oneself changes the
  // order but not the count.
  EXPECT_EQ(ItemNames(alone), (std::vector<std::string>{"木の盾", "鋼の剣"}));
  EXPECT_EQ(alone->GetString("武器"), "") << "given away, even to itself, it is no longer worn";
  EXPECT_EQ(stack_.Size(), 1u) << "the give window, the operations and the item menu";
}

TEST_F(ItemOperationsTest, UseEffectTextsGoByTheBeginningOfTheName) {
  // A text is chosen by how the name begins, so 薬草袋 gets the text of 薬草. Longer names have to be
  // tried before shorter ones they start with: ピーナッツチョコ would otherwise report a higher maximum
  // HP. The used-up flag changes the pack's text but not that of おにぎり, and a name that matches
  // nothing gives an empty text.
  struct Case {
    const char* name;
    int usedUp;
    const char* text;
  } cases[] = {
      {"ピーナッツチョコ", 0, "HPが回復した。"},  // the food list comes before "ピーナッツ"
      {"ピーナッツ", 0, "最大HPが５増えた。"},
      {"逆砂時計", 0, "危険が近づいてきた気がする。"},  // not "砂時計"
      {"砂時計の欠片", 0, "危険が遠ざかった気がする。"},
      {"バラエティパック", 0, "HPが回復した。"},
      {"バラエティパック", 1, "HPが回復した。\\t全部食べきってしまった。"},
      {"おにぎり", 1, "HPが回復した。"},
      {"薬草袋", 0, "みんなのHPが回復した。"},
      {"神の果実", 0, "HPとMPが完全回復した。"},
      {"ジャイアントコーン", 0, "最大HPが５０増えた。"},
      {"石ころ", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeItemUseEffect(c.name, c.usedUp), c.text) << c.name;
}

TEST_F(ItemOperationsTest, AFoodOfThreeUsesGoesOnItsThirdUseAndThePackSaysItWasEatenUp) {
  Give(Member(0), "みたらしだんご");
  for (int use = 1; use <= 3; ++use) {
    // HP is lowered before each use, since a healing item used on a member at full HP fails and
    // would not count as a use.
    Member(0)->SetInt(attr::kHp, 50);
    ChooseItem(0, 0, 0);
    ASSERT_EQ(TopName(), "パーティ状態ウインドウ");
    Decide();  // on the first member
    Step();    // the effect
    EXPECT_EQ(TopNotice(), "HPが回復した。") << use;
    // The item is still there after uses 1 and 2 and gone after use 3.
    EXPECT_EQ(ItemNames(Member(0)).size(), use < 3 ? 1u : 0u) << use;
    stack_.Clear();
  }
  Give(Member(0), "バラエティパック");
  // The pack lasts two uses, and only the one that finishes it adds the second sentence. The text
  // holds a backslash and the letter t, not a tab character.
  const char* texts[2] = {"HPが回復した。", "HPが回復した。\\t全部食べきってしまった。"};
  for (int use = 0; use < 2; ++use) {
    ChooseItem(0, 0, 0);
    Decide();
    Step();
    EXPECT_EQ(TopNotice(), texts[use]) << use;
    stack_.Clear();
  }
  EXPECT_TRUE(ItemNames(Member(0)).empty());
}

TEST_F(ItemOperationsTest, AWholePartyItemCountsAsUsedWhenAnyMembersUseSucceeded) {
  // Only the first member is hurt: the last one's use fails, the item is used all the same.
  Member(1)->SetInt(attr::kHp, 100);
  Member(2)->SetInt(attr::kHp, 100);
  Give(Member(0), "薬草");
  ChooseItem(0, 0, 0);
  ASSERT_NE(dynamic_cast<LeaderTargetWindow*>(stack_.Top()), nullptr) << "the whole party's marks";
  Decide();
  Step();
  EXPECT_EQ(Member(0)->GetInt(attr::kHp), 60);
  EXPECT_EQ(TopNotice(), "みんなのHPが回復した。");
  EXPECT_TRUE(ItemNames(Member(0)).empty()) << "used up: no free repeat";
  stack_.Clear();

  // Nobody helped: no notice, the item stays, back to the target list.
  Give(Member(0), "薬草");
  // Now all three members are at 100, so the use fails for each of them.
  Member(0)->SetInt(attr::kHp, 100);
  ChooseItem(0, 0, 0);
  Decide();
  Step();
  EXPECT_NE(dynamic_cast<LeaderTargetWindow*>(stack_.Top()), nullptr);
  EXPECT_EQ(ItemNames(Member(0)), std::vector<std::string>{"薬草"});
}

TEST_F(ItemOperationsTest, BattleItemsAreRefusedAndTheMirrorWorksOnlyOutsideTheTown) {
  Give(Member(0), "ハリセン");
  Give(Member(0), "わさび");
  // Both refused items stay in the list, which puts the mirror at index 2.
  for (int k = 0; k < 2; ++k) {
    ChooseItem(0, k, 0);
    EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "不可"}));
    EXPECT_EQ(TopName(), ItemOperationWindow::kLayout);
    stack_.Clear();
  }
  Give(Member(0), "合わせ鏡");
  party_.SetCounterText("面", "町");
  ChooseItem(0, 2, 0);
  // The size is noted while the mirror's window is open, so the check below does not depend on how
  // many windows lie under it.
  const std::size_t withMirror = stack_.Size();
  Step();
  EXPECT_EQ(stack_.Size(), withMirror - 1) << "in town only its own window goes";
  EXPECT_EQ(ItemNames(Member(0)).size(), 3u);
  stack_.Clear();

  party_.SetCounterText("面", "3");
  ChooseItem(0, 2, 0);
  Step();
  EXPECT_EQ(TopNotice(), MirrorEscapeWindow::kEscapeText);
  EXPECT_EQ(ItemNames(Member(0)).size(), 2u) << "used up";
  // The flag belongs to the shared GameSystem. It is cleared first so that an old 1 cannot pass
  // for this result, and again at the end so that later tests do not see it.
  std::int32_t& escape = GameSystem::Instance()->flags[0];
  escape = 0;
  for (int i = 0; i < 40 && !stack_.Empty(); ++i) Step(0, 0, true);
  EXPECT_TRUE(stack_.Empty());
  EXPECT_EQ(escape, 1) << "dismissing it sends the party to the town";
  escape = 0;
}

TEST_F(ItemOperationsTest, BooksRefuseTheJobTheFullSlotsAndAKnownSkillInThatOrder) {
  Character* reader = Member(0);
  Give(reader, "ゴッドの奥義書");
  Give(reader, "シゲロの魔道書");
  // The warrior is refused the first book but learns from the second further down, so the job is
  // checked against the skill and not against books in general.
  reader->SetString(attr::kCurrentJob, "戦士");
  ChooseItem(0, 0, 0);
  EXPECT_EQ(TopNotice(), "特技不可クラス");
  stack_.Clear();

  // Filling every slot with the very skill the book teaches makes two refusals true at once, and
  // the notice shows which is checked first.
  for (const char* slot : attr::kSkillSlots) reader->SetString(slot, "シゲロ");
  ChooseItem(0, 1, 0);
  EXPECT_EQ(TopNotice(), "特技不可数") << "full slots before the known skill";
  stack_.Clear();

  // One free slot removes the first of those reasons and leaves only the known skill.
  reader->SetString(attr::kSkill3, "");
  ChooseItem(0, 1, 0);
  EXPECT_EQ(TopNotice(), "特技不可重複:シゲロ");
  EXPECT_EQ(ItemNames(reader).size(), 2u) << "the book stays";
  stack_.Clear();

  // Slots 2 and 3 are both free now, so the result shows that the lower one is taken.
  reader->SetString(attr::kSkill1, "ボール投げ");
  reader->SetString(attr::kSkill2, "");
  ChooseItem(0, 1, 0);
  EXPECT_EQ(reader->GetString(attr::kSkill2), "シゲロ") << "the first free slot";
  EXPECT_EQ(TopNotice(), "覚えた:シゲロ");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "特技覚える"}));
  EXPECT_EQ(ItemNames(reader), std::vector<std::string>{"ゴッドの奥義書"});
  // The book is used up, so the party must not keep pointing at it.
  EXPECT_EQ(party_.selectedItem, nullptr);
  stack_.Clear();

  reader->SetString(attr::kCurrentJob, "僧侶");
  ChooseItem(0, 0, 0);
  // Slots 1 and 2 are filled by now, so the skill lands in the third.
  EXPECT_EQ(reader->GetString(attr::kSkill3), "ゴッド") << "の奥義書 comes off too";
}

TEST_F(ItemOperationsTest, DiscardingAsksFirst) {
  Give(Member(0), "鋼の剣");
  Give(Member(0), "木の盾");
  ChooseItem(0, 1, 2);
  ASSERT_NE(dynamic_cast<DiscardConfirmWindow*>(stack_.Top()), nullptr);
  EXPECT_EQ(dynamic_cast<DiscardConfirmWindow*>(stack_.Top())->question->text, "捨てる？木の盾");
  Step(1, 0);  // "いいえ"
  Decide();
  Step();
  EXPECT_TRUE(stack_.Empty()) << "no closes every window";
  EXPECT_EQ(ItemNames(Member(0)).size(), 2u);

  ChooseItem(0, 1, 2);
  // The question starts on yes, so deciding without a move confirms. The notice follows at once,
  // without a further step.
  Decide();
  EXPECT_EQ(TopNotice(), "捨てた:木の盾");
  EXPECT_EQ(ItemNames(Member(0)), std::vector<std::string>{"鋼の剣"});
  EXPECT_EQ(party_.selectedItem, nullptr);
}

TEST_F(ItemOperationsTest, AReceiverListLeadingToTheAppraisalSaysHowItWent) {
  // The shop's use of the receiver list: its entries open the appraisal instead.
  InventoryItem* sword = Give(Member(0), "鋼の剣", false);
  party_.owner = Member(0);
  party_.selectedItem = sword;
  // Each row has one reason to fail: the dead member has 30 MP, and the living one is short with
  // 5. The notice therefore names the reason meant.
  struct Case {
    const char* status;
    std::int32_t mp;
    const char* notice;
  } cases[] = {{status_text::kDead, 30, "鑑定不可:x"}, {"", 5, "MP不足:x"}};
  for (const Case& c : cases) {
    Member(1)->SetString(attr::kStatus, c.status);
    Member(1)->SetInt(attr::kMp, c.mp);
    auto receivers = std::make_unique<TradeTargetSelectWindow>();
    receivers->Open(TradeTargetSelectWindow::kLayout, 0);
    // This replaces the window that the entries lead to, so the same receiver list can serve the
    // appraisal.
    receivers->SetElementsNext("鑑定ウインドウ");
    stack_.Push(std::move(receivers));
    Step(0, 1);
    Decide();  // the second member appraises
    Step();
    EXPECT_EQ(TopNotice(), c.notice) << c.status;
    // Neither attempt changes the sword, so both rows can use the same one.
    EXPECT_EQ(sword->GetString(attr::kAppraised), "") << "still unknown";
    stack_.Clear();
  }
}

}  // namespace
