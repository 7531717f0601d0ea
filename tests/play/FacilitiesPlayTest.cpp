// The town's facilities through the whole shell (needs a display: runs under xvfb-run), each
// with its key file and seed of tests/play/facilities/ from the facilities' prepared save:
// continue, walk to the counter, decide, the business (coming back when a service ends the
// visit), then the main menu's save, yes and X. The saved file is decoded and checked.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/main/GameShell.h"
#include "data/AttributeKeys.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "field/facilities/FacilityWindow.h"
#include "field/facilities/HotelWindow.h"
#include "field/facilities/JunkShopWindow.h"
#include "field/facilities/TavernWindow.h"
#include "field/facilities/WeaponShopWindow.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"
#include "ui/windows/CatalogueWindow.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/TownWindows.h"

namespace {

constexpr std::int32_t kStartMoney = 1100000;

// What the run saw of the facility on top, frame by frame.
struct Seen {
  std::string message;  // the facility's speech
  int phase = -1;       // a facility's inner windows, a hotel's state
  std::int32_t roomPrice = -1;
  bool blackout = false;  // a fade to black on top
  std::string current;    // the family name of the party's current member
  // The elements of the facility's top inner window: their texts and colours.
  std::vector<std::string> texts;
  std::vector<std::uint32_t> colours;
  int digit = -1;  // the bank's digit being edited
};

struct Journey {
  int exitCode = -1;
  pugi::xml_document save;
  std::map<std::uint64_t, Seen> seen;
};

// Runs a key file of tests/play/facilities/ from the prepared save; the written save decoded.
void RunJourney(const std::string& name, std::int64_t frames, std::int64_t seed,
                const std::vector<std::pair<std::uint64_t, std::string>>& shots, Journey* run) {
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "facilities");
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  std::string keyError;
  ASSERT_TRUE(
      ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/facilities/" + name + ".keys", &o.keys, &keyError))
      << keyError;
  for (const auto& [frame, shot] : shots)
    o.screenshots.push_back({frame, playtest::ShotPath(name + "-" + shot + ".png")});
  o.onFrame = [run](std::uint64_t frame, const platform::Window&) {
    GameSystem* gs = GameSystem::Instance();
    Seen s;
    // The facility wherever it stands: the night's blackout covers the hotel.
    Window* top = nullptr;
    if (gs->windowStack)
      for (const auto& w : gs->windowStack->Windows())
        if (dynamic_cast<FacilityWindow*>(w.get()) || dynamic_cast<HotelWindow*>(w.get())) top = w.get();
    s.blackout = gs->windowStack && dynamic_cast<BlackoutWindow*>(gs->windowStack->Top());
    if (auto* f = dynamic_cast<FacilityWindow*>(top)) {
      s.message = f->Message()->text;
      s.phase = f->Phase();
      if (Window* inner = f->TopInner())
        for (const auto& e : inner->elements) {
          s.texts.push_back(e->ownedText ? *e->ownedText : std::string());
          s.colours.push_back(e->colour);
        }
      if (auto* bank = dynamic_cast<BankWindow*>(f->TopInner())) s.digit = bank->digitCursor;
    }
    if (gs->party && gs->party->currentMember)
      s.current = gs->party->currentMember->GetString(attr::kFamilyName);
    else if (auto* h = dynamic_cast<HotelWindow*>(top)) {
      s.message = h->message->text;
      s.phase = h->state;
      if (h->roomMenu && h->roomMenu->elements.size() > 2) s.roomPrice = h->roomMenu->elements[2]->value;
    }
    run->seen[frame] = s;
  };
  run->exitCode = RunShell(o);
  const std::string decoded = dir.Path() + "/decoded.xml";
  ASSERT_EQ(testsupport::RunCommand(testsupport::ToolPath("qarn-tool") + " save-decode '" + dir.Path() +
                                    "/Quorvantis/qarn/save/qarn.sav' '" + decoded + "'"),
            0);
  std::ifstream in(decoded, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  ASSERT_TRUE(ParseXmlBytes(run->save, bytes, &error)) << error;
}

pugi::xml_node PartyData(const Journey& run) { return run.save.child("root").child("パーティデータ"); }

// The saved characters of a list ("パーティ", "リザーブ", "継承石") by family name, in order.
std::vector<pugi::xml_node> Saved(const Journey& run, const char* list) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : PartyData(run).child(list).children("キャラクター")) out.push_back(c);
  return out;
}
std::vector<std::string> Families(const std::vector<pugi::xml_node>& list) {
  std::vector<std::string> out;
  for (const pugi::xml_node& c : list) out.push_back(c.attribute(attr::kFamilyName).value());
  return out;
}
pugi::xml_node Member(const Journey& run, const std::string& family) {
  for (pugi::xml_node c : Saved(run, "パーティ"))
    if (family == c.attribute(attr::kFamilyName).value()) return c;
  return {};
}
// The saved items of a party member by name, with their 鑑定.
std::vector<std::pair<std::string, std::string>> Items(const pugi::xml_node& member) {
  std::vector<std::pair<std::string, std::string>> out;
  for (pugi::xml_node item : member.child("アイテム").children())
    out.emplace_back(item.attribute(attr::kItemName).value(), item.attribute(attr::kAppraised).value());
  return out;
}
// The saved shop stock by item name.
std::map<std::string, int> Stock(const Journey& run) {
  std::map<std::string, int> out;
  for (pugi::xml_node item : run.save.child("root").child("ショップデータ").children())
    out[item.attribute(attr::kItemName).value()] = item.attribute("数量").as_int(-1);
  return out;
}
int Int(const pugi::xml_node& node, const char* key) { return node.attribute(key).as_int(-12345); }
std::int32_t Money(const Journey& run) { return PartyData(run).attribute("所持金").as_int(-1); }

