// The command phase of a member's turn, one scripted input frame at a time: which key
// chooses which command, the sub-state each window leads to, the lifespan each carried-out
// command costs, the guard factor, the battle window list, and the item rules and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "platform/Text.h"
#include "tests/battle/BattleFixture.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/ItemWindows.h"

namespace {

using battletest::BattleTest;

// "ａ@" holds the bytes of "　" across its characters, "ｂd" those of "Ｅ".
const char* kItems =
    "<ROOT>"
    "<アイテム 名前=\"おにぎり\" カテゴリ=\"雑貨\"><効果 HP=\"30\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"ピーナッツチョコ\" カテゴリ=\"雑貨\"><効果 HP=\"10\" 使用回数=\"3\"/></アイテム>"
    "<アイテム 名前=\"薬草\" カテゴリ=\"雑貨\" 効果=\"全\"><効果 HP=\"40\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"腐った肉\" カテゴリ=\"雑貨\"><効果 HP=\"-20\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"ａ@ｂd\" カテゴリ=\"雑貨\"><効果 HP=\"5\" 使用回数=\"1\"/></アイテム>"
    "<アイテム 名前=\"合わせ鏡\" カテゴリ=\"雑貨\"/>"
    "<アイテム 名前=\"木の剣\" カテゴリ=\"武器\"/>"
    "</ROOT>";

// The skills differ mainly in their target text, one for each way of choosing a target. The cost
// of 3 MP lets a test tell a paid skill from an unpaid one and refuse one at 2 MP. "大解除" has the
// same target text as "シゲロ" but is refused in battle, so the refusal cannot come from the target.
const char* kSkills =
    "<ROOT>"
    "<特技 名前=\"ファイア\" 消費MP=\"3\" 対象=\"敵単体\"/>"
    "<特技 名前=\"ブリザード\" 消費MP=\"3\" 対象=\"敵全体\"/>"
    "<特技 名前=\"シゲロ\" 消費MP=\"3\" 対象=\"味方単体\"/>"
    "<特技 名前=\"ヒール\" 消費MP=\"3\" 対象=\"味方全体\"/>"
    "<特技 名前=\"ランダム斬り\" 消費MP=\"0\" 対象=\"敵ランダム\"/>"
    "<特技 名前=\"大解除\" 消費MP=\"0\" 対象=\"味方単体\"/>"
    "</ROOT>";

// Plays a member's turn by calling RunCommandInput once per frame with a made-up key. A test adds
// its units and items, calls BeginTurn, then Step for each key, and reads the result from
// commandState, the window list, the attributes and the queued actions. State 0 is the menu; 10 to
// 12 belong to the attack, 31 to 34 to items, 51 and 52 to skills.
class CommandInputTest : public BattleTest {
 protected:
  // The names of the sound effects in the order they were asked for. A test clears the list before
  // a step when it wants the last entry to belong to that step.
  std::vector<std::string> sounds;

