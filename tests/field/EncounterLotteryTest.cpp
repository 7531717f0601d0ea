// The encounter lottery with scripted raw values: each case queues the raw value of every draw
// in the order the lottery makes them, so a draw made out of order or one too many or too few
// shows as a wrong counter or a value left in the queue.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "app/RandomGenerator.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "tests/support/TestSupport.h"

namespace {

class LotteryField : public FieldScene {
 public:
  void OnEntered() override {}
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
};

class EncounterLotteryTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  PartyManager party_;
  PartyManager* oldParty_ = nullptr;
  GameSystem* gs = nullptr;
  LotteryField field;

  void SetUp() override {
    GameSystem::DestroyInstance();
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    oldParty_ = gs->party;
    gs->party = &party_;
    gs->random->fixedValue = -1;
    gs->random->ClearQueuedRawValues();
    Set("LIM", 1000);
    Set("TB", 0);
  }
  void TearDown() override {
    gs->random->ClearQueuedRawValues();
    gs->random->fixedValue = -1;
    gs->party = oldParty_;
    GameSystem::DestroyInstance();
  }
  std::int32_t Get(const char* key) { return party_.GetCounter(key); }
  void Set(const char* key, std::int32_t v) { party_.SetCounter(key, v); }
  // Draws in mode `mode` with the raw values given; every later draw returns `rest`.
  void Draw(int mode, std::initializer_list<std::int32_t> raws, std::int32_t rest = 0) {
    Set("GMO", mode);
    gs->random->QueueRawValues(raws);
    gs->random->fixedValue = rest;
    field.DrawNextEncounter();
  }
  void ExpectCounters(const std::map<std::string, std::int32_t>& expected, const std::string& what) {
    for (const auto& [key, value] : expected) EXPECT_EQ(party_.GetCounter(key), value) << what << ": " << key;
  }
};

// The result class by X: the upper bounds are inclusive, a mode without a class skips it, and
// every X past the last bound is class 7. Mode 0 draws its named boss first (raw 5: none).
TEST_F(EncounterLotteryTest, ResultClassByModeAndX) {
  struct Case {
    int mode;
    std::int32_t x;
    int cls;
  };
  const Case cases[] = {
      {0, 1, 1},     {0, 1000, 1},  {0, 1001, 2},  {0, 2000, 2},  {0, 2001, 3},  {0, 5000, 3},  {0, 5001, 4},
      {0, 6000, 4},  {0, 6001, 5},  {0, 23320, 5}, {0, 23321, 6}, {0, 40000, 6}, {0, 40001, 7}, {0, 180000, 7},
      {1, 36000, 1}, {1, 36001, 3}, {1, 39001, 4}, {1, 40001, 5}, {1, 70001, 6}, {1, 90000, 6}, {1, 90001, 7},
      {2, 9000, 1},  {2, 9001, 3},  {2, 12001, 4}, {2, 13001, 5}, {2, 23321, 6}, {2, 40001, 7}, {3, 1200, 1},
      {3, 1201, 3},  {3, 13200, 3}, {3, 14200, 4}, {3, 14201, 5}, {3, 40000, 6}, {4, 1200, 1},  {4, 1201, 3},
      {4, 3201, 4},  {4, 4201, 5},  {4, 23000, 5}, {4, 23001, 7}, {5, 3000, 1},  {5, 3001, 3},  {5, 6001, 4},
      {5, 7001, 5},  {5, 23001, 7}, {6, 2000, 1},  {6, 2001, 3},  {6, 5001, 4},  {6, 6001, 5},  {6, 23321, 6},
      {6, 40001, 7}, {7, 1500, 1},  {7, 1501, 3},  {7, 4500, 3},  {7, 4501, 5},  {7, 21720, 5}, {7, 21721, 7},
  };
  for (const Case& c : cases) {
    if (c.mode == 0) {
      Draw(0, {5, c.x - 1});
    } else {
      Draw(c.mode, {c.x - 1});
    }
    EXPECT_EQ(Get("X"), c.x) << "mode " << c.mode;
    EXPECT_EQ(Get("RE"), c.cls) << "mode " << c.mode << " X " << c.x;
  }
}

