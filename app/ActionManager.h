// Eight queues of actions with their start rules. A scene updates its manager once per step
// and waits for 1 before going on; timelines are built by scheduling actions at numbered
// steps, each step starting when the blocking actions of the one before have finished.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class Action;
class TextRenderer;

class ActionManager {
 public:
  // The queues own their actions: whatever leaves a queue other than into another is deleted.
  using Queue = std::deque<Action*>;

  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // One step; 1 when the main, ordered, idle and second timed queues are empty.
  int Update();
  // 1 when the main, ordered, timed, second timed, parallel and condition queues are empty.
  int IsFinished() const;
  void Draw(float depth, const float* offset);
  // Deletes every action but the idle queue's.
  void Clear();
  void DeleteAll(Queue& queue);
  void RunQueue(Queue& queue);
  // With an action: deletes its occurrences in the queue; with null: every action whose keep
  // count is 0 or less.
  void RemoveParallel(Action* action);
  void RemovePersistent(Action* action);
  void PushOrdered(int step, Action* action);
  void PushMainDelayed(int delay, Action* action);

  // The renderer the managers and the caption actions share; it lives while any manager does.
  static TextRenderer* SharedTextRenderer();

  Queue idle;        // 1: runs only on steps with an empty main queue and all conditions held
  Queue main;        // 2: runs every step; holds up the next step
  Queue timed;       // 3: absolute start times, started into the main queue
  Queue ordered;     // 4: start keys, one group per step
  Queue ordered2;    // 5: used while the ordered queue is empty
  Queue parallel;    // 6: runs every step before the main queue
  Queue conditions;  // 7: results ANDed into the start condition; never removed by Update
  Queue timed2;      // 8: absolute start times, into main or parallel by blocking flag

 private:
  void RemoveFrom(Queue& queue, Action* action);
  // Moves the timed actions whose start time has passed into the main queue (or, with
  // byBlocking, the non-blocking ones into the parallel queue) and starts them.
  void StartDue(Queue& queue, std::uint32_t now, bool byBlocking);
};

// Schedules an action at game time + step in the manager's ordered queue.
void PushOrdered(ActionManager* manager, int step, Action* action);

// ---- scheduling operations (app/actions/Schedulers.cpp) ----
// Each makes its action, keys it at game time + step in the ordered queue and returns the
// next free step (or nothing).
class Character;
int CreateDoorAction(ActionManager* manager, int step, int open);  // keyed one step later
int CreateWaitAction(ActionManager* manager, int step, int ms);
int CreateWaitInputAction(ActionManager* manager, int step, int ms);  // -1: input only
void CreatePlayMusicAction(ActionManager* manager, int step, std::string name);
void CreateStopMusicAction(ActionManager* manager, int step);
int CreatePlaySoundAction(ActionManager* manager, int step, const char* sound);
int CreateDelayedPlaySoundAction(ActionManager* manager, int delayMs, const char* sound);  // timed queue
int CreateSpriteMoveAction(ActionManager* manager, int step, float x0, float y0, float x1, float y1, int ignored,
                           const char* picture, const char* sound);
void CreateRemoveActionAction(ActionManager* manager, int step, Action* action);
int CreateCharacterPathAction(ActionManager* manager, int step, Character* character, const float* from,
                              const float* to);
int CreateCharacterMoveAction(ActionManager* manager, int step, Character* character, const float* to);
int CreateSetFallenFlagAction(ActionManager* manager, int step, Character* unit, int value);
void CreateSetMirrorFlagAction(ActionManager* manager, int step, Character* unit, int value);
int CreateSetMarkBitsAction(ActionManager* manager, int step, Character* character, int value);
// An enemy turns (mirror on at step) and runs at step + 1 from `from` (its home when null) to
// (-chip width, that y), then to (-512, 0): screen points, off the left edge.
void CreateEnemyFleeActions(ActionManager* manager, int step, Character* unit, const float* from, int ignored);
