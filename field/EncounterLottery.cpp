// The encounter lottery: before each battle of a dungeon walk the whole outcome of that battle
// and of the walk towards it is drawn into game counters. The draws are made in a fixed order,
// so a scripted sequence of raw values gives a known outcome; the tables below hold every
// band of every draw, the functions only walk them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "app/RandomGenerator.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"

namespace {

// One band of a draw: values up to `last` (inclusive, above the previous band) give `value`.
struct Band {
  std::int32_t last;
  std::int32_t value;
};
using Bands = std::initializer_list<Band>;

// The value of the first band that holds x; `rest` past the last band.
std::int32_t Pick(Bands bands, std::int32_t x, std::int32_t rest = 0) {
  for (const Band& band : bands) {
    if (x <= band.last) return band.value;
  }
  return rest;
}

// A roll 1..sides and the bands that turn it into the notice kind "YE".
struct RollTable {
  std::int32_t sides;
  Bands bands;
};

// The result classes 1..6 by play mode: upper bounds of X (0: the mode has no such class);
// every larger X is class 7.
constexpr std::array<std::array<std::int32_t, 6>, 8> kClassBounds = {{
    {1000, 2000, 5000, 6000, 23320, 40000},
    {36000, 0, 39000, 40000, 70000, 90000},
    {9000, 0, 12000, 13000, 23320, 40000},
    {1200, 0, 13200, 14200, 23320, 40000},
    {1200, 0, 3200, 4200, 23000, 0},
    {3000, 0, 6000, 7000, 23000, 0},
    {2000, 0, 5000, 6000, 23320, 40000},
    {1500, 0, 4500, 0, 21720, 0},
}};

// Class 1, the hit reach: "RA" by NextRaw % 100 + 1, then "YE" by a roll per "RA" (1..8).
const Bands kHitReach = {{32, 1}, {56, 2}, {74, 3}, {84, 4}, {92, 5}, {94, 6}, {96, 7}, {100, 8}};
const RollTable kHitNotice[8] = {
    {32,
     {{1, 1},
      {2, 2},
      {4, 3},
      {5, 4},
      {7, 5},
      {10, 6},
      {14, 7},
      {16, 8},
      {18, 9},
      {22, 10},
      {27, 11},
      {28, 12},
      {29, 13},
      {31, 14},
      {32, 15}}},
    {24,
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {7, 6},
      {10, 7},
      {11, 8},
      {13, 9},
      {15, 10},
      {19, 11},
      {20, 12},
      {21, 13},
      {23, 14},
      {24, 15}}},
    {18,
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {8, 7},
      {9, 8},
      {10, 9},
      {12, 10},
      {14, 11},
      {15, 12},
      {16, 13},
      {17, 14},
      {18, 15}}},
    {20,
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {7, 6},
      {9, 7},
      {10, 8},
      {11, 9},
      {13, 10},
      {16, 11},
      {17, 12},
      {18, 13},
      {19, 14},
      {20, 15}}},
    {16,
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {7, 7},
      {8, 8},
      {9, 9},
      {10, 10},
      {12, 11},
      {13, 12},
      {14, 13},
      {15, 14},
      {16, 15}}},
    {20,
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {7, 7},
      {8, 8},
      {9, 9},
      {10, 10},
      {11, 11},
      {12, 12},
      {13, 13},
      {14, 14},
      {20, 15}}},
    {3, {{1, 16}, {2, 17}, {3, 18}}},
    {3, {{1, 19}, {2, 20}, {3, 21}}},
};

