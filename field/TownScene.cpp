/*
 * Prepares the town on two paths: OnEnterMap for a fresh entry, Resume for the return from a scene
 * pushed on top. Both fill the area through PopulateArea, but only the first looks up the area
 * record and loads its map; the resume reuses them. Pause stores the head of the party's trail in
 * savedPosition, and Resume puts the party there before the arrival flag may move it elsewhere.
 */
#include "field/TownScene.h"

#include "app/ActionManager.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "media/Graphics.h"
#include "media/MusicMixer.h"
#include "media/ScreenEffects.h"
#include "platform/Debug.h"

namespace {

PartyManager* Party() { return GameSystem::Instance()->party; }

}  // namespace

void TownScene::OnEnterMap() {
  FieldScene::OnEnterMap();
  // The parameter is the address of the area name the entering scene passes, or 0.
  const auto* text = reinterpret_cast<const std::string*>(enterParam);
  // Copied, so the entering scene's string is not needed after this line.
  areaText = text ? *text : kArea;
  GameSystem* gs = GameSystem::Instance();
  areaRecord = gs->towns ? gs->towns->Find(areaText) : nullptr;
  if (!areaRecord) {
    platform::DebugPrintf("town: no area \"%s\" in the town data; the map stays empty\n", areaText.c_str());
  } else {
    const float focus[2] = {1.0f, 1.0f};
    tileMap->Load(areaRecord->GetString("ファイル名"), focus);
    if (gs->party) {
      gs->party->PlaceAtTile(static_cast<float>(areaRecord->GetInt("x")), static_cast<float>(areaRecord->GetInt("y")),
                             static_cast<float>(areaRecord->GetInt("d")));
    }
  }
  std::int32_t* flags = gs->flags;
  // The first match wins: a return from a game over skips the music branches even when the silent
  // flag is set. Only the game-over flag is cleared here; the other two are just read.
  if (flags[sceneflag::kReturnFromGameOver]) {
    // The event script that follows runs with the party out of sight; the resume after it
    // moves the party on by the arrival flag.
    flags[sceneflag::kReturnFromGameOver] = 0;
    if (gs->party) {
      gs->party->PlaceAtTile(kParkColumn, kParkRow, 0);
      if (!gs->party->trail.empty()) savedPosition = gs->party->trail.front();
    }
  } else if (flags[sceneflag::kSilentTown]) {
    if (gs->music) gs->music->Stop(std::string());
  } else if (flags[sceneflag::kEscape] != 1) {
    if (gs->music) {
      gs->music->Stop(std::string());
      gs->music->Prepare(kMusic);
      gs->music->PlayMusic(kMusic, -1);
    }
  }
  if (gs->party) gs->party->SetCounterText("面", kArea);
  PopulateArea();
}

void TownScene::Pause(std::string, std::intptr_t) {
  PartyManager* party = Party();
  if (party && !party->trail.empty()) savedPosition = party->trail.front();
}

void TownScene::Resume(std::string, std::intptr_t) {
  GameSystem* gs = GameSystem::Instance();
  cellIndex.clear();
  PopulateArea();
  PartyManager* party = gs->party;
  if (party) {
    party->SetCounter("EXP", 0);
    party->SetCounter("RT", 0);
    party->PlaceAtPoint(savedPosition);
    party->SetCounterText("面", kArea);
  }
  // Runs after PlaceAtPoint, so an arrival of 1 to 3 can override the saved position, while any
  // other value leaves the party where it stood. The flag is then zeroed so that it serves one
  // return only.
  PlaceByArrival(gs->flags[sceneflag::kTownArrival]);
  gs->flags[sceneflag::kTownArrival] = 0;
  if (gs->flags[sceneflag::kCrossFadeOnReturn]) {
    gs->flags[sceneflag::kCrossFadeOnReturn] = 0;
    StartCrossFade();
  }
  if (gs->flags[sceneflag::kKeepMusicOnReturn]) {
    gs->flags[sceneflag::kKeepMusicOnReturn] = 0;
  } else if (fieldActions) {
    // Queued at 4, behind the cross-fade's 1 and 2.
    CreatePlayMusicAction(fieldActions.get(), 4, kMusic);
  }
  ScreenDoor::Open();
}

void TownScene::PlaceByArrival(int arrival) {
  PartyManager* party = Party();
  if (!party) return;
  switch (arrival) {
    case 1:
      if (areaRecord) {
        party->PlaceAtTile(static_cast<float>(areaRecord->GetInt("x")), static_cast<float>(areaRecord->GetInt("y")),
                           static_cast<float>(areaRecord->GetInt("d")));
      }
      break;
    case 2:
      party->PlaceAtTile(kArrival2Column, kArrival2Row, 3);
      // The camera is written directly, not through SetCamera or FollowCamera. Column 40 starts at
      // pixel 40 * 32 = 1280, which is 352 to the right of the camera's 928.
      if (tileMap) tileMap->camera[0] = kArrival2CameraX, tileMap->camera[1] = 0;
      break;
    case 3:
      party->PlaceAtTile(kArrival3Column, kArrival3Row, 4);
      if (tileMap) tileMap->camera[0] = kArrival3CameraX, tileMap->camera[1] = 0;
      ScreenFade::Start();
      break;
    default:
      break;
  }
}

void TownScene::StartCrossFade() {
  if (!fieldActions) return;
  // The snapshot of the screen that was left is already in its texture: the fade-out keeps
  // it instead of catching whatever this frame holds.
  auto* out = new TextureFadeOutAction;
  out->capture = 0;
  out->SetupFadeOut(nullptr);
  // The town's first picture, drawn now and caught by the fade-in.
  Graphics* graphics = Graphics::Instance();
  // The order matters: leftovers are dropped, the town is drawn and rendered, and only then does
  // SetupFadeIn catch the picture. The queue is emptied again afterwards so that this picture's
  // entries do not stay in it.
  graphics->ClearDrawQueue();
  const TrailPoint head = Party() && !Party()->trail.empty() ? Party()->trail.front() : TrailPoint{};
  const float at[2] = {head.x, head.y};
  Draw(0, at);
  graphics->RenderFrame(0);
  auto* in = new TextureFadeInAction;
  in->SetupFadeIn(nullptr);
  graphics->ClearDrawQueue();
  PushOrdered(fieldActions.get(), 1, out);
  PushOrdered(fieldActions.get(), 2, in);
  fieldActions->Update();
}

int TownScene::OnStep() {
  if (expiredMembers.empty()) StepPoison();
  return 0;
}
