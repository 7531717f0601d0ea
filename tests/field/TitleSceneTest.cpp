// The title over the field fixture's game: the menu's entries and cursor, the door that a key
// only opens, the new game's state and the continue's rewritten save.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "data/XmlDataFile.h"
#include "field/TitleScene.h"
#include "platform/Files.h"
#include "tests/field/FieldFixture.h"
#include "ui/windows/MenuWindows.h"

namespace {

// Drives a TitleScene by hand, frame by frame, over the fixture's game and party, with the save
// file kept in the fixture's own folder.
class TitleSceneTest : public fieldtest::FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    platform::SetAppDataFolder(folder_.Path());
  }
  // The title is left while the fixture's game still exists, and the data folder is reset before
  // the base class tears down.
  void TearDown() override {
    title.Leave(std::string());
    platform::SetAppDataFolder("");
    FieldFixture::TearDown();
  }
  // One title frame with the decide button down or up; the door steps first, as in a frame.
  int Frame(bool decide) {
    // A fresh InputFrame each time, so no button from the previous frame stays down.
    gs->input.frame = InputFrame{};
    gs->input.frame.buttons[0] = decide ? 1 : 0;
    ScreenDoor::Update();
    return title.Update(&gs->input.frame);
  }
  // Opens the door with a key and lets it finish.
  void OpenDoor() {
    // Needs a title already entered. The press starts the opening and the frames after it leave
    // the button up, so the next press belongs to the menu. The limit of 40 frames makes a stuck
    // door fail the assertion instead of looping forever.
    Frame(true);
    for (int i = 0; i < 40 && ScreenDoor::closure > 0; ++i) Frame(false);
    ASSERT_EQ(ScreenDoor::closure, 0.0f);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : title.Menu()->elements) out.push_back(e->ownedText ? *e->ownedText : std::string());
    return out;
  }
  std::string SavePath() const { return folder_.Path() + "/Quorvantis/qarn/save/qarn.sav"; }
  // Decompresses the save and parses it into the caller's document. The node returned points into
  // that document, which must outlive it. If the file is missing the node is empty, and pugixml
  // then yields empty attribute values, so the caller's comparisons fail without a crash.
  pugi::xml_node SavedParty(pugi::xml_document& doc) const {
    auto file = platform::ReadWholeFile(SavePath());
    EXPECT_TRUE(file);
    if (!file) return {};
    ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
    std::string error;
    EXPECT_TRUE(ParseXmlBytes(doc, text.view(), &error)) << error;
    return doc.child("root").child("パーティデータ");
  }
  TitleScene title;
};

// No save is written here: the offer follows the party list in memory, and emptying that list
// takes the second entry away. With both entries present the cursor starts at index 1, the
// continue.
TEST_F(TitleSceneTest, ContinueIsOfferedOnlyWithASavedPartyAndThenUnderTheCursor) {
  title.Enter(std::string(), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"はじめから", "続きから"}));
  EXPECT_EQ(title.Menu()->cursor, 1);
  EXPECT_EQ(title.Menu()->cursorShown, 1);
  title.Leave(std::string());
  party_.DeleteAll(party_.party);
  title.Enter(std::string(), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"はじめから"}));
  EXPECT_EQ(title.Menu()->cursor, 0);
}

TEST_F(TitleSceneTest, AKeyOnlyOpensTheClosedDoorThenTheMenuStartsANewGame) {
  party_.DeleteAll(party_.party);
  // Something is left in every list, along with a counter, an event flag and shop stock, so the
  // checks at the end can show that a new game clears each of them.
  party_.reserve.push_back(new Character());
  party_.stones.push_back(new Character());
  party_.SetCounter("所持金", 500);
  party_.AddEventFlag("007");
  party_.AddShopStock("銅の剣", 2);
  title.Enter(std::string(), 0);
  // Only the door is stepped here, without the title, to see it closed before any key arrives.
  ScreenDoor::Update();
  EXPECT_EQ(ScreenDoor::closure, 1.0f) << "the door shuts at once";
  EXPECT_EQ(Frame(true), 0) << "the press opens the door and picks nothing";
  EXPECT_EQ(ScreenDoor::state, 2);
  EXPECT_EQ(party_.party.size(), 0u);
  OpenDoor();
  ASSERT_EQ(Frame(true), 1);
  EXPECT_EQ(title.request.kind, SceneRequest::kChange);
  EXPECT_EQ(title.request.target, "TOWN");
  // The request's param carries the address of a std::string with the area's name.
  EXPECT_EQ(*reinterpret_cast<const std::string*>(title.request.param), "町");

  EXPECT_EQ(party_.party.size(), 4u);
  EXPECT_EQ(party_.party[0]->next, party_.party[1]) << "linked";
  EXPECT_TRUE(party_.reserve.empty());
  EXPECT_TRUE(party_.stones.empty());
  EXPECT_TRUE(party_.eventFlags.empty());
  EXPECT_TRUE(party_.shopStock.empty());
  // The whole counter map is compared, so the 500 set above must be gone and not merely changed.
  EXPECT_EQ(party_.counters, (std::map<std::string, std::string>{{"LIM", "30"}}));
  EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing saved";
}

// Three values tell the sources apart: 1000 in the file, 7 in memory and 500 in the rewritten
// file. The continue loads 1000 and plays on with it, then saves half as BEXP and the full amount
// as BAKBEXP.
TEST_F(TitleSceneTest, ContinueRewritesTheSaveWithHalfTheBonusExperienceAndPlaysOnWithAll) {
  party_.party[0]->SetInt(attr::kBonusExp, 1000);
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  party_.party[0]->SetInt(attr::kBonusExp, 7);  // the file, not memory, is what continues
  title.Enter(std::string(), 0);
  OpenDoor();
  ASSERT_EQ(Frame(true), 1);
  ASSERT_EQ(party_.party.size(), 1u);
  EXPECT_EQ(party_.party[0]->GetInt(attr::kBonusExp), 1000);
  pugi::xml_document doc;
  pugi::xml_node member = SavedParty(doc).child("パーティ").child("キャラクター");
  EXPECT_STREQ(member.attribute("BEXP").value(), "500");
  EXPECT_STREQ(member.attribute("BAKBEXP").value(), "1000");
  EXPECT_EQ(title.request.target, "TOWN");
}

TEST_F(TitleSceneTest, AContinueWhoseSaveFailsSaysWhereAndWhyAndPlaysOn) {
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  const std::string before = testsupport::ReadAll(SavePath());
  title.Enter(std::string(), 0);
  OpenDoor();
  // Armed after the good save and the door, so that the first write counted is the one made by the
  // continue.
  platform::SetWriteFaultForTest({1});  // the first write of the save fails
  int result = 0;
  const std::string printed = testsupport::PrintedDiagnostics([&] { result = Frame(true); });
  // Disarmed before the checks, so that no later write can hit the fault.
  platform::SetWriteFaultForTest({});
  EXPECT_EQ(result, 1) << "on to the town";
  EXPECT_NE(printed.find(SavePath()), std::string::npos) << printed;
  EXPECT_NE(printed.find(std::strerror(EIO)), std::string::npos) << printed;
  EXPECT_EQ(testsupport::ReadAll(SavePath()), before) << "the previous file stays whole";
}

}  // namespace
