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
  // Every fifth round ends a block; a block is never longer, however long the rush.
  if (!startAtOnce && round > 0 && round % 5 == 0) return;
  request.SetPush("STARRUSH", 0, 0);
}
