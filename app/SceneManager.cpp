/*
 * Runs the game step by step: when a step is due, Update advances the screen effects, ticks the
 * top scene and applies the request it posts before drawing. The stack holds names and the
 * registry turns them into scenes, so a popped scene is not deleted and can be entered again. A
 * scene has to be registered before ChangeScene or a request names it, because an unknown name is
 * not entered.
 */
#include "app/SceneManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/FrameClock.h"
#include "app/Scene.h"
#include "data/GameSystem.h"
#include "media/Graphics.h"
#include "media/InputManager.h"
#include "media/ScreenEffects.h"
#include "platform/Clock.h"
#include "platform/Debug.h"

namespace {

// t1 later than t2, across a wrap of the millisecond timer.
bool Later(std::uint32_t t1, std::uint32_t t2) { return static_cast<std::int32_t>(t1 - t2) > 0; }

}  // namespace

SceneManager* SceneManager::Instance() {
  static SceneManager manager;
  return &manager;
}

SceneManager::SceneManager() { Restart(); }

// The registry, the trace switch and the enter observer survive, and scenes still on the stack get
// no Leave.
void SceneManager::Restart() {
  stack_.clear();
  ScreenDoor::Reset();
  ScreenFlash::Stop();
  ScreenFade::Stop();
  nextStepTime_ = platform::TimeGetTime();
  stepsRun_ = stepsDrawn_ = 0;
  lastStepped_ = false;
  trace_.clear();
}

SceneManager::~SceneManager() { DeleteAllScenes(); }

void SceneManager::Register(std::string name, Scene* scene) {
  if (registry_.count(name)) {
    // The first registration wins; the manager owns what it is given, so the refused one goes.
    platform::DebugPrintf("scene \"%s\" is registered already; the second one is dropped\n", name.c_str());
    // The same pointer registered twice under one name is the scene in use, so it must not be
    // deleted.
    if (scene != registry_[name]) delete scene;
    return;
  }
  registry_[name] = scene;
  if (scene) scene->SetName(name);
}

Scene* SceneManager::Find(std::string name) const {
  auto it = registry_.find(name);
  return it == registry_.end() ? nullptr : it->second;
}

// Enter runs before the push, so during it Stack() still shows the old top, whose name is passed
// as the previous one. That scene gets neither Pause nor Leave.
void SceneManager::ChangeScene(std::string name, std::intptr_t param) {
  Scene* scene = Find(name);
  if (!scene) return;
  CallEnter(scene, stack_.empty() ? std::string() : stack_.front(), param);
  stack_.push_front(name);
  nextStepTime_ = platform::TimeGetTime() + 1;
}

int SceneManager::Update() {
  lastStepped_ = false;
  FrameClock::Instance()->Advance();
  std::uint32_t t = platform::TimeGetTime();
  if (Later(nextStepTime_, t)) {
    platform::SleepMilliseconds(1);
    return 0;
  }
  // Tested only when a step is due: the step that empties the stack still runs to its end, and a
  // later call reports it.
  if (stack_.empty()) return 1;
  lastStepped_ = true;
  ++stepsRun_;
  ScreenFlash::Update();
  // The fade advances only when the door's Update returns true, and the scene ticks only when both
  // do.
  if (ScreenDoor::Update() && ScreenFade::Update()) {
    Scene* top = Find(stack_.front());
    if (top && top->Tick()) ProcessRequest();
  }
  // Counted from the due time, not from t, so small delays do not add up. Due at 1000 and reached
  // at 1010, the next is 1025 and the step is drawn; reached at 1030, drawing is skipped and the
  // next call steps at once.
  nextStepTime_ += kStepMs;
  if (Later(nextStepTime_, t)) {
    Graphics::Instance()->ClearDrawQueue();
    Draw();
    ++stepsDrawn_;
  } else {
    // Late: skip drawing; a backlog of more than a second is dropped.
    if (Later(nextStepTime_ - kResyncMs, t)) nextStepTime_ = t;
    // Due at 1000 but reached at 3000, 1025 + 1000 is still before 3000, so the missed steps are
    // dropped.
    if (Later(t, nextStepTime_ + kResyncMs)) nextStepTime_ = t;
  }
  InputManager::Instance()->Poll();
  GameSystem::Instance()->input.Update(t);
  return 0;
}

