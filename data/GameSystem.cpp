#include "data/GameSystem.h"

#include <memory>

#include "app/Archive.h"
#include "app/RandomGenerator.h"
#include "app/Scene.h"
#include "app/actions/ActionServices.h"
#include "data/Character.h"
#include "data/DropTable.h"
#include "data/DungeonTable.h"
#include "data/Enemy.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "data/StageNumberTable.h"
#include "data/TownTable.h"
#include "data/TreasureTable.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/InputManager.h"
#include "media/MusicMixer.h"
#include "media/SoundDataCache.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "ui/WindowStack.h"

namespace {

// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
GameSystem* g_instance = nullptr;
std::int64_t g_seed = -1;

// A second Initialize starts from an empty table rather than adding to the loaded one. The
// old table goes before the new one is made, and the member stays empty while it loads.
template <typename Table, typename... Args>
void LoadFresh(std::unique_ptr<Table>& table, const std::string& fileName, Args&&... args) {
  table.reset();
  auto fresh = std::make_unique<Table>(std::forward<Args>(args)...);
  fresh->Load(fileName);
  table = std::move(fresh);
}

// An enemy's picture size from the game's atlas set; the sizes stay as they were without one.
bool EnemyPictureSize(const std::string& atlas, const std::string& picture, float* width, float* height) {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases) return false;
  atlases->GetSpriteSize(atlas, picture, width, height);
  return true;
}

// Where a character stands for the actions drawn at it: its battle position and figure height.
actionservices::CharacterPlace CharacterPlaceOf(const void* character) {
  const auto* c = static_cast<const Character*>(character);
  actionservices::CharacterPlace place;
  place.x = c->position.x;
  place.y = c->position.y;
  place.height = c->chipHeight;
  return place;
}

// The party a layered scene draws behind its windows: whichever party the game system holds
// at the time (tests put their own in its place).
class GamePartyLayer : public PartyLayer {
 public:
  void DrawLayer() override {
    PartyManager* party = g_instance ? g_instance->party : nullptr;
    if (!party) return;
    for (Character* member : party->party) member->DrawStatusIcons();
  }
  void ResetPositions() override {
    PartyManager* party = g_instance ? g_instance->party : nullptr;
    if (!party) return;
    float y = 128;
    for (Character* member : party->party) {
      member->position = FigurePoint{536, y, kBattleFacing, 0};
      member->home = member->position;
      member->markBits = 0;
      member->mirrored = 0;
      y += 60;
    }
  }
};
GamePartyLayer g_partyLayer;

}  // namespace

GameSystem* GameSystem::Instance() {
  if (!g_instance) g_instance = new GameSystem();
  return g_instance;
}

void GameSystem::DestroyInstance() {
  if (!g_instance) return;
  g_instance->Shutdown();
  delete g_instance;
  g_instance = nullptr;
}

void GameSystem::SetRandomSeed(std::int64_t seed) { g_seed = seed; }

namespace {
ScriptServiceFactory g_scriptFactory = nullptr;
}

void GameSystem::SetScriptHostFactory(ScriptServiceFactory factory) { g_scriptFactory = factory; }

ScriptService* GameSystem::ScriptHostService() {
  if (!scriptHost && g_scriptFactory) scriptHost = g_scriptFactory();
  return scriptHost.get();
}

GameSystem::GameSystem() {
  env.Load("env.xml");
  soundNames.Load(env.GetString("効果音"));
  musicNames.Load(env.GetString("bgm"));
  systemMessages.Load(env.GetString("システムメッセージ"));
  gameMessages.Load(env.GetString("ゲームメッセージ"));
  skillDescriptions.Load(env.GetString("特技説明"));
  SetPartyLayer(&g_partyLayer);
}

GameSystem::~GameSystem() {
  Shutdown();
  SetPartyLayer(nullptr);
}

