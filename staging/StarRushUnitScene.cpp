#include "staging/StarRushUnitScene.h"

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/MusicMixer.h"

namespace {

constexpr const char* kRushMusic = "スターラッシュモード";

}  // namespace

StarRushUnitScene::StarRushUnitScene() {
  noRender = 1;
  if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("ROUND", 0);
}

void StarRushUnitScene::RunRound(int startAtOnce) {
  GameSystem* game = GameSystem::Instance();
  // The tune runs on across rounds and blocks.
  if (MusicMixer* music = game->music.get(); music && !music->IsPlaying(kRushMusic)) {
    music->Stop(std::string());
    music->PlayMusic(kRushMusic, -1);
  }
  const std::int32_t round = game->party ? game->party->GetCounter("ROUND") : 0;
  // Every multiple of five ends a block, not only the 5th, 10th and 15th round: a loaded "ROUND"
  // above 15 would otherwise push rounds forever.
  if (!startAtOnce && round > 0 && round % 5 == 0) return;
  request.SetPush("STARRUSH", 0, 0);
}
