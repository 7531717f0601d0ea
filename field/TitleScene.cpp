/*
 * Runs the title in two stages: while the screen door is shut, a key press reaches only the door,
 * and the menu is updated once its closure has come down to 0. Enter builds the menu from the
 * entries that apply, and Update turns the cursor into a new or a continued game before it posts
 * the change to the town. The entry list and the area name are members because the menu and the
 * town receive their addresses.
 */
#include "field/TitleScene.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "field/TownScene.h"
#include "media/ScreenEffects.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "ui/windows/MenuWindows.h"

namespace {

// The screen door's states that take effect at its next step.
constexpr int kDoorShutAtOnce = 3;
constexpr int kDoorOpenAtOnce = 4;

bool HasSavedParty() {
  PartyManager* party = GameSystem::Instance()->party;
  return party && !party->party.empty();
}

}  // namespace

bool SaveGameOrReport(const char* who) {
  // Cleared first, so that a cause left over from an earlier call is not reported for this save.
  errno = 0;
  if (GameSystem::Instance()->SaveGame(TitleScene::kSaveFile)) return true;
  // Copied before the calls below, which may change errno while they build and print the message.
  const int cause = errno;
  platform::DebugPrintf("%s: the game could not be saved to %s (%s); the previous file stays\n", who,
                        platform::Utf8ToCp932Lossy(save_file::Path(TitleScene::kSaveFile)).c_str(),
                        cause ? std::strerror(cause) : "the name or the folder was refused");
  return false;
}

TitleScene::TitleScene() = default;
TitleScene::~TitleScene() = default;

void TitleScene::Enter(std::string previousName, std::intptr_t param) {
  enteredFrom = std::move(previousName);
  (void)param;
  const bool saved = HasSavedParty();
  // The order must match the cases in Update: cursor 0 is the new game, cursor 1 the saved one.
  entries_ = {kNewGame};
  if (saved) entries_.push_back(kContinue);
  menu_ = std::make_unique<TitleMenuWindow>();
  menu_->Open(TitleMenuWindow::kLayout, reinterpret_cast<std::intptr_t>(&entries_));
  menu_->cursorShown = 1;
  menu_->cursor = saved ? 1 : 0;
  ScreenDoor::state = kDoorShutAtOnce;
}

void TitleScene::Leave(std::string) { menu_.reset(); }

int TitleScene::Draw(float depth, const float*) {
  if (menu_) menu_->Draw(depth, nullptr);
  return seeThrough;
}

void TitleScene::Pause(std::string, std::intptr_t) { ScreenDoor::state = kDoorOpenAtOnce; }
void TitleScene::Resume(std::string, std::intptr_t) { ScreenDoor::state = kDoorShutAtOnce; }

int TitleScene::Update(const InputFrame*) {
  // The press that opens the door picks nothing.
  if (ScreenDoor::closure > 0) {
    if (Window::IsAnyKeyPressed()) ScreenDoor::Open();
    return 0;
  }
  if (!menu_ || menu_->Update() <= 0) return 0;
  switch (menu_->cursor) {
    case 1:
      ContinueSavedGame();
      break;
    case 0:
      StartNewGame();
      break;
    default:
      return 0;
  }
  areaText_ = TownScene::kArea;
  request.SetChange("TOWN", 0, reinterpret_cast<std::intptr_t>(&areaText_));
  return 1;
}

void TitleScene::StartNewGame() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  party->ResetForNewGame();
  party->DeleteAll(party->stones);
  party->SetCounter("LIM", 30);
  for (int i = 0; i < 4; ++i) party->CreatePartyMember(nullptr);
  party->RelinkParty();
}

void TitleScene::ContinueSavedGame() {
  GameSystem* gs = GameSystem::Instance();
  gs->LoadSaveFile(kSaveFile);
  // As at start-up the NPC list comes from the NPC document, not from whatever list the save
  // held (a save written by hand or by an older build may hold none).
  gs->LoadNpcDocument(gs->env.GetString("npc"));
  if (!gs->party) return;
  // The halved values exist only while the file is written. Restoring follows a failed save too,
  // so play keeps the full values either way.
  gs->party->HalveBonusExp();
  SaveGameOrReport("title");
  gs->party->RestoreBonusExp();
}
