/*
 * Turns the player's progress into an XML document and back. SaveGame has BuildSaveDocument
 * collect the party's sections and the game data under one root, then WriteXmlDocument hands the
 * bytes to LzssCodec. LoadSaveFile goes the other way, decoding and parsing the file before
 * ApplySaveDocument touches the running game. Both directions share the element names and the
 * nesting as their format, so a change to a writer needs the same change in its reader. Keys and
 * names from the game's data that become element or attribute names pass IsXmlName before they are
 * written.
 */
#include "data/SaveFile.h"

#include <climits>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "app/Archive.h"
#include "app/LzssCodec.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace save_file {

std::deque<std::string> Folders() { return {"Quorvantis", "qarn", "save"}; }

std::string Path(const std::string& fileName) { return LzssCodec::AppDataPath(Folders(), fileName, false); }

}  // namespace save_file

// ---- XML names ----

namespace {

// Judges one UTF-16 unit by the XML name-start ranges, except that the colon is refused.
// Surrogates lie between 0xD7FF and 0xF900 and are refused too. Katakana such as 0x30A2 falls in
// 0x3001 to 0xD7FF and passes; the ideographic space 0x3000 lies just below.
bool IsNameStart(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameChar(char16_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

bool CheckXmlName(std::string_view cp932) {
  if (cp932.empty()) return false;
  const auto text = platform::Cp932ToUtf16(cp932);
  if (!text || text->empty()) return false;
  if (!IsNameStart((*text)[0])) return false;
  for (std::size_t i = 1; i < text->size(); ++i) {
    if (!IsNameChar((*text)[i])) return false;
  }
  return true;
}

}  // namespace

bool IsXmlName(std::string_view cp932) {
  // The same few keys are asked about on every save; converting them once is enough.
  thread_local std::unordered_map<std::string, bool> known;
  auto it = known.find(std::string(cp932));
  if (it != known.end()) return it->second;
  const bool ok = CheckXmlName(cp932);
  // Past 100000 entries a new name is still judged but no longer remembered, which bounds the
  // memory each thread's cache can take.
  if (known.size() < 100000) known.emplace(std::string(cp932), ok);
  return ok;
}

namespace {

// Keys and names become element and attribute names; one that cannot be written as such is
// left out so that the file always reads back.
bool Writable(const std::string& name, const char* what) {
  if (IsXmlName(name)) return true;
  platform::DebugPrintf("save file: %s \"%s\" is not an XML name; left out", what, name.c_str());
  return false;
}

void SetAttributes(pugi::xml_node element, const AttributeRecord& record) {
  for (const auto& [key, value] : record.attributes) {
    if (Writable(key, "attribute")) element.append_attribute(key.c_str()).set_value(value.c_str());
  }
}

}  // namespace

pugi::xml_node WriteRecordXml(const AttributeRecord& record, pugi::xml_node parent) {
  if (!Writable(record.name, "record")) return {};
  pugi::xml_node element = parent.append_child(record.name.c_str());
  SetAttributes(element, record);
  return element;
}

// Writes one child element per attribute instead of a flat attribute list: key a with value 5
// becomes a child named a that carries an attribute a holding 5.
void WriteRecordXmlAsChildren(const AttributeRecord& record, pugi::xml_node parent) {
  if (!Writable(record.name, "record")) return;
  pugi::xml_node element = parent.append_child(record.name.c_str());
  for (const auto& [key, value] : record.attributes) {
    if (!Writable(key, "game-data key")) continue;
    element.append_child(key.c_str()).append_attribute(key.c_str()).set_value(value.c_str());
  }
}

// ---- characters ----

namespace {

// 戦闘コマンド1, 戦闘コマンド2, ...: the attribute of the i-th command (from 0).
std::string BattleCommandKey(std::size_t i) { return "戦闘コマンド" + std::to_string(i + 1); }

}  // namespace

void WriteCharacterXml(const Character& character, pugi::xml_node parent) {
  pugi::xml_node element = WriteRecordXml(character, parent);
  if (!element) return;
  pugi::xml_node items = element.append_child("アイテム");
  for (const auto& item : character.inventory) WriteRecordXml(*item, items);
  pugi::xml_node commands = element.append_child("戦闘コマンド");
  for (std::size_t i = 0; i < character.battleCommands.size(); ++i) {
    commands.append_attribute(BattleCommandKey(i).c_str()).set_value(character.battleCommands[i].c_str());
  }
}

// Expects a new character: AddItem is called for each item found, and nothing already in the
// inventory is removed first.
void ReadCharacterXml(Character& character, const pugi::xml_node& element) {
  ReadAttributeBag(character, element);
  for (pugi::xml_node child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "アイテム") == 0) {
      for (pugi::xml_node itemElement : child.children()) {
        if (itemElement.type() != pugi::node_element) continue;
        auto item = std::make_unique<InventoryItem>();
        ReadAttributeBag(*item, itemElement);
        character.AddItem(item.release());
      }
    } else if (std::strcmp(child.name(), "戦闘コマンド") == 0) {
      // The character's own slot count sets the range: a command numbered beyond it in the file is
      // ignored, and a slot the file lacks keeps its present value.
      for (std::size_t i = 0; i < character.battleCommands.size(); ++i) {
        if (pugi::xml_attribute a = child.attribute(BattleCommandKey(i).c_str()))
          character.battleCommands[i] = a.value();
      }
    }
  }
  character.RecomputeEquipmentTotals();
}

