// FieldScene: the map's objects and people from the town data, and the conditions that make
// doors, pictures and people appear as the story goes on.
#include <cstring>

#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "field/FieldScene.h"
#include "field/MapCharacter.h"
#include "platform/Text.h"

namespace {

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);  // ASCII: never a trail byte
    pieces.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return pieces;
    at = comma + 1;
  }
}

// The text without the first occurrence of word (at a character boundary); false when absent.
bool RemoveFirst(std::string& text, std::string_view word) {
  const std::size_t at = platform::FindText(text, word);
  if (at == std::string::npos) return false;
  text.erase(at, word.size());
  return true;
}

}  // namespace

void FieldScene::PopulateArea() {
  if (!areaRecord) return;
  // The index holds bare pointers into mapObjects, so both are emptied together before anything is
  // placed again.
  objectIndex.clear();
  mapObjects.clear();
  mapCharacters.clear();
  for (auto& [key, element] : areaRecord->passive) {
    // The low byte is the column and the next one the row; bits above them are dropped. Key
    // 0x20503 gives column 3, row 5.
    const int column = key & 0xFF, row = key >> 8 & 0xFF;
    const std::string image = element->GetString("画像");
    if (const std::string* condition = element->FindString("条件")) {
      const bool holds = EventFlagsHold(*condition) != 0;
      if (element->elementName == "扉") {
        // A conditioned door switches its cell as well as its picture: if the condition holds, the
        // cell is unblocked and no object is added, otherwise it is blocked and the picture is
        // added. A door without a condition is only a picture.
        if (MapCell* cell = tileMap ? tileMap->CellAt(column, row) : nullptr) cell->block = holds ? 0 : 1;
        if (!holds) AddMapObject(-1, static_cast<float>(column), static_cast<float>(row), image);
        continue;
      }
      if (!holds) continue;
    }
    AddMapObject(-1, static_cast<float>(column), static_cast<float>(row), image);
  }
  for (auto& [key, element] : areaRecord->active) {
    // Conditioned elements get no picture, whatever the flags say, but HandleFieldInput looks in
    // areaRecord->active itself and can still find them.
    if (element->Has("条件")) continue;
    const std::string* image = element->FindString("画像");
    if (image) AddMapObject(-1, static_cast<float>(key & 0xFF), static_cast<float>(key >> 8 & 0xFF), *image);
  }
  MapCharacterMaker* maker = CurrentMapCharacterMaker();
  if (!maker) return;
  GameData* data = GameSystem::Instance()->gameData.get();
  for (auto& [key, element] : areaRecord->people) {
    if (const std::string* condition = element->FindString("条件")) {
      std::vector<std::string> tokens;
      for (std::string& t : SplitAtCommas(*condition))
        if (!t.empty()) tokens.push_back(std::move(t));
      if (tokens.empty() || tokens[0].empty()) continue;
      // The first token names a value that must exist; the second, if given, compares it. "A,3以上"
      // admits the person when A exists and is 3 or more.
      if (!data || !data->Has(tokens[0])) continue;
      if (tokens.size() >= 2 && !tokens[1].empty() && CompareCondition(data->PeekInt(tokens[0]), tokens[1]) != 1)
        continue;
    }
    if (auto character = maker->Make(*element)) mapCharacters.push_back(std::move(character));
  }
}

int FieldScene::EventFlagsHold(const std::string& text) const {
  PartyManager* party = GameSystem::Instance()->party;
  for (std::string piece : SplitAtCommas(text)) {
    if (!RemoveFirst(piece, "event")) continue;
    const bool negated = RemoveFirst(piece, "!");
    const bool set = party && party->HasEventFlag(piece);
    // "!event7" loses "event", then "!", leaving flag "7" with negated true, so a set flag fails
    // the whole text. Pieces without "event" are passed over, and without a party every flag
    // counts as unset.
    if (set == negated) return 0;
  }
  return 1;
}

int FieldScene::CompareCondition(std::int32_t value, const std::string& text) {
  static const char* const kWords[] = {"未満", "以上", "以下", "より大きい", "より小さい", "イコール", "以外"};
  // The switch below relies on the order of kWords. With value 9, "10未満" matches entry 0 and
  // leaves "10", and 9 < 10 gives 1. A text with none of the words gives 0.
  for (int i = 0; i < 7; ++i) {
    std::string rest = text;
    if (!RemoveFirst(rest, kWords[i])) continue;
    while (RemoveFirst(rest, kWords[i])) {}
    const std::int32_t n = TextToInt(rest);
    switch (i) {
      case 0:
        return value < n;
      case 1:
        return value >= n;
      case 2:
        return value <= n;
      case 3:
        return value > n;
      case 4:
        return value < n;
      case 5:
        return value == n;
      default:
        return value != n;
    }
  }
  return 0;
}

int FieldScene::EnterDungeonDoor(TownEntry& element) {
  if (element.elementName != "ダンジョン") return 0;
  request.SetPush("DUNGEON", 0, 0);
  PartyManager* party = GameSystem::Instance()->party;
  party->SetCounterText("面", element.GetString("面"));
  party->SetCounter("EXP", 0);
  party->SetCounter("RT", 0);
  return 1;
}