int GameSystem::Initialize(platform::Window* window) {
  if (window) {
    Graphics* graphics = Graphics::Instance();
    graphics->Initialize(window);
    graphics->EnumerateDisplayModes(0);
    graphics->CreateDevice(nullptr, 0);
    SoundManager::Instance()->Initialize(window, 1);
    InputManager::Instance()->Initialize(window);
    // Atlases and text renderers made from here on draw through the GPU.
    SetDefaultSpriteTextureService(GpuSpriteServices::Instance());
    SetDefaultTextPageOutput(GpuSpriteServices::Instance());
  }
  // Script host: created here, before the random generator.
  scriptHost.reset();
  if (g_scriptFactory) scriptHost = g_scriptFactory();
  random.reset();
  random = g_seed >= 0 ? std::make_unique<RandomGenerator>(static_cast<std::uint32_t>(g_seed))
                       : std::make_unique<RandomGenerator>();
  gameData.reset();
  gameData = std::make_unique<GameData>();
  atlases.reset();
  atlases = std::make_unique<TextureAtlas>(DefaultSpriteTextureService());
  // The timed actions draw from this atlas set, read this input frame and find characters here.
  actionservices::SetAtlases(atlases.get());
  actionservices::SetInputFrame(&input.frame);
  actionservices::SetCharacterPlaceLookup(&CharacterPlaceOf);
  actionservices::SetRandom(random.get());
  Enemy::SetPictureSizeLookup(&EnemyPictureSize);
  LoadFresh(skills, env.GetString("特技"));
  mmp.reset();
  mmp = std::make_unique<KeyedList>();
  {
    const std::string name = env.GetString("MMP");
    if (const ByteBuffer text = ReadDataFile(name)) {
      LoadNumberedLines(*mmp, text.view());
      ReportEntryCount(name, mmp->attributes.size());
    }
  }
  stageNumbers.reset();
  stageNumbers = std::make_unique<StageNumberTable>();
  stageNumbers->LoadFromFile(env.GetString("ステージ番号"));
  LoadFresh(demonKingDrops, env.GetString("魔王の落とすアイテム"), "魔王", "アイテム");
  LoadFresh(completeBonus, env.GetString("コンプリートボーナス"), "コンプリートボーナス", "アイテム");
  LoadFresh(dungeons, env.GetString("ダンジョンデータ"));
  LoadFresh(treasure, env.GetString("宝箱データ"));
  LoadFresh(characterImages, env.GetString("キャラクター画像データ"));
  LoadFresh(levelUp, env.GetString("レベルアップ"));
  LoadFresh(jobBonus, env.GetString("職業ボーナスデータ"));
  LoadFresh(settings, env.GetString("設定"));
  LoadFresh(stoneItems, env.GetString("継承石アイテム化"));
  LoadFresh(towns, env.GetString("町データ"));
  LoadFresh(monsters, env.GetString("モンスターデータ"));
  if (party) characters::SetGameCounters(nullptr);
  delete party;
  party = new PartyManager();
  characters::SetGameCounters(&party->CounterService());
  SetWindowLayer(nullptr);
  windowStack.reset();
  windowStack = std::make_unique<WindowStack>();
  SetWindowLayer(windowStack.get());
  LoadFresh(items, env.GetString("アイテム"));
  // After the item table, so that the loaded characters find their equipment; the NPC list
  // then always comes from the NPC document, whatever the save held.
  LoadSaveFile("qarn.sav");
  LoadNpcDocument(env.GetString("npc"));
  if (window && !music) music = std::make_unique<MusicMixer>();
  textRenderer.reset();
  textRenderer = std::make_unique<TextRenderer>();
  textRenderer->SetPageFormat(512, 512, 32);
  textRenderer->ClearPage();
  return 0;
}

void GameSystem::Shutdown() {
  gameData.reset();
  random.reset();
  actionservices::SetAtlases(nullptr);
  actionservices::SetRandom(nullptr);
  atlases.reset();
  skills.reset();
  mmp.reset();
  stageNumbers.reset();
  demonKingDrops.reset();
  completeBonus.reset();
  dungeons.reset();
  treasure.reset();
  monsters.reset();
  towns.reset();
  if (party) characters::SetGameCounters(nullptr);
  delete party;
  party = nullptr;
  // The open windows go top first, before the devices their texts draw through.
  SetWindowLayer(nullptr);
  windowStack.reset();
  items.reset();
  music.reset();  // stops the effects, fades the music out, closes the output
  characterImages.reset();
  levelUp.reset();
  jobBonus.reset();
  stoneItems.reset();
  settings.reset();
  textRenderer.reset();
  // Script host: deleted here; it lets go of the coroutines still alive before it closes.
  scriptHost.reset();
  InputManager::DestroyInstance();
  SoundDataCache::DestroyInstance();
  SoundManager::DestroyInstance();
  Graphics::DestroyInstance();
  Archive::DestroyInstance();
  SetDefaultSpriteTextureService(nullptr);
  SetDefaultTextPageOutput(nullptr);
}

void GameSystem::ReloadSettings() {
  if (!settings) settings = std::make_unique<RecordTable>();
  settings->Reload(env.GetString("設定"));
}

void GameSystem::SetValue(const std::string& key, const std::string& value) { values.insert_or_assign(key, value); }

const std::string* GameSystem::GetValue(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}