  // The base class goes first, because it provides the game state and the fight that are filled
  // here. The menu window is made once per test; later turns only refresh it.
  void SetUp() override {
    BattleTest::SetUp();
    gs->items = std::make_unique<ItemTable>();
    gs->items->LoadText(kItems, "items.xml");
    gs->skills = std::make_unique<SkillTable>();
    gs->skills->LoadText(kSkills, "skills.xml");
    SetSoundEffectObserver([this](const std::string& name) { sounds.push_back(name); });
    Prepare();
    fight->commandWindow = std::make_unique<BattleCommandMenuWindow>();
    fight->commandWindow->Open(BattleCommandMenuWindow::kLayout, 0);
    fight->commandWindow->Begin(0);
  }
  // The observer captured this fixture, so it must be gone before the fixture is destroyed. The
  // command phase ends while the fight and its windows still exist.
  void TearDown() override {
    SetSoundEffectObserver(nullptr);
    fight->EndCommandPhase();
    BattleTest::TearDown();
  }
  // The member's turn as the loop opens it: the menu with its commands on the window list.
  void BeginTurn(Character* member) {
    // Ends whatever an earlier turn left open, so that a test can begin several turns in a row.
    fight->EndCommandPhase();
    fight->turnUnit = fight->actingUnit = member;
    fight->commandState = 0;
    fight->commandWindow->Refresh(reinterpret_cast<std::intptr_t>(member));
    // The list holds plain pointers; the menu stays owned by commandWindow and outlives its
    // removal from the list.
    fight->battleWindows = {fight->commandWindow.get()};
  }
  // The factories below fill the fields by position, so the order moveX, moveY, decide, cancel
  // must be kept.
  struct Key {
    int moveX = 0, moveY = 0;
    bool decide = false, cancel = false;
  };
  static Key Left() { return {-1, 0}; }
  static Key Up() { return {0, -1}; }
  static Key Down() { return {0, 1}; }
  static Key Right() { return {1, 0}; }
  static Key Decide() { return {0, 0, true}; }
  static Key Cancel() { return {0, 0, false, true}; }
  static Key None() { return {}; }
  // Plays one frame and returns what the phase answers: 0 while it goes on, 1 when the turn is
  // over, 3 when the party has escaped. The keys travel through the shared input frame, which is
  // emptied before and after, so a key never stays down for the next step.
  int Step(Key key) {
    InputFrame& f = gs->input.frame;
    f = InputFrame{};
    f.moveX = key.moveX;
    f.moveY = key.moveY;
    f.buttons[0] = key.decide ? 1 : 0;
    f.buttons[1] = key.cancel ? 1 : 0;
    const int r = fight->RunCommandInput(nullptr);
    f = InputFrame{};
    return r;
  }
  // The test keeps no pointer to the new item and does not delete it; from here on it is the
  // character's.
  void Give(Character* c, const std::string& item) {
    auto* i = new InventoryItem;
    i->Initialize(item, 1);
    c->AddItem(i);
  }
  // Counts the waiting actions of one type over all three queues, so a test need not know which
  // queue a command uses. The cast also counts types derived from A.
  template <class A>
  int Queued() const {
    int n = 0;
    for (const ActionManager::Queue* q : {&fight->actions->ordered, &fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q) n += dynamic_cast<A*>(a) != nullptr;
    return n;
  }
  // The last window in the list is the one on top; null means that no window is open.
  Window* Top() const { return fight->battleWindows.empty() ? nullptr : fight->battleWindows.back(); }
};

TEST_F(CommandInputTest, EachKeyChoosesItsDefaultCommand) {
  Character* member = AddMember("一");
  AddMember("二");
  AddEnemy("敵");
  struct Case {
    Key key;
    int result;
    int state;
    std::size_t windows;
    std::int32_t lifespan;
    float guard;
  } cases[] = {
      {Left(), 0, 0, 1, 1000, 1.0f},     // "アイテム" without items: refused, the menu stays
      {Up(), 0, 10, 2, 1000, 1.0f},      // "通常攻撃": the target window on top
      {Right(), 1, 0, 1, 995, 0.5f},     // "防御"
      {Decide(), 0, 10, 2, 1000, 1.0f},  // "通常攻撃" again
      {None(), 0, 0, 1, 1000, 1.0f},
  };
  // Defending changes both lifespan and guard factor, so both are set anew for each row. The
  // expected 995 is 1000 less the 5 that a command costs.
  for (const Case& c : cases) {
    member->SetInt(attr::kLifespan, 1000);
    member->guardFactor = 1.0f;
    BeginTurn(member);
    EXPECT_EQ(Step(c.key), c.result);
    EXPECT_EQ(fight->commandState, c.state);
    EXPECT_EQ(fight->battleWindows.size(), c.windows);
    EXPECT_EQ(member->GetInt(attr::kLifespan), c.lifespan);
    EXPECT_EQ(member->guardFactor, c.guard);
    fight->EndCommandPhase();
  }
  // The sounds of all rows are collected together, so the refusal from the row without items is
  // searched for and not expected at the end.
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "不可"), sounds.end());
}

