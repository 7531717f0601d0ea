// The script harness: script text written as loose files of a scratch working folder, run in a
// ScriptAction on a real ActionManager with a fake scene (its request flag), a party of the
// fixture's own, a fixed random generator and a clock stepped 25 ms at a time by hand. Sound
// and music are seen as the actions the scripts queue (their class, queue, start key and
// name), the message windows as the texts they show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/Scene.h"
#include "app/actions/ActionServices.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "script/ScriptHandles.h"
#include "script/ScriptHost.h"
#include "tests/support/IdleScene.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowActions.h"
#include "ui/windows/EventMessageWindows.h"

namespace scripttest {

// A scene that only holds a request: what System.Push and Change fill.
using FakeScene = testsupport::IdleScene;

// One queued action as a test sees it.
struct Queued {
  std::string queue;  // "main", "parallel", "conditions", "idle", "ordered", "timed2"
  const Action* action;
  std::string Class() const;
};

class ScriptFixture : public windowtest::WindowFixture {
 protected:
  testsupport::ScratchFolder folder_{true};
  PartyManager party_;
  RandomGenerator random_{7};
  std::unique_ptr<ActionManager> manager_;
  PartyManager* savedParty_ = nullptr;
  std::unique_ptr<RandomGenerator> savedRandom_;

  void SetUp() override;
  void TearDown() override;

  ScriptHost* Host() { return GameScriptHost(); }
  // Writes a CP932 script file (the text is a UTF-8 source literal, so CP932 already).
  void WriteScript(const std::string& name, const std::string& text) { folder_.Write(name, text); }
  // Writes "t.lua" with the text and queues its function (main when empty: the whole chunk)
  // in the manager's idle queue, as a talk is started.
  ScriptAction* Start(const std::string& text, const std::string& function = "main");
  // A member of the fixture party with a family and a given name.
  Character* AddMember(const std::string& family, const std::string& given);
  // One 25 ms step of the clock, then one manager update.
  void Step(int count = 1);
  // The keys of this step (cleared again by the next action that finishes).
  void PressDecide();
  std::vector<Queued> Queues() const;
  // Runs "function f() <body> end" of the file "h.lua" on the game's host as a hook is run: its
  // results joined by ";".
  std::string CallHook(const std::string& body);
  // The text the plain message window of a queued message action shows.
  static std::string PageText(const Action* action);
};

}  // namespace scripttest
