// The STAR RUSH bookkeeping shared by the reaches, the star battles and the field: the length
// of a newly entered play mode, the rush set-up and its star-enemy lottery, and the rush
// pattern drawn after it.
#pragma once

#include <cstdint>
#include <vector>

class ActionManager;
class FightScene;

// The length "MNK" a play mode lasts: 1 -> 3, 2 -> 10, 4 or 5 -> 21..50, 3, 6 or 7 -> 11..30,
// else 0 (the draws only for the ranged modes).
std::int32_t DrawModeLength(std::int32_t mode);
// "MNK" from the next mode "MO".
void SetMnkFromMode();
// "RT" 3 (2..3 when "SR" was 2), "ROUND" 0, then DrawStarRushStock.
void SetUpStarRush();
// r = raw % 100 + 1 chooses the star enemy "SS" (1..7) and the finale "SR" (0 or 1).
void DrawStarRushStock();
// The rush pattern of a finale for r in 0..99 (10 outside the three rows).
std::int32_t StarRushPatternOf(std::int32_t finale, std::int32_t r);
// "パターン" from raw % 100 in the row of the current "SR".
void DrawStarRushPattern();
// The digits 1..7 in an order shuffled over the C runtime generator (the miss's scrambled reel).
std::vector<int> ScrambledReel();

// The STAR RUSH title from step: its picture at (320, -128), its fall to (320, 128) at step + 1
// and its hop at step + 2; returns step + 3.
int QueueStarRushTitle(ActionManager* manager, int step, const char* title);
// One of the two captions that slide in under the title (0 from the left, 1 from the right);
// returns the next free step.
int ScheduleStarRushCaption(FightScene& scene, int step, int which);
// The titles' sliding pictures go at step, and the new rush is set up; returns step + 1.
int CloseStarRushTitles(ActionManager* manager, int step);
