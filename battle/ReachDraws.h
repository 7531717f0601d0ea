// The cosmetic draw tables of the reach presentations. Each draw is r = raw % N + 1 with N
// by the pre-drawn result "RE"; a range of 0 means no draw is made for that "RE". The rarer
// looks lean towards the hit so that they hint at it without deciding anything.
#pragma once

// The VS reach (N 320 for "RE" 1, 480 for 5): the fake miss first, the title card, and the
// background (null: none).
int VsDrawRange(int re);
bool VsFakeMissOf(int re, int r);
const char* VsCardOf(int re, int r);
const char* VsBackgroundOf(int re, int r);

// The chase reach (N 240 for "RE" 1, 720 for 5): the red balloon and the red background.
int ChaseDrawRange(int re);
bool ChaseRedBalloonOf(int re, int r);
bool ChaseRedBackgroundOf(int re, int r);

// The bomb reach's spinning throws (N 180 for "RE" 1, 1020 for 5).
int BombDrawRange(int re);
bool BombSpinsOf(int re, int r);

// The throw reach's object (N 100 for "RE" 1, 1900 otherwise).
int ThrowDrawRange(int re);
const char* ThrowObjectOf(int re, int r);
