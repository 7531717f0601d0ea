// Scripts as outside input. The first byte picks the way in: a talk run through LoadScript in
// an idle queue for up to 64 resumes (keys pressed on every other frame), each hook of
// "event.lua", a file that a talk requires, or an event scene's parameter (the first line,
// which may come from an edited save) with the file "ev.lua" it may name; the rest is the
// script's CP932 text. The host
// has a small budget and cap so that each input stays quick; the modules act on a test party.
// A talk runs as a person's talk on a small walled map, and the same file is that person's
// move script, so Move and the display modules meet real maps, figures and pictures.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/TownTable.h"
#include "field/TileMap.h"
#include "platform/Files.h"
#include "script/EventScriptScene.h"
#include "script/MapNpc.h"
#include "script/ScriptHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A loose file of the working folder (the fuzz scratch folder), which the archive reads first.
void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(platform::WorkingFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

void PrepareGame() {
  static bool done = false;
  if (done) return;
  done = true;
  GameSystem* gs = GameSystem::Instance();
  InstallScriptHost();
  if (!gs->party) gs->party = new PartyManager();
  auto* leader = new Character();
  leader->SetString("名前", "太郎");
  gs->party->party.push_back(leader);
  auto* companion = new Character();
  companion->SetString("guid", "84218ad1-6219-493c-9978-a639a7a2ad08");
  gs->party->npcs.push_back(companion);
  InstallMapNpcs();
}

// 12 x 10 cells, walled round with a room in the middle that nothing reaches.
void DrawFuzzMap(TileMap* map) {
  map->width = 12;
  map->height = 10;
  map->cells.assign(120, MapCell{});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool edge = x == 0 || y == 0 || x == 11 || y == 9;
      const bool room = (x == 5 || x == 7) && y >= 3 && y <= 5;
      map->cells[static_cast<std::size_t>(y * 12 + x)].block = edge || room || (x == 6 && (y == 3 || y == 5));
    }
}

void RunTalk(const std::string& file) {
  TileMap map;
  DrawFuzzMap(&map);
  TownEntry element;
  element.SetString("x", "2");
  element.SetString("y", "2");
  element.SetString("z", "3");
  element.SetString("イベントスクリプト", file);
  element.SetString("イベントファンクション", "main");
  element.SetString("移動スクリプト", file);
  element.SetString("移動ファンクション", "main");
  CellIndex cells;
  ActionManager manager;
  {
    MapNpc person(element);
    person.Talk(manager, &map);
    InputFrame& keys = GameSystem::Instance()->input.frame;
    for (int frame = 0; frame < 128 && !manager.idle.empty(); ++frame) {
      FrameClock::Instance()->gameTime += 25;
      keys = InputFrame();
      keys.buttons[0] = frame % 2;
      person.Update(&map, cells);
      manager.Update();
    }
    // The person goes first: its map and its handle go stale while the talk's actions live.
  }
  FrameClock::Instance()->gameTime += 25;
  manager.Update();
}

// The event scene with the parameter, for up to 128 frames with keys on every other one.
void RunEvent(const std::string& parameter) {
  EventScriptScene scene;
  scene.SetName("EVENTSCRIPT");
  scene.Enter(std::string(), reinterpret_cast<std::intptr_t>(&parameter));
  InputFrame& keys = GameSystem::Instance()->input.frame;
  for (int frame = 0; frame < 128; ++frame) {
    FrameClock::Instance()->gameTime += 25;
    keys = InputFrame();
    keys.buttons[0] = frame % 2;
    if (scene.Update(&keys)) break;
  }
  scene.Leave(std::string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  PrepareGame();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  GameSystem* gs = GameSystem::Instance();
  auto host = std::make_unique<ScriptHost>(std::size_t{16} << 20);
  host->SetInstructionBudget(20000);
  gs->scriptHost = std::move(host);
  switch (data[0] % 4) {
    case 0:
      Write("fuzz.lua", text);
      RunTalk("fuzz.lua");
      break;
    case 1: {
      Write("event.lua", text);
      ScriptHost* h = GameScriptHost();
      for (const char* hook : {"inn", "gameover", "defeat"}) {
        std::string out;
        h->CallFunction("event.lua", hook, &out);
      }
      break;
    }
    case 3: {
      const std::size_t end = text.find('\n');
      Write("ev.lua", end == std::string::npos ? std::string() : text.substr(end + 1));
      RunEvent(text.substr(0, end));
      break;
    }
    default:
      Write("req.lua", text);
      Write("talk.lua",
            "function main() require(\"req\") Script.Run() if type(main2) == \"function\" then main2() end end\n");
      RunTalk("talk.lua");
      break;
  }
  gs->scriptHost.reset();
  return 0;
}
