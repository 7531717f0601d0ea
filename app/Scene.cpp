/*
 * Records scene transition requests, feeds the shared input frame to a scene's update, and draws a
 * layered scene from background to windows. The request setters only store what is wanted. Party
 * and input come from the GameSystem singleton, the open windows through a registered pointer;
 * drawing skips a missing party or window layer.
 */
#include "app/Scene.h"

#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"

void SceneRequest::SetPush(std::string t, int e, std::intptr_t p) {
  kind = kPush, target = std::move(t), extra = e, param = p;
}
void SceneRequest::SetChange(std::string t, int e, std::intptr_t p) {
  kind = kChange, target = std::move(t), extra = e, param = p;
}
void SceneRequest::SetChangeAndPush(std::string t, int e, std::intptr_t p) {
  kind = kChangeAndPush, target = std::move(t), extra = e, param = p;
}
// The pop setters leave param alone, so an earlier value stays until Reset or a setter that takes
// one.
void SceneRequest::SetPop(std::string t, int e) { kind = kPop, target = std::move(t), extra = e; }
void SceneRequest::SetPopAll(std::string t, int e) { kind = kPopAll, target = std::move(t), extra = e; }
void SceneRequest::SetPopTo(std::string t, int e) { kind = kPopTo, target = std::move(t), extra = e; }
void SceneRequest::SetReenter(int e, std::intptr_t p) { kind = kReenter, extra = e, param = p; }

void SceneRequest::Reset() {
  kind = kPop;
  target.clear();
  extra = 0;
  param = 0;
}

namespace {
WindowLayer* g_windowLayer = nullptr;
}  // namespace

void SetWindowLayer(WindowLayer* layer) { g_windowLayer = layer; }
WindowLayer* CurrentWindowLayer() { return g_windowLayer; }

int Scene::Tick() { return Update(&GameSystem::Instance()->input.frame); }

LayeredScene::LayeredScene() : textRenderer(std::make_unique<TextRenderer>()) {
  textRenderer->SetPageFormat(512, 512, 32);
}

// Defined here, where TextRenderer is a complete type, as the unique_ptr must delete it.
LayeredScene::~LayeredScene() = default;

// Each member's battle figure places itself (its layer, its own position and offset).
void LayeredScene::DrawParty(float, const float*) {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (Character* member : party->party) member->DrawStatusIcons();
}

void LayeredScene::ResetPartyPositions() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  // Rows step by 60: the first three members stand at 128, 188 and 248.
  float y = 128;
  for (Character* member : party->party) {
    member->position = FigurePoint{536, y, kBattleFacing, 0};
    member->home = member->position;
    member->markBits = 0;
    member->mirrored = 0;
    y += 60;
  }
}

// Shares of depth shrink towards the front: a depth of 1 gives 0.9, 0.8, 0.7, 0.5 and 0.25.
int LayeredScene::Draw(float depth, const float* offset) {
  DrawBackground(depth * 0.9f, offset);
  DrawField(depth * 0.8f, offset);
  DrawParty(depth * 0.7f, offset);
  if (g_windowLayer) g_windowLayer->DrawLayer(depth * 0.5f);
  DrawWindows(depth * 0.25f, offset);
  return 1;
}