// Class 2, the mode change: "MO" by NextRaw % 20, then "YE" by a roll per "MO" (1..7).
const Bands kNextMode = {{2, 1}, {5, 2}, {8, 3}, {11, 4}, {14, 5}, {17, 6}, {19, 7}};
const RollTable kModeNotice[7] = {
    {15, {{1, 1}, {2, 2}, {3, 3}, {6, 16}, {9, 17}, {12, 18}, {13, 19}, {14, 20}, {15, 21}}},
    {15, {{2, 1}, {4, 2}, {6, 3}, {8, 16}, {10, 17}, {12, 18}, {13, 19}, {14, 20}, {15, 21}}},
    {15, {{2, 1}, {4, 2}, {6, 3}, {7, 16}, {9, 17}, {10, 18}, {12, 19}, {13, 20}, {15, 21}}},
    {15, {{1, 1}, {2, 2}, {3, 3}, {5, 16}, {7, 17}, {9, 18}, {11, 19}, {13, 20}, {15, 21}}},
    {15, {{3, 1}, {6, 2}, {9, 3}, {10, 16}, {11, 17}, {12, 18}, {13, 19}, {14, 20}, {15, 21}}},
    {15, {{1, 1}, {2, 2}, {3, 3}, {5, 16}, {7, 17}, {9, 18}, {11, 19}, {13, 20}, {15, 21}}},
    // Mode 7's last roll gives notice 11, as the game has always drawn it.
    {10, {{2, 1}, {3, 2}, {4, 3}, {5, 16}, {6, 17}, {7, 18}, {8, 19}, {9, 20}, {10, 11}}},
};

// Class 3, the plain notice: "YE" by NextRaw % 6.
const Bands kPlainNotice = {{0, 1}, {2, 2}, {5, 3}};

// Class 4, the button-mash reach: "RA" 9..12 by NextRaw % 20, then "YE" by a roll per "RA".
const Bands kMashReach = {{0, 9}, {1, 10}, {3, 11}, {19, 12}};
const RollTable kMashNotice[4] = {
    {50,
     {{1, 1},
      {2, 2},
      {4, 3},
      {5, 4},
      {7, 5},
      {10, 6},
      {18, 7},
      {21, 8},
      {24, 9},
      {29, 10},
      {37, 11},
      {39, 12},
      {42, 13},
      {50, 14}}},
    {50,
     {{2, 1},
      {4, 2},
      {7, 3},
      {9, 4},
      {12, 5},
      {16, 6},
      {21, 7},
      {24, 8},
      {27, 9},
      {31, 10},
      {37, 11},
      {40, 12},
      {44, 13},
      {50, 14}}},
    {50,
     {{2, 1},
      {4, 2},
      {6, 3},
      {9, 4},
      {12, 5},
      {15, 6},
      {25, 7},
      {28, 8},
      {31, 9},
      {34, 10},
      {39, 11},
      {42, 12},
      {45, 13},
      {50, 14}}},
    {80, {{12, 1}, {21, 2}, {30, 3}, {41, 4}, {49, 5}, {54, 6}, {59, 8}, {64, 9}, {66, 10}, {76, 12}, {80, 14}}},
};

// Class 5, the miss reach: "RA" by NextRaw % 1722 + 1, then "YE" by a roll per "RA" (1..6).
const Bands kMissReach = {{48, 1}, {120, 2}, {222, 3}, {412, 4}, {724, 5}, {1722, 6}};
const RollTable kMissNotice[6] = {
    {48,
     {{2, 1},
      {4, 2},
      {8, 3},
      {10, 4},
      {14, 5},
      {20, 6},
      {25, 7},
      {29, 8},
      {32, 9},
      {37, 10},
      {41, 11},
      {43, 12},
      {45, 13},
      {48, 14}}},
    {72,
     {{4, 1},
      {8, 2},
      {12, 3},
      {15, 4},
      {18, 5},
      {24, 6},
      {33, 7},
      {36, 8},
      {42, 9},
      {48, 10},
      {60, 11},
      {63, 12},
      {66, 13},
      {72, 14}}},
    {102,
     {{12, 1},
      {18, 2},
      {24, 3},
      {30, 4},
      {36, 5},
      {42, 6},
      {54, 7},
      {60, 8},
      {66, 9},
      {72, 10},
      {84, 11},
      {90, 12},
      {96, 13},
      {102, 14}}},
    {19,
     {{3, 1},
      {4, 2},
      {5, 3},
      {6, 4},
      {7, 5},
      {9, 6},
      {11, 7},
      {12, 8},
      {14, 9},
      {15, 10},
      {16, 11},
      {17, 12},
      {18, 13},
      {19, 14}}},
    // 68 is a notice kind that nothing selects; the game has always drawn it so.
    {3120,
     {{1000, 1},
      {1500, 2},
      {1730, 3},
      {2130, 4},
      {2530, 5},
      {2830, 68},
      {2910, 8},
      {2930, 9},
      {2935, 10},
      {3035, 12},
      {3115, 13},
      {3120, 14}}},
    {998, {{200, 1}, {400, 2}, {550, 3}, {750, 4}, {950, 5}, {960, 6}, {978, 8}, {998, 12}}},
};

