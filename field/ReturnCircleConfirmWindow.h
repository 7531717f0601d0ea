// The yes/no question of the dungeon's return circle: yes answers 998, on which the field
// scene takes the party back to the town; no and cancel close the window.
#pragma once

#include <memory>

#include "ui/windows/NoticeWindows.h"

class ReturnCircleConfirmWindow : public ConfirmWindow {
 public:
  ReturnCircleConfirmWindow();
  ~ReturnCircleConfirmWindow() override;
  int HandleInput() override;

  // A window run above the question while it is open (none by default).
  std::unique_ptr<Window> child;
};
