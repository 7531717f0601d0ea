// The temple of healing: the donation's text in full-width digits, the refusals, the poor
// served for free, the revival's one failure in ten and the purification.
#include <string>

#include "field/facilities/TempleAWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"

namespace {

// Takes the temple's services from the menu to their end and checks the phase, the message, the
// purse and the member's state on the way. Phase 1 is the menu, 3 the member list, 4 a refusal and
// 5 the donation question. A yes takes the donation at once and starts the chant; the cure or the
// revival's roll comes only when the chant is left. A refusal, a failed revival and a purification
// lead back to the menu, while a cure, a successful revival or a no ends in the farewell.
class TempleAWindowTest : public facilitytest::FacilityFixture {
 protected:
  // The menu shown; the entry chosen; the member at the list's row chosen.
  TempleAWindow* Choose(int entry, int member = -1) {
    TempleAWindow* t = Open<TempleAWindow>("寺院A");
    if (!t) return nullptr;
    // The first text has to be shown and passed before the menu takes keys. With member left at -1
    // the helper stops after the menu entry, which suits purification and tests of the list
    // itself.
    Reveal();
    Decide();
    Down(entry);
    Decide();
    if (member >= 0) {
      Down(member);
      Decide();
    }
    return t;
  }
  // The revealed text and a key, until the phase is left.
  void Next() {
    Reveal();
    Decide();
  }
};

TEST_F(TempleAWindowTest, TheDonationForLevelSevenIsAskedInFullWidthDigits) {
  EXPECT_EQ(TempleAWindow::DonationQuestion(1400),
            "それでは我が寺院に"
            "\x82\x50\x82\x53\x82\x4f\x82\x4f"
            "円のご寄付を。\x5c\x6eよろしいですか？");
  AddToParty(Member("甲"));
  AddToParty(Member("乙", status_text::kDead, 7));
  SetMoney(5000);
  TempleAWindow* t = Choose(TempleAWindow::kRevive, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Phase(), 5);
  // The member is level 7 and the price 1400, which comes to 200 a level.
  EXPECT_EQ(t->price, 1400);
  // The line break in the text is the two characters backslash and n, not a newline.
  EXPECT_EQ(t->Message()->text, "それでは我が寺院に１４００円のご寄付を。\\nよろしいですか？");
  EXPECT_NE(dynamic_cast<ConfirmWindow*>(t->TopInner()), nullptr);
}

TEST_F(TempleAWindowTest, EachServiceRefusesAMemberOfTheWrongStateAndReturnsToTheMenu) {
  const std::pair<int, const char*> cases[] = {
      {TempleAWindow::kPoison, "その方は毒を受けていませんよ。"},
      {TempleAWindow::kStone, "その方は石化していませんよ。"},
      {TempleAWindow::kRevive, "その方は生きていますよ。"},
  };
  // The only member is in the normal state, so all three services have a reason to refuse.
  AddToParty(Member("甲"));
  SetMoney(5000);
  for (const auto& [entry, refusal] : cases) {
    SCOPED_TRACE(refusal);
    gs->windowStack->Clear();
    TempleAWindow* t = Choose(entry, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Phase(), 4);
    EXPECT_EQ(t->Message()->text, refusal);
    // The refusal is a text of its own; one key after it brings the menu back with a different
    // message.
    Next();
    EXPECT_EQ(t->Phase(), 1);
    EXPECT_EQ(t->Message()->text, TempleAWindow::kReturnText);
    EXPECT_EQ(Money(), 5000);
  }
  // Nobody cursed: said on the menu, which stays.
  gs->windowStack->Clear();
  // Purification asks for no member. It looks at the whole party, so nothing is passed for the
  // list.
  TempleAWindow* t = Choose(TempleAWindow::kPurify);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Phase(), 1);
  EXPECT_EQ(t->Message()->text, "誰も呪われていないですよ。");
  // The member list's cancel goes back to the menu; the menu's "leave" says farewell.
  gs->windowStack->Clear();
  t = Choose(TempleAWindow::kPoison);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Phase(), 3);
  Cancel();
  EXPECT_EQ(t->Phase(), 1);
  Down(4);
  Decide();
  EXPECT_EQ(t->Message()->text, TempleAWindow::kFarewell);
  Next();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(TempleAWindowTest, ThePoorAreToldFirstAndPayNothing) {
  Character* dead = AddToParty(Member("甲", status_text::kDead, 7));
  // Level 7 asks 1400, so a purse of 100 falls short. The revival goes ahead all the same and the
  // 100 stays.
  SetMoney(100);
  gs->random->QueueRawValues({0});  // Roll(10) = 1
  TempleAWindow* t = Choose(TempleAWindow::kRevive, 0);
  ASSERT_NE(t, nullptr);
  Decide();  // yes
  EXPECT_EQ(t->Phase(), 7);
  EXPECT_EQ(t->Message()->text, TempleAWindow::kPoorText);
  EXPECT_EQ(Money(), 100);
  // Drops the menu sounds, so that the list below holds only what the chant plays.
  sounds.clear();
  Next();
  // The play tag stays in the message text, and the sound it names is recorded separately.
  EXPECT_EQ(t->Message()->text, std::string("%play[寺院死者の蘇生]") + TempleAWindow::kChant);
  EXPECT_EQ(sounds, std::vector<std::string>{"寺院死者の蘇生"});
  Next();
  EXPECT_EQ(dead->GetString(attr::kStatus), status_text::kNormal);
  // A revived member comes back with a single hit point, not with full health.
  EXPECT_EQ(dead->GetInt(attr::kHp), 1);
  EXPECT_EQ(t->Message()->text, TempleAWindow::kFarewell);
  EXPECT_EQ(Money(), 100);
}

