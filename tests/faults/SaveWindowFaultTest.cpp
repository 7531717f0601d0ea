// A save that fails at any step of its writing is reported by the save window, and the save
// file already there stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "platform/Files.h"
#include "tests/faults/SaveState.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

namespace {

class SaveWindowFaultTest : public windowtest::SoundRecordingFixture {
 protected:
  void SetUp() override {
    SoundRecordingFixture::SetUp();
    UseLayout(windowtest::kMessageAndConfirmLayout);
    platform::SetAppDataFolder(folder_.Path());
    GameSystem* gs = GameSystem::Instance();
    oldParty_ = gs->party;
    gs->party = &party_;
    oldData_ = std::move(gs->gameData);
    gs->gameData = std::make_unique<GameData>();
  }
  void TearDown() override {
    platform::SetWriteFaultForTest({});
    GameSystem* gs = GameSystem::Instance();
    gs->party = oldParty_;
    gs->gameData = std::move(oldData_);
    platform::SetAppDataFolder("");
    SoundRecordingFixture::TearDown();
  }
  std::string SavePath() const { return folder_.Path() + "/Quorvantis/qarn/save/qarn.sav"; }

  PartyManager party_;
  PartyManager* oldParty_ = nullptr;
  std::unique_ptr<GameData> oldData_;
  testsupport::ScratchFolder folder_;
};

TEST_F(SaveWindowFaultTest, EveryFailedStepSaysNotSavedAndKeepsTheOldSave) {
  GameSystem* gs = GameSystem::Instance();
  savestate::Fill(gs, 1);
  ASSERT_TRUE(gs->SaveGame(save_file::kFileName));
  // Steps of one save: the count of a save with no fault.
  platform::SetWriteFaultForTest({});
  ASSERT_TRUE(gs->SaveGame(save_file::kFileName));
  const std::uint64_t steps = platform::WriteStepsForTest();
  // The folder sync, the last step, fails after the new file is in place: left out here.
  for (std::uint64_t n = 1; n < steps; ++n) {
    SCOPED_TRACE(testing::Message() << "step " << n);
    savestate::Fill(gs, 1);
    platform::SetWriteFaultForTest({});
    ASSERT_TRUE(gs->SaveGame(save_file::kFileName));
    savestate::Fill(gs, 2);
    platform::SetWriteFaultForTest({n, false});
    sounds_.clear();
    WindowStack stack;
    stack.Open(SaveWindow::kName, 0);
    auto* w = static_cast<SaveWindow*>(stack.Top());
    Press(0, 0, true);
    stack.Update();
    platform::SetWriteFaultForTest({});
    EXPECT_EQ(windowtest::Shown(*w->question), SaveWindow::kNotSaved);
    EXPECT_EQ(sounds_, (std::vector<std::string>{"不可"}));
    EXPECT_EQ(savestate::Read(SavePath()), 1);
  }
}

}  // namespace