// Follows the attack through its states: 0 is the menu, 10 the target choice, 11 the chosen target
// and 12 the struck blow. Choosing and striking take separate frames, so a target can be set while
// nothing has been paid yet.
TEST_F(CommandInputTest, AnAttackChoosesItsTargetThenStrikesForFiveLifespan) {
  Character* member = AddMember("一");
  Enemy* a = AddEnemy("甲");
  Enemy* b = AddEnemy("乙");
  BeginTurn(member);
  ASSERT_EQ(Step(Up()), 0);
  Window* menu = fight->commandWindow.get();
  EXPECT_EQ(menu->elements[1]->colour, 0xFFF8ABA6u) << "the chosen line";
  // Cancel goes back to the menu, the line white again.
  EXPECT_EQ(Step(Cancel()), 0);
  EXPECT_EQ(fight->commandState, 0);
  EXPECT_EQ(menu->elements[1]->colour, 0xFFFFFFFFu);
  ASSERT_EQ(fight->battleWindows.size(), 1u);
  ASSERT_EQ(Step(Up()), 0);
  // The mark starts on the first enemy. Moving it before deciding proves that the mark picks the
  // target and not the order of the list.
  EXPECT_EQ(Step(Right()), 0) << "the mark moves to the second enemy";
  EXPECT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->commandState, 11);
  EXPECT_EQ(fight->targetUnit, b);
  EXPECT_TRUE(fight->battleWindows.empty()) << "the menu leaves the list with the target window";
  EXPECT_EQ(menu->elements[1]->colour, 0xFFFFFFFFu);
  // This frame needs no key: it charges the lifespan and deals the blow. The damage is only
  // checked to be above zero, while the other enemy must keep all of its 30 HP.
  EXPECT_EQ(Step(None()), 0);
  EXPECT_EQ(fight->commandState, 12);
  EXPECT_EQ(member->GetInt(attr::kLifespan), 995);
  EXPECT_LT(b->GetInt(attr::kHp), 30);
  EXPECT_EQ(a->GetInt(attr::kHp), 30);
  // One more frame after the blow reports the end of the turn.
  EXPECT_EQ(Step(None()), 1);
}

// The cost is taken first and the command runs only if something is left. With 5 the lifespan
// falls to 0, the turn ends and the guard stays at 1.0; with 6 one point remains and the guard
// becomes 0.5.
TEST_F(CommandInputTest, ACommandNeedsOneLifespanLeftAfterItsCost) {
  Character* member = AddMember("一");
  AddEnemy("敵");
  struct Case {
    Key key;
    std::int32_t lifespan;
    float guard;
  } cases[] = {{Right(), 5, 1.0f}, {Right(), 6, 0.5f}, {Down(), 5, 1.0f}};
  for (const Case& c : cases) {
    member->SetInt(attr::kLifespan, c.lifespan);
    member->guardFactor = 1.0f;
    BeginTurn(member);
    // Without this, a notice queued by an earlier row could be taken for one of this row.
    fight->actions->Clear();
    EXPECT_EQ(Step(c.key), 1) << c.lifespan;
    EXPECT_EQ(member->GetInt(attr::kLifespan), c.lifespan - 5);
    EXPECT_EQ(member->guardFactor, c.guard) << c.lifespan;
    // Only the escape row moves vertically, so only there does a missing notice mean that no
    // escape was tried.
    if (c.key.moveY) {
      EXPECT_EQ(Queued<InfoWindowAction>(), 0) << "no escape was tried";
    }
  }
  // The attack's cost is charged when it is carried out, after the target choice.
  member->SetInt(attr::kLifespan, 5);
  BeginTurn(member);
  Step(Up());
  Step(Decide());
  // The target could still be chosen with 5 left. The turn ends when the cost is due, and the
  // state stays at 11 because the blow was never struck.
  EXPECT_EQ(Step(None()), 1);
  EXPECT_EQ(fight->commandState, 11);
}

