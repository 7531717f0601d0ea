// Owns every scene, keeps the stack of active scene names, runs the fixed 25 ms step and
// applies the transition requests scenes post.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Scene;

class SceneManager {
 public:
  static constexpr std::uint32_t kStepMs = 25;
  static constexpr std::uint32_t kResyncMs = 1000;
  // The frames after a scene's entry or resumption that still belong to its start (they make
  // no picture ahead for later scenes).
  static constexpr int kEntryFrames = 3;

  static SceneManager* Instance();

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(std::string name, Scene* scene);
  Scene* Find(std::string name) const;
  void ChangeScene(std::string name, std::intptr_t param);
  // One pass of the main loop; 1 when the stack is empty.
  int Update();
  int ProcessRequest();
  void Draw();
  void DeleteAllScenes();

  const std::deque<std::string>& Stack() const { return stack_; }
  // Empties the stack without calling the scenes.
  void ClearStack() { stack_.clear(); }
  // A fresh start of the shell in the same process: empty stack, effects reset, counters 0.
  void Restart();
  std::uint32_t NextStepTime() const { return nextStepTime_; }
  void SetNextStepTime(std::uint32_t t) { nextStepTime_ = t; }
  // Steps run and steps drawn since construction; whether the last Update ran a step.
  std::uint64_t StepsRun() const { return stepsRun_; }
  std::uint64_t StepsDrawn() const { return stepsDrawn_; }
  bool LastUpdateStepped() const { return lastStepped_; }

  // A record of the calls the manager makes to scenes, for tests: "NAME.Enter(previous)",
  // "NAME.Leave(name)", "NAME.Pause(name)", "NAME.Resume(name)", in call order. Off by
  // default; while off nothing is built or kept. Restart empties it and keeps the switch.
  void EnableTrace(bool on) { tracing_ = on; }
  const std::vector<std::string>& Trace() const { return trace_; }
  void ClearTrace() { trace_.clear(); }
  // Told the name of every scene entered, as it is entered (a journey's scene trace); empty:
  // nobody, the default. Restart keeps it. Gives back the observer before.
  using EnterObserver = std::function<void(const std::string& sceneName)>;
  EnterObserver SetEnterObserver(EnterObserver observer);

 private:
  // The scene calls, each noted in the trace first when it is on.
  void CallEnter(Scene* scene, const std::string& previousName, std::intptr_t param);
  void CallLeave(Scene* scene, const std::string& name);
  void CallPause(Scene* scene, const std::string& name, std::intptr_t param);
  void CallResume(Scene* scene, const std::string& name, std::intptr_t param);
  void Note(const Scene* scene, const char* call, const std::string& argument);

  std::deque<std::string> stack_;  // front = top
  std::map<std::string, Scene*> registry_;
  std::uint32_t nextStepTime_ = 0;
  std::uint64_t stepsRun_ = 0, stepsDrawn_ = 0;
  bool lastStepped_ = false;
  bool tracing_ = false;
  std::vector<std::string> trace_;
  EnterObserver enterObserver_;
};
