// The fullest frame of the skill animations: "魔王群召喚"'s parade of 256 monsters drawn from
// 28 pictures ("スター群予告" with 表示 256) over the battle screen with its background, four
// members, three enemies and the party panel, queued and rendered headless from the sample
// data's atlas. Read it as a ratio to "Sprites2000/QueueAndRender/runs_of_16_textures" of the
// same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "platform/Debug.h"
#include "tools/bench/BenchDevice.h"

namespace {

void ParadeOverTheBattle(benchmark::State& state) {
  if (!BenchGpuDevice()) {
    state.SkipWithError("no display or no OpenGL 3.3");
    return;
  }
  std::error_code ec;
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(QARN_SAMPLE_DATA_DIR, ec);
  if (ec) {
    state.SkipWithError("no sample data");
    return;
  }
  platform::SetDebugOutputEnabled(false);
  Archive::DestroyInstance();
  SetDefaultSpriteTextureService(GpuSpriteServices::Instance());
  SetDefaultTextPageOutput(GpuSpriteServices::Instance());
  GameSystem* gs = GameSystem::Instance();
  gs->Initialize(nullptr);
  // The sample's notice flies fewer; the parade of the full game flies 256.
  if (!gs->settings->Find("スター群予告"))
    gs->settings->LoadText("<ROOT><スター群予告 距離=\"1248\" 速度=\"0.375\"/></ROOT>", "bench.xml");
  gs->settings->Find("スター群予告")->SetInt("表示", 256);
  FrameClock::Instance()->gameTime = 100000;
  PartyManager* party = gs->party;
  const char* looks[4] = {"01.png", "05.png", "09.png", "13.png"};
  for (const char* look : looks) {
    auto* c = new Character;
    c->SetString(attr::kFamilyName, "演出");
    c->SetString(attr::kName, look);
    c->SetString(attr::kStatus, "正常");
    c->SetString("外見", look);
    c->SetInt(attr::kHp, 900);
    c->SetInt(attr::kMaxHp, 900);
    party->party.push_back(c);
  }
  party->RelinkParty();
  std::size_t queued = 0;
  {
    auto fight = std::make_unique<FightScene>();
    fight->SetName("FIGHT");
    fight->SetUp();
    const char* names[3] = {"ワラニンギョウ", "マトイシ", "カカシ"};
    for (int i = 0; i < 3; ++i) {
      Enemy* e = fight->AddEnemy();
      e->SetString(attr::kName, names[i]);
      e->SetInt(attr::kHp, 999999);
      e->kind = 1;
      e->home = e->position = FigurePoint{96.0f + 96.0f * static_cast<float>(i), 240, 0, 0};
    }
    const std::vector<Character*> enemies(fight->liveEnemies.begin(), fight->liveEnemies.end());
    fight->ScheduleMonsterParade(fight->actions.get(), 0, enemies);
    // Started, then well on its way: most of the fliers are over the screen.
    for (int i = 0; i < 50; ++i) {
      FrameClock::Instance()->gameTime += 25;
      fight->actions->Update();
    }
    Graphics* g = Graphics::Instance();
    for (auto _ : state) {
      g->ClearDrawQueue();
      fight->DrawField(0.5f, nullptr);
      for (Character* member : party->party) member->DrawStatusIcons();
      fight->DrawWindows(0.5f, nullptr);
      queued = g->QueuedCount();
      g->RenderFrame(0);
      g->Device()->Finish();
    }
    state.counters["sprites"] = static_cast<double>(queued);
    state.counters["draw_calls"] = g->DrawCallsOfLastFrame();
    int fliers = 0;
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q) fliers += dynamic_cast<WaypointImageAction*>(a) != nullptr;
    state.counters["fliers"] = fliers;
    fight->ReleaseResources();
  }
  GameSystem::DestroyInstance();
  Archive::DestroyInstance();
  std::filesystem::current_path(saved, ec);
  platform::SetDebugOutputEnabled(true);
}

}  // namespace

BENCHMARK(ParadeOverTheBattle)->Name("SkillAnimations/ParadeOverTheBattle")->Unit(benchmark::kMicrosecond);
