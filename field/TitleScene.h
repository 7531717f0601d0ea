// The title: the closed screen door over the title menu. A key opens the door; then the menu
// starts a new game (four new members) or continues the saved one, and both change to the
// town.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Scene.h"

class TitleMenuWindow;

// Saves the game as "qarn.sav"; a failed write is reported by `who` with the file's path and
// the system's cause, and play goes on (the previous file stays whole). True when written.
bool SaveGameOrReport(const char* who);

class TitleScene : public Scene {
 public:
  static constexpr const char* kNewGame = "はじめから";
  static constexpr const char* kContinue = "続きから";
  static constexpr const char* kSaveFile = "qarn.sav";

  TitleScene();
  ~TitleScene() override;
  // Until the door is open a key only opens it; then the menu's choice, and 1 once the change
  // to the town is posted.
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  // The menu ("続きから" only with a saved party, and then under the cursor), the door shut.
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  // Scenes pushed over the title find the door open and leave it shut.
  void Pause(std::string name, std::intptr_t param) override;
  void Resume(std::string name, std::intptr_t param) override;

  // The new-game party: every counter, member, reserve, stone, stock and flag gone, "LIM" 30,
  // four new members.
  static void StartNewGame();
  // The saved game read again; the file is rewritten at once with every bonus experience
  // halved, while play goes on with the full values.
  static void ContinueSavedGame();

  TitleMenuWindow* Menu() const { return menu_.get(); }

 private:
  std::unique_ptr<TitleMenuWindow> menu_;
  std::vector<std::string> entries_;
  std::string areaText_;  // handed to the town by address
};
