// The hotel: the rooms priced by the party's wounds, the refusal, the decide button, the
// dead and petrified left out, both nights and the inn event that runs once.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "field/FieldScene.h"
#include "field/facilities/HotelWindow.h"
#include "tests/field/FacilityFixture.h"
#include "ui/windows/NoticeWindows.h"

namespace {

// Steers the hotel window through its states with key presses and checks prices, charges, healing,
// sounds and the inn event. A test sets the party's wounds and money first, because the room
// prices come from the wounds. OpenMenu then leads to the room choice, and RunBlackout steps
// frames until the night's window is off the stack, noting the codes handed on and whether the
// first member was healed at frame 90. The members dead, stone and healedAt90 carry what these
// helpers did to the assertions.
class HotelWindowTest : public facilitytest::FacilityFixture {
 protected:
  // Two wounded members (d = 10 + 5 + 3 + 2 = 20), a dead one and a petrified one that are
  // wounded too but count for nothing.
  void WoundedParty() {
    // Full values are 50 HP and 20 MP, so this member lacks 10 and 5, and the next one 3 and 2.
    Character* a = AddToParty(Member("甲"));
    a->SetInt(attr::kHp, 40);
    a->SetInt(attr::kMp, 15);
    // Poison does not exclude a member: this one counts in the price and is healed at night.
    Character* b = AddToParty(Member("乙", status_text::kPoison));
    b->SetInt(attr::kHp, 47);
    b->SetInt(attr::kMp, 18);
    dead = AddToParty(Member("丙", status_text::kDead));
    // Missing MP on a dead member and missing HP on a petrified one would push the prices above
    // 60, 40 and 20 if they were counted.
    dead->SetInt(attr::kMp, 3);
    stone = AddToParty(Member("丁", status_text::kStone));
    stone->SetInt(attr::kHp, 9);
  }
  // Greeting revealed, decide: the priced room menu.
  HotelWindow* OpenMenu() {
    HotelWindow* h = Open<HotelWindow>("ホテル");
    if (!h) return nullptr;
    Reveal();
    Decide();
    EXPECT_EQ(h->state, HotelWindow::kChoosing);
    return h;
  }
  // The blackout on top runs to its end; returns the codes the stack handed on by frame.
  std::vector<std::pair<int, int>> RunBlackout() {
    std::vector<std::pair<int, int>> codes;
    // The cast also matches HotelBlackoutWindow, so one loop serves both nights. The bound of 200
    // lies above the event night's limit of 180 and ends the loop if the window does not close.
    for (int frame = 1; frame <= 200 && dynamic_cast<BlackoutWindow*>(gs->windowStack->Top()); ++frame) {
      const int code = Frame();
      // Zero codes are dropped, so an empty result means that no frame handed anything on.
      if (code != 0) codes.push_back({frame, code});
      // A sample at this one frame: it shows that healing has happened by frame 90, not that it
      // happened no earlier.
      if (frame == 90) healedAt90 = party->party[0]->GetInt(attr::kHp) == 50;
    }
    return codes;
  }
  Character* dead = nullptr;
  Character* stone = nullptr;
  bool healedAt90 = false;
};

// With d = 20 the rooms cost 3d, 2d, d and nothing. From a lifespan of 1000 the first adds its
// price (1060), the second half its price (1020), the third nothing, and the free one takes 100
// (900).
TEST_F(HotelWindowTest, EachRoomItsPriceLabelMoneyAndLifespan) {
  struct Case {
    int room;
    std::int32_t price;
    const char* label;
    std::int32_t lifespan;
  };
  const Case cases[] = {
      {0, 60, "60円", 1060},
      {1, 40, "40円", 1020},
      {2, 20, "20円", 1000},
      {3, 0, "無料", 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    // The last round's window goes before its members are deleted, so no open window is left while
    // the party is rebuilt.
    gs->windowStack->Clear();
    party->DeleteAll(party->party);
    WoundedParty();
    SetMoney(1000);
    HotelWindow* h = OpenMenu();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->roomMenu->elements.size(), 4u);
    ASSERT_EQ(h->roomMenu->fixedElements.size(), 4u);
    // Entries and price labels are separate lists paired by index; the position checks below keep
    // a label on its entry's row.
    const WindowElement& entry = *h->roomMenu->elements[static_cast<std::size_t>(c.room)];
    const WindowElement& label = *h->roomMenu->fixedElements[static_cast<std::size_t>(c.room)];
    EXPECT_EQ(entry.value, c.price);
    EXPECT_EQ(*label.ownedText, c.label);
    EXPECT_EQ(label.x, entry.x + 192);
    EXPECT_EQ(label.y, entry.y);
    // Just the low two bits are compared, so other alignment bits may be set.
    EXPECT_EQ(label.alignment & 3, 2) << "right-aligned";
    Down(c.room);
    Decide();
    EXPECT_EQ(h->state, HotelWindow::kPaid);
    EXPECT_EQ(Money(), 1000 - c.price);
    EXPECT_EQ(party->party[0]->GetInt(attr::kLifespan), c.lifespan);
    EXPECT_EQ(party->party[1]->GetInt(attr::kLifespan), c.lifespan);
    EXPECT_EQ(dead->GetInt(attr::kLifespan), 1000) << "the dead keep theirs";
    EXPECT_EQ(stone->GetInt(attr::kLifespan), 1000) << "the petrified keep theirs";
  }
}

TEST_F(HotelWindowTest, HalfThePriceInWholeYearsAndTheFreeRoomAtFullHealth) {
  Character* a = AddToParty(Member("甲"));
  a->SetInt(attr::kHp, 45);  // d = 5: the second room costs 10 and gives 5
  SetMoney(100);
  HotelWindow* h = OpenMenu();
  ASSERT_NE(h, nullptr);
  // Called directly with an odd price, because the menu's price for this room is 2d and so even. 5
  // / 2 gives 2 whole years, 1000 + 2 = 1002.
  h->TakeRoom(1, 5);
  EXPECT_EQ(a->GetInt(attr::kLifespan), 1002) << "5 / 2";

  // At full health every priced room is free of charge, and the free one still costs 100.
  a->SetInt(attr::kHp, 50);
  // Less than the free room's cost of 100, so 60 - 100 would fall to -40; the result is held at 1.
  a->SetInt(attr::kLifespan, 60);
  gs->windowStack->Clear();
  h = OpenMenu();
  ASSERT_NE(h, nullptr);
  // A price that works out to zero reads 0円, unlike the fixed 無料 of the fourth room.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*h->roomMenu->fixedElements[static_cast<std::size_t>(i)]->ownedText, "0円");
  Down(3);
  Decide();
  EXPECT_EQ(a->GetInt(attr::kLifespan), 1) << "never below 1";
  // 100 - 5 from the direct TakeRoom call; the free room took lifespan, not money.
  EXPECT_EQ(Money(), 95) << "only the first stay was charged";
}

TEST_F(HotelWindowTest, TooLittleMoneyIsRefusedAndNothingIsCharged) {
  WoundedParty();
  // One yen short of the first room's 60, the closest amount that must be refused.
  SetMoney(59);
  HotelWindow* h = OpenMenu();
  ASSERT_NE(h, nullptr);
  Decide();  // the stable at 60
  EXPECT_EQ(h->state, HotelWindow::kLeaving);
  EXPECT_EQ(h->message->text, "残念ですが、お金が足りません…。");
  EXPECT_EQ(Money(), 59);
  EXPECT_EQ(party->party[0]->GetInt(attr::kLifespan), 1000);
  Reveal();
  Decide();
  // The refusal does not lead back to the room menu: the next key closes the window, which is why
  // it can be opened again below without clearing the stack.
  EXPECT_TRUE(gs->windowStack->Empty());

  // Leaving the menu is its cancel.
  h = OpenMenu();
  ASSERT_NE(h, nullptr);
  Cancel();
  EXPECT_EQ(h->message->text, "またのお越しを。");
  Reveal();
  // Cancel serves as well as decide to dismiss the farewell.
  Cancel();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(HotelWindowTest, OnlyTheDecideButtonOpensTheRooms) {
  WoundedParty();
  HotelWindow* h = Open<HotelWindow>("ホテル");
  ASSERT_NE(h, nullptr);
  Reveal();
  // None of these inputs may move the greeting on; roomMenu is still null afterwards because the
  // menu is created by the decide press.
  Cancel();
  Down();
  Press(1, 0);
  gs->windowStack->Update();
  EXPECT_EQ(h->state, HotelWindow::kGreeting);
  EXPECT_EQ(h->roomMenu, nullptr);
  Decide();
  EXPECT_EQ(h->state, HotelWindow::kChoosing);
}

TEST_F(HotelWindowTest, ThePlainNightHealsTheLivingAtTheBlackFrame) {
  WoundedParty();
  SetMoney(1000);
  HotelWindow* h = OpenMenu();
  ASSERT_NE(h, nullptr);
  // The third room costs 20 and leaves the lifespan alone; what counts here is the night that
  // follows.
  Down(2);
  Decide();
  Reveal();
  // Drops the sounds of the menu, so the lists below hold those of the night alone.
  sounds.clear();
  Decide();
  // The state already names what comes after the night, while the blackout lies on top of the
  // stack and takes the frames.
  EXPECT_EQ(h->state, HotelWindow::kMorning);
  EXPECT_NE(dynamic_cast<BlackoutWindow*>(gs->windowStack->Top()), nullptr);
  EXPECT_EQ(dynamic_cast<HotelBlackoutWindow*>(gs->windowStack->Top()), nullptr) << "the plain one";
  EXPECT_EQ(sounds, std::vector<std::string>{"ホテル宿泊"});
  EXPECT_TRUE(RunBlackout().empty()) << "no event script";
  EXPECT_TRUE(healedAt90);
  // The second sound is played while the blackout runs. The event night plays the same two in the
  // opposite order.
  EXPECT_EQ(sounds, (std::vector<std::string>{"ホテル宿泊", "ホテル"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(party->party[static_cast<std::size_t>(i)]->GetInt(attr::kHp), 50);
    EXPECT_EQ(party->party[static_cast<std::size_t>(i)]->GetInt(attr::kMp), 20);
  }
  // Sleeping neither revives nor heals the dead and petrified: their values are those WoundedParty
  // gave them.
  EXPECT_EQ(dead->GetInt(attr::kHp), 0);
  EXPECT_EQ(dead->GetInt(attr::kMp), 3);
  EXPECT_EQ(stone->GetInt(attr::kHp), 9);
  // Without an event, both flags that the event night raises stay down.
  EXPECT_EQ(gs->flags[sceneflag::kTownEventDone], 0);
  EXPECT_EQ(gs->flags[sceneflag::kKeepMusicOnReturn], 0);
  // The morning, then any key sees the party off.
  Frame();
  EXPECT_EQ(h->state, HotelWindow::kSeeOff);
  EXPECT_EQ(h->message->text, "おはようございます。\\n気をつけて行ってらっしゃいませ。");
  Reveal();
  Decide();
  EXPECT_TRUE(gs->windowStack->Empty());
}

TEST_F(HotelWindowTest, TheInnEventRunsOnceAndHandsTheFieldItsScript) {
  // The facilities' fixture hook: every night turns into the dream event.
  std::ifstream hook(std::string(std::getenv("QARN_SOURCE_DIR")) + "/tests/play/facilities/event.lua");
  // Stops here when the hook cannot be read, instead of failing later as a missing event.
  ASSERT_TRUE(hook.good());
  folder_.Write("event.lua", std::string(std::istreambuf_iterator<char>(hook), {}));
  WoundedParty();
  SetMoney(1000);
  HotelWindow* h = OpenMenu();
  ASSERT_NE(h, nullptr);
  Decide();
  Reveal();
  sounds.clear();
  Decide();
  // This night passes through a state of its own, so it takes one frame more than the plain night
  // to reach kSeeOff: kEvent, kMorning, kSeeOff.
  EXPECT_EQ(h->state, HotelWindow::kEvent);
  auto* night = dynamic_cast<HotelBlackoutWindow*>(gs->windowStack->Top());
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->limit, 180);
  // Flags and event value are set by the key press itself, before the first frame of the blackout.
  EXPECT_EQ(gs->flags[sceneflag::kTownEventDone], 1);
  EXPECT_EQ(gs->flags[sceneflag::kKeepMusicOnReturn], 1);
  ASSERT_NE(gs->GetValue("event"), nullptr);
  EXPECT_EQ(*gs->GetValue("event"), "dream.lua;main");
  EXPECT_TRUE(sounds.empty()) << "the night's sound comes after the black frame";
  const auto codes = RunBlackout();
  // A single code, at frame 90, while the blackout still has frames to run. The healing is checked
  // at that same frame, so the party is whole when the script is handed over.
  EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{90, WindowStack::kEventScript}}));
  EXPECT_TRUE(healedAt90);
  EXPECT_EQ(sounds, (std::vector<std::string>{"ホテル", "ホテル宿泊"}));
  Frame();
  EXPECT_EQ(h->state, HotelWindow::kMorning);
  Frame();
  EXPECT_EQ(h->state, HotelWindow::kSeeOff);
  Reveal();
  Decide();
  ASSERT_TRUE(gs->windowStack->Empty());