TEST_F(CommandInputTest, EscapeRunsOffToTheRightOrStaysWithItsNotice) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  AddEnemy("敵");
  fight->round = 0;  // the free round after a first strike: escape always works
  BeginTurn(one);
  EXPECT_EQ(Step(Down()), 3);
  EXPECT_EQ(Queued<InfoWindowAction>(), 1);
  EXPECT_EQ(Queued<SetMirrorFlagAction>(), 2) << "both members turn round";
  int walks = 0;
  // A member counts only if the first point of its walk lies at x 256; other moves in the queue
  // are passed over.
  for (Action* a : fight->actions->ordered)
    if (auto* move = dynamic_cast<CharacterMove2Action*>(a))
      walks += (move->target == one || move->target == two) && move->walk.list.front().x == 256;
  EXPECT_EQ(walks, 2);

  // The successful escape left its notice and turns in the queues, and the counts below must see
  // only the second try.
  fight->actions->Clear();
  party->SetCounter("逃走不可", 1);
  BeginTurn(one);
  EXPECT_EQ(Step(Down()), 1);
  ASSERT_EQ(Queued<InfoWindowAction>(), 1);
  EXPECT_EQ(Queued<SetMirrorFlagAction>(), 0);
  // Both tries were paid, the one that worked and the one that failed: 1000 - 5 - 5 = 990.
  EXPECT_EQ(one->GetInt(attr::kLifespan), 990);
}

TEST_F(CommandInputTest, AnItemOnAMemberRaisesItsHpAndLeavesTheInventory) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  two->SetInt(attr::kHp, 40);
  AddEnemy("敵");
  Give(one, "ピーナッツチョコ");
  Give(one, "おにぎり");
  BeginTurn(one);
  ASSERT_EQ(Step(Left()), 0);
  EXPECT_EQ(fight->commandState, 31);
  ASSERT_NE(dynamic_cast<BattleItemSelectWindow*>(Top()), nullptr);
  EXPECT_EQ(fight->commandWindow->visible, 0) << "the menu hides behind the list";
  // The wanted item is put in the second row, so a choice that ignored the cursor would use up the
  // wrong one.
  Step(Down());  // the second row: "おにぎり"
  ASSERT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->commandState, 32);
  EXPECT_EQ(fight->chosenItemDefinition, gs->items->Find("おにぎり"));
  ASSERT_NE(dynamic_cast<BattleTargetWindow*>(Top()), nullptr);
  // Cancel in the target window goes back to the item list, not to the menu.
  EXPECT_EQ(Step(Cancel()), 0);
  EXPECT_EQ(fight->commandState, 31);
  ASSERT_NE(dynamic_cast<BattleItemSelectWindow*>(Top()), nullptr);
  // No second move down is needed, because the list keeps its cursor while the target window is
  // open. The item left over at the end confirms it.
  ASSERT_EQ(Step(Decide()), 0);
  Step(Right());  // the mark on the second member
  ASSERT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->targetUnit, two);
  EXPECT_EQ(fight->commandState, 33);
  EXPECT_EQ(Step(None()), 1);
  // The member had 40 HP and the item gives 30. The user pays the lifespan, while the target gets
  // the HP.
  EXPECT_EQ(two->GetInt(attr::kHp), 70);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 995);
  ASSERT_EQ(one->GetItemCount(), 1u) << "a one-use item breaks";
  EXPECT_EQ(one->GetItem(0)->GetString("アイテム名称"), "ピーナッツチョコ");
  EXPECT_TRUE(fight->battleWindows.empty());
  EXPECT_GE(Queued<DamagePopupAction>(), 1);
  // A cancel in the list goes back to the menu.
  BeginTurn(one);
  Step(Left());
  EXPECT_EQ(Step(Cancel()), 0);
  EXPECT_EQ(fight->commandState, 0);
  EXPECT_EQ(fight->battleWindows.size(), 1u);
}

