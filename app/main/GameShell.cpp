/*
 * Adapts the shell's calls to the single GameSystem, so the shell itself needs no knowledge of it.
 * The seed is handed over in Prepare and the window in Start; input, scene registration and
 * settings reloads are passed straight on, and Stop destroys the instance. Before a frame's
 * update, the command line's counter and draw hooks for that frame number are applied.
 */
#include "app/main/GameShell.h"

#include "app/RandomGenerator.h"
#include "app/main/SceneRegistry.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "platform/Debug.h"

namespace {

// The shell's game: the game system, made on first use and destroyed when the window goes.
class GameSystemShellGame : public ShellGame {
 public:
  explicit GameSystemShellGame(const ShellOptions& options) : options_(options) {}

  void Prepare() override { GameSystem::SetRandomSeed(options_.seed); }
  void Start(platform::Window* window) override { GameSystem::Instance()->Initialize(window); }
  void ReadInput(std::uint32_t now) override { GameSystem::Instance()->input.Update(now); }
  void RegisterScenes(SceneManager* manager) override { ::RegisterScenes(manager); }
  void BeforeFrame(std::uint64_t frame) override;
  void ReloadSettings() override { GameSystem::Instance()->ReloadSettings(); }
  void Stop() override { GameSystem::DestroyInstance(); }

 private:
  // Held by reference, so the options must outlive this object; RunShell below keeps both for the
  // whole run.
  const ShellOptions& options_;
};

// The --counters and --draws hooks of the coming frame, before its update.
void GameSystemShellGame::BeforeFrame(std::uint64_t frame) {
  GameSystem* game = GameSystem::Instance();
  for (const CounterHook& hook : options_.counters) {
    if (hook.frame != frame) continue;
    if (!game->party) {
      platform::DebugPrintf("--counters: frame %llu has no party yet; nothing set\n",
                            static_cast<unsigned long long>(frame));
      continue;
    }
    for (const auto& [key, value] : hook.values) game->party->SetCounter(key, value);
  }
  for (const DrawHook& hook : options_.draws) {
    // Without a random source the hook is skipped silently, unlike a counter hook without a party,
    // which prints a message.
    if (hook.frame != frame || !game->random) continue;
    if (hook.setsFixed)
      game->random->fixedValue = hook.fixed;
    else
      game->random->QueueRawValues(hook.values);
  }
}

}  // namespace

int RunShell(const ShellOptions& options) {
  GameSystemShellGame game(options);
  return RunShell(options, game);
}
