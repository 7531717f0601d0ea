// The one game object: every data table of the archive, the random generator, the flag
// words and the value map through which scenes signal each other across scene changes,
// and the services the game's parts reach through GameSystem::Instance().
// Its members live in GameSystem.cpp but for the save-file section (SaveFile.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/NameLists.h"
#include "media/InputState.h"

namespace pugi {
class xml_document;
}

namespace platform {
class Window;
}

class RandomGenerator;
class SkillTable;
class TownTable;
class MonsterTable;
class DungeonTable;
class TreasureTable;
class StageNumberTable;
class DropTable;
class GameData;
class ItemTable;
class RecordTable;
class StoneItemTable;
class LevelUpTable;
class TextureAtlas;
class MusicMixer;
class TextRenderer;
class PartyManager;
class WindowStack;

// The script host as the game object owns it: the script layer makes it through the factory
// it registers, so the game data needs to know nothing of the script language.
class ScriptService {
 public:
  virtual ~ScriptService() = default;
  // A hook function of a script file ("event.lua"'s "gameover") run on a state of its own:
  // its results joined by ";", or "" (also when no script language is linked).
  virtual std::string RunHookFunction(const std::string& file, const std::string& function) {
    (void)file, (void)function;
    return std::string();
  }
};
using ScriptServiceFactory = std::unique_ptr<ScriptService> (*)();

class GameSystem {
 public:
  // The first call builds the object: it loads "env.xml" and the five name and message lists.
  static GameSystem* Instance();
  // Shutdown, then the object is freed; nothing happens when there is none.
  static void DestroyInstance();

  // Sets up the devices, creates the services and loads every table env.xml names, in
  // start-up order. The window may be null (tests): then no devices are set up, and the
  // data still loads. Returns 0.
  int Initialize(platform::Window* window);
  // Frees what Initialize made, in teardown order; a second call does nothing.
  void Shutdown();
  // The F6 key: loads the settings table again from its file. The table object stays the
  // same; records found before the reload keep their old values (see RecordTable::Reload).
  void ReloadSettings();

  void SetValue(const std::string& key, const std::string& value);
  // Null when the key was never set; nothing is inserted.
  const std::string* GetValue(const std::string& key) const;

  // ---- save file and NPC list (SaveFile.cpp) ----
  // Writes the save document under the application-data folder (an empty name means
  // "qarn.sav"); the previous file is replaced only by a complete new one. False when nothing
  // was written.
  bool SaveGame(const std::string& fileName);
  // The document "root": the party manager's sections and the game-data record.
  void BuildSaveDocument(pugi::xml_document& document) const;
  // Reads a save file. False, with nothing changed, when there is none or it is damaged,
  // truncated, not a document or holds no saved game (a diagnostic names the fault).
  bool LoadSaveFile(const std::string& fileName);
  // The party manager's sections, then every ゲームデータ element into the game-data record.
  // False when the document holds none of them.
  bool ApplySaveDocument(const pugi::xml_document& document);
  // The NPC list from a plain XML file of the data archive. False, list kept, when the file
  // is missing or not readable.
  bool LoadNpcDocument(const std::string& fileName);

  // ---- state (made and freed in GameSystem.cpp) ----
  // Signal words by index (0 escape to town, 2 transition picture waiting, 3 battle-entry
  // picture waiting, 12 how the party returns to town, 42 town music stays off, 51 inn
  // event has run, 101 arrival from a game over, 102 arrival from the floor-boss ending).
  std::int32_t flags[256] = {};
  std::map<std::string, std::string> values;

  EnvTable env;
  KeyedList soundNames{"効果音", "ファイル名"};
  KeyedList musicNames{"bgm", "ファイル名"};
  KeyedList systemMessages{"メッセージ", "メッセージ"};
  MessageTable skillDescriptions;
  AttributeKeyedList gameMessages{"メッセージ"};

  std::unique_ptr<SkillTable> skills;
  std::unique_ptr<TownTable> towns;
  std::unique_ptr<MonsterTable> monsters;
  std::unique_ptr<DungeonTable> dungeons;
  std::unique_ptr<TreasureTable> treasure;
  std::unique_ptr<KeyedList> mmp;
  std::unique_ptr<StageNumberTable> stageNumbers;
  std::unique_ptr<DropTable> demonKingDrops;
  std::unique_ptr<DropTable> completeBonus;
  std::unique_ptr<GameData> gameData;
  std::unique_ptr<RandomGenerator> random;
  std::unique_ptr<TextureAtlas> atlases;
  // Owned here (made in Initialize, deleted in Shutdown); kept a plain pointer because scenes
  // and tests hold and swap it as one.
  PartyManager* party = nullptr;
  std::unique_ptr<ItemTable> items;
  // The long-lived script host every script coroutine runs on; made in Initialize (or on
  // first use) by the registered factory, closed in Shutdown.
  std::unique_ptr<ScriptService> scriptHost;
  static void SetScriptHostFactory(ScriptServiceFactory factory);
  // The host, made now when there is none and a factory is registered; else null.
  ScriptService* ScriptHostService();
  std::unique_ptr<MusicMixer> music;
  std::unique_ptr<RecordTable> jobBonus;
  std::unique_ptr<StoneItemTable> stoneItems;
  std::unique_ptr<RecordTable> settings;
  std::unique_ptr<RecordTable> characterImages;
  std::unique_ptr<LevelUpTable> levelUp;
  // The open windows; the layered and field scenes draw it, the field scenes run it.
  std::unique_ptr<WindowStack> windowStack;
  InputState input;
  // Shared by enemy figures and map set-ups; the battle scenes reset it when they start.
  std::unique_ptr<TextRenderer> textRenderer;

  // The seed the random generator is created with; -1: from the system timer.
  static void SetRandomSeed(std::int64_t seed);

 private:
  GameSystem();
  ~GameSystem();
  GameSystem(const GameSystem&) = delete;
  GameSystem& operator=(const GameSystem&) = delete;
};