// Covers two kinds of refusal. An item without any use is turned down in the list at once, before
// anything is paid. One that would bring no gain is turned down only when it is carried out, after
// the lifespan has been charged, so the item is kept but the 5 points are not given back.
TEST_F(CommandInputTest, ItemsWithoutEffectOrUseAreRefusedWhereTheyWereChosen) {
  Character* one = AddMember("一");
  AddEnemy("敵");
  Give(one, "合わせ鏡");
  Give(one, "おにぎり");
  BeginTurn(one);
  Step(Left());
  sounds.clear();
  EXPECT_EQ(Step(Decide()), 0) << "no HP, MP or battle name: not usable here";
  EXPECT_EQ(fight->commandState, 31);
  EXPECT_EQ(sounds.back(), "不可");
  // A party of one needs no target window; a full member gains nothing, and the choice
  // goes back to the item list, where it was made.
  Step(Down());
  EXPECT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->commandState, 33);
  EXPECT_EQ(fight->targetUnit, one);
  // The phase goes on after the refusal, so the player can choose something else in the same turn.
  EXPECT_EQ(Step(None()), 0);
  EXPECT_EQ(fight->commandState, 31);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 995) << "the lifespan stays spent";
  EXPECT_EQ(one->GetItemCount(), 2u);
  ASSERT_NE(dynamic_cast<BattleItemSelectWindow*>(Top()), nullptr);

  // With a target window open, the choice runs again there.
  AddMember("二");
  fight->EndCommandPhase();
  BeginTurn(one);
  Step(Left());
  // A new turn opens a new list with the cursor on the first row, so the step down has to be
  // repeated.
  Step(Down());
  Step(Decide());
  ASSERT_EQ(fight->commandState, 32);
  Step(Decide());
  EXPECT_EQ(Step(None()), 0);
  // The refusal leads back one window only: to the target choice when there was one, otherwise to
  // the item list.
  EXPECT_EQ(fight->commandState, 32);
  EXPECT_NE(dynamic_cast<BattleTargetWindow*>(Top()), nullptr);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 990);
  EXPECT_EQ(one->GetItemCount(), 2u);
}

// One member's gain is enough for the item to count as used: the first goes from 10 to 50 HP, the
// second stays at 100. If the last member alone decided, the item would be refused although it had
// already healed somebody.
TEST_F(CommandInputTest, AWholePartyItemTakesEffectWhenAnyMemberGains) {
  Character* one = AddMember("一");
  Character* two = AddMember("二");
  one->SetInt(attr::kHp, 10);  // the last member is unhurt and gains nothing
  AddEnemy("敵");
  Give(one, "薬草");
  BeginTurn(one);
  Step(Left());
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_NE(dynamic_cast<BattleAllTargetWindow*>(Top()), nullptr);
  ASSERT_EQ(Step(Decide()), 0);
  // For an item on the whole party no single target is set, so null is a regular value here.
  EXPECT_EQ(fight->targetUnit, nullptr);
  EXPECT_EQ(Step(None()), 1);
  EXPECT_EQ(one->GetInt(attr::kHp), 50);
  EXPECT_EQ(two->GetInt(attr::kHp), 100);
  EXPECT_EQ(one->GetItemCount(), 0u) << "used up, not used again and again";
}

TEST_F(CommandInputTest, AThrownItemHurtsTheEnemyButLeavesItOneHp) {
  Character* one = AddMember("一");
  // The enemy has 15 HP and the item takes 20, so without the lower limit it would fall below
  // zero.
  Enemy* e = AddEnemy("敵", 10, 15);
  e->kind = 1;
  Give(one, "腐った肉");
  BeginTurn(one);
  Step(Left());
  ASSERT_EQ(Step(Decide()), 0);
  // Thrown items have a choice state of their own, and it waits for a decision even when there is
  // only one enemy.
  EXPECT_EQ(fight->commandState, 34);
  ASSERT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->targetUnit, e);
  EXPECT_EQ(Step(None()), 1);
  EXPECT_EQ(e->GetInt(attr::kHp), 1) << "an item's use never takes the last HP";
  EXPECT_EQ(e->defeated, 0);
  // An item's damage neither defeats the enemy nor adds digits to the reels.
  EXPECT_TRUE(fight->reelDigits.empty());
  ASSERT_EQ(Queued<DamagePopupAction>(), 1);
  EXPECT_EQ(one->GetItemCount(), 0u);
}

