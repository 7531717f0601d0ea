#include "data/GameSystem.h"

#include "app/Archive.h"
#include "app/RandomGenerator.h"
#include "media/Graphics.h"
#include "media/InputManager.h"
#include "media/TextRenderer.h"

namespace {
GameSystem* g_system = nullptr;
std::int64_t g_seed = -1;
}  // namespace

GameSystem* GameSystem::Instance() {
  if (!g_system) g_system = new GameSystem();
  return g_system;
}

void GameSystem::DestroyInstance() {
  if (!g_system) return;
  g_system->Shutdown();
  delete g_system;
  g_system = nullptr;
}

void GameSystem::SetRandomSeed(std::int64_t seed) { g_seed = seed; }

int GameSystem::Initialize(platform::Window* window) {
  Graphics* g = Graphics::Instance();
  g->Initialize(window);
  g->EnumerateDisplayModes(0);
  g->CreateDevice(nullptr, 0);
  InputManager::Instance()->Initialize(window);
  random = g_seed >= 0 ? new RandomGenerator(static_cast<std::uint32_t>(g_seed)) : new RandomGenerator();
  textRenderer = new TextRenderer();
  textRenderer->SetPageFormat(512, 512, 32);
  textRenderer->ClearPage();
  return 0;
}

void GameSystem::Shutdown() {
  delete random;
  random = nullptr;
  delete textRenderer;
  textRenderer = nullptr;
  InputManager::DestroyInstance();
  Graphics::DestroyInstance();
  Archive::DestroyInstance();
}

void GameSystem::ReloadSettings() {}

void GameSystem::SetValue(const std::string& key, const std::string& value) { values[key] = value; }

const std::string* GameSystem::GetValue(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}
