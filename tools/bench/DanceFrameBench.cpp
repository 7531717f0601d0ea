// The fullest frame of the demon king's dance ("魔王乱舞", アニメーション回数 40): the overlay
// wash and every burst still alive over the battle screen with its party, enemies and panel,
// queued and rendered headless. Compare it with "Sprites2000/QueueAndRender/runs_of_16_textures"
// of the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Debug.h"
#include "tools/bench/BenchDevice.h"
#include "ui/Window.h"

namespace {

const char* kLayouts =
    "<ROOT><戦闘コマンド x=\"96\" y=\"300\" 基点=\"左\"/>"
    "<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/></ROOT>";

// The pictures of the frame as plain textures (no atlas file here).
void MakeTextures() {
  TextureManager* tm = TextureManager::Instance();
  for (const char* name : {"_alpha.png", "01.png", "敵.png", "魔王乱舞１.png", "魔王乱舞２.png", "魔王乱舞３.png",
                           "魔王乱舞４.png", "魔王乱舞５.png", "魔王乱舞６.png"})
    if (!tm->Find(name)) tm->CreateTexture(name, 256, 256, 0);
}

int LiveBursts(const ActionManager& m) {
  int n = 0;
  for (Action* a : m.parallel)
    if (dynamic_cast<CellSpriteAction*>(a)) ++n;
  return n;
}

void DemonKingDanceFrame(benchmark::State& state) {
  // A fresh game system first: shutting the last one down destroys the graphics manager with
  // its device and textures, so the device and the textures come after it.
  GameSystem::DestroyInstance();
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  MakeTextures();
  platform::SetDebugOutputEnabled(false);
  SetDefaultSpriteTextureService(GpuSpriteServices::Instance());
  SetDefaultTextPageOutput(GpuSpriteServices::Instance());
  GameSystem* game = GameSystem::Instance();
  game->Initialize(nullptr);
  windowlayouts::UseText(kLayouts);
  game->settings->LoadText(
      "<ROOT><魔王乱舞 色=\"800080\" アニメーション速度=\"100\" アニメーション回数=\"40\"/></ROOT>", "bench.xml");
  FrameClock::Instance()->gameTime = 100000;
  PartyManager* party = game->party;
  for (const char* name : {"一", "二", "三", "四"}) {
    auto* c = new Character;
    c->SetString(attr::kName, name);
    c->SetString(attr::kStatus, "正常");
    c->SetString(attr::kAppearance, "01.png");
    c->SetInt(attr::kHp, 100);
    c->SetInt(attr::kMaxHp, 100);
    party->party.push_back(c);
  }
  party->RelinkParty();
  {
    auto fight = std::make_unique<FightScene>();
    fight->SetName("FIGHT");
    fight->SetUp();
    for (int i = 0; i < 3; ++i) {
      Enemy* e = fight->AddEnemy();
      e->SetString(attr::kName, "敵");
      e->kind = 1;
      e->home = e->position = FigurePoint{static_cast<float>(64 + 96 * i), 240, 0, 0};
    }
    SkillDefinition dance;
    dance.name = "魔王乱舞";
    fight->actingUnit = party->party.front();
    fight->targetUnit = fight->liveEnemies.front();
    int step = 0, flag = 1;
    fight->PlaySkillAnimation(step, 1, flag, &dance);
    // Runs the timeline up to the frame with the most bursts alive.
    ActionManager& m = *fight->actions;
    int most = 0, mostAt = 0;
    for (int f = 0; f < 2000 && !m.IsFinished() && (most == 0 || f <= mostAt + 10); ++f) {
      FrameClock::Instance()->gameTime += 25;
      m.Update();
      if (LiveBursts(m) > most) most = LiveBursts(m), mostAt = f;
    }
    // Again from the start, stopping on that frame.
    m.Clear();
    step = 0;
    fight->PlaySkillAnimation(step, 1, flag, &dance);
    for (int f = 0; f <= mostAt; ++f) {
      FrameClock::Instance()->gameTime += 25;
      m.Update();
    }
    Graphics* g = Graphics::Instance();
    std::size_t queued = 0;
    for (auto _ : state) {
      g->ClearDrawQueue();
      fight->Draw(1.0f, nullptr);
      queued = g->QueuedCount();
      g->RenderFrame(0);
      g->Device()->Finish();
    }
    state.counters["bursts"] = LiveBursts(m);
    state.counters["sprites"] = static_cast<double>(queued);
    state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
  }
  windowlayouts::Forget();
  GameSystem::DestroyInstance();
  platform::SetDebugOutputEnabled(true);
}

}  // namespace

BENCHMARK(DemonKingDanceFrame)->Name("SkillAnimation/DemonKingDanceFrame40")->Unit(benchmark::kMicrosecond);