// Whole draws, raw value by raw value: the counters each writes and, by an empty queue, that
// the lottery took exactly the values given.
TEST_F(EncounterLotteryTest, DrawsInTheWrittenOrder) {
  struct Case {
    const char* what;
    int mode;
    std::initializer_list<std::int32_t> raws;
    std::map<std::string, std::int32_t> expected;
  };
  const Case cases[] = {
      // X 1: class 1; p 32: "RA" 1; roll 28: "YE" 12; Next(2) 1: "SG" 1; t 6 + 9 = 15 and p 98:
      // "TF" 15; "YE" 12 draws no extra notice; 4 steps; thunder step 11.
      {"hit reach",
       1,
       {0, 31, 27, 1, 9, 97, 3, 10},
       {{"RE", 1}, {"RA", 1}, {"YE", 12}, {"SG", 1}, {"TF", 15}, {"RY", 0}, {"EH", 4}, {"RH", 11}}},
      // The mode-7 hit draws "TF" before "SG" and then, unless Roll(20) = 1, "RA" 6 and "YE" 0.
      {"mode 7 hit", 7, {0, 0, 1, 0, 99, 5, 0, 9}, {{"RE", 1}, {"RA", 6}, {"YE", 0}, {"TF", 6}, {"SG", 1}, {"EH", 10}}},
      {"mode 7 hit kept",
       7,
       {0, 0, 1, 0, 99, 0, 1, 0, 0},
       {{"RE", 1}, {"RA", 1}, {"YE", 2}, {"TF", 6}, {"SG", 1}, {"RY", 1}, {"EH", 1}}},
      // Mode 7's miss draws no reach at all: "RA" 6, "YE" 0, then only the steps.
      {"mode 7 miss", 7, {9999, 30}, {{"RE", 5}, {"RA", 6}, {"YE", 0}, {"SG", 0}, {"RY", 0}, {"EH", 31}}},
      // In Mach mode the longest miss reach ("RA" 6) is class 7: no "SG" or "RY" draw.
      {"mode 4 miss RA 6", 4, {4999, 724, 0, 20}, {{"RE", 7}, {"RA", 0}, {"YE", 0}, {"SG", 0}, {"RY", 0}, {"EH", 21}}},
      {"mode 5 miss RA 6", 5, {9999, 1000, 0, 20}, {{"RE", 7}, {"RA", 0}, {"YE", 0}, {"SG", 0}, {"RY", 0}, {"EH", 21}}},
      {"mode 4 miss RA 1", 4, {4999, 0, 1, 0, 0}, {{"RE", 5}, {"RA", 1}, {"YE", 1}, {"SG", 1}, {"RY", 0}, {"EH", 1}}},
      // Mode 0, no boss (raw 5); the miss reach's roll 2601 gives the notice kind 68.
      {"miss YE 68", 0, {5, 10000, 500, 2600, 0}, {{"RE", 5}, {"RA", 5}, {"YE", 68}, {"SG", 0}, {"EH", 1}}},
      // The mode change keeps "RA"; mode 7's roll 10 gives notice 11, whose battle waits 22 steps.
      {"mode change", 0, {5, 1500, 18, 9, 0}, {{"RE", 2}, {"MO", 7}, {"YE", 11}, {"RA", 4}, {"EH", 22}}},
      {"mash reach", 0, {5, 5500, 0, 10, 4, 0}, {{"RE", 4}, {"RA", 9}, {"YE", 7}, {"SG", 0}, {"EH", 22}}},
      {"quiet notice", 0, {5, 30000, 16278, 0}, {{"RE", 6}, {"RA", 4}, {"YE", 22}, {"EH", 8}}},
      // Mode 6 maps the notice kinds onto its star notices and never keeps an extra notice.
      {"mode 6 clear", 6, {40000, 0}, {{"RE", 7}, {"YE", 4}, {"EH", 1}}},
      {"mode 6 plain 1", 6, {2999, 0, 0}, {{"RE", 3}, {"YE", 4}}},
      {"mode 6 plain 2", 6, {2999, 1, 0}, {{"RE", 3}, {"YE", 5}, {"EH", 15}}},
      {"mode 6 plain 3", 6, {2999, 3, 0}, {{"RE", 3}, {"YE", 6}, {"EH", 22}}},
      {"mode 6 quiet 23", 6, {30000, 16279, 0}, {{"RE", 6}, {"YE", 23}, {"EH", 15}}},
      {"mode 6 hit 11", 6, {0, 0, 22, 0, 0, 0, 0, 0}, {{"RE", 1}, {"YE", 7}, {"RY", 0}, {"EH", 22}}},
  };
  for (const Case& c : cases) {
    Set("RA", 4);
    Set("RY", 3);
    Set("SG", 1);
    Draw(c.mode, c.raws);
    ExpectCounters(c.expected, c.what);
    EXPECT_EQ(gs->random->QueuedRawCount(), 0u) << c.what << ": fewer draws than written";
    EXPECT_EQ(Get("BO"), 0) << c.what;
  }
}

