// Saving and loading a full game: 13 generated characters (4 in the party, 6 in the reserve,
// 3 stones), each carrying 15 items, with counters, shop stock and flags. The baseline is
// building the document alone; the other figures add serialising, compressing and writing
// the file, and reading it back into a party manager.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/RandomGenerator.h"
#include "data/CharacterServices.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "data/XmlDataFile.h"
#include "platform/Debug.h"
#include "platform/Files.h"

namespace {

// A game system with a full party in a temporary application-data and working folder.
class FullGame {
 public:
  // Works through process-wide state (the folders, the debug switch, the GameSystem singleton), so
  // only one FullGame may be alive at a time: the first to be destroyed would take the shared
  // instance from the other.
  FullGame() {
    char pattern[] = "/tmp/qarn-save-bench-XXXXXX";
    // mkdtemp overwrites the X's in place, hence the writable array; when it fails, folder_ is
    // left empty and the destructor deletes nothing.
    folder_ = mkdtemp(pattern) ? pattern : "";
    previousWorking_ = platform::WorkingFolder();
    platform::SetWorkingFolder(folder_);
    platform::SetAppDataFolder(folder_);
    platform::SetDebugOutputEnabled(false);
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    // The fixed seed starts the generator from the same state for each benchmark, so their figures
    // can be compared.
    characters::Random() = RandomGenerator(2024u);
    PartyManager& pm = *gs->party;
    for (int i = 0; i < 13; ++i) {
      Character* c = i < 4 ? pm.CreatePartyMember(nullptr) : pm.CreateReserveMember(nullptr);
      for (int k = 0; k < 15; ++k) {
        auto* item = new InventoryItem();
        item->Initialize("アイテム" + std::to_string(k), k % 2);
        c->AddItem(item);
      }
    }
    pm.RelinkParty();
    // Always index 0, since each take moves the next one to the front: of the nine reserve members
    // made above, three become stones and six stay.
    for (int i = 0; i < 3; ++i) pm.stones.push_back(pm.TakeListEntry(pm.reserve, 0));
    for (const char* key : {"面", "階", "所持金", "LIM", "GMO", "FRND", "RT", "RE", "RA", "TF", "ROUND", "STAR"}) {
      pm.SetCounter(key, 1234);
    }
    for (int i = 0; i < 50; ++i) pm.AddShopStock("商品" + std::to_string(i), i);
    for (int i = 0; i < 20; ++i) pm.AddEventFlag("イベント" + std::to_string(i));
    for (int i = 0; i < 10; ++i) pm.AddDefeatedBoss("ボス" + std::to_string(i));
    gs->gameData->SetString("周回", "3");
  }
  ~FullGame() {
    characters::SetGameCounters(nullptr);
    GameSystem::DestroyInstance();
    platform::SetAppDataFolder("");
    platform::SetWorkingFolder(previousWorking_);
    platform::SetDebugOutputEnabled(true);
    // With an error code remove_all doesn't throw on a file system error, which would end the
    // program from inside a destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // Borrowed from the singleton; dangles once the destructor has run.
  GameSystem* gs = nullptr;

 private:
  std::string folder_;
  std::string previousWorking_;
};

void BM_BuildSaveDocument(benchmark::State& state) {
  FullGame game;
  for (auto _ : state) {
    // A new document per pass keeps the tree from growing; creating and freeing it is part of the
    // time.
    pugi::xml_document doc;
    game.gs->BuildSaveDocument(doc);
    benchmark::DoNotOptimize(doc.first_child());
  }
}
BENCHMARK(BM_BuildSaveDocument)->Unit(benchmark::kMillisecond);

void BM_SaveFullParty(benchmark::State& state) {
  FullGame game;
  for (auto _ : state) {
    if (!game.gs->SaveGame("qarn.sav")) {
      // SkipWithError only marks the run as failed, so the loop has to be left by hand.
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(save_file::Path("qarn.sav")));
}
BENCHMARK(BM_SaveFullParty)->Unit(benchmark::kMillisecond);

void BM_LoadFullParty(benchmark::State& state) {
  FullGame game;
  // Saved once before the loop, so only loading is timed.
  if (!game.gs->SaveGame("qarn.sav")) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (!game.gs->LoadSaveFile("qarn.sav")) {
      state.SkipWithError("load failed");
      break;
    }
  }
  // Gives 4 + 6 + 3 = 13 if each load replaces the characters of the one before; a larger number
  // would mean they pile up.
  state.counters["characters"] = static_cast<double>(game.gs->party->party.size() + game.gs->party->reserve.size() +
                                                     game.gs->party->stones.size());
}
BENCHMARK(BM_LoadFullParty)->Unit(benchmark::kMillisecond);

}  // namespace
