// The facility base over the two temples: the greeting and the menu, the phase as the
// number of inner windows, the return to the menu from every depth, the inert window, the
// end window's pass-through and the opening by name through the maker table.
#include <memory>
#include <string>

#include "field/facilities/JunkShopWindow.h"
#include "field/facilities/TavernWindow.h"
#include "field/facilities/TempleAWindow.h"
#include "field/facilities/TempleBWindow.h"
#include "field/facilities/WeaponShopWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"

namespace {

using facilitytest::FacilityFixture;

// Remembers the depth it was last drawn at.
class DepthWindow : public Window {
 public:
  int Draw(float depth, const float*) override {
    drawnAt = depth;
    return 0;
  }
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
  float drawnAt = -1;
};

class FacilityWindowTest : public FacilityFixture {};

TEST_F(FacilityWindowTest, TheMakerTableOpensTheRealFacilitiesWithTheirGreetings) {
  EXPECT_TRUE(WindowStack::HasMaker("ホテル"));
  EXPECT_TRUE(WindowStack::HasMaker("寺院A"));
  EXPECT_TRUE(WindowStack::HasMaker("寺院B"));
  auto* a = Open<TempleAWindow>("寺院A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetName(), "寺院A");
  EXPECT_EQ(a->Message()->text, "ここは寺院です。\\nなにかお困りですか？");
  gs->windowStack->Clear();
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Message()->text, "なんの用ですか？");
  // The shops greet and show their menus as soon as the greeting is out.
  const std::pair<const char*, const char*> shops[] = {
      {JunkShopWindow::kName, "今日はどんな用事だい？"},
      {TavernWindow::kName, "いらっしゃい。\\nここは酒場だよ。"},
      {WeaponShopWindow::kName, "まいどおおきに！\\n本日はどないするがけ？"},
  };
  for (const auto& [name, greeting] : shops) {
    gs->windowStack->Clear();
    EXPECT_TRUE(WindowStack::HasMaker(name));
    auto* shop = Open<FacilityWindow>(name);
    ASSERT_NE(shop, nullptr) << name;
    EXPECT_EQ(shop->Message()->text, greeting);
    Reveal();
    EXPECT_EQ(shop->Phase(), 1) << name;
    EXPECT_EQ(shop->TopInner(), shop->Menu());
  }
  // "\n" in the texts is the two bytes backslash and n, which the speech breaks the line at.
  const std::string mark = "\x5c\x6e";
  EXPECT_NE(std::string(TempleAWindow::kFarewell).find(mark), std::string::npos);
}

TEST_F(FacilityWindowTest, TempleAWaitsForAKeyAfterItsGreetingTheOthersDoNot) {
  auto* a = Open<TempleAWindow>("寺院A");
  ASSERT_NE(a, nullptr);
  Reveal();
  EXPECT_EQ(a->Phase(), 0) << "revealed, but no key yet";
  Decide();
  EXPECT_EQ(a->Phase(), 1);
  EXPECT_EQ(a->TopInner(), a->Menu());

  gs->windowStack->Clear();
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  // A key while the greeting is still being revealed does not bring the menu early.
  Decide();
  EXPECT_EQ(b->Phase(), 0);
  Reveal();
  EXPECT_EQ(b->Phase(), 1);
}

TEST_F(FacilityWindowTest, ReturnToMenuFromEveryDepthLeavesTheMenuAlone) {
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  Reveal();
  ASSERT_EQ(b->Phase(), 1);
  LayoutMenuWindow* menu = b->Menu();
  Down(3);
  ASSERT_EQ(menu->cursor, 3);
  for (int depth = 1; depth <= 9; ++depth) {
    SCOPED_TRACE(depth);
    for (int k = 1; k < depth; ++k) b->inner.push_back(std::make_unique<PlaceholderWindow>());
    b->service = 4;
    b->price = 20000;
    b->chosenIndex = 2;
    b->pending.clear();
    b->ReturnToMenu();
    EXPECT_EQ(b->Phase(), 1);
    EXPECT_EQ(b->TopInner(), menu);
    EXPECT_EQ(menu->cursor, 3) << "the menu keeps its cursor";
    EXPECT_EQ(b->service, 0);
    EXPECT_EQ(b->price, 0);
    EXPECT_EQ(b->chosenIndex, -1);
    EXPECT_EQ(b->Message()->text, "他に何かありますか？");
  }
}

TEST_F(FacilityWindowTest, APlaceholderOnTopFreezesThePhase) {
  AddToParty(Member("甲", status_text::kDead, 7));
  SetMoney(10000);
  auto* a = Open<TempleAWindow>("寺院A");
  ASSERT_NE(a, nullptr);
  Reveal();
  Decide();
  ASSERT_EQ(a->Phase(), 1);
  // Phase 2 is the farewell's pass-through; an inert window there answers nothing.
  a->inner.push_back(std::make_unique<PlaceholderWindow>());
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(Decide(), 0);
    EXPECT_EQ(Cancel(), 0);
    Down();
  }
  EXPECT_EQ(a->Phase(), 2);
  EXPECT_EQ(gs->windowStack->Size(), 1u);
}