int SceneManager::ProcessRequest() {
  if (stack_.empty()) return 0;
  // A copy, because the pops below destroy the string in the stack.
  const std::string topName = stack_.front();
  Scene* top = Find(topName);
  if (!top) return 0;
  SceneRequest* req = top->GetRequest();
  const std::string target = req->target;
  const std::intptr_t param = req->param;
  switch (req->kind) {
    case SceneRequest::kPush:
      CallPause(top, target, param);
      if (Scene* s = Find(target)) {
        CallEnter(s, topName, param);
        stack_.push_front(target);
      }
      break;
    case SceneRequest::kChange:
    case SceneRequest::kChangeAndPush: {
      while (!stack_.empty()) {
        if (Scene* s = Find(stack_.front())) CallLeave(s, std::string());
        stack_.pop_front();
      }
      if (Scene* s = Find(target)) {
        CallEnter(s, topName, param);
        stack_.push_front(target);
        // The target is paused right after its Enter, since the second scene goes on top of it.
        if (req->kind == SceneRequest::kChangeAndPush) {
          CallPause(s, topName, 0);
          SceneRequest* next = req->next;
          if (next) {
            if (Scene* n = Find(next->target)) {
              CallEnter(n, topName, next->param);
              stack_.push_front(next->target);
            }
          }
        }
      }
      break;
    }
    case SceneRequest::kPop:
      CallLeave(top, target);
      stack_.pop_front();
      if (!stack_.empty()) {
        if (Scene* s = Find(stack_.front())) CallResume(s, target, param);
      }
      break;
    case SceneRequest::kPopAll:
      while (!stack_.empty()) {
        if (Scene* s = Find(stack_.front())) CallLeave(s, target);
        stack_.pop_front();
      }
      break;
    case SceneRequest::kReenter:
      CallEnter(top, topName, param);
      break;
    case SceneRequest::kPopTo: {
      // Only a name below the top can be popped to; otherwise popping would empty the stack
      // and end the game, so the request is refused and the stack stays as it is.
      if (std::find(stack_.begin() + 1, stack_.end(), target) == stack_.end()) {
        platform::DebugPrintf("scene \"%s\": pop to \"%s\", which is not on the scene stack; ignored\n",
                              topName.c_str(), target.c_str());
        break;
      }
      // With FIGHT, DUNGEON, TITLE from the top and a pop to TITLE, FIGHT gets Leave, DUNGEON goes
      // without a call and TITLE gets Resume.
      CallLeave(top, topName);
      stack_.pop_front();
      while (!stack_.empty() && stack_.front() != target) stack_.pop_front();
      if (Scene* s = Find(stack_.front())) CallResume(s, target, param);
      break;
    }
    default:
      break;
  }
  req->Reset();
  return 0;
}

void SceneManager::Draw() {
  std::vector<Scene*> shown;
  bool noRender = false;
  for (const std::string& name : stack_) {
    Scene* s = Find(name);
    if (!s) break;
    shown.push_back(s);
    if (s->noRender) noRender = true;
    if (!s->seeThrough) break;
  }
  float depth = 1.0f;
  // Bottom scene first; three scenes get depths 1.0, 0.9 and 0.81.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    (*it)->Draw(depth, nullptr);
    depth *= 0.9f;
  }
  ScreenDoor::Draw();
  ScreenFlash::Draw();
  ScreenFade::Draw();
  Graphics* g = Graphics::Instance();
  if (!noRender) g->RenderFrame(0);
  g->Present();
}

SceneManager::EnterObserver SceneManager::SetEnterObserver(EnterObserver observer) {
  return std::exchange(enterObserver_, std::move(observer));
}

void SceneManager::CallEnter(Scene* scene, const std::string& previousName, std::intptr_t param) {
  if (tracing_) Note(scene, "Enter", previousName);
  if (enterObserver_) enterObserver_(scene->Name());
  Graphics::Instance()->HoldPagesAhead(kEntryFrames);
  scene->Enter(previousName, param);
}

void SceneManager::CallLeave(Scene* scene, const std::string& name) {
  if (tracing_) Note(scene, "Leave", name);
  scene->Leave(name);
}

void SceneManager::CallPause(Scene* scene, const std::string& name, std::intptr_t param) {
  if (tracing_) Note(scene, "Pause", name);
  scene->Pause(name, param);
}

void SceneManager::CallResume(Scene* scene, const std::string& name, std::intptr_t param) {
  if (tracing_) Note(scene, "Resume", name);
  Graphics::Instance()->HoldPagesAhead(kEntryFrames);
  scene->Resume(name, param);
}

void SceneManager::Note(const Scene* scene, const char* call, const std::string& argument) {
  trace_.push_back(scene->Name() + "." + call + "(" + argument + ")");
}

// A scene may be registered under one name only, or it would be deleted twice here. Clearing the
// registry leaves a second call, such as the destructor's, nothing to delete.
void SceneManager::DeleteAllScenes() {
  for (auto& [name, scene] : registry_) delete scene;
  registry_.clear();
}
