// A dungeon: the field scene on which the party walks floor after floor of map variants
// drawn from the dungeon table, furnished with stairs, chests and sometimes the exit circle.
// On top of walking it keeps the play modes running: the banner and music of the mode, the
// end of a Mach mode, the reset after a mode has lasted its length, the step counters, the
// hand-over of a running STAR RUSH, and now and then the floor's fixed boss.
#pragma once

#include <string>

#include "field/FieldScene.h"

class ActionManager;

// At the step the screen door blinks for 100 ticks and the siren sounds; step + 1.
int ScheduleSiren(ActionManager* manager, int step);

class DungeonScene : public FieldScene {
 public:
  // The full names whose bearer in the party opens the floor bosses of worlds 4, 12 (A),
  // 6 (B) and 9 (C); C on world 1 also starts the visit in super star chance mode.
  static constexpr const char* kRequiredNameA = "ハヤセコウ";
  static constexpr const char* kRequiredNameB = "ミズシロナギ";
  static constexpr const char* kRequiredNameC = "トオノユイ";
  // The game flag that keeps the hotel from running its script event.
  static constexpr int kTownEventDoneFlag = 51;

  DungeonScene();
  ~DungeonScene() override;

  // The lottery, the mode's name, the Mach count, the music and the door; on entry and on
  // every resume.
  void OnEntered() override;
  // The field's, then "RT" 0: leaving the dungeon ends a STAR RUSH.
  void ReleaseResources() override;
  void Pause(std::string, std::intptr_t) override {}
  // After a pushed scene: OnEntered, the mode-length reset, the emptied chests go.
  void Resume(std::string name, std::intptr_t param) override;
  // The next floor, then the screen fade; 0.
  int OnStairs() override;
  // The visit's first floor and its starting mode.
  void OnEnterMap() override;
  // The chest standing exactly in the cell ahead.
  MapObject* FindTreasureAhead(const TrailPoint& pos) override;
  // The mode banner, or the STAR RUSH picture and the experience counter.
  void DrawOverlay(float depth) override;
  // The step counters, then the encounter or the STAR RUSH hand-over.
  int OnStep() override;

  // Builds a floor in place: map, start, chests, stairs, circle and perhaps the floor boss.
  void SetUpFloor();
  // "面" + 117: the monster-table id of the world's floor boss (130 on world 13).
  static int FloorBossId();
  // The name of the current play mode (also its music); empty for a mode without one.
  static std::string ModeName();
  // The banner picture of the mode "GMO".
  static const char* BannerPicture(int mode);

  int floorsEntered = 0;

 private:
  // The floor boss's conditions after its 1-in-n draw; true when it is to be fought.
  static bool FloorBossMayAppear();
};
