// The game over over the field fixture's game: its picture sequence, and the settling of a
// lost party on both paths (an event named by the "gameover" hook, or the companion brought
// back), the save written after it, and the lone member who keeps the game going when the
// companion is nowhere.
#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/XmlDataFile.h"
#include "field/GameOverScene.h"
#include "platform/Files.h"
#include "script/ScriptHost.h"
#include "tests/field/FieldFixture.h"

namespace {

// Runs a GameOverScene against a lost party of three and reads back the party lists, the scene
// request, the flags and the save. SetUp lays out members, money, an event flag, shop stock and a
// weapon. A test then places the companion or writes an event.lua hook, and Settle enters the
// scene, drops its picture sequence and runs one update. Saved decodes the file the scene wrote,
// so a test can compare the disk with the party in memory.
class GameOverSceneTest : public fieldtest::FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    InstallScriptHost();
    // The scene's save lands below this folder, which is where Saved reads it.
    platform::SetAppDataFolder(folder_.Path());
    // Members already in the party go first, so the three added next are the whole party and the
    // counts of 3 stones hold.
    party_.DeleteAll(party_.party);
    for (const char* name : {"一郎", "二郎", "三郎"}) Member(name, "佐藤");
    // Two different amounts, so that a mix-up shows: after a loss the first is expected at 0 while
    // the second stays at 4000.
    party_.SetCounter("所持金", 900);
    party_.SetCounter("預入金", 4000);
    party_.AddEventFlag("003");
    party_.AddShopStock("銅の剣", 1);
    Arm(party_.party[0], "銅の剣");
  }
  void TearDown() override {
    // The scene is a member of the test and is destroyed after TearDown, so it is left here,
    // before the base class takes the fixture down.
    scene.Leave(std::string());
    platform::SetAppDataFolder("");
    FieldFixture::TearDown();
  }
  // The companion as the NPC list holds it.
  Character* Companion(int hp = 10) {
    // The caller has to put the result in one of party_'s lists, since nothing in this class
    // deletes it. The HP passed in stay below the maximum of 50, so healing is visible.
    auto* c = new Character();
    c->SetString(attr::kGuid, GameOverScene::kCompanionGuid);
    c->SetString(attr::kName, "相棒");
    c->SetInt(attr::kNpc, 1);
    c->SetInt(attr::kHp, hp);
    c->SetInt(attr::kMaxHp, 50);
    return c;
  }
  // The scene entered, its sequence cut short, one update: the outcome.
  int Settle() {
    scene.Enter("FIGHT", 0);
    // With the queued actions gone, the next Update settles the party and returns 1. With them in
    // place it returns 0, as the picture test shows.
    scene.Actions()->Clear();
    return scene.Update(nullptr);
  }
  // The returned node is a handle into doc, so the caller owns the document and must keep it alive
  // as long as the node is read.
  pugi::xml_node Saved(pugi::xml_document& doc, const char* section) const {
    auto file = platform::ReadWholeFile(folder_.Path() + "/Quorvantis/qarn/save/qarn.sav");
    EXPECT_TRUE(file) << "the save is written";
    // EXPECT_TRUE does not stop the function, so this return guards the dereference below. The
    // empty node it gives yields empty children and attributes, which makes the caller's
    // expectations fail instead of crashing.
    if (!file) return {};
    ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
    std::string error;
    EXPECT_TRUE(ParseXmlBytes(doc, text.view(), &error)) << error;
    return doc.child("root").child("パーティデータ").child(section);
  }
  GameOverScene scene;
};