TEST_F(EncounterLotteryTest, ANamedBossSkipsTheOutcome) {
  Set("LIM", 1);  // every mode-0 draw is a named boss
  Set("RE", 5);
  Set("X", 77);
  Set("RA", 3);
  Set("SG", 1);
  Draw(0, {12, 2, 0});
  ExpectCounters({{"BO", 1}, {"YE", 3}, {"RE", 5}, {"X", 77}, {"RA", 3}, {"SG", 1}, {"EH", 22}}, "boss");
  EXPECT_EQ(gs->random->QueuedRawCount(), 0u);

  // With four or five named bosses beaten none is drawn: the first raw value is X.
  for (int beaten : {4, 5}) {
    Set("TB", beaten);
    Draw(0, {0});
    EXPECT_EQ(Get("BO"), 0) << beaten;
    EXPECT_EQ(Get("X"), 1) << beaten;
    EXPECT_EQ(Get("RE"), 1) << beaten;
  }
  // Other modes never draw a named boss.
  Set("TB", 0);
  Draw(2, {0});
  EXPECT_EQ(Get("BO"), 0);
  EXPECT_EQ(Get("X"), 1);
}

TEST_F(EncounterLotteryTest, AModeWithoutTablesDrawsNothing) {
  for (int mode : {8, 9, -1}) {
    Set("BO", 1);
    Set("TF", 7);
    Set("EH", 33);
    Set("X", 44);
    gs->random->QueueRawValues({1, 2, 3});
    Set("GMO", mode);
    field.DrawNextEncounter();
    EXPECT_EQ(Get("BO"), 0) << mode;
    EXPECT_EQ(Get("TF"), 0) << mode;
    EXPECT_EQ(Get("EH"), 33) << mode << ": not even the steps";
    EXPECT_EQ(Get("X"), 44) << mode;
    EXPECT_EQ(gs->random->QueuedRawCount(), 3u) << mode;
    gs->random->ClearQueuedRawValues();
  }
}

// The steps before the battle: 1..50, raised for the notice kinds whose notices need the walk.
TEST_F(EncounterLotteryTest, EncounterStepsAreRaisedByTheNoticeKind) {
  const std::map<std::int32_t, std::int32_t> least = {{3, 22},  {6, 22}, {7, 22}, {10, 22}, {11, 22}, {18, 22},
                                                      {21, 22}, {5, 15}, {9, 15}, {17, 15}, {20, 15}, {23, 15},
                                                      {8, 8},   {16, 8}, {19, 8}, {22, 8}};
  for (std::int32_t kind = 0; kind <= 24; ++kind) {
    Set("YE", kind);
    gs->random->QueueRawValues({0, 49});
    field.DrawEncounterSteps();
    const auto it = least.find(kind);
    EXPECT_EQ(Get("EH"), it == least.end() ? 1 : it->second) << kind;
    field.DrawEncounterSteps();
    EXPECT_EQ(Get("EH"), 50) << kind;
  }
  Set("YE", 68);
  gs->random->QueueRawValues({0});
  field.DrawEncounterSteps();
  EXPECT_EQ(Get("EH"), 1);
}