// Class 6, the quiet notice: "YE" by NextRaw % 16780.
const Bands kQuietNotice = {{9129, 1}, {12180, 2}, {15279, 4}, {16278, 22}, {16779, 23}};

// The door-flash step: "TF" by NextRaw % 100 + 1; 0 stands for the drawn step t.
const Bands kDoorFlash = {{80, 0}, {84, 1}, {88, 2}, {92, 3}, {96, 4}};

// Mode 6 shows every notice as a star notice: "YE" -> "YE".
constexpr std::array<std::int32_t, 16> kMeteorNotice = {4, 4, 5, 6, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7};

// The least number of steps before the battle by "YE", so that its notices come first.
constexpr std::array<std::int32_t, 24> kLeastSteps = {0, 0, 0, 22, 0, 15, 22, 22, 8,  15, 22, 22,
                                                      0, 0, 0, 0,  8, 15, 22, 8,  15, 22, 8,  15};

PartyManager& Party() { return *GameSystem::Instance()->party; }
RandomGenerator& Random() { return *GameSystem::Instance()->random; }
std::int32_t Get(const char* key) { return Party().GetCounter(key); }
void Set(const char* key, std::int32_t value) { Party().SetCounter(key, value); }
std::int32_t Raw() { return Random().NextRaw(); }

std::int32_t Roll(const RollTable& table) { return Pick(table.bands, Random().Roll(table.sides)); }

}  // namespace

void FieldScene::DrawNextEncounter() {
  Set("BO", 0);
  Set("TF", 0);
  const std::int32_t mode = Get("GMO");
  if (mode < 0 || mode > 7) return;
  if (mode != 0 || DrawBossEncounter() == 0) DrawOutcome();
  if (mode == 6 && Get("RY") >= 1 && Get("RY") <= 3) Set("RY", 0);
  DrawEncounterSteps();
  const std::int32_t notice = Get("YE");
  if (notice >= 12 && notice <= 15) DrawThunderStep();
}

int FieldScene::DrawBossEncounter() {
  const std::int32_t beaten = Get("TB");
  if (beaten == 4 || beaten == 5) return Get("BO");
  if (Random().Roll(Get("LIM")) == 1) {
    Set("BO", 1);
    Set("YE", Raw() % 3 + 1);
  } else {
    Set("BO", 0);
  }
  return Get("BO");
}

void FieldScene::DrawOutcome() {
  const std::int32_t mode = Get("GMO");
  const std::int32_t x = Random().Roll(180000);
  Set("X", x);
  int cls = 7;
  if (mode >= 0 && mode <= 7) {
    for (int i = 0; i < 6; ++i) {
      const std::int32_t bound = kClassBounds[static_cast<std::size_t>(mode)][static_cast<std::size_t>(i)];
      if (bound != 0 && x <= bound) {
        cls = i + 1;
        break;
      }
    }
  }
  Set("RE", cls);
  switch (cls) {
    case 1:
      DrawHitReach();
      if (mode == 7) {
        DrawDoorFlashStep();
        if (Random().Roll(20) != 1) {
          Set("RA", 6);
          Set("YE", 0);
        }
      }
      break;
    case 2:
      DrawModeChange();
      break;
    case 3:
      DrawPlainNotice();
      break;
    case 4:
      DrawMashReach();
      break;
    case 5:
      if (mode == 7) {
        Set("RA", 6);
        Set("YE", 0);
        break;
      }
      DrawMissReach();
      if ((mode == 4 || mode == 5) && Get("RA") == 6) {
        // In Mach mode the longest miss reach is no reach at all.
        Set("RE", 7);
        Set("RA", 0);
        Set("YE", 0);
        cls = 7;
      }
      break;
    case 6:
      DrawQuietNotice();
      break;
    default:
      ClearReach();
      break;
  }
  if (mode == 6) {
    const std::int32_t notice = Get("YE");
    if (notice >= 0 && notice < static_cast<std::int32_t>(kMeteorNotice.size()))
      Set("YE", kMeteorNotice[static_cast<std::size_t>(notice)]);
  }
  DrawStarGroup(cls);
  if (mode != 7 && cls == 1) DrawDoorFlashStep();
  DrawExtraNotice(cls);
}

