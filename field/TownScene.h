// The town: the field scene on the town map, where the party walks between the facilities
// and the dungeon door. Entering loads the area's map, places the party at its start and
// starts the town's music; scenes pushed over the town keep the party where it stood, and the
// resume after them places it by how it came back (the arrival flag), fades from the screen
// that was left and opens the door.
#pragma once

#include "field/FieldScene.h"

class TownScene : public FieldScene {
 public:
  // The area the town shows when the entering scene names none, and its music.
  static constexpr const char* kArea = "町";
  static constexpr const char* kMusic = "町";

  TownScene() = default;
  void OnEntered() override {}
  // Keeps the party's position for the resume.
  void Pause(std::string name, std::intptr_t param) override;
  // The people and doors again, "EXP" and "RT" 0, the party placed by the arrival flag (then
  // 0), the cross-fade from the snapshot, the music unless it is kept once, the door opened.
  void Resume(std::string name, std::intptr_t param) override;
  // Fresh managers, the area's map and start cell; the arrival from a game over, the silent
  // town or the town's music (first match only); "面" = "町"; the area's objects and people.
  void OnEnterMap() override;
  // Poison and regeneration, unless members whose lifespan ended still wait for their message.
  int OnStep() override;

  // The cells and camera the arrival flag's values 2 and 3 put the party at.
  static constexpr float kParkColumn = 44, kParkRow = 0;
  static constexpr float kArrival2Column = 40, kArrival2Row = 6, kArrival2CameraX = 928;
  static constexpr float kArrival3Column = 18, kArrival3Row = 21, kArrival3CameraX = 288;

 private:
  void PlaceByArrival(int arrival);
  void StartCrossFade();
};
