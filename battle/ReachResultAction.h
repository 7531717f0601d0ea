// The action that finishes a reach presentation from inside a timeline: on its target, the
// battle scene, it runs the ending the pre-drawn result asks for, and finishes at once.
#pragma once

#include "app/Action.h"

class FightScene;

class ReachResultAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};
