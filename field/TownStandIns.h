// What the field stand-ins show of the town until the facilities exist: a red chest, and
// the facilities' windows one after another.
#pragma once

class WindowStack;

namespace townstandins {

// The number of town windows OpenTownWindow cycles through.
constexpr int kTownWindowCount = 7;

// A red chest opened on the field: its item and message window.
void OpenRedChest();
// Town window `index` (0..6): the weapon catalogue, the formation, the bank showing 1234,
// the tavern's list of everyone, the stones, the temple's party and reserve lists.
void OpenTownWindow(WindowStack& stack, int index);

}  // namespace townstandins