// ---- the document ----

bool WriteXmlDocument(std::deque<std::string> folders, const std::string& fileName,
                      const pugi::xml_document& document) {
  const std::string bytes = WriteXmlBytes(document);
  // WriteFile takes the length as an int; a size above INT_MAX would become a wrong length in the
  // cast, so such a document is refused unwritten.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  auto codec = std::make_unique<LzssCodec>();
  return codec->WriteFile(&folders, fileName.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

// ---- the party manager's sections: writing ----

void PartyManager::WriteSaveData(pugi::xml_node root) const {
  // Removal goes through each match's own parent, so a match need not be a direct child of root.
  // The other sections are appended without such a sweep; BuildSaveDocument passes a new root.
  for (pugi::xml_node old : FindElements(root, "パーティデータ")) old.parent().remove_child(old);
  pugi::xml_node partyData = root.append_child("パーティデータ");
  WriteCounters(partyData);
  WriteCharacterLists(partyData);
  WriteShopData(root.append_child("ショップデータ"));
  WriteDemonKingData(root.append_child("魔王データ"));
  WriteBossData(root.append_child("ボスデータ"));
  WriteEventData(root.append_child("イベントデータ"));
}

void PartyManager::WriteCounters(pugi::xml_node element) const {
  for (const auto& [key, value] : counters) {
    if (Writable(key, "counter")) element.append_attribute(key.c_str()).set_value(value.c_str());
  }
}

void PartyManager::WriteCharacterLists(pugi::xml_node element) const {
  // LoadPartyData compares against these same four names, so the two must change together. The
  // departed members have no entry and are not written.
  const std::pair<const char*, const CharacterList*> lists[] = {
      {"パーティ", &party}, {"リザーブ", &reserve}, {"NPC", &npcs}, {"継承石", &stones}};
  for (const auto& [name, list] : lists) {
    pugi::xml_node listElement = element.append_child(name);
    for (const Character* c : *list) WriteCharacterXml(*c, listElement);
  }
}

void PartyManager::WriteShopData(pugi::xml_node element) const {
  // The item name is stored as an attribute value, not as an element name, so it needs no name
  // check, and one that starts with a digit is kept.
  for (const auto& [itemName, count] : shopStock) {
    pugi::xml_node item = element.append_child("アイテム");
    item.append_attribute("数量").set_value(IntToText(count).c_str());
    item.append_attribute("アイテム名称").set_value(itemName.c_str());
  }
}

void PartyManager::WriteDemonKingData(pugi::xml_node element) const {
  for (const std::string& name : demonKings) {
    if (Writable(name, "demon king")) element.append_child(name.c_str());
  }
}

void PartyManager::WriteBossData(pugi::xml_node element) const {
  std::string joined;
  // The set A, B is written as the single text A,B, so a boss name must not contain a comma. No
  // bosses gives an empty text, from which LoadDefeatedBosses adds nothing.
  for (const std::string& name : bosses) {
    if (!joined.empty()) joined += ",";
    joined += name;
  }
  element.append_child("boss").append_attribute("defeat").set_value(joined.c_str());
}

void PartyManager::WriteEventData(pugi::xml_node element) const {
  for (const std::string& flag : eventFlags) {
    if (Writable(flag, "event flag")) element.append_child(flag.c_str());
  }
}

// ---- the party manager's sections: reading ----

namespace {

template <typename Fn>
void ForEachElement(const pugi::xml_node& parent, Fn fn) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element) fn(child);
  }
}

}  // namespace

// Appends without emptying the list, which lets ReloadNpcList gather several elements into one.
// Each character belongs to its unique_ptr until release hands it to the list, so a failed read
// frees it.
void PartyManager::LoadCharacterList(const pugi::xml_node& element, CharacterList& list) {
  ForEachElement(element, [&](const pugi::xml_node& child) {
    auto c = std::make_unique<Character>();
    ReadCharacterXml(*c, child);
    c->position = FigurePoint{};
    c->criticalRate = 0;
    c->UpdateAbilityChance();
    list.push_back(c.release());
  });
}

