// The skill menu and the forget-skill menu over fixture tables, through a window stack of
// the test's own: the skill list and its panel, the member check, the MP check, the field
// use and its costs, clairvoyance's answers and forgetting.
#include "ui/windows/SkillWindows.h"

#include "tests/ui/MenuTestSupport.h"
#include "ui/windows/CompositeWindows.h"

namespace {

using menutest::MenuFixture;

// Gives the first member one skill for each path through the menu: slot 0 a heal that costs 3 MP,
// slot 1 clairvoyance, slot 2 a skill that cannot be used in the field. Tests name a slot by this
// index from 0, while the attributes count from 1. A test that needs another skill overwrites a
// slot before opening the menu.
class SkillWindowsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Member(0)->SetString(attr::kSkill1, "シゲロ");
    Member(0)->SetString(attr::kSkill2, "クレヤボヤンス");
    Member(0)->SetString(attr::kSkill3, "ボール投げ");
  }
  // The skill menu (or the forget menu) with the member's slot under the skill cursor,
  // decided.
  void ChooseSkill(const char* menu, int member, int slot) {
    // The first decision confirms the member and moves on to the skill list, the second confirms
    // the skill. The sounds are cleared between them, so sounds_ holds what the choice of the
    // skill alone played.
    stack_.Open(menu, 0);
    for (int i = 0; i < member; ++i) Step(0, 1);
    Decide();
    for (int i = 0; i < slot; ++i) Step(0, 1);
    sounds_.clear();
    Decide();
  }
  // Looks through the whole stack because a notice may stand above the menu. The pointer belongs
  // to the stack and must not be used after Clear; it is null when no step container is open.
  StepContainerWindow* Menu() const {
    for (const auto& w : stack_.Windows())
      if (auto* m = dynamic_cast<StepContainerWindow*>(w.get())) return m;
    return nullptr;
  }
};

TEST_F(SkillWindowsTest, TheListShowsEachSlotWithItsCostAndNashiForAnUnknownSkill) {
  // An empty slot and a name the skill table does not hold end up the same: なし and no cost.
  Member(0)->SetString(attr::kSkill2, "");
  Member(0)->SetString(attr::kSkill3, "幻の技");
  SkillListWindow list;
  list.Open(SkillListWindow::kLayout, 0);
  // The member is passed as a pointer inside the integer argument of Refresh.
  list.Refresh(reinterpret_cast<std::intptr_t>(Member(0)));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"シゲロ", "なし", "なし"}));
  ASSERT_EQ(list.fixedElements.size(), 3u);
  EXPECT_EQ(*list.fixedElements[0]->ownedText, "3");
  EXPECT_EQ(*list.fixedElements[1]->ownedText, "") << "no cost without a skill";
  for (const auto& cost : list.fixedElements) {
    EXPECT_FLOAT_EQ(cost->x, 240) << "the column at the window's own x";
    // Only the two low bits are compared, so the other bits of the alignment are left open.
    EXPECT_EQ(cost->alignment & 3, 2);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(list.elements[i]->x, 32);
    EXPECT_FLOAT_EQ(list.elements[i]->y, list.fixedElements[i]->y) << "a name shares its row with its cost";
  }
  // The slot under a cursor at -1 is 特技1: its description in a 400 x 72 panel.
  ASSERT_TRUE(list.panel);
  EXPECT_EQ(list.panel->text, "一人を癒す。");
  EXPECT_FLOAT_EQ(list.panel->x, 100);
  EXPECT_FLOAT_EQ(list.panel->y, 300);
  // The inner rectangle is 8 larger than the panel in each direction: 400 + 8 = 408 and 72 + 8 =
  // 80.
  EXPECT_FLOAT_EQ(list.panel->innerRect[2] - list.panel->innerRect[0], 408);
  EXPECT_FLOAT_EQ(list.panel->innerRect[3] - list.panel->innerRect[1], 80);
  EXPECT_FLOAT_EQ(list.panel->alpha, 0.75f);
  // The third slot holds 幻の技, which has no description, so the text of the first slot must give
  // way to an empty one.
  list.cursor = 2;
  list.Refresh(reinterpret_cast<std::intptr_t>(Member(0)));
  EXPECT_EQ(list.panel->text, "") << "a name without a description";
}

TEST_F(SkillWindowsTest, DeadAndPetrifiedMembersAreRefusedWithANotice) {
  struct Case {
    const char* status;
    bool refused;
  } cases[] = {{status_text::kDead, true}, {status_text::kStone, true}, {status_text::kPoison, false}, {"", false}};
  for (const Case& c : cases) {
    Member(1)->SetString(attr::kStatus, c.status);
    // A new menu is opened for each state. Step 0 means it still stands on the member list, step 1
    // that it has gone on to the skills.
    stack_.Open(SkillSelectWindow::kLayout, 0);
    Step(0, 1);
    Decide();
    if (c.refused) {
      EXPECT_EQ(TopNotice(), "使用不可:x") << c.status;
      EXPECT_EQ(Menu()->step, 0) << c.status;
    } else {
      EXPECT_EQ(Menu()->step, 1) << c.status;
    }
    stack_.Clear();
  }
}