TEST_F(TempleAWindowTest, ARevivalFailsOnATenAndKeepsTheDonation) {
  // The two raw values lie on either side of the failure: 9 rolls 10 and fails, 8 rolls 9 and
  // succeeds.
  for (const auto& [raw, fails] : {std::pair{9, true}, std::pair{8, false}}) {
    SCOPED_TRACE(raw);
    gs->windowStack->Clear();
    // Removes the member of the previous pass, so that row 0 is the dead one added here.
    party->DeleteAll(party->party);
    Character* dead = AddToParty(Member("甲", status_text::kDead, 7));
    SetMoney(2000);
    // A value left over from the previous pass would be rolled in place of the one queued below.
    gs->random->ClearQueuedRawValues();
    TempleAWindow* t = Choose(TempleAWindow::kRevive, 0);
    ASSERT_NE(t, nullptr);
    Decide();  // yes
    // 2000 - 1400 = 600: the donation is taken at the yes, before the outcome is known.
    EXPECT_EQ(Money(), 600);
    EXPECT_EQ(t->Message()->text, std::string("%play[寺院死者の蘇生]") + TempleAWindow::kChant);
    // Queued while the chant is shown, because the roll is made when the chant is left.
    gs->random->QueueRawValues({raw});  // Roll(10) = raw % 10 + 1
    Next();
    if (fails) {
      EXPECT_EQ(t->Message()->text, TempleAWindow::kFailed);
      EXPECT_EQ(t->Phase(), 9);
      EXPECT_EQ(dead->GetString(attr::kStatus), status_text::kDead);
      Next();
      EXPECT_EQ(t->Phase(), 1);
      EXPECT_EQ(t->Message()->text, TempleAWindow::kReturnText);
    } else {
      EXPECT_EQ(dead->GetString(attr::kStatus), status_text::kNormal);
      EXPECT_EQ(dead->GetInt(attr::kHp), 1);
      EXPECT_EQ(t->Message()->text, TempleAWindow::kFarewell);
    }
    EXPECT_EQ(Money(), 600) << "the donation stays given";
  }
}

TEST_F(TempleAWindowTest, CuresAskTheirDonationAndTheNoEndsTheVisit) {
  Character* poisoned = AddToParty(Member("甲", status_text::kPoison, 4));
  Character* stone = AddToParty(Member("乙", status_text::kStone, 4));
  SetMoney(1000);
  TempleAWindow* t = Choose(TempleAWindow::kPoison, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->price, 100);
  Decide();
  EXPECT_EQ(Money(), 900);
  EXPECT_EQ(t->Message()->text, std::string("%play[寺院毒の治療]") + TempleAWindow::kChant);
  // The first key ends the chant and cures the member; the second closes the farewell.
  Next();
  EXPECT_EQ(poisoned->GetString(attr::kStatus), status_text::kNormal);
  Next();
  ASSERT_TRUE(gs->windowStack->Empty());

  t = Choose(TempleAWindow::kStone, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->price, 200);
  Down(0);
  // The confirm window needs an Update to take the move to the right before the deciding key
  // comes.
  Press(1, 0);  // to "いいえ"
  gs->windowStack->Update();
  Decide();
  EXPECT_EQ(t->Phase(), 6);
  EXPECT_EQ(t->Message()->text, TempleAWindow::kFarewell);
  EXPECT_EQ(stone->GetString(attr::kStatus), status_text::kStone);
  EXPECT_EQ(Money(), 900);
}

TEST_F(TempleAWindowTest, PurificationIsFreeEmptiesTheCursedSlotsAndReturnsWithoutTheBlessing) {
  Character* a = AddToParty(Member("甲"));
  Character* b = AddToParty(Member("乙"));
  // Only the first weapon is cursed; the second shows that the service leaves other equipment in
  // place.
  Equip(*a, "呪いの鎌");
  Equip(*b, "銅の剣");
  SetMoney(0);
  TempleAWindow* t = Choose(TempleAWindow::kPurify);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Phase(), 5);
  Decide();  // yes
  // An empty purse does not bring up the text for the poor here, because there is no donation to
  // fall short of.
  EXPECT_EQ(t->Message()->text, std::string("%play[寺院呪いの解除]") + TempleAWindow::kChant) << "not poor: free";
  Next();
  EXPECT_EQ(a->GetString(attr::kWeapon), "");
  // The cursed weapon is gone from the items too, not merely taken out of the weapon slot.
  EXPECT_EQ(a->GetItemCount(), 0u);
  EXPECT_NE(b->GetString(attr::kWeapon), "") << "an uncursed weapon stays";
  EXPECT_EQ(b->GetItemCount(), 1u);
  EXPECT_EQ(t->Phase(), 1);
  EXPECT_EQ(t->Message()->text, TempleAWindow::kReturnText);
  EXPECT_EQ(Money(), 0);
}

}  // namespace
