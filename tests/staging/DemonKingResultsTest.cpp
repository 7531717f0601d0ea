// What a demon-king outcome leaves on the member: the values by rank, the result history, the
// time-up's lifespan and mental level, the first job and its page, the drop, and the message
// texts byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/staging/DemonKingFixture.h"
#include "ui/WindowActions.h"

namespace {

using demonkingtest::DemonKingTest;

// Runs the win, draw, defeat and time-up paths of the intro scene on one member and reads back
// what they leave there and in the returned pages. A test sets the scene's rank or worlds, puts
// the member into a known state with Fresh, queues raw values where a draw is expected, and then
// calls the scene. The outcomes add to the level and prize and shift the history, so repeated
// calls build on each other unless Fresh runs between them. An unused raw value is the proof that
// no draw took place.
class DemonKingResultsTest : public DemonKingTest {
 protected:
  // The start values are non-zero so that adding and overwriting can be told apart: points go from
  // 7 to the table's figure, while level and prize grow from 10 and 1000. The job is a real one,
  // which keeps the first-job page out of tests that don't ask for it.
  void Fresh() {
    member->SetInt(attr::kSpiritLevel, 10);
    member->SetInt(attr::kDemonKingPoints, 7);
    member->SetInt(attr::kDemonKingPrize, 1000);
    member->SetInt(attr::kLifespan, 20000);
    member->SetString(attr::kCurrentJob, "戦士");
    for (const char* key : attr::kDemonKingGrades) member->SetString(key, "");
    for (const char* key : attr::kDemonKingResults) member->SetString(key, "");
  }
};

// Ranks 5 and -1 lie just outside 0 to 4. They take the D amounts but have no letter, so nothing
// may be pushed and the first history slot stays as Fresh left it.
TEST_F(DemonKingResultsTest, ValuesByRankAndAnyOtherRankTakesD) {
  struct Row {
    int rank;
    int winPoints, winMental, winPrize, drawPoints, drawMental, lossPoints, lossMental;
    const char* letter;
  } rows[] = {
      {0, 1000, 30, 100000, 600, 15, 300, 10, "S"}, {1, 400, 15, 30000, 240, 9, 120, 5, "A"},
      {2, 200, 10, 10000, 120, 5, 60, 3, "B"},      {3, 100, 5, 5000, 60, 3, 30, 2, "C"},
      {4, 50, 3, 2000, 30, 2, 15, 1, "D"},          {5, 50, 3, 2000, 30, 2, 15, 1, ""},
      {-1, 50, 3, 2000, 30, 2, 15, 1, ""},
  };
  for (const Row& r : rows) {
    scene->demonKingRank = r.rank;
    Fresh();
    scene->ApplyWinResults();
    // Points are replaced, not added: a win at rank 3 gives 100, not 107.
    EXPECT_EQ(member->GetInt(attr::kDemonKingPoints), r.winPoints) << r.rank;
    EXPECT_EQ(member->GetInt(attr::kSpiritLevel), 10 + r.winMental) << r.rank;
    EXPECT_EQ(member->GetInt(attr::kDemonKingPrize), 1000 + r.winPrize) << r.rank;
    // Only the five rank letters enter the history.
    EXPECT_EQ(member->GetString(attr::kDemonKingGrade1), r.letter) << r.rank;
    // The result is stored as text, 100 for a win, 90 for a draw and 80 for a defeat, and must be
    // missing whenever the letter is.
    EXPECT_EQ(member->GetString(attr::kDemonKingResult1), *r.letter ? "100" : "") << r.rank;
    Fresh();
    scene->ApplyDrawResults();
    EXPECT_EQ(member->GetInt(attr::kDemonKingPoints), r.drawPoints) << r.rank;
    EXPECT_EQ(member->GetInt(attr::kSpiritLevel), 10 + r.drawMental) << r.rank;
    EXPECT_EQ(member->GetInt(attr::kDemonKingPrize), 1000) << "no prize for a draw";
    EXPECT_EQ(member->GetString(attr::kDemonKingResult1), *r.letter ? "90" : "") << r.rank;
    Fresh();
    scene->ApplyDefeatResults();
    EXPECT_EQ(member->GetInt(attr::kDemonKingPoints), r.lossPoints) << r.rank;
    EXPECT_EQ(member->GetInt(attr::kSpiritLevel), 10 + r.lossMental) << r.rank;
    EXPECT_EQ(member->GetString(attr::kDemonKingResult1), *r.letter ? "80" : "") << r.rank;
  }
}

// Grade and result have to move together. After C/80, A/90, S/100 and D/0 the slots read D/0,
// S/100, A/90, and C has been pushed past the third. A result of 0 is kept as the text "0", which
// differs from an unused slot.
TEST_F(DemonKingResultsTest, TheHistoryShiftsAndTheOldestFallsOff) {
  Character c;
  c.PushDemonKingResult("C", 80);
  EXPECT_EQ(c.GetString(attr::kDemonKingGrade1), "C");
  EXPECT_EQ(c.GetString(attr::kDemonKingResult1), "80");
  EXPECT_EQ(c.GetString(attr::kDemonKingGrade2), "");
  c.PushDemonKingResult("A", 90);
  c.PushDemonKingResult("S", 100);
  c.PushDemonKingResult("D", 0);
  EXPECT_EQ(c.GetString(attr::kDemonKingGrade1), "D");
  EXPECT_EQ(c.GetString(attr::kDemonKingResult1), "0");
  EXPECT_EQ(c.GetString(attr::kDemonKingGrade2), "S");
  EXPECT_EQ(c.GetString(attr::kDemonKingResult2), "100");
  EXPECT_EQ(c.GetString(attr::kDemonKingGrade3), "A");
  EXPECT_EQ(c.GetString(attr::kDemonKingResult3), "90");
}

// The level picks the branch: 120 drops to 84, seven tenths of it, while 99 and below keep their
// value and pay a drawn amount of lifespan as well. The fixed loss goes by rank: 10000 at rank 0,
// 1000 at rank 3, 500 at rank 4. The history result comes from the world.
TEST_F(DemonKingResultsTest, TimeUpByMentalLevelLifespanAndWorld) {
  struct Case {
    int rank, mental, lifespan, world;
    std::vector<std::int32_t> raws;
    int mentalAfter, lifespanAfter, points;
  } cases[] = {
      // 120 keeps 84 and loses only the fixed amount: no draw.
      {0, 120, 20000, 1, {}, 84, 10000, 70},
      // 99 keeps 99 and loses the fixed and the further amount (RangeOpenLow(15, 25): 16 + 9).
      {0, 99, 20000, 2, {9}, 99, 20000 - 10000 - 25, 60},
      {4, 99, 600, 6, {0}, 99, 600 - 500 - 2, 20},
      // The lifespan never falls below 1.
      {1, 10, 1, 15, {3}, 10, 1, 10},
      {2, 10, 3000, 16, {0}, 10, 1, 0},
      {3, 10, 5000, 0, {3}, 10, 5000 - 1000 - 5, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    scene->demonKingRank = c.rank;
    member->SetInt(attr::kSpiritLevel, c.mental);
    member->SetInt(attr::kLifespan, c.lifespan);
    member->SetInt(attr::kDemonKingPoints, 600);
    scene->worlds.clear();
    // World 0 leaves the list empty, and the expected result is then 0 points.
    if (c.world) scene->worlds.push_back(c.world);
    Random().QueueRawValues(c.raws);
    M()->Clear();
    scene->TimeUp();
    EXPECT_EQ(Random().QueuedRawCount(), 0u) << c.mental;
    EXPECT_EQ(member->GetInt(attr::kSpiritLevel), c.mentalAfter) << c.mental;
    EXPECT_EQ(member->GetInt(attr::kLifespan), c.lifespanAfter) << c.lifespan;
    EXPECT_EQ(member->GetInt(attr::kDemonKingResult1), c.points) << c.world;
    const char* const letters[5] = {"S", "A", "B", "C", "D"};
    EXPECT_EQ(member->GetString(attr::kDemonKingGrade1), letters[c.rank]) << c.rank;
    // The 600 points set above are wiped at each rank, even where the level is kept.
    EXPECT_EQ(member->GetInt(attr::kDemonKingPoints), 0);
  }
  // The state and the steps checked from here on are those of the last case.
  EXPECT_EQ(scene->State(), BossIntroScene::kTimeUpClose);
  EXPECT_EQ(StepOf<RunWindowAction>(), 5);
  EXPECT_EQ(Doors(), (std::vector<std::pair<int, int>>{{7, 0}}));
  EXPECT_EQ(At<WaitInputAction>(7).size(), 1u);
  // The index is the world type. Entry 0 is no world, and 17 and -1 check both ends of the range.
  const int points[17] = {0, 70, 60, 50, 60, 40, 20, 50, 30, 40, 60, 50, 30, 40, 30, 10, 0};
  for (int w = 0; w <= 16; ++w) EXPECT_EQ(BossIntroScene::TimeUpPoints(w), points[w]) << w;
  EXPECT_EQ(BossIntroScene::TimeUpPoints(17), 0);
  EXPECT_EQ(BossIntroScene::TimeUpPoints(-1), 0);
  // Without a member only the picture is shown.
  M()->Clear();
  scene->member = nullptr;
  scene->TimeUp();
  EXPECT_EQ(StepOf<RunWindowAction>(), -1);
}

// The job text must match exactly: one trailing space is enough to get no page. The shown rank
// goes in front of the job name, giving 大戦士, except for （なし）, which is left out of the page but
// still stored as the current rank.
TEST_F(DemonKingResultsTest, AJoblessMemberTakesTheDestinedJobWithItsPage) {
  struct Case {
    const char* job;
    const char* shown;
    const char* page;  // "" for none
  } cases[] = {
      {"無職", "（なし）", "苗一郎は戦士になった！"},
      {"無職", "大", "苗一郎は大戦士になった！"},
      {"無職 ", "大", ""},
      {"無職", "", ""},  // no destined job: nothing to become, the level stays
      {"僧侶", "大", ""},
  };
  for (const Case& c : cases) {
    Fresh();
    member->SetString(attr::kCurrentJob, c.job);
    // The destined job is emptied together with the shown rank, so the fourth case has neither.
    member->SetString(attr::kDestinedJob, *c.shown ? "戦士" : "");
    member->SetString(attr::kShownRank, c.shown);
    member->SetString(attr::kCurrentRank, "見習い");
    member->SetInt(attr::kLevel, 30);
    member->SetInt(attr::kExp, 5000);
    const std::vector<std::string> pages = scene->ApplyWinResults();
    if (*c.page) {
      ASSERT_EQ(pages.size(), 2u) << c.shown;
      EXPECT_EQ(pages[1], c.page);
      EXPECT_EQ(member->GetString(attr::kCurrentJob), "戦士");
      EXPECT_EQ(member->GetString(attr::kCurrentRank), c.shown);
      // A new job starts over: level 30 becomes 1 and the 5000 experience is gone.
      EXPECT_EQ(member->GetInt(attr::kLevel), 1);
      EXPECT_EQ(member->GetInt(attr::kExp), 0);
    } else {
      EXPECT_EQ(pages.size(), 1u) << c.job;
      EXPECT_EQ(member->GetString(attr::kCurrentJob), c.job);
      EXPECT_EQ(member->GetInt(attr::kLevel), 30);
    }
  }
}

// Fourteen items leave one place below the limit of fifteen. Raw value 1 picks the second name of
// the list, HP指輪, and its text joins the first page instead of making a new one.
TEST_F(DemonKingResultsTest, TheDropNeedsRoomAndAnItemInTheList) {
  LoadDrops("<ROOT><魔王><モスマン アイテム=\"おにぎり,HP指輪\"/></魔王></ROOT>");
  Fresh();
  for (int i = 0; i < 14; ++i) {
    auto* item = new InventoryItem;
    item->Initialize("おにぎり", 1);
    member->AddItem(item);
  }
  Random().QueueRawValues({1});
  std::vector<std::string> pages = scene->ApplyWinResults();
  EXPECT_EQ(Random().QueuedRawCount(), 0u);
  ASSERT_EQ(member->GetItemCount(), 15u);
  EXPECT_EQ(member->GetItem(14)->GetString(attr::kItemName), "HP指輪");
  EXPECT_FALSE(member->GetItem(14)->GetString(attr::kAppraised).empty()) << "appraised";
  EXPECT_NE(pages[0].find("\\tHP指輪を手に入れた！"), std::string::npos);
  // Fifteen items: no draw, no item, no text.
  Random().QueueRawValues({0});
  pages = scene->ApplyWinResults();
  EXPECT_EQ(Random().QueuedRawCount(), 1u);
  // The value left over would otherwise feed the next draw.
  Random().ClearQueuedRawValues();
  EXPECT_EQ(member->GetItemCount(), 15u);
  EXPECT_EQ(pages[0], "モスマンに勝った！\\t精神レベルが3上がった！\\t賞金2000円を手に入れた！");
  // Room, but no list or an empty one: nothing either.
  member->inventory.clear();
  // The first text lists another demon king only. The second turn loads nothing and empties the
  // list of モスマン in place.
  for (const char* xml : {"<ROOT><魔王><アークビー アイテム=\"おにぎり\"/></魔王></ROOT>", ""}) {
    if (*xml)
      LoadDrops(xml);
    else
      gs->demonKingDrops->lists["モスマン"].clear();
    Random().QueueRawValues({0});
    pages = scene->ApplyWinResults();
    EXPECT_EQ(Random().QueuedRawCount(), 1u);
    Random().ClearQueuedRawValues();
    EXPECT_EQ(member->GetItemCount(), 0u);
    EXPECT_EQ(pages[0], "モスマンに勝った！\\t精神レベルが3上がった！\\t賞金2000円を手に入れた！");
  }
}

// The amounts are the D row's: level 3, 2 and 1 for win, draw and defeat, and a prize of 2000.
TEST_F(DemonKingResultsTest, TheMessagesByteForByte) {
  Fresh();
  const std::vector<std::string> win = scene->ApplyWinResults();
  ASSERT_EQ(win.size(), 1u);
  EXPECT_EQ(win[0], "モスマンに勝った！\\t精神レベルが3上がった！\\t賞金2000円を手に入れた！");
  // The break mark is the two bytes backslash and t, not a tab.
  const std::string& t = win[0];
  // The search goes byte by byte, and in CP932 a backslash byte can also be the second half of a
  // character. It finds the mark because no character before it in this message ends in that byte.
  const std::size_t mark = t.find('\\');
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(t.substr(mark, 2), std::string("\x5C\x74"));
  EXPECT_EQ(t.find('\t'), std::string::npos);
  // Comparing two literals would pass in whatever encoding both share; these fixed bytes pin it
  // down.
  EXPECT_EQ(t.substr(0, 2), std::string("\x83\x82")) << "CP932 モ";
  // No Fresh is needed between the calls, as the text names the gain and not the new total.
  EXPECT_EQ(scene->ApplyDrawResults(), std::vector<std::string>{"モスマンを取り逃がした！\\t精神レベルが2上がった！"});
  EXPECT_EQ(scene->ApplyDefeatResults(), std::vector<std::string>{"モスマンに負けた。\\t精神レベルが1上がった！"});
  scene->member = nullptr;
  EXPECT_TRUE(scene->ApplyWinResults().empty()) << "no member, no page";
}

}  // namespace