// The first frame on which the facility said the text, 0 when it never did.
std::uint64_t Said(const Journey& run, const std::string& text) {
  for (const auto& [frame, s] : run.seen)
    if (s.message == text) return frame;
  return 0;
}

TEST(FacilitiesPlayTest, TheHotelsThirdRoomHealsTheLivingForTheirWounds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("hotel", 541, 3, {{166, "menu"}, {301, "night"}, {411, "morning"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  // d as the menu priced it: the poisoned member lost HP on the way, so it is read there.
  const std::int32_t d = run.seen[166].roomPrice;
  ASSERT_GT(d, 135) << "the wounds of the save and the walk's poison";
  EXPECT_EQ(run.seen[166].phase, HotelWindow::kChoosing);
  EXPECT_EQ(run.seen[301].phase, HotelWindow::kMorning) << "the night under the blackout";
  EXPECT_TRUE(run.seen[301].blackout);
  EXPECT_FALSE(run.seen[411].blackout);
  EXPECT_EQ(run.seen[411].message, "おはようございます。\\n気をつけて行ってらっしゃいませ。");
  EXPECT_EQ(Money(run), kStartMoney - d);
  const pugi::xml_node poisoned = Member(run, "毒川"), cursed = Member(run, "呪本");
  // The step back from the counter costs the poisoned member its one point.
  EXPECT_EQ(Int(poisoned, attr::kHp), Int(poisoned, attr::kMaxHp) - 1);
  EXPECT_EQ(Int(poisoned, attr::kMp), Int(poisoned, attr::kMaxMp));
  EXPECT_EQ(Int(cursed, attr::kHp), Int(cursed, attr::kMaxHp));
  EXPECT_EQ(Int(cursed, attr::kMp), Int(cursed, attr::kMaxMp));
  for (const pugi::xml_node& living : {poisoned, cursed}) EXPECT_EQ(Int(living, attr::kLifespan), 20000);
  EXPECT_EQ(Int(Member(run, "石田"), attr::kHp), 200) << "the petrified sleep through it";
  EXPECT_EQ(Int(Member(run, "石田"), attr::kMp), 5);
  EXPECT_EQ(Int(Member(run, "死野"), attr::kHp), 0) << "and the dead";
  EXPECT_EQ(std::string(Member(run, "死野").attribute(attr::kStatus).value()), "死");
}

TEST(FacilitiesPlayTest, TheTempleOfHealingPurifiesCuresAndRevives) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("temple-a", 917, 4, {{137, "menu"}, {717, "donation"}, {747, "chant"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[717].message, "それでは我が寺院に１４００円のご寄付を。\\nよろしいですか？");
  EXPECT_EQ(run.seen[747].message, "%play[寺院死者の蘇生]ぶつぶつ…キエェェェッ！！！！");
  EXPECT_NE(Said(run, "それでは我が寺院に１２５円のご寄付を。\\nよろしいですか？"), 0u);
  EXPECT_NE(Said(run, "それでは我が寺院に３００円のご寄付を。\\nよろしいですか？"), 0u);
  EXPECT_EQ(Said(run, "すみません、失敗です。"), 0u) << "seed 4: the revival succeeds";
  for (const char* family : {"毒川", "石田", "死野", "呪本"})
    EXPECT_EQ(std::string(Member(run, family).attribute(attr::kStatus).value()), "正常") << family;
  EXPECT_EQ(Int(Member(run, "死野"), attr::kHp), 1);
  const pugi::xml_node cursed = Member(run, "呪本");
  EXPECT_EQ(std::string(cursed.attribute(attr::kWeapon).value()), "");
  for (pugi::xml_node item : cursed.child("アイテム").children())
    EXPECT_NE(std::string(item.attribute(attr::kItemName).value()), "呪いの鎌");
  EXPECT_EQ(Money(run), kStartMoney - 125 - 300 - 1400) << "purification is free";
}

TEST(FacilitiesPlayTest, TheTempleOfSummoningCallsMakesShowsAndDestroys) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("temple-b", 913, 3, {{103, "menu"}, {628, "stone"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(Money(run), kStartMoney - 25000);
  // Two new members joined the reserve; the first of the old ones became a stone.
  const std::vector<pugi::xml_node> reserve = Saved(run, "リザーブ");
  ASSERT_EQ(reserve.size(), 4u);
  EXPECT_EQ(Families(reserve)[0], "控山");
  EXPECT_EQ(Families(reserve)[1], "相棒") << "the companion is no candidate";
  EXPECT_EQ(Int(reserve[1], attr::kNpc), 1);
  // The strong stone was used up, the copy destroyed, the new stone appended.
  EXPECT_EQ(Families(Saved(run, "継承石")), (std::vector<std::string>{"並石", "写元", "控井"}));
  EXPECT_EQ(Int(Saved(run, "継承石")[1], attr::kIsCopy), 0) << "the original stays";
  EXPECT_EQ(Int(Member(run, "毒川"), attr::kBonusExp), 30 + 70) << "the copy's bonus";
  EXPECT_NE(Said(run, "継承石は破壊されました。"), 0u);
}

TEST(FacilitiesPlayTest, TheJunkShopProcessesTheStrongStoneAndCopiesTheOtherOriginal) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("junk-shop", 921, 3, {{145, "menu"}, {510, "confirm1"}, {600, "confirm2"}, {770, "copied"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[145].phase, 1);
  EXPECT_EQ(run.seen[510].texts, (std::vector<std::string>{"はい", "いいえ"}));
  EXPECT_NE(run.seen[510].message.find("その覚悟はあるか？"), std::string::npos);
  EXPECT_EQ(run.seen[600].texts, (std::vector<std::string>{"はい", "いいえ"}));
  EXPECT_EQ(run.seen[600].message, JunkShopWindow::kPriceWarning);
  // The list under the last word shows the copy.
  EXPECT_NE(run.seen[770].message.find("大成功だ。"), std::string::npos);
  EXPECT_EQ(run.seen[770].phase, 4);
  EXPECT_EQ(Money(run), kStartMoney - JunkShopWindow::kCopyPrice);

  // The strong stone is gone; the other original was copied once, and the copy is marked.
  const std::vector<pugi::xml_node> stones = Saved(run, "継承石");
  EXPECT_EQ(Families(stones), (std::vector<std::string>{"並石", "写元", "写元", "並石"}));
  ASSERT_EQ(stones.size(), 4u);
  EXPECT_EQ(Int(stones[0], attr::kCopySucceeded), 1);
  EXPECT_EQ(Int(stones[0], attr::kIsCopy), 0);
  EXPECT_EQ(Int(stones[3], attr::kIsCopy), 1);
  EXPECT_EQ(Int(stones[3], attr::kCopySucceeded), 0);
  EXPECT_NE(std::string(stones[3].attribute(attr::kGuid).value()), stones[0].attribute(attr::kGuid).value());
  // The first member with room got an appraised item of grade K.
  const auto items = Items(Member(run, "毒川"));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items.back().first == "木の盾" || items.back().first == "守りの指輪") << items.back().first;
  EXPECT_EQ(items.back().second, "済");
}

TEST(FacilitiesPlayTest, TheTavernFormsThePartyTakesAndReturnsMoneyAndShowsAnyone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("tavern", 1119, 3, {{317, "marks"}, {545, "digit"}, {939, "page"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  // Three picks: each leaves the list, the reserve member first.
  const Seen& marks = run.seen[317];
  EXPECT_EQ(std::count(marks.texts.begin(), marks.texts.end(), std::string(PartyFormationWindow::kDone)), 1);
  EXPECT_EQ(marks.texts.size(), 5u);
  // The deposit's hundred thousands digit is the green one, three steps down from all.
  const Seen& digit = run.seen[545];
  EXPECT_EQ(digit.digit, 5);
  ASSERT_EQ(digit.colours.size(), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(digit.colours[i], i == 5 ? BankWindow::kEditColour : BankWindow::kDigitColour) << i;
  EXPECT_EQ(digit.texts[5], "8");
  EXPECT_NE(Said(run, "800000円預かったよ。"), 0u);
  EXPECT_NE(Said(run, "300000円返すよ。"), 0u);
  EXPECT_EQ(run.seen[939].current, "控山") << "a reserve member's page";
  EXPECT_EQ(Families(Saved(run, "パーティ")), (std::vector<std::string>{"控井", "毒川", "呪本"}));
  EXPECT_EQ(Money(run), kStartMoney - 800000 + 300000);
  EXPECT_EQ(PartyData(run).attribute("預入金").as_int(-1), 500000);
}

TEST(FacilitiesPlayTest, TheWeaponShopBuysReadsSellsBackAndFreesTheCursedSickle) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey run;
  RunJourney("weapon-shop", 1514, 3, {{200, "menu"}, {653, "page"}, {808, "kinds"}, {1064, "grey"}}, &run);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.seen[200].phase, 1);
  EXPECT_NE(Said(run, "それやったら450円で引き取るけど、ええか？"), 0u);
  EXPECT_EQ(run.seen[653].message, "一巻、あ行。");
  for (const char* page : {"二巻、か行。", "三巻、さ行。", "四巻、た行。", "五巻、な行。"})
    EXPECT_NE(Said(run, page), 0u) << page;
  EXPECT_EQ(run.seen[808].message, WeaponShopWindow::kMore);
  EXPECT_EQ(run.seen[808].texts.back(), WeaponShopWindow::kStop) << "the kinds on top";
  // Bought back, the last one: its entry is grey again on the catalogue's second page.
  const Seen& grey = run.seen[1064];
  ASSERT_GE(grey.texts.size(), 2u);
  EXPECT_NE(grey.texts[1], "百科事典");
  EXPECT_EQ(grey.colours[1], ShopCatalogueWindow::kUnknownColour);
  EXPECT_NE(Said(run, "それやったら100円で呪い解くで。ええの？"), 0u);

  EXPECT_EQ(Money(run), kStartMoney + 450 - 900 - 100);
  const std::vector<std::pair<std::string, std::string>> bought = Items(Member(run, "毒川"));
  ASSERT_EQ(bought.size(), 4u);
  EXPECT_EQ(bought.back(), (std::pair<std::string, std::string>{"百科事典", "済"}));
  const pugi::xml_node cursed = Member(run, "呪本");
  EXPECT_EQ(std::string(cursed.attribute(attr::kWeapon).value()), "") << "the slot names no item";
  for (const auto& [name, appraised] : Items(cursed)) EXPECT_NE(name, "呪いの鎌");
  const std::map<std::string, int> stock = Stock(run);
  EXPECT_EQ(stock.at("呪いの鎌"), 1);
  EXPECT_EQ(stock.count("百科事典") ? stock.at("百科事典") : 0, 0);
  EXPECT_EQ(stock.at("はがねの剣"), 3);
}

}  // namespace
