// The window base. For now only the shared "any key" test that scenes and windows use.
#pragma once

class Window {
 public:
  // 1 when this step's input frame has a move or the decide or cancel button.
  static int IsAnyKeyPressed();
};
