// Every loader of the XML data tables (and the two numbered-text files), fed through one
// target: the first byte picks the table, the rest is the file's bytes.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "data/CharacterServices.h"
#include "data/DropTable.h"
#include "data/DungeonTable.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "data/NameLists.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "data/StageNumberTable.h"
#include "data/TownTable.h"
#include "data/TreasureTable.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Maker = std::function<std::unique_ptr<XmlDataFile>()>;

// In the order of env.xml's keys; the element names are the ones GameSystem gives.
const std::vector<Maker>& Makers() {
  static const std::vector<Maker> makers = {
      [] { return std::make_unique<EnvTable>(); },
      [] { return std::make_unique<KeyedList>("効果音", "ファイル名"); },
      [] { return std::make_unique<KeyedList>("bgm", "ファイル名"); },
      [] { return std::make_unique<KeyedList>("メッセージ", "メッセージ"); },
      [] { return std::make_unique<AttributeKeyedList>("メッセージ"); },
      [] { return std::make_unique<MessageTable>(); },
      [] { return std::make_unique<SkillTable>(); },
      [] { return std::make_unique<DropTable>("魔王", "アイテム"); },
      [] { return std::make_unique<DropTable>("コンプリートボーナス", "アイテム"); },
      [] { return std::make_unique<DungeonTable>(); },
      [] { return std::make_unique<TreasureTable>(); },
      [] { return std::make_unique<RecordTable>(); },
      [] { return std::make_unique<LevelUpTable>(); },
      [] { return std::make_unique<StoneItemTable>(); },
      [] { return std::make_unique<TownTable>(); },
      [] { return std::make_unique<MonsterTable>(); },
      [] { return std::make_unique<ItemTable>(); },
  };
  return makers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t pick = data[0] % (Makers().size() + 3);
  if (pick < Makers().size()) {
    std::unique_ptr<XmlDataFile> table = Makers()[pick]();
    table->LoadText(text, "fuzz.xml");
  } else if (pick == Makers().size()) {
    KeyedList mmp;
    LoadNumberedLines(mmp, text);
  } else if (pick == Makers().size() + 1) {
    StageNumberTable stages;
    stages.ParseText(text);
  } else {
    // The NPC document: characters read into a party manager of their own.
    pugi::xml_document document;
    std::string error;
    if (!ParseXmlBytes(document, text, &error)) return 0;
    PartyManager party;
    characters::SetGameCounters(&party.CounterService());
    party.ReloadNpcList(document);
    characters::SetGameCounters(nullptr);
  }
  return 0;
}
