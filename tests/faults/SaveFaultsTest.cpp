// Saving under faults: a step of the atomic write failing or writing short at every point of
// a whole save, the saving process killed at random moments, and a file-size limit. After
// each, the save file loads whole: the previous save or the new one, never neither or a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/GameSystem.h"
#include "platform/Files.h"
#include "tests/faults/SaveState.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadAll;
using testsupport::ScratchFolder;
using testsupport::WriteAll;

class SaveFaultsTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  ScratchFolder appData_;

  void SetUp() override {
    GameSystem::DestroyInstance();
    platform::SetAppDataFolder(appData_.Path());
  }
  void TearDown() override {
    platform::SetWriteFaultForTest({});
    GameSystem::DestroyInstance();
    platform::SetAppDataFolder("");
  }
  std::string Folder() const { return appData_.Path() + "/Quorvantis/qarn/save"; }
  std::string SavePath() const { return Folder() + "/qarn.sav"; }
  // The names in the save folder other than the save itself.
  std::vector<std::string> Others() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Folder()))
      if (e.path().filename() != "qarn.sav") out.push_back(e.path().filename().string());
    return out;
  }
  bool SaveGeneration(int generation) {
    GameSystem* gs = GameSystem::Instance();
    savestate::Fill(gs, generation);
    return gs->SaveGame(save_file::kFileName);
  }
};

// Every step of a whole save fails in turn (then writes short in turn): a failed step leaves
// the old save and no temporary file, and the game is told. Only the last step, the folder
// sync, comes after the new file is in place: it is still reported, and the new file is whole.
TEST_F(SaveFaultsTest, EveryStepOfASaveFailingKeepsAWholeSave) {
  ASSERT_TRUE(SaveGeneration(1));
  platform::SetWriteFaultForTest({});
  ASSERT_TRUE(SaveGeneration(2));
  const std::uint64_t steps = platform::WriteStepsForTest();
  ASSERT_GE(steps, 5u) << "write, sync, flush, rename, folder sync";

  for (const bool shortWrite : {false, true}) {
    for (std::uint64_t n = 1; n <= steps + 1; ++n) {
      SCOPED_TRACE(testing::Message() << (shortWrite ? "short write at step " : "failure at step ") << n);
      platform::SetWriteFaultForTest({});
      ASSERT_TRUE(SaveGeneration(1));
      platform::SetWriteFaultForTest({n, shortWrite});
      const bool saved = SaveGeneration(2);
      platform::SetWriteFaultForTest({});
      const std::optional<int> loaded = savestate::Read(SavePath());
      ASSERT_TRUE(loaded.has_value()) << "the save no longer loads";
      EXPECT_TRUE(Others().empty()) << Others().front();
      if (shortWrite || n > steps) {
        // A short write is no error: the rest is written after it.
        EXPECT_TRUE(saved);
        EXPECT_EQ(*loaded, 2);
      } else {
        EXPECT_FALSE(saved);
        EXPECT_EQ(*loaded, n == steps ? 2 : 1);
      }
      // What the game holds is the new state whatever the disk did.
      EXPECT_EQ(GameSystem::Instance()->gameData->GetInt("generation"), 2);
    }
  }
}

TEST_F(SaveFaultsTest, TheNextSaveRemovesTemporariesAKilledSaveLeft) {
  ASSERT_TRUE(SaveGeneration(1));
  WriteAll(Folder() + "/qarn.sav.tmpAb3xZ9", "half a save");
  WriteAll(Folder() + "/qarn.sav.tmp", "not of the form");
  WriteAll(Folder() + "/other.sav.tmpAb3xZ9", "another file's");
  ASSERT_TRUE(SaveGeneration(2));
  std::vector<std::string> left = Others();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"other.sav.tmpAb3xZ9", "qarn.sav.tmp"}));
  EXPECT_EQ(savestate::Read(SavePath()), 2);
}

std::string ChildProgram() { return std::string(QARN_BINARY_DIR) + "/tests/faults/qarn-save-child"; }

// Starts the child saving in a loop from generation first; its standard output is *out.
pid_t StartLoop(const std::string& appData, int first, int* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const std::string program = ChildProgram();
  const std::string from = std::to_string(first);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl(program.c_str(), program.c_str(), "loop", appData.c_str(), from.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  *out = fds[0];
  return pid;
}

// Reads what the child printed until it died (after the text already read): the last
// generation it reported as saved.
int LastReported(int fd, std::string text) {
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  int last = -1;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    last = std::stoi(text.substr(start, end - start));
  return last;
}

// 200 times: a child saves in a loop and is killed with SIGKILL a random moment after its
// first save (every other time a random moment after a temporary appeared, inside a save's
// writing). The file then holds a whole save: the last one reported, or the one in flight.
TEST_F(SaveFaultsTest, KilledWhileSavingTheFileIsAlwaysOldOrNew) {
  ASSERT_TRUE(std::filesystem::exists(ChildProgram()));
  ASSERT_TRUE(SaveGeneration(0));
  std::mt19937 random(23);
  int generation = 0;
  int killedInFlight = 0, killedMidWrite = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    int out = -1;
    const pid_t child = StartLoop(appData_.Path(), generation + 1, &out);
    ASSERT_GT(child, 0);
    // Once its first save is done, the kill falls a random while into the saves after it.
    char first = 0;
    ASSERT_EQ(read(out, &first, 1), 1) << "the child saved nothing";
    if (round % 2 == 0) {
      usleep(random() % 4000);  // <chrono> does not compile with the CP932 literals
    } else {
      // Every other kill waits for a save's temporary to appear, then falls inside its writing.
      for (int i = 0; i < 5000 && Others().empty(); ++i) usleep(20);
      usleep(random() % 300);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    const int reported = LastReported(out, std::string(1, first));
    close(out);
    const std::optional<int> loaded = savestate::Read(SavePath());
    ASSERT_TRUE(loaded.has_value()) << "no whole save after the kill";
    ASSERT_GE(*loaded, reported);
    ASSERT_LE(*loaded, reported + 1);
    killedInFlight += *loaded == reported ? 1 : 0;
    generation = *loaded;
    ASSERT_LE(Others().size(), 1u) << "temporaries pile up";
    killedMidWrite += Others().empty() ? 0 : 1;
  }
  // The next save clears what the last kill left.
  ASSERT_TRUE(SaveGeneration(generation + 1));
  EXPECT_TRUE(Others().empty());
  RecordProperty("killed_before_rename", killedInFlight);
  RecordProperty("killed_with_a_temporary_on_disk", killedMidWrite);
}

// A file-size limit below the save's size: the save is refused, the game goes on, and the old
// file stays as it was.
TEST_F(SaveFaultsTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  ASSERT_TRUE(SaveGeneration(5));
  const std::string before = ReadAll(SavePath());
  const std::string command = ChildProgram() + " limit '" + appData_.Path() + "' 6 4096";
  EXPECT_EQ(testsupport::RunCommand(command), 3);
  EXPECT_EQ(ReadAll(SavePath()), before);
  EXPECT_TRUE(Others().empty());
  // A limit above the save's size lets it through.
  const std::string roomy = ChildProgram() + " limit '" + appData_.Path() + "' 6 10000000";
  EXPECT_EQ(testsupport::RunCommand(roomy), 0);
  EXPECT_EQ(savestate::Read(SavePath()), 6);
}

}  // namespace