// Runs through the fight's own Update and not only through the command phase, because the point is
// what the fight does when a turn is cut short with windows still open. Menu, items and targets
// must all leave the list, and the unused item stays in the inventory.
TEST_F(CommandInputTest, ALifespanRefusalWithTheItemWindowOpenEndsThePhase) {
  Character* one = AddMember("一");
  AddMember("二");
  AddEnemy("敵");
  Give(one, "おにぎり");
  one->SetInt(attr::kLifespan, 5);
  fight->toAct.clear();
  fight->acted.clear();
  BeginTurn(one);
  fight->SetState(FightScene::kActing);
  // Passes on only moveX and decide, so Up, Down and Cancel would count as no key in this helper.
  // The game clock is moved on by hand before each update.
  auto frame = [&](Key key) {
    InputFrame& f = gs->input.frame;
    f = InputFrame{};
    f.moveX = key.moveX;
    f.buttons[0] = key.decide;
    FrameClock::Instance()->gameTime += 25;
    fight->Update(&f);
    f = InputFrame{};
  };
  frame(Left());
  frame(Decide());
  ASSERT_EQ(fight->battleWindows.size(), 3u) << "menu, items, targets";
  frame(Decide());
  frame(None());
  EXPECT_EQ(fight->State(), FightScene::kRefreshPanel);
  EXPECT_TRUE(fight->battleWindows.empty());
  EXPECT_EQ(one->GetItemCount(), 1u);
}

// First checks the target choice alone, then whole turns from the menu. State 52 means that the
// target is settled, 51 that a target window is open, and 0 that the skill was refused. A
// single-target skill opens a window only if there is more than one candidate on the side it aims
// at.
TEST_F(CommandInputTest, SkillsChooseTheirTargetsAndRunOrAreRefused) {
  Character* one = AddMember("一");
  one->SetInt(attr::kMp, 10);
  Enemy* a = AddEnemy("甲");
  struct Case {
    const char* skill;
    int enemies, members;
    int state;
    bool window;
  } cases[] = {
      {"ファイア", 1, 1, 52, false},     {"ファイア", 2, 1, 51, true}, {"ブリザード", 2, 1, 52, false},
      {"シゲロ", 2, 1, 52, false},       {"シゲロ", 2, 2, 51, true},   {"ヒール", 2, 2, 52, false},
      {"ランダム斬り", 2, 2, 52, false}, {"大解除", 2, 2, 0, false},
  };
  // Units are only added between the rows, never removed, so the counts in the table must not fall
  // from one row to the next.
  for (const Case& c : cases) {
    while (static_cast<int>(fight->liveEnemies.size()) < c.enemies) AddEnemy("乙");
    while (static_cast<int>(party->party.size()) < c.members) AddMember("二");
    // The choice reads the acting unit and leaves a target and perhaps a window behind, so each
    // row starts with these set anew.
    fight->actingUnit = one;
    fight->targetUnit = nullptr;
    fight->battleWindows.clear();
    EXPECT_EQ(fight->ChooseSkillTarget(gs->skills->Find(c.skill)), c.state) << c.skill;
    EXPECT_EQ(fight->battleWindows.size(), c.window ? 1u : 0u) << c.skill;
    fight->EndCommandPhase();
  }
  fight->liveEnemies = {a};
  fight->ChooseSkillTarget(gs->skills->Find("ファイア"));
  EXPECT_EQ(fight->targetUnit, a);
  fight->ChooseSkillTarget(gs->skills->Find("ブリザード"));
  EXPECT_EQ(fight->targetUnit, a);
  // The skill costs 3 MP, one more than the member has left.
  one->SetInt(attr::kMp, 2);
  EXPECT_EQ(fight->ChooseSkillTarget(gs->skills->Find("ファイア")), 0) << "MP below the cost";

  // Chosen from the menu: a skill without an effect ends the turn after its lifespan, unpaid.
  one->SetInt(attr::kMp, 10);
  one->SetInt(attr::kLifespan, 1000);
  // Entry 4 is the command that the decide key picks from the menu, so replacing it brings a skill
  // under that key.
  one->battleCommands[4] = "ブリザード";
  fight->liveEnemies.push_back(AddEnemy("丙"));
  BeginTurn(one);
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_EQ(fight->commandState, 52);
  // The lifespan is charged before the skill is tried, the MP only when it has an effect: 1000
  // becomes 995 and the MP stay at 10.
  EXPECT_EQ(Step(None()), 1);
  EXPECT_EQ(one->GetInt(attr::kMp), 10);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 995);
  // "ファイア" leads "ファイアホース", whose blow it deals: carried out, paid.
  one->battleCommands[4] = "ファイア";
  BeginTurn(one);
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_EQ(fight->commandState, 51);
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_EQ(fight->commandState, 52);
  // Now both are paid: 10 - 3 = 7 MP and 995 - 5 = 990 lifespan.
  EXPECT_EQ(Step(None()), 1);
  EXPECT_EQ(one->GetInt(attr::kMp), 7);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 990);
  // A refused heal (its target's HP is full) goes back to the target choice, nothing charged.
  one->battleCommands[4] = "シゲロ";
  BeginTurn(one);
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_EQ(fight->commandState, 51);
  ASSERT_EQ(Step(Decide()), 0);
  ASSERT_EQ(fight->commandState, 52);
  sounds.clear();
  // Unlike a refused item, a refused skill costs no lifespan: it is still 990 as before this turn.
  EXPECT_EQ(Step(None()), 0);
  EXPECT_EQ(fight->commandState, 51);
  EXPECT_EQ(sounds.back(), "不可");
  EXPECT_EQ(one->GetInt(attr::kMp), 7);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 990);
  // "大解除" is no battle skill: the menu stays, the line white.
  one->battleCommands[4] = "大解除";
  BeginTurn(one);
  EXPECT_EQ(Step(Decide()), 0);
  EXPECT_EQ(fight->commandState, 0);
  EXPECT_EQ(fight->commandWindow->elements[4]->colour, 0xFFFFFFFFu);
}