// With the fixed value every draw of a call comes from the same number.
TEST_F(EncounterLotteryTest, FixedValueDrivesEveryDraw) {
  Set("GMO", 0);
  gs->random->fixedValue = 123456;
  field.DrawNextEncounter();
  ExpectCounters({{"X", 123457}, {"RE", 7}, {"BO", 0}, {"TF", 0}, {"RA", 0}, {"YE", 0}, {"EH", 7}}, "fixed");
  // 500 % 100 + 1 = 1: a hit of class 1, whose door flash draw gives 0 for p <= 80.
  gs->random->fixedValue = 500;
  field.DrawNextEncounter();
  EXPECT_EQ(Get("X"), 501);
  EXPECT_EQ(Get("RE"), 1);
  EXPECT_EQ(Get("TF"), 0);
}

// The star group and extra notice draws by class: which rolls are made and what they give.
TEST_F(EncounterLotteryTest, StarGroupAndExtraNoticeByClass) {
  struct Case {
    int cls;
    std::int32_t reach;
    std::initializer_list<std::int32_t> raws;
    std::int32_t stars;
  };
  const Case cases[] = {
      {1, 1, {0}, 0},  {1, 4, {1}, 1},  {1, 5, {0}, 1},  {1, 6, {1}, 0},  {1, 7, {}, 0},   {3, 9, {0}, 1},
      {3, 9, {4}, 0},  {4, 10, {2}, 1}, {4, 10, {3}, 0}, {4, 11, {2}, 1}, {4, 11, {3}, 0}, {4, 12, {0}, 1},
      {4, 12, {1}, 0}, {5, 1, {0}, 1},  {5, 2, {1}, 0},  {5, 3, {2}, 1},  {5, 3, {3}, 0},  {5, 4, {0}, 1},
      {5, 5, {}, 0},   {2, 1, {}, 0},   {7, 12, {0}, 1},
  };
  for (const Case& c : cases) {
    Set("RA", c.reach);
    gs->random->QueueRawValues(c.raws);
    field.DrawStarGroup(c.cls);
    EXPECT_EQ(Get("SG"), c.stars) << c.cls << "/" << c.reach;
    EXPECT_EQ(gs->random->QueuedRawCount(), 0u) << c.cls << "/" << c.reach;
    gs->random->ClearQueuedRawValues();
  }

  struct Extra {
    int cls;
    std::int32_t kind;
    std::initializer_list<std::int32_t> raws;
    std::int32_t extra;
  };
  const Extra extras[] = {
      {1, 2, {0}, 1},  {1, 2, {1}, 0},  {1, 6, {0}, 2},  {1, 11, {0}, 3}, {1, 15, {0}, 3}, {5, 15, {}, 0},
      {5, 13, {0}, 1}, {5, 13, {9}, 0}, {5, 7, {10}, 3}, {1, 1, {}, 0},   {3, 2, {}, 0},   {7, 7, {}, 0},
  };
  for (const Extra& e : extras) {
    Set("RY", 9);
    Set("YE", e.kind);
    gs->random->QueueRawValues(e.raws);
    field.DrawExtraNotice(e.cls);
    EXPECT_EQ(Get("RY"), e.extra) << e.cls << "/" << e.kind;
    EXPECT_EQ(gs->random->QueuedRawCount(), 0u) << e.cls << "/" << e.kind;
    gs->random->ClearQueuedRawValues();
  }
}

TEST_F(EncounterLotteryTest, DoorFlashStep) {
  // t = 6 + raw % 40, then p = raw % 100 + 1 picks 0, 1..4 or t.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{79, 0}, {80, 1}, {84, 2}, {88, 3},
                                                         {92, 4}, {95, 4}, {96, 45}};
  for (const auto& [p, tf] : cases) {
    gs->random->QueueRawValues({39, p});
    field.DrawDoorFlashStep();
    EXPECT_EQ(Get("TF"), tf) << p;
  }
}

}  // namespace