void FieldScene::DrawHitReach() {
  const std::int32_t reach = Pick(kHitReach, Raw() % 100 + 1);
  Set("RA", reach);
  Set("YE", Roll(kHitNotice[reach - 1]));
}

void FieldScene::DrawModeChange() {
  const std::int32_t next = Pick(kNextMode, Raw() % 20);
  Set("MO", next);
  Set("YE", Roll(kModeNotice[next - 1]));
}

void FieldScene::DrawPlainNotice() { Set("YE", Pick(kPlainNotice, Raw() % 6)); }

void FieldScene::DrawMashReach() {
  const std::int32_t reach = Pick(kMashReach, Raw() % 20);
  Set("RA", reach);
  Set("YE", Roll(kMashNotice[reach - 9]));
}

void FieldScene::DrawMissReach() {
  const std::int32_t reach = Pick(kMissReach, Raw() % 1722 + 1);
  Set("RA", reach);
  Set("YE", Roll(kMissNotice[reach - 1]));
}

void FieldScene::DrawQuietNotice() { Set("YE", Pick(kQuietNotice, Raw() % 16780)); }

void FieldScene::ClearReach() {
  Set("RA", 0);
  Set("YE", 0);
}

void FieldScene::DrawStarGroup(int cls) {
  RandomGenerator& random = Random();
  const std::int32_t reach = Get("RA");
  std::int32_t stars = 0;
  if (cls == 1) {
    if (reach >= 1 && reach <= 4) {
      stars = random.Next(2);
    } else if (reach == 5 || reach == 6) {
      stars = random.Roll(10) == 1;
    }
  }
  switch (reach) {
    case 9:
      stars = random.Roll(5) != 5;
      break;
    case 10:
      stars = random.Roll(5) <= 3;
      break;
    case 11:
      stars = random.Roll(10) <= 3;
      break;
    case 12:
      stars = random.Roll(10) == 1;
      break;
    default:
      break;
  }
  if (cls == 5) {
    switch (reach) {
      case 1:
        stars = random.Roll(3) == 1;
        break;
      case 2:
        stars = random.Roll(6) == 1;
        break;
      case 3:
        stars = random.Roll(34) <= 3;
        break;
      case 4:
        stars = random.Roll(38) == 1;
        break;
      default:
        stars = 0;
        break;
    }
  }
  Set("SG", stars);
}

void FieldScene::DrawDoorFlashStep() {
  const std::int32_t step = Random().RangeOpenLow(5, 45);
  Set("TF", Pick(kDoorFlash, Raw() % 100 + 1, step));
}

void FieldScene::DrawExtraNotice(int cls) {
  Set("RY", 0);
  if (cls != 1 && cls != 5) return;
  std::int32_t kind = 0;
  switch (Get("YE")) {
    case 2:
    case 5:
    case 9:
    case 13:
      kind = 1;
      break;
    case 3:
    case 6:
    case 10:
    case 14:
      kind = 2;
      break;
    case 7:
    case 11:
      kind = 3;
      break;
    case 15:
      kind = cls == 1 ? 3 : 0;
      break;
    default:
      break;
  }
  if (kind != 0 && Random().Roll(cls == 1 ? 2 : 10) == 1) Set("RY", kind);
}

void FieldScene::DrawEncounterSteps() {
  std::int32_t steps = Raw() % 50 + 1;
  const std::int32_t notice = Get("YE");
  if (notice >= 0 && notice < static_cast<std::int32_t>(kLeastSteps.size()))
    steps = std::max(steps, kLeastSteps[static_cast<std::size_t>(notice)]);
  Set("EH", steps);
}

void FieldScene::DrawThunderStep() { Set("RH", Raw() % 45 + 1); }
