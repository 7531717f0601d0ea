/*
 * Draws the experience counter straight from the party's "EXP" value, peeling off decimal digits
 * from the right.
 */
#include "staging/PlayModes.h"

#include <cstdio>
#include <string>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextureAtlas.h"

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
  // Testing after the draw lets 0 show one digit; 120 puts 0 at x 528, 2 at 504 and 1 at 480.
  do {
    char name[16];
    std::snprintf(name, sizeof name, "num%04d.png", static_cast<int>(value % 10));
    gs->atlases->DrawWholeSprite("qarn.utx", name, kFlags, 1, 1, point, half, 0, 1, 0xFFFFFF, 0);
    point[0] -= 24;
    value /= 10;
  } while (value > 0);
}
