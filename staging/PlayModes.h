// Small operations of the play modes shared by the field and the star battles: the length a
// newly entered mode lasts ("MNK") and the experience counter of the star modes.
#pragma once

#include "battle/StarRush.h"  // SetMnkFromMode, which the reaches share

// "ＥＸＰカウンター.png" at (528, 32) and the value of "EXP" in digit pictures at half scale,
// the last digit at (528, 32) and each further one 24 px to its left; a negative value draws
// a single zero.
void DrawExpCounter();
