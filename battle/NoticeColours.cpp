// The colour lotteries of the reach presentations: the speech balloons and auras come in
// colours whose rarer kinds turn up far more often when the drawn result "RE" is a hit, so
// that they hint at it. Each draws r = raw % N + 1 and maps r to a class by bounds.
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "battle/FightScene.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

// The upper bound of r for classes 0..3; the last bound is N. A zero-width class never comes.
struct Lottery {
  int bounds[4];
};

// With "RE" 1 every lottery draws from 320.
constexpr Lottery kSpeechHit{{20, 60, 160, 320}};
constexpr Lottery kSpeechMiss{{0, 15, 250, 670}};
constexpr Lottery kVsSpeechMiss{{0, 10, 180, 480}};
constexpr Lottery kAuraHit{{40, 120, 220, 320}};
constexpr Lottery kAuraMiss{{5, 70, 170, 480}};
constexpr Lottery kNoticeAuraMiss{{10, 90, 200, 670}};

bool IsHit() {
  PartyManager* party = GameSystem::Instance()->party;
  return party && party->GetCounter("RE") == 1;
}

int DrawClass(const Lottery& hit, const Lottery& miss) {
  const Lottery& lottery = IsHit() ? hit : miss;
  RandomGenerator* random = GameSystem::Instance()->random.get();
  const int r = random ? random->NextRaw() % lottery.bounds[3] + 1 : lottery.bounds[3];
  return FightScene::ColourClassOf(lottery.bounds, r);
}

}  // namespace

int FightScene::ColourClassOf(const int* bounds, int r) {
  for (int c = 0; c < 3; ++c)
    if (r <= bounds[c]) return c;
  return 3;
}

void FightScene::RollSpeechPicture(std::string& name) {
  GetEnemySpeechPicture(DrawClass(kSpeechHit, kSpeechMiss), name);
}

void FightScene::RollVsSpeechPicture(std::string& name) {
  GetEnemySpeechPicture(DrawClass(kSpeechHit, kVsSpeechMiss), name);
}

void FightScene::RollAuraFrames(std::vector<std::string>& frames) {
  AddAuraFrames(DrawClass(kAuraHit, kAuraMiss), frames);
}

void FightScene::RollNoticeAuraFrames(std::vector<std::string>& frames) {
  AddAuraFrames(DrawClass(kAuraHit, kNoticeAuraMiss), frames);
}
