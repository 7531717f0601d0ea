// The test field: a plain field scene behind the dungeon door when the shell runs with
// --test-field, whose keys open the test windows, menus and item kit the headless window and
// menu tests drive. Enter keeps the previous scene's name and calls OnEntered last; Leave
// drops the visit's resources. While windows are open the scene
// runs the window stack instead of its own keys and acts on the codes the stack hands it.
#pragma once

#include "app/ScenePlaceholder.h"

class WindowStack;

class StandInFieldScene : public placeholder::StandInScene<> {
 public:
  using StandInScene::StandInScene;
  // Runs the open windows once; without any, M opens the main command menu, W a stack of
  // test windows, E three test pages, K the blackout, G gives the first member the menus'
  // test kit (ItemTestKit.h), H opens a red chest, U the next town window, and the stand-in
  // keys go on. A raised escape flag (game flag 0) changes to the town.
  int Update(const InputFrame* input) override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  // The scene's quad, and the open windows over it at half its depth.
  int Draw(float depth, const float* offset) override;

  // The stand-in test stack: a title menu, a yes/no menu and on top an information box
  // that any key removes.
  static void OpenTestStack(WindowStack& stack);
  // The stand-in event message: a page with a sound directive, one that wraps, a last one.
  static void OpenTestPages(WindowStack& stack);

 protected:
  // What a field scene does on entry, before OnEntered.
  virtual void EnterField(std::intptr_t param) { (void)param; }

 private:
  int RunWindows(WindowStack& stack);

  int nextTownWindow_ = 0;  // the town window U opens next
};