TEST_F(SkillWindowsTest, OnlyFieldSkillsWithEnoughMpAreChosen) {
  ChooseSkill(SkillSelectWindow::kLayout, 0, 2);  // "ボール投げ" is no field skill
  EXPECT_EQ(stack_.Size(), 1u);
  EXPECT_EQ(Menu()->step, 1) << "the skill list stays active";
  // The refusal is silent: the decision sound plays, but neither a further sound nor a notice
  // follows.
  EXPECT_EQ(sounds_, std::vector<std::string>{"決定"});
  stack_.Clear();

  // 2 MP is one short of the heal's cost of 3 and also too little for clairvoyance, which takes 6,
  // so the same value serves both checks.
  Member(0)->SetInt(attr::kMp, 2);
  ChooseSkill(SkillSelectWindow::kLayout, 0, 0);  // "シゲロ" costs 3: the sound alone
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "MP不足"}));
  EXPECT_EQ(stack_.Size(), 1u);
  EXPECT_EQ(Menu()->step, 1);
  stack_.Clear();

  ChooseSkill(SkillSelectWindow::kLayout, 0, 1);  // clairvoyance also says so
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "MP不足"}));
  EXPECT_EQ(TopNotice(), "MP不足:x");
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 2) << "nothing spent";

  // The longer name シゲロ改 is accepted, while シゲ, which stops short of シゲロ, is not.
  EXPECT_TRUE(skillmenu::IsFieldUsable("シゲロ改"));
  EXPECT_TRUE(skillmenu::IsFieldUsable("ドラズウェル"));
  EXPECT_FALSE(skillmenu::IsFieldUsable("シゲ"));
  EXPECT_FALSE(skillmenu::IsFieldUsable("心温かきは万能なり")) << "never reached from the menu";
}

TEST_F(SkillWindowsTest, ClairvoyanceNamesTheFloorModeOrTheTownAndSpendsItsMp) {
  // The town is asked for before the mode: mode 4 answers 町 in the town but マッハモードA on floor 3.
  // Modes 0 and 8 both give the normal mode.
  struct Case {
    const char* floor;
    std::int32_t mode;
    const char* key;
  } cases[] = {{"町", 4, "町"},           {"3", 1, "超スターチャンスモード"},
               {"3", 4, "マッハモードA"}, {"3", 7, "サイレントモード"},
               {"3", 0, "通常モード"},    {"3", 8, "通常モード"}};
  for (const Case& c : cases) EXPECT_EQ(skillmenu::ClairvoyanceKey(c.floor, c.mode), c.key) << c.floor << c.mode;

  party_.SetCounterText("面", "町");
  ChooseSkill(SkillSelectWindow::kLayout, 0, 1);
  // The decision alone does not show the answer; the use and its notice come with the following
  // step.
  Step();
  EXPECT_EQ(TopNotice(), "町だ");
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 24);
  stack_.Clear();
  party_.SetCounterText("面", "2");
  party_.SetCounter("GMO", 4);
  ChooseSkill(SkillSelectWindow::kLayout, 0, 1);
  Step();
  EXPECT_EQ(TopNotice(), "マッハA");
  // MP is not reset between the two uses: 30 - 6 = 24 after the first, 24 - 6 = 18 after the
  // second.
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 18);
}

TEST_F(SkillWindowsTest, AHealOnAMemberSpendsTheMpAddsTheLifespanCostAndReturnsToTheTargets) {
  ChooseSkill(SkillSelectWindow::kLayout, 0, 0);
  ASSERT_NE(dynamic_cast<SkillMemberTargetWindow*>(stack_.Top()), nullptr);
  Step(0, 1);
  Decide();  // the second member
  Step();    // the use
  // The target had 50 HP, and the caster pays 3 of 30 MP, which leaves the 27 checked next.
  EXPECT_EQ(Member(1)->GetInt(attr::kHp), 70) << "magic tier 0: 20";
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 27);
  EXPECT_EQ(Member(0)->GetInt(attr::kLifespan), 5002) << "the menu adds the lifespan cost";
  EXPECT_NE(dynamic_cast<SkillMemberTargetWindow*>(stack_.Top()), nullptr) << "back to the targets";
  // A full member: refused by the use itself, nothing spent.
  Member(1)->SetInt(attr::kHp, 100);
  sounds_.clear();
  // The cursor is still on the second member, so deciding again aims at the one who is now full.
  // The MP staying at 27 shows that a refused use costs nothing.
  Decide();
  Step();
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "MP不足"}));
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 27);
  EXPECT_NE(dynamic_cast<SkillMemberTargetWindow*>(stack_.Top()), nullptr);
  Cancel();
  EXPECT_TRUE(stack_.Empty()) << "cancel in the targets closes every window";
}