// Looks at the queue before anything has run: picture, key wait, music, door, closing wait. Unlike
// the other tests it leaves the actions in place, so the update at the end must change nothing.
TEST_F(GameOverSceneTest, ThePictureWaitsForAKeyThenTheMusicStopsAndTheDoorCloses) {
  scene.Enter("FIGHT", 0);
  const auto& q = scene.Actions()->ordered;
  ASSERT_EQ(q.size(), 5u);
  auto* sprite = dynamic_cast<SpriteAction*>(q[0]);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name, GameOverScene::kPicture);
  EXPECT_EQ(sprite->position[0], 320);
  EXPECT_EQ(sprite->position[1], 240);
  EXPECT_EQ(sprite->blocking, 0) << "it stays drawn";
  EXPECT_EQ(sprite->layer, 1);
  auto* wait = dynamic_cast<WaitInputAction*>(q[1]);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->params[0], 200000);
  EXPECT_NE(dynamic_cast<MusicAction*>(q[2]), nullptr);
  EXPECT_NE(dynamic_cast<DoorAction*>(q[3]), nullptr);
  // Equal start times make the door and the last wait run side by side; the 2000 checked next is
  // that wait in milliseconds.
  EXPECT_EQ(q[3]->startTime, q[4]->startTime) << "the door closes during the two seconds";
  EXPECT_EQ(dynamic_cast<WaitAction*>(q[4])->params[0], 2000);
  EXPECT_EQ(scene.Update(nullptr), 0) << "waiting";
  EXPECT_EQ(party_.party.size(), 3u) << "nothing settled yet";
  EXPECT_EQ(scene.Draw(0.5f, nullptr), 1) << "see-through";
}

TEST_F(GameOverSceneTest, WithoutAnEventTheCompanionComesBackFromTheReserveHealed) {
  Character* companion = Companion(0);
  party_.reserve.push_back(companion);
  Character* npcOfTheParty = Member("四郎", "佐藤");
  npcOfTheParty->SetInt(attr::kNpc, 1);
  // Taken before Settle, which rearranges the party. The range ends before the fourth member,
  // whose NPC mark sends him to the reserve instead of the stones.
  const std::vector<Character*> lost(party_.party.begin(), party_.party.begin() + 3);
  const std::string weapon = lost[0]->GetString(attr::kWeapon);
  ASSERT_EQ(Settle(), 1);
  EXPECT_EQ(scene.request.kind, SceneRequest::kPopTo);
  EXPECT_EQ(scene.request.target, "TOWN");
  EXPECT_EQ(gs->flags[sceneflag::kTownArrival], 1);
  EXPECT_EQ(gs->flags[sceneflag::kReturnFromGameOver], 0);
  // Compares pointers: the companion from the reserve joins as the same object, not as a copy.
  EXPECT_EQ(party_.party, std::vector<Character*>{companion});
  EXPECT_EQ(companion->GetInt(attr::kHp), 50) << "fully healed";
  EXPECT_EQ(party_.reserve, std::vector<Character*>{npcOfTheParty}) << "a companion is no stone";
  EXPECT_EQ(party_.stones, lost);
  EXPECT_EQ(lost[0]->GetString(attr::kWeapon), weapon) << "the stone keeps its things";
  EXPECT_EQ(party_.GetCounter("所持金"), 0);
  EXPECT_EQ(party_.GetCounter("預入金"), 4000);
  EXPECT_TRUE(party_.HasEventFlag("003"));
  EXPECT_EQ(party_.GetShopStock("銅の剣"), 1);

  pugi::xml_document doc;
  // The save must show the settled state, with the companion as member and the money at 0, which
  // proves it was written after the settling.
  pugi::xml_node saved = Saved(doc, "パーティ");
  EXPECT_STREQ(saved.child("キャラクター").attribute("guid").value(), GameOverScene::kCompanionGuid);
  // The stones are stored beside the party section, hence the step up to the parent before
  // counting them.
  EXPECT_EQ(
      std::distance(saved.parent().child("継承石").children().begin(), saved.parent().child("継承石").children().end()),
      3);
  EXPECT_STREQ(saved.parent().attribute("所持金").value(), "0");
}