// A party of one opens no target window for a single-target skill: a refusal goes back to
// the menu, where decide chooses the skill again and cancel keeps the menu; nothing is spent.
TEST_F(CommandInputTest, ARefusalWithoutATargetWindowGoesBackToTheMenu) {
  Character* one = AddMember("一");
  one->SetInt(attr::kMp, 10);
  AddEnemy("甲");
  AddEnemy("乙");
  one->battleCommands[4] = "シゲロ";
  BeginTurn(one);
  // The second pass shows that the refusal leaves the menu ready for use and no stale state
  // behind.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Step(Decide()), 0);
    ASSERT_EQ(fight->commandState, 52) << round;
    EXPECT_EQ(fight->targetUnit, one);
    sounds.clear();
    EXPECT_EQ(Step(None()), 0);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "不可");
    EXPECT_EQ(fight->commandState, 0) << round;
    EXPECT_EQ(Top(), fight->commandWindow.get());
    EXPECT_EQ(fight->commandWindow->elements[4]->colour, 0xFFFFFFFFu);
    // Cancel in the menu has nothing to go back to, so state and window stay as they are.
    EXPECT_EQ(Step(Cancel()), 0);
    EXPECT_EQ(fight->commandState, 0);
    EXPECT_EQ(Top(), fight->commandWindow.get());
  }
  EXPECT_EQ(one->GetInt(attr::kMp), 10);
  EXPECT_EQ(one->GetInt(attr::kLifespan), 1000);
}

