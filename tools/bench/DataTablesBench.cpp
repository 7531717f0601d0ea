// Loading the data tables: every table of the sample data set through the game system's
// start-up, and the same tables made 100 times larger (the baseline is the first figure).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "data/DungeonTable.h"
#include "data/GameSystem.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "data/TownTable.h"
#include "data/TreasureTable.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "tools/bench/BenchSampleData.h"

namespace {

// Times the data tables in two ways: the game system's whole start-up, and the parsing of table
// texts already held in memory. For the second, Tables() pairs an archive name with a factory, and
// LoadTexts reads the texts through ReadArchived, passes them through Enlarge and only then starts
// the clock, so archive reads stay out of that figure. Both ways need EnterSampleFolder to succeed
// first, and both destroy the singleton they call, so that a later user starts from a new one.
std::string ReadArchived(const std::string& name) { return std::string(Archive::Instance()->ReadFile(name).view()); }

void BM_LoadSampleTables(benchmark::State& state) {
  if (!EnterSampleFolder(state)) return;
  platform::SetDebugOutputEnabled(false);
  // The instance is destroyed inside the loop, so that each pass initializes a new one; its
  // teardown is part of the time.
  for (auto _ : state) {
    GameSystem* gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    benchmark::DoNotOptimize(gs->items);
    GameSystem::DestroyInstance();
  }
  platform::SetDebugOutputEnabled(true);
}
BENCHMARK(BM_LoadSampleTables)->Unit(benchmark::kMillisecond);

struct Table {
  const char* file;
  std::function<std::unique_ptr<XmlDataFile>()> make;
  bool keyedByElement = false;  // entries are renamed by their element names
};

const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = {
      {"item.xml", [] { return std::make_unique<ItemTable>(); }},
      {"skill.xml", [] { return std::make_unique<SkillTable>(); }},
      {"monster.xml", [] { return std::make_unique<MonsterTable>(); }},
      {"dungeon.xml", [] { return std::make_unique<DungeonTable>(); }},
      {"town.xml", [] { return std::make_unique<TownTable>(); }, true},
      {"treasure.xml", [] { return std::make_unique<TreasureTable>(); }},
      {"levelup.xml", [] { return std::make_unique<LevelUpTable>(); }, true},
      {"setting.xml", [] { return std::make_unique<RecordTable>(); }, true},
      {"jobbonus.xml", [] { return std::make_unique<RecordTable>(); }, true},
      {"charimage.xml", [] { return std::make_unique<RecordTable>(); }, true},
      {"stoneitem.xml", [] { return std::make_unique<RecordTable>(); }, true},
  };
  return tables;
}

// The search resumes after the inserted text, so `to` may contain `from`: "\n  <" becomes "\n
// <x0" and is not found again. `from` must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

// The entries of a sample table repeated `times` times under distinct names and IDs.
std::string Enlarge(const std::string& text, int times, bool keyedByElement) {
  const std::size_t open = text.find("<ROOT>");
  const std::size_t close = text.rfind("</ROOT>");
  if (open == std::string::npos || close == std::string::npos) return text;
  const std::string body = text.substr(open + 6, close - open - 6);
  std::string out = "<ROOT>";
  for (int k = 0; k < times; ++k) {
    const std::string tag = "x" + std::to_string(k);
    std::string copy = body;
    if (keyedByElement) {
      // Closing tags are set aside as \x01 first, because "\n  <" also matches the start of "\n
      // </" and would turn "</a>" into "<x0/a>". Deeper lines have a third space before the "<"
      // and keep their names.
      copy = ReplaceAll(copy, "\n  </", "\x01");
      copy = ReplaceAll(copy, "\n  <", "\n  <" + tag);
      copy = ReplaceAll(copy, "\x01", "\n  </" + tag);
    }
    copy = ReplaceAll(copy, "名前=\"", "名前=\"" + tag);
    // The copy's number and a 0 go before the old ID: ID="7" becomes "107" in the first copy and
    // "1007" in the tenth.
    copy = ReplaceAll(copy, "ID=\"", "ID=\"" + std::to_string(k + 1) + "0");
    out += copy;
  }
  return out + "</ROOT>";
}

void LoadTexts(benchmark::State& state, int times) {
  if (!EnterSampleFolder(state)) return;
  std::vector<std::string> texts;
  std::size_t bytes = 0, entries = 0;
  for (const Table& t : Tables()) {
    texts.push_back(Enlarge(ReadArchived(t.file), times, t.keyedByElement));
    bytes += texts.back().size();
  }
  for (auto _ : state) {
    // Counted afresh in each pass, so the counter shows one load of the tables and not the sum
    // over the iterations.
    entries = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto table = Tables()[i].make();
      table->LoadText(texts[i], Tables()[i].file);
      entries += table->EntryCount();
    }
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  Archive::DestroyInstance();
}

void BM_ParseSampleTables(benchmark::State& state) { LoadTexts(state, 1); }
void BM_ParseTables100x(benchmark::State& state) { LoadTexts(state, 100); }
BENCHMARK(BM_ParseSampleTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTables100x)->Unit(benchmark::kMillisecond);

}  // namespace