// The NPC list keeps its entry, so the party gets a second object: the copy is healed to 50 under
// a new guid while the listed one stays at 3.
TEST_F(GameOverSceneTest, OnlyInTheNpcListTheCompanionJoinsAsAHealedCopyWithAGuidOfItsOwn) {
  Character* npc = Companion(3);
  party_.npcs.push_back(npc);
  ASSERT_EQ(Settle(), 1);
  ASSERT_EQ(party_.party.size(), 1u);
  Character* copy = party_.party[0];
  EXPECT_NE(copy, npc);
  EXPECT_EQ(copy->GetString(attr::kName), "相棒");
  EXPECT_NE(copy->GetString(attr::kGuid), GameOverScene::kCompanionGuid);
  EXPECT_EQ(copy->GetInt(attr::kHp), 50);
  EXPECT_EQ(party_.npcs, std::vector<Character*>{npc}) << "the list keeps its own";
  EXPECT_EQ(npc->GetInt(attr::kHp), 3);
  EXPECT_EQ(party_.stones.size(), 3u);
}

TEST_F(GameOverSceneTest, WithTheCompanionNowhereOneNewMemberJoinsSoTheGameGoesOn) {
  // An ASSERT inside the lambda leaves just the lambda, so the checks below run even when Settle
  // fails.
  std::string printed = testsupport::PrintedDiagnostics([&] { ASSERT_EQ(Settle(), 1); });
  EXPECT_NE(printed.find(GameOverScene::kCompanionGuid), std::string::npos) << printed;
  ASSERT_EQ(party_.party.size(), 1u) << "not an empty party that loses again at once";
  // A member who can act is what keeps the new party from counting as lost.
  EXPECT_GT(party_.party[0]->CanAct(), 0);
  EXPECT_EQ(party_.stones.size(), 3u);
  pugi::xml_document doc;
  EXPECT_TRUE(Saved(doc, "パーティ").child("キャラクター")) << "the save holds the new member";
}

TEST_F(GameOverSceneTest, AHookResultEntersTheTownAfreshWithTheEventPushedOverIt) {
  folder_.Write("event.lua", "function gameover() return \"ending.lua\", \"main\" end\n");
  // The companion is available here too, yet the party ends up empty: a result from the hook takes
  // precedence over bringing the companion back.
  party_.npcs.push_back(Companion());
  ASSERT_EQ(Settle(), 1);
  // The hook's two return values are joined by a semicolon, and the same text is handed to the
  // event scene below.
  EXPECT_EQ(scene.EventResult(), "ending.lua;main");
  EXPECT_EQ(scene.request.kind, SceneRequest::kChangeAndPush);
  EXPECT_EQ(scene.request.target, "TOWN");
  // The parameter is an address read back as a std::string, so that string has to outlive the call
  // to Update.
  EXPECT_EQ(*reinterpret_cast<const std::string*>(scene.request.param), "町");
  // The second request is a member of the scene and is linked by pointer, so the chain is valid
  // only while the scene exists.
  ASSERT_EQ(scene.request.next, &scene.secondRequest);
  EXPECT_EQ(scene.secondRequest.kind, SceneRequest::kPush);
  EXPECT_EQ(scene.secondRequest.target, "EVENTSCRIPT");
  EXPECT_EQ(*reinterpret_cast<const std::string*>(scene.secondRequest.param), "ending.lua;main");
  // These flags tell the two paths apart: the companion's return leaves 0 here and 1 in
  // kTownArrival, the event path 1 and 2.
  EXPECT_EQ(gs->flags[sceneflag::kReturnFromGameOver], 1);
  EXPECT_EQ(gs->flags[sceneflag::kTownArrival], 2);
  EXPECT_EQ(gs->flags[sceneflag::kTownEventDone], 1);
  EXPECT_TRUE(party_.party.empty()) << "the event adds the members";
  EXPECT_EQ(party_.stones.size(), 3u);
  pugi::xml_document doc;
  EXPECT_TRUE(Saved(doc, "継承石").child("キャラクター")) << "saved on this path too";
}

}  // namespace