void PartyManager::LoadPartyData(const pugi::xml_node& element) {
  // LoadCharacterList only appends, so the old lists must go first or the loaded characters would
  // join the present ones.
  Clear();
  ForEachElement(element, [&](const pugi::xml_node& child) {
    const char* name = child.name();
    if (std::strcmp(name, "パーティ") == 0)
      LoadCharacterList(child, party);
    else if (std::strcmp(name, "リザーブ") == 0)
      LoadCharacterList(child, reserve);
    else if (std::strcmp(name, "NPC") == 0)
      LoadCharacterList(child, npcs);
    else if (std::strcmp(name, "継承石") == 0)
      LoadCharacterList(child, stones);
  });
  for (Character* c : npcs) c->StoreInt(attr::kNpc, 1);
  RelinkParty();
}

// Merges: a key in the file overwrites the present value, and a key it lacks keeps the one it had.
// LoadFromDocument gets a full replacement by reading into a new manager and swapping.
void PartyManager::LoadCounters(const pugi::xml_node& element) {
  for (pugi::xml_attribute a : element.attributes()) counters.insert_or_assign(a.name(), a.value());
}

void PartyManager::LoadShopData(const pugi::xml_node& element) {
  shopStock.clear();
  ForEachElement(element, [&](const pugi::xml_node& child) {
    pugi::xml_attribute itemName = child.attribute("アイテム名称");
    pugi::xml_attribute count = child.attribute("数量");
    if (itemName && count) shopStock.insert_or_assign(itemName.value(), TextToInt(count.value()));
  });
}

void PartyManager::LoadDemonKingData(const pugi::xml_node& element) {
  demonKings.clear();
  ForEachElement(element, [&](const pugi::xml_node& child) { demonKings.insert(child.name()); });
}

void PartyManager::LoadEvents(const pugi::xml_node& element) {
  eventFlags.clear();
  ForEachElement(element, [&](const pugi::xml_node& child) { eventFlags.insert(child.name()); });
}

void PartyManager::LoadDefeatedBosses(const pugi::xml_node& element) {
  ClearDefeatedBosses();
  ForEachElement(element, [&](const pugi::xml_node& child) {
    pugi::xml_attribute defeat = child.attribute("defeat");
    if (!defeat) return;
    for (std::string& piece : SplitText(defeat.value(), ",")) {
      if (!piece.empty()) bosses.insert(std::move(piece));
    }
  });
}

bool PartyManager::LoadFromDocument(const pugi::xml_node& document) {
  const auto partyData = FindElements(document, "パーティデータ");
  const auto shopData = FindElements(document, "ショップデータ");
  const auto demonKingData = FindElements(document, "魔王データ");
  const auto bossData = FindElements(document, "ボスデータ");
  const auto eventData = FindElements(document, "イベントデータ");
  if (partyData.empty() && shopData.empty() && demonKingData.empty() && bossData.empty() && eventData.empty()) {
    return false;
  }
  // Every section is read into a manager of its own first; each one read again starts from
  // empty, so the last of its kind in the document is the one that counts. Only then is this
  // manager's state replaced, so nothing is left half-read.
  PartyManager staged;
  if (!partyData.empty()) {
    staged.LoadPartyData(partyData.back());
    staged.LoadCounters(partyData.back());
  }
  if (!shopData.empty()) staged.LoadShopData(shopData.back());
  if (!demonKingData.empty()) staged.LoadDemonKingData(demonKingData.back());
  if (!bossData.empty()) staged.LoadDefeatedBosses(bossData.back());
  if (!eventData.empty()) staged.LoadEvents(eventData.back());

  if (!partyData.empty()) {
    Clear();
    party.swap(staged.party);
    reserve.swap(staged.reserve);
    npcs.swap(staged.npcs);
    stones.swap(staged.stones);
    counters.swap(staged.counters);
  }
  if (!shopData.empty()) shopStock.swap(staged.shopStock);
  if (!demonKingData.empty()) demonKings.swap(staged.demonKings);
  if (!bossData.empty()) {
    bosses.swap(staged.bosses);
    // The last defeated boss is not saved, so one remembered from the game before the load would
    // otherwise stay beside a boss set it does not belong to.
    lastDefeatedBoss.clear();
  }
  if (!eventData.empty()) eventFlags.swap(staged.eventFlags);
  return true;
}

// Builds the complete new list before the old characters are deleted, so a failure while reading
// leaves the present list in place. A document without an NPC element gives an empty list.
// Pointers to earlier NPCs are invalid after it returns.
void PartyManager::ReloadNpcList(const pugi::xml_node& document) {
  CharacterList loaded;
  try {
    for (const pugi::xml_node& element : FindElements(document, "NPC")) LoadCharacterList(element, loaded);
  } catch (...) {
    for (Character* c : loaded) delete c;  // not handed to a list yet: still ours
    throw;
  }
  for (Character* c : loaded) c->SetInt(attr::kNpc, 1);
  DeleteAll(npcs);
  npcs.swap(loaded);
}