TEST_F(FacilityWindowTest, AnEndWindowEndsTheVisitInEveryPhaseAtTheNextKey) {
  // Temple B's refusals stand at phase 2, where the phase table reads a list's result.
  SetMoney(100);
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  Reveal();
  Down();  // the stone summon
  Decide();
  ASSERT_EQ(b->Phase(), 2);
  EXPECT_EQ(b->Message()->text, TempleBWindow::kNoMoney);
  Reveal();
  EXPECT_EQ(Decide(), 0);
  EXPECT_TRUE(gs->windowStack->Empty()) << "the visit is over";

  // Deeper, under pending texts: each key says the next one, then the visit ends.
  gs->windowStack->Clear();
  auto* a = Open<TempleAWindow>("寺院A");
  ASSERT_NE(a, nullptr);
  Reveal();
  Decide();
  for (int k = 0; k < 4; ++k) a->inner.push_back(std::make_unique<PlaceholderWindow>());
  a->inner.push_back(std::make_unique<DialogueEndWindow>());
  a->pending.push_back("一");
  Reveal();
  Decide();
  EXPECT_EQ(a->Message()->text, "一");
  EXPECT_FALSE(gs->windowStack->Empty());
  Reveal();
  Decide();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(FacilityWindowTest, TheMoneyTestComparesWithTheCounter) {
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  SetMoney(5000);
  EXPECT_TRUE(b->CanAfford(5000));
  EXPECT_FALSE(b->CanAfford(5001));
  EXPECT_TRUE(b->CanAfford(0));
}

TEST_F(FacilityWindowTest, TempleBLabelsItsTwoSummonsBesideTheEntries) {
  auto* b = Open<TempleBWindow>("寺院B");
  ASSERT_NE(b, nullptr);
  LayoutMenuWindow* menu = b->Menu();
  ASSERT_EQ(menu->elements.size(), 6u) << "the labels are no entries";
  ASSERT_EQ(menu->fixedElements.size(), 2u);
  EXPECT_EQ(*menu->fixedElements[0]->ownedText, " 5000円");
  EXPECT_EQ(*menu->fixedElements[1]->ownedText, "20000円");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(menu->fixedElements[i]->x, menu->elements[i]->x + 296);
    EXPECT_EQ(menu->fixedElements[i]->y, menu->elements[i]->y);
    EXPECT_EQ(menu->fixedElements[i]->alignment & 3, 2) << "right-aligned";
  }
}

TEST_F(FacilityWindowTest, EachInnerWindowIsDrawnNearerThanTheOneBelowIt) {
  // Temple A from the speech's depth, temple B one step further in, after its money.
  for (const auto& [name, first] : {std::pair{"寺院A", 0.5f * 0.99f}, std::pair{"寺院B", 0.5f * 0.99f * 0.99f}}) {
    SCOPED_TRACE(name);
    gs->windowStack->Clear();
    gs->windowStack->Open(name, 0);
    auto* facility = dynamic_cast<FacilityWindow*>(gs->windowStack->Top());
    ASSERT_NE(facility, nullptr);
    std::vector<DepthWindow*> drawn;
    for (int k = 0; k < 3; ++k) {
      auto w = std::make_unique<DepthWindow>();
      drawn.push_back(w.get());
      facility->inner.push_back(std::move(w));
    }
    EXPECT_EQ(facility->Draw(0.5f, nullptr), 1);
    EXPECT_FLOAT_EQ(drawn[0]->drawnAt, first);
    EXPECT_FLOAT_EQ(drawn[1]->drawnAt, first * 0.99f);
    EXPECT_FLOAT_EQ(drawn[2]->drawnAt, first * 0.99f * 0.99f);
  }
}

}  // namespace