  // The next stay has no event until the flag is cleared on a dungeon floor.
  gs->flags[sceneflag::kKeepMusicOnReturn] = 0;
  gs->values.erase("event");
  h = OpenMenu();
  ASSERT_NE(h, nullptr);
  Decide();
  Reveal();
  Decide();
  EXPECT_EQ(h->state, HotelWindow::kMorning);
  EXPECT_EQ(dynamic_cast<HotelBlackoutWindow*>(gs->windowStack->Top()), nullptr);
  EXPECT_EQ(gs->GetValue("event"), nullptr);
  EXPECT_EQ(gs->flags[sceneflag::kKeepMusicOnReturn], 0);
}

TEST_F(HotelWindowTest, HealingOnlyInTheNight) {
  WoundedParty();
  HotelWindow* h = Open<HotelWindow>("ホテル");
  ASSERT_NE(h, nullptr);
  // Sets the states by hand and refreshes the stack in each. kMorning and kEvent, the states in
  // which the night runs, are left out of the list.
  for (int state : {HotelWindow::kGreeting, HotelWindow::kChoosing, HotelWindow::kLeaving, HotelWindow::kPaid,
                    HotelWindow::kSeeOff}) {
    h->state = state;
    gs->windowStack->RefreshAll(1);
    EXPECT_EQ(party->party[0]->GetInt(attr::kHp), 40) << state;
  }
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
