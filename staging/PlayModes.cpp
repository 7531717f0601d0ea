#include "staging/PlayModes.h"

#include <cstdio>
#include <string>

#include "app/RandomGenerator.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextureAtlas.h"

void SetMnkFromMode() {
  GameSystem* gs = GameSystem::Instance();
  PartyManager* party = gs->party;
  if (!party) return;
  std::int32_t length = 0;
  switch (party->GetCounter("MO")) {
    case 1:
      length = 3;
      break;
    case 2:
      length = 10;
      break;
    case 4:
    case 5:
      length = gs->random->RangeOpenLow(20, 50);
      break;
    case 3:
    case 6:
    case 7:
      length = gs->random->RangeOpenLow(10, 30);
      break;
    default:
      break;
  }
  party->SetCounter("MNK", length);
}

void DrawExpCounter() {
  GameSystem* gs = GameSystem::Instance();
  if (!gs->atlases || !gs->party) return;
  constexpr std::uint32_t kFlags = 10;
  const float at[2] = {528, 32};
  gs->atlases->DrawWholeSprite("qarn.utx", "ＥＸＰカウンター.png", kFlags, 1, 5, at, nullptr, 0, 1, 0xFFFFFF, 0);
  std::int32_t value = gs->party->GetCounter("EXP");
  if (value < 0) value = 0;
  const float half[2] = {0.5f, 0.5f};
  float point[2] = {528, 32};
  do {
    char name[16];
    std::snprintf(name, sizeof name, "num%04d.png", static_cast<int>(value % 10));
    gs->atlases->DrawWholeSprite("qarn.utx", name, kFlags, 1, 1, point, half, 0, 1, 0xFFFFFF, 0);
    point[0] -= 24;
    value /= 10;
  } while (value > 0);
}