// An item matches when its name starts with an entry: "おにぎり大盛り" starts with "おにぎり", while "おに" is
// too short. Class and record are looked up separately, so "腐った牛乳" has a record but class 0, and
// "生命の滴" has class 4 but no record.
TEST_F(CommandInputTest, ItemClassesMatchNamesThatBeginWithAnEntry) {
  struct Case {
    const char* name;
    int effectClass;
    const char* record;
    std::uint32_t colour;
  } cases[] = {
      {"おにぎり", 1, "回復", 0x7CFC00},
      {"おにぎり大盛り", 1, "回復", 0x7CFC00},
      {"おに", 0, nullptr, 0x7CFC00},
      {"まんぷく亭ラーメン", 1, "回復", 0x7CFC00},
      {"ゴンベエのカレー", 8, "シゲロ", 0x7CFC00},
      {"バラエティパック", 1, "回復", 0x7CFC00},
      {"薬草袋", 1, "回復", 0x7CFC00},
      {"宝箱マガジン", 2, "MP回復", 0xFF0000},
      {"たばこ", 2, "MP回復", 0xFF0000},
      {"腐った牛乳", 0, "回復", 0x7CFC00},
      {"神の果実", 3, "シゲロ", 0x7CFC00},
      {"生命の滴", 4, nullptr, 0x7CFC00},
      {"合わせ鏡", 0, nullptr, 0x7CFC00},
  };
  for (const Case& c : cases) {
    // The value 1 is no expected colour, so the check proves that the colour is written even for
    // names without a match.
    std::uint32_t colour = 1;
    EXPECT_EQ(FightScene::GetItemEffectClass(c.name, &colour), c.effectClass) << c.name;
    EXPECT_EQ(colour, c.colour) << c.name;
    const char* record = FightScene::GetItemEffectRecordName(c.name, &colour);
    // Building a string from a null pointer is not allowed, so a missing record is turned into "-"
    // on both sides.
    EXPECT_EQ(record ? std::string(record) : "-", c.record ? std::string(c.record) : "-") << c.name;
  }
  // The record is the settings table's.
  gs->settings->LoadText("<ROOT><回復 画像=\"a.png\"/></ROOT>", "setting.xml");
  EXPECT_NE(FightScene::GetItemEffectRecord("おにぎり", nullptr), nullptr);
  // The name does lead to a record name, but the table loaded here holds only "回復". A missing
  // record gives null, and a null colour pointer is accepted.
  EXPECT_EQ(FightScene::GetItemEffectRecord("宝箱マガジン", nullptr), nullptr);
}

// The match runs the other way round from the effect classes: here the item's name must be the
// beginning of an entry. "毒" leads "毒消し" and matches, while "毒消し改" is longer than the entry and
// does not. HP or MP in the use block makes an item usable whatever its name is.
TEST_F(CommandInputTest, BattleItemRulesMatchNamesThatLeadAnEntry) {
  // HP and MP default to 0, so in most rows the name alone decides the answer.
  auto def = [](const std::string& name, std::int32_t hp = 0, std::int32_t mp = 0) {
    ItemDefinition d;
    d.name = name;
    d.useBlock[StatBlock::kHp] = hp;
    d.useBlock[StatBlock::kMp] = mp;
    return d;
  };
  struct Case {
    ItemDefinition definition;
    bool usable, thrown;
  } cases[] = {
      {def("毒消し"), true, false},           {def("毒"), true, true},
      {def("毒消し改"), false, false},        {def("合わせ鏡"), false, false},
      {def("合わせ鏡", 5), true, false},      {def("何か", 0, 3), true, false},
      {def("腐った"), false, true},           {def("腐った肉"), false, true},
      {def("腐った肉X"), false, false},       {def("ゴンベエのカレー"), false, true},
      {def("電気ショック装置"), true, false},
  };
  for (const Case& c : cases) {
    // The names are held in code page 932 and are converted only for the failure message; the
    // rules get the original bytes.
    const std::string shown = platform::Cp932ForDisplay(c.definition.name);
    EXPECT_EQ(FightScene::IsBattleUsableItem(&c.definition), c.usable) << shown;
    EXPECT_EQ(FightScene::IsThrownAtEnemy(&c.definition), c.thrown) << shown;
  }
  EXPECT_FALSE(FightScene::IsBattleUsableItem(nullptr));
}

TEST_F(CommandInputTest, AnItemLineLosesItsMarksByCharactersNotBytes) {
  EXPECT_EQ(FightScene::ItemNameOfLine("Ｅ木の剣"), "木の剣");
  EXPECT_EQ(FightScene::ItemNameOfLine("　おにぎり　　"), "おにぎり");
  // Byte-wise, "ａ@" holds "　" and "ｂd" holds "Ｅ" across their characters.
  EXPECT_EQ(FightScene::ItemNameOfLine("　ａ@ｂd"), "ａ@ｂd");
  Character* one = AddMember("一");
  AddEnemy("敵");
  one->SetInt(attr::kHp, 50);
  Give(one, "ａ@ｂd");
  BeginTurn(one);
  Step(Left());
  Step(Decide());
  // The same name goes through the real item window, so the line shown there must give back
  // exactly the name the item table knows.
  EXPECT_EQ(fight->chosenItemDefinition, gs->items->Find("ａ@ｂd"));
}

}  // namespace
