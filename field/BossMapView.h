// The field's tile map behind the staging's boss-map view (staging/BossMap.h).
#pragma once

// Sets the boss-map maker of the staging to one that makes tile maps.
void InstallBossMaps();