// Keeps the full value under a second key and halves with integer division: 101 is backed up as
// 101 and becomes 50. It must not run twice without RestoreBonusExp between, since the second run
// would back up 50 and the full value would be lost.
void PartyManager::HalveBonusExp() {
  for (const CharacterList* list : {&party, &reserve}) {
    for (Character* c : *list) {
      const std::int32_t full = c->GetInt(attr::kBonusExp);
      c->SetInt(attr::kBonusExpBackup, full);
      c->SetInt(attr::kBonusExp, full / 2);
    }
  }
}

// Belongs after HalveBonusExp, with party and reserve holding the same characters: one that has
// left both lists by then keeps the halved value. Erasing the backup key keeps it out of later
// saves.
void PartyManager::RestoreBonusExp() {
  for (const CharacterList* list : {&party, &reserve}) {
    for (Character* c : *list) {
      c->SetInt(attr::kBonusExp, c->GetInt(attr::kBonusExpBackup));
      c->attributes.erase(attr::kBonusExpBackup);
    }
  }
}

// ---- the game system's side ----

bool GameSystem::SaveGame(const std::string& fileName) {
  if (!party) return false;
  pugi::xml_document document;
  BuildSaveDocument(document);
  const bool written =
      WriteXmlDocument(save_file::Folders(), fileName.empty() ? save_file::kFileName : fileName, document);
  if (!written) platform::DebugPrintf("save file %s: not written", fileName.c_str());
  return written;
}

void GameSystem::BuildSaveDocument(pugi::xml_document& document) const {
  pugi::xml_node root = document.append_child("root");
  if (party) party->WriteSaveData(root);
  if (gameData) WriteRecordXmlAsChildren(*gameData, root);
}

// A step that fails returns before ApplySaveDocument, so an unreadable or damaged file leaves the
// running game as it was. Unlike SaveGame, it puts no default name in place of an empty one.
bool GameSystem::LoadSaveFile(const std::string& fileName) {
  const std::string path = save_file::Path(fileName);
  if (path.empty()) return false;
  std::string why;
  bool notFound = false;
  auto image = platform::ReadWholeFile(path, &why, &notFound);
  if (!image) {
    // Not found: no save yet. Otherwise the player must learn why the saved party is not offered.
    if (!notFound) platform::DebugPrintf("save file %s: cannot be read (%s); not read", fileName.c_str(), why.c_str());
    return false;
  }
  ByteBuffer bytes = LzssCodec::DecodeFileImage(image->data(), image->size());
  image.reset();
  if (!bytes) {
    platform::DebugPrintf("save file %s: damaged (sizes do not fit the file); not read", fileName.c_str());
    return false;
  }
  pugi::xml_document document;
  std::string error;
  if (!ParseXmlBytes(document, bytes.view(), &error)) {
    platform::DebugPrintf("save file %s: not a readable document (%s); not read", fileName.c_str(), error.c_str());
    return false;
  }
  // Image, decoded bytes and document are each held only as long as the next step needs them; the
  // document must therefore not point into the bytes dropped here.
  bytes = ByteBuffer();
  if (!ApplySaveDocument(document)) {
    platform::DebugPrintf("save file %s: holds no saved game; not read", fileName.c_str());
    return false;
  }
  return true;
}

bool GameSystem::ApplySaveDocument(const pugi::xml_document& document) {
  const auto gameDataElements = FindElements(document, "ゲームデータ");
  // Game data is read into a separate record before the party changes, so an exception while
  // reading it leaves both untouched.
  GameData staged;
  for (const pugi::xml_node& element : gameDataElements) ReadChildAttributeBags(staged, element);
  const bool partyRead = party && party->LoadFromDocument(document);
  if (gameData) {
    // Merged rather than replaced: a key the file lacks keeps its present value, unlike the
    // party's sections, which are swapped whole.
    for (auto& [key, value] : staged.attributes) gameData->attributes.insert_or_assign(key, std::move(value));
    if (!staged.tag.empty()) gameData->tag = staged.tag;
  }
  return partyRead || !gameDataElements.empty();
}

bool GameSystem::LoadNpcDocument(const std::string& fileName) {
  if (fileName.empty() || !party) return false;
  const ByteBuffer bytes = Archive::Instance()->Load(fileName);
  if (!bytes) return false;
  pugi::xml_document document;
  std::string error;
  if (!ParseXmlBytes(document, bytes.view(), &error)) {
    // The characters already in the NPC list stay rather than vanishing with a damaged file.
    platform::DebugPrintf("NPC file %s: not readable (%s); NPC list kept", fileName.c_str(), error.c_str());
    return false;
  }
  // The result is true even when the document holds no NPC element and the list ends up empty.
  party->ReloadNpcList(document);
  return true;
}
