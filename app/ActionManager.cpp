#include "app/ActionManager.h"

#include <algorithm>

#include "app/Action.h"
#include "app/FrameClock.h"
#include "data/GameSystem.h"
#include "media/TextRenderer.h"

namespace {

// Owned by the managers together: made by the first, deleted by the last to go.
TextRenderer* g_sharedText = nullptr;
int g_managers = 0;

bool Before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

void StartAction(Action* a, std::uint32_t now) {
  a->startTime = now;
  a->progress = 0;
  a->OnStart();
}

}  // namespace

TextRenderer* ActionManager::SharedTextRenderer() { return g_sharedText; }

ActionManager::ActionManager() {
  ++g_managers;
  if (!g_sharedText) {
    g_sharedText = new TextRenderer();
    g_sharedText->SetPageFormat(512, 512, 32);
  }
}

ActionManager::~ActionManager() {
  Clear();
  // The idle queue (script coroutines) goes with its manager.
  DeleteAll(idle);
  // The shared renderer outlives every manager but the last: one manager's clean-up must
  // not pull it away from the others still drawing through it.
  if (--g_managers == 0) {
    delete g_sharedText;
    g_sharedText = nullptr;
  }
}

void ActionManager::DeleteAll(Queue& queue) {
  while (!queue.empty()) {
    Action* a = queue.front();
    queue.pop_front();
    delete a;
  }
}

void ActionManager::Clear() {
  DeleteAll(main);
  DeleteAll(timed);
  DeleteAll(timed2);
  DeleteAll(parallel);
  DeleteAll(ordered);
  DeleteAll(ordered2);
  DeleteAll(conditions);
}

void ActionManager::RunQueue(Queue& queue) {
  // By index and by identity: an action's update may remove entries of its queue.
  for (std::size_t i = 0; i < queue.size();) {
    Action* a = queue[i];
    if (a->Update()) {
      auto it = std::find(queue.begin(), queue.end(), a);
      if (it != queue.end()) {
        i = static_cast<std::size_t>(it - queue.begin());
        queue.erase(it);
        delete a;
      }
      // One press is consumed by at most one action or scene per step.
      GameSystem::Instance()->input.frame = InputFrame();
    } else {
      ++i;
    }
  }
}

int ActionManager::Update() {
  RunQueue(parallel);
  RunQueue(main);
  int condition = 1;
  for (std::size_t i = 0; i < conditions.size(); ++i) condition &= conditions[i]->Update() ? 1 : 0;
  if (main.empty() && condition) {
    Queue& q = !ordered.empty() ? ordered : ordered2;
    // Stable, so actions of one key start in the order they were scheduled.
    std::stable_sort(q.begin(), q.end(), [](const Action* a, const Action* b) { return a->startTime < b->startTime; });
    if (!q.empty()) {
      std::uint32_t key = q.front()->startTime;
      std::uint32_t now = GameTime();
      do {
        Action* a = q.front();
        q.pop_front();
        StartAction(a, now);
        (a->blocking ? main : parallel).push_back(a);
      } while (!q.empty() && q.front()->startTime == key);
    }
    if (!idle.empty()) RunQueue(idle);
  }
  const std::uint32_t now = GameTime();
  StartDue(timed, now, false);
  StartDue(timed2, now, true);
  return main.empty() && ordered.empty() && idle.empty() && timed2.empty() ? 1 : 0;
}

void ActionManager::StartDue(Queue& queue, std::uint32_t now, bool byBlocking) {
  for (auto it = queue.begin(); it != queue.end();) {
    Action* a = *it;
    if (!Before(a->startTime, now)) {
      ++it;
      continue;
    }
    it = queue.erase(it);
    // Queued before its start hook runs, so an OnStart that adds actions adds them behind it.
    (byBlocking && !a->blocking ? parallel : main).push_back(a);
    StartAction(a, now);
  }
}

int ActionManager::IsFinished() const {
  return main.empty() && ordered.empty() && timed.empty() && timed2.empty() && parallel.empty() && conditions.empty()
             ? 1
             : 0;
}

void ActionManager::Draw(float depth, const float* offset) {
  for (Action* a : parallel) a->Draw(depth, offset);
  for (Action* a : main) a->Draw(depth * 0.999f, offset);
  for (Action* a : conditions) a->Draw(depth * 0.999f, offset);
}

void ActionManager::RemoveFrom(Queue& queue, Action* action) {
  if (action) {
    // Every occurrence goes; the action is deleted once.
    if (std::erase(queue, action)) delete action;
    return;
  }
  for (auto it = queue.begin(); it != queue.end();) {
    if ((*it)->keepCount <= 0) {
      Action* a = *it;
      it = queue.erase(it);
      delete a;
    } else {
      ++it;
    }
  }
}

void ActionManager::RemoveParallel(Action* action) { RemoveFrom(parallel, action); }

void ActionManager::RemovePersistent(Action* action) { RemoveFrom(conditions, action); }

void ActionManager::PushOrdered(int step, Action* action) {
  action->startTime = GameTime() + static_cast<std::uint32_t>(step);
  ordered.push_back(action);
}

void ActionManager::PushMainDelayed(int delay, Action* action) {
  action->startTime = GameTime() + static_cast<std::uint32_t>(delay);
  main.push_back(action);
}

void PushOrdered(ActionManager* manager, int step, Action* action) { manager->PushOrdered(step, action); }
