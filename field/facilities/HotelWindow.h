// The hotel's counter: four rooms priced by the party's wounds, a night in which everybody
// heals while the screen is black, and the hook of "event.lua" that may turn the night into
// an event. A window of its own, speaking as the other facilities do.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/MessageWindow.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/PartyStatusWindows.h"

class Character;

// A room: its price from the party's missing points d, its label and the lifespan change it
// gives every living member for that price.
struct HotelRoom {
  std::int32_t priceFactor;  // price = factor x d
  bool free;                 // labelled "無料" instead of the price
  // lifespan change = price x numerator / denominator + offset
  std::int32_t lifespanNumerator, lifespanDenominator, lifespanOffset;
};
extern const HotelRoom kHotelRooms[4];

class HotelWindow : public Window {
 public:
  static constexpr const char* kName = "ホテル";
  static constexpr const char* kMenuLayout = "ホテルメニューウインドウ";
  static constexpr int kLabelOffset = 192;
  static constexpr int kBlackoutLimit = 180;
  enum State { kGreeting = 0, kChoosing = 1, kLeaving = 2, kPaid = 3, kMorning = 4, kSeeOff = 5, kEvent = 8 };

  int Update() override;
  // The speech, the money, then the room menu; hides the windows below.
  int Draw(float depth, const float* offset) override;
  // The healing at the black frame of the night (states 4 and 8 only).
  void Refresh(std::intptr_t context) override;
  void Begin(std::intptr_t stack) override;
  void OnClose(WindowStack&) override {}

  // (MAXHP - HP) + (MAXMP - MP) over the members neither dead nor petrified.
  static std::int32_t MissingPoints();
  // The room menu, priced for this party.
  void OpenRoomMenu();
  // Room r at the price p: refused, or paid with the lifespans changed.
  void TakeRoom(int room, std::int32_t price);

  int state = kGreeting;
  std::unique_ptr<LayoutMenuWindow> roomMenu;
  std::unique_ptr<AutoMessageWindow> message;
  std::unique_ptr<CounterPanelWindow> money;

 private:
  void Say(const std::string& text);
  void Night();
};
