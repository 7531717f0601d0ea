#include "script/EventScriptScene.h"

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/SceneManager.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "field/FieldScene.h"
#include "field/TownScene.h"
#include "media/ScreenEffects.h"
#include "platform/Debug.h"
#include "script/ScriptHost.h"

EventParameter SplitEventParameter(const std::string& parameter) {
  EventParameter out;
  const std::size_t semicolon = parameter.find(';');
  if (semicolon == std::string::npos) {
    out.file = parameter;
    out.function = "main";
  } else {
    out.file = parameter.substr(0, semicolon);
    out.function = parameter.substr(semicolon + 1);
  }
  return out;
}

// Built by the scene registry: from here on the game system makes its script host (at once
// on first use when it has already started).
EventScriptScene::EventScriptScene() { InstallScriptHost(); }

EventScriptScene::~EventScriptScene() = default;

void EventScriptScene::ReleaseResources() {
  actions.reset();
  script = nullptr;
}

void EventScriptScene::Enter(std::string previousName, std::intptr_t param) {
  enteredFrom = previousName;
  actions.reset();  // first, so that the shared text renderer is made afresh with the new one
  actions = std::make_unique<ActionManager>();
  script = nullptr;
  words[0] = 0;
  GameSystem* gs = GameSystem::Instance();
  TextureFadeOutAction* fade = nullptr;
  if (gs->flags[sceneflag::kCrossFadeOnReturn]) {
    gs->flags[sceneflag::kCrossFadeOnReturn] = 0;
    // The scene that was left caught its last frame into the texture already; capturing now
    // would catch the empty queue of this frame.
    fade = new TextureFadeOutAction;
    fade->capture = 0;
    fade->SetupFadeOut(nullptr);
    actions->PushOrdered(1, fade);
  }
  const auto* text = reinterpret_cast<const std::string*>(param);
  paramText = text ? *text : std::string();
  EventParameter part = SplitEventParameter(paramText);
  if (part.function.empty() && !part.file.empty()) {
    // "file;" names no function: the file's top level alone is not an event.
    platform::DebugPrintf("event script %s: no function named\n", paramText.c_str());
    part.file.clear();
  }
  ScriptBinding binding;
  binding.scene = this;
  script = LoadScript(actions.get(), part.file, part.function, binding);
  // Resumed on the first frame on which the main queue is empty.
  script->startTime = GameTime() - 1;
  actions->idle.push_back(script);
  // The fade and the script's first step start together, now: the frame drawn after this
  // entry shows the snapshot over the script's beginning instead of a black screen.
  if (fade) actions->Update();
}

int EventScriptScene::Update(const InputFrame*) {
  if (words[0]) {
    words[0] = 0;
    return 1;
  }
  if (actions && actions->Update() == 0) return 0;
  ScreenDoor::OpenImmediately();
  const auto& stack = SceneManager::Instance()->Stack();
  if (Name() != "ENDING" && stack.size() <= 1) {
    // Popping the last scene would end the game unsaved (a boss's missing or failed script).
    platform::DebugPrintf("event script %s: no scene below it; the town follows\n", paramText.c_str());
    areaText_ = TownScene::kArea;
    request.SetChange("TOWN", 0, reinterpret_cast<std::intptr_t>(&areaText_));
  }
  return 1;
}

void EventScriptScene::Leave(std::string) {
  // The manager's destructor deletes the idle queue as well: the script action and its
  // coroutine go with the displays.
  actions.reset();
  script = nullptr;
}

int EventScriptScene::Draw(float, const float* offset) {
  if (actions) actions->Draw(0, offset);
  return 1;
}