TEST_F(SkillWindowsTest, PartySkillsTargetTheFirstMemberAndTheWarmHeartRecoversEveryone) {
  Member(0)->SetString(attr::kSkill1, "ドーラ");
  ChooseSkill(SkillSelectWindow::kLayout, 0, 0);
  ASSERT_NE(dynamic_cast<SkillPartyTargetWindow*>(stack_.Top()), nullptr);
  // The cursor is moved away on purpose: a skill for the party must select the first member
  // wherever it stands.
  Step(0, 1);
  Decide();
  EXPECT_EQ(party_.selectedMember, Member(0)) << "the first member stands for the party";
  stack_.Clear();

  // Not reachable from the menu (not a field skill); the effect as it is written.
  party_.owner = Member(0);
  // These fields are what the menu would have left behind after a choice. With them set, closing a
  // pushed menu by hand starts the use, and the next step carries it out.
  party_.selectedMember = Member(1);
  party_.selectedSkill = GameSystem::Instance()->skills->Find("心温かきは万能なり");
  // Taking 5 from 3 would give -2, so this value reaches the lower limit of 1.
  Member(0)->SetInt(attr::kLifespan, 3);
  for (int i = 0; i < 3; ++i) Member(i)->SetInt(attr::kMp, 25);
  auto menu = std::make_unique<SkillSelectWindow>();
  // The plain pointer is taken before the move, because menu is null once the stack owns the
  // window.
  SkillSelectWindow* container = menu.get();
  stack_.Push(std::move(menu));
  container->OnClose(stack_);
  sounds_.clear();
  Step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Member(i)->GetInt(attr::kHp), 100) << i;
  // Payment comes first: 25 - 20 leaves 5, and the recovery then brings it to 30. In the other
  // order the caster would end 20 below the recovered value.
  EXPECT_EQ(Member(0)->GetInt(attr::kMp), 30) << "recovered after paying 20";
  EXPECT_EQ(Member(0)->GetInt(attr::kLifespan), 1) << "5 taken, not below 1";
  EXPECT_EQ(sounds_, std::vector<std::string>{"スキル使用回復"});
  EXPECT_NE(dynamic_cast<AnyKeyCloseAllWindow*>(stack_.Top()), nullptr);
}

TEST_F(SkillWindowsTest, ForgettingEmptiesTheSlotAndTurnsItsCommandsIntoAttacks) {
  // The skill to forget stands at positions 0 and 2. Both must become 通常攻撃 in place, so the list
  // keeps its length and its other commands.
  Member(0)->battleCommands = {"クレヤボヤンス", "通常攻撃", "クレヤボヤンス", "防御", "シゲロ"};
  stack_.Open(ForgetSkillWindow::kLayoutForget, 0);
  auto* menu = dynamic_cast<ForgetSkillWindow*>(stack_.Top());
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(menu->y, 128) << "128 below its layout point (none here)";
  // Both children land at 168, which is 64 + 104.
  EXPECT_FLOAT_EQ(menu->FirstChild()->y, 64 + 104);
  EXPECT_FLOAT_EQ(menu->SecondChild()->y, 64 + 104);
  EXPECT_EQ(menu->SecondChild()->cursor, 0) << "on 特技1 from the start";
  stack_.Clear();

  ChooseSkill(ForgetSkillWindow::kLayoutForget, 0, 1);
  auto* question = dynamic_cast<ForgetSkillConfirmWindow*>(stack_.Top());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->question->text, "忘れる？クレヤボヤンス");
  sounds_.clear();
  Decide();  // yes
  EXPECT_EQ(Member(0)->GetString(attr::kSkill2), "");
  EXPECT_EQ(Member(0)->battleCommands,
            (std::vector<std::string>{"通常攻撃", "通常攻撃", "通常攻撃", "防御", "シゲロ"}));
  EXPECT_EQ(sounds_, (std::vector<std::string>{"決定", "特技忘れる"}));
  EXPECT_EQ(TopNotice(), "忘れた:クレヤボヤンス");
  stack_.Clear();

  ChooseSkill(ForgetSkillWindow::kLayoutForget, 0, 0);
  // The question opens on yes, so one step to the right is needed to reach no.
  Step(1, 0);
  Decide();  // no
  Step();
  EXPECT_TRUE(stack_.Empty()) << "no closes every window";
  EXPECT_EQ(Member(0)->GetString(attr::kSkill1), "シゲロ");

  // An empty slot names no skill: nothing to ask.
  ChooseSkill(ForgetSkillWindow::kLayoutForget, 0, 1);
  EXPECT_NE(dynamic_cast<ForgetSkillWindow*>(stack_.Top()), nullptr);
  EXPECT_EQ(party_.selectedSkill, nullptr);
}

}  // namespace
