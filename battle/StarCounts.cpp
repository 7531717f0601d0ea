// Star counts after a won battle: a random member may gain a star (2 in 3 in the meteor
// shower, else 10 in 40) or lose one (1 in 40); none change during a STAR RUSH. A star flies
// into (or out of) the member's slot of the party panel, and the count changes when it
// arrives (or leaves).
#include <algorithm>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

constexpr int kMaxStars = 10;

std::int32_t Raw() {
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? random->NextRaw() : 0;
}

// A star flight from one point to another, telling the panel when the count changes. The
// flying star is the flight's own "★"; the flight is given no picture, which it would draw
// still at its fixed point, a point these flights do not have.
template <class Flight>
Action* MakeStar(Character* member, Window* panel, const float* from, const float* to, float speed) {
  auto* star = new Flight;
  star->target = member;
  star->owner = panel;
  star->walk.from[0] = star->flying[0] = from[0];
  star->walk.from[1] = star->flying[1] = from[1];
  star->walk.list.push_back({to[0], to[1], speed});
  return star;
}

}  // namespace

void FightScene::StarSlot(int member, int star, float* x, float* y) {
  static const float kRows[4] = {340, 364, 388, 412};
  *x = 512.0f + 11.0f * static_cast<float>(star % 5);
  *y = kRows[member >= 0 && member < 4 ? member : 0] + (star >= 5 ? 11.0f : 0.0f);
}

void FightScene::RollStarChange() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party || party->GetCounter("RT") > 0) return;
  if (party->GetCounter("GMO") == 6) {
    if (Raw() % 3 + 1 != 1) PlayRandomStarGain();
    return;
  }
  const std::int32_t r = Raw() % 40 + 1;
  if (r >= 30 && r <= 39) PlayRandomStarGain();
  if (r == 40) PlayRandomStarLoss();
}

int FightScene::PlayRandomStarGain() {
  std::vector<Character*>& party = PartyList();
  if (party.empty()) return 1;
  const std::size_t m = static_cast<std::size_t>(Raw()) % party.size();
  Character* member = party[m];
  const std::int32_t s = member->GetInt(attr::kStars);
  if (s >= kMaxStars) return 1;
  float slot[2];
  StarSlot(static_cast<int>(m), s, &slot[0], &slot[1]);
  const float from[2] = {slot[0] + 256, slot[1] - 256};
  PushOrdered(Manager(), 1, MakeStar<WaypointSpriteAction>(member, partyPanel.get(), from, slot, 1.0f));
  member->AddInt(attr::kMmp, 10);
  ScheduleSound(2, "星が増える演出");
  ScheduleWait(3, 1000);
  return 4;
}

int FightScene::PlayRandomStarLoss() {
  std::vector<Character*>& party = PartyList();
  if (party.empty()) return 1;
  const std::size_t m = static_cast<std::size_t>(Raw()) % party.size();
  Character* member = party[m];
  const std::int32_t s = member->GetInt(attr::kStars);
  if (s <= 0) return 1;
  float slot[2];
  StarSlot(static_cast<int>(m), s - 1, &slot[0], &slot[1]);
  const float to[2] = {slot[0] - 256, slot[1] + 256};
  ScheduleSound(1, "星が減る演出");
  PushOrdered(Manager(), 2, MakeStar<WaypointSprite2Action>(member, partyPanel.get(), slot, to, 1.0f));
  ScheduleWait(3, 1000);
  return 4;
}

void FightScene::ScheduleStarGain(int step, Character* member, int count) {
  if (!member || count <= 0) return;
  std::vector<Character*>& party = PartyList();
  int m = 0;
  for (std::size_t i = 0; i < party.size(); ++i)
    if (party[i] == member) m = static_cast<int>(i);
  const std::int32_t d = member->GetInt(attr::kStars);
  for (int i = 0; i < count; ++i) {
    float slot[2];
    StarSlot(m, std::min(d + i, 9), &slot[0], &slot[1]);
    const float from[2] = {slot[0] + 256, slot[1] - 256};
    PushOrdered(Manager(), step, MakeStar<WaypointSpriteAction>(member, partyPanel.get(), from, slot, 0.5f));
  }
  ScheduleSound(step + 1, "星が増える演出");
}
