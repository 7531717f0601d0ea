// What the animation-kind tests share: the scene's ordered timeline written as
// "Class@step" entries ("~" marks a non-blocking action), and a skill played by name.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "tests/battle/SkillTestSupport.h"

namespace battletest {

inline std::string ClassName(const Action* a) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*a).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : typeid(*a).name();
}

// The ordered queue in queue order, keys relative to the game clock.
inline std::vector<std::string> Timeline(ActionManager* m) {
  std::vector<std::string> entries;
  const std::uint32_t now = FrameClock::Instance()->gameTime;
  for (const Action* a : m->ordered)
    entries.push_back(ClassName(a) + "@" + std::to_string(a->startTime - now) + (a->blocking ? "" : "~"));
  return entries;
}

inline std::string Joined(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  return text;
}

// The entries of one class, in queue order.
inline std::vector<std::string> TimelineOf(ActionManager* m, const std::string& cls) {
  std::vector<std::string> picked;
  for (const std::string& e : Timeline(m))
    if (e.compare(0, cls.size() + 1, cls + "@") == 0) picked.push_back(e);
  return picked;
}

class AnimationTest : public SkillTest {
 protected:
  struct Played {
    int next;
    int flag;
  };
  // Plays the skill's animation from the step with the step-out flag preset to 1.
  Played Play(const std::string& name, int step, int critical = 1) {
    skill_.name = name;
    int flag = 1;
    const int next = fight->PlaySkillAnimation(step, critical, flag, &skill_);
    EXPECT_EQ(next, step) << "the step follows the return";
    return {next, flag};
  }
  SkillDefinition skill_;
};

// The balloon a party member's skill opens with at t: the walk to the stage point, the
// balloon's sound and the balloon; the routine goes on at t + 3.
inline std::vector<std::string> Balloon(int t) {
  return {"CharacterMoveAction@" + std::to_string(t), "PlaySoundAction@" + std::to_string(t + 1),
          "TimedCaptionSpriteAction@" + std::to_string(t + 1)};
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace battletest
