/*
 * Sells the party a night's rest as a small state machine that Update drives. The greeting leads
 * to the room menu, whose entries carry the prices that TakeRoom charges and turns into a lifespan
 * change. Night then darkens the screen, plainly or with an event named by the script, and Refresh
 * heals the members while the state is kMorning or kEvent. Payment has to come before Night,
 * because neither Night nor Refresh charges anything.
 */
#include "field/facilities/HotelWindow.h"

#include <algorithm>
#include <cstdio>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "media/MusicMixer.h"
#include "media/SoundManager.h"
#include "script/ScriptHost.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

// Stable, straw bed, economy and suite: the dearer the room, the longer the life.
const HotelRoom kHotelRooms[4] = {
    {3, false, 1, 1, 0},
    {2, false, 1, 2, 0},
    {1, false, 0, 1, 0},
    {0, true, 0, 1, -100},
};

namespace {

constexpr const char* kMoney = "所持金";

// Dead and petrified members sleep through the night untouched.
bool Rests(Character* c) {
  const int code = c->GetShortAilmentCode();
  return code != 4 && code != 5;
}

PartyManager* Party() { return GameSystem::Instance()->party; }

}  // namespace

// The window gets the address of text, which for a literal argument is a temporary string gone
// once Say returns, so that pointer must not be kept.
void HotelWindow::Say(const std::string& text) {
  if (message) message->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
}

void HotelWindow::Begin(std::intptr_t) {
  state = kGreeting;
  message = std::make_unique<AutoMessageWindow>();
  Say("いらっしゃいませ。\\nここはホテルです。");
  money = std::make_unique<CounterPanelWindow>();
  money->Open(CounterPanelWindow::kMoneyLayout, 0);
}

std::int32_t HotelWindow::MissingPoints() {
  PartyManager* party = Party();
  if (!party) return 0;
  std::int32_t d = 0;
  for (Character* c : party->party) {
    if (!Rests(c)) continue;
    // Lost life and spent magic weigh the same: 30 HP and 10 MP missing add 40. Members who do not
    // rest add nothing here, just as Refresh gives them nothing.
    d += (c->GetInt(attr::kMaxHp) - c->GetInt(attr::kHp)) + (c->GetInt(attr::kMaxMp) - c->GetInt(attr::kMp));
  }
  return d;
}

void HotelWindow::OpenRoomMenu() {
  const std::int32_t d = MissingPoints();
  roomMenu = std::make_unique<LayoutMenuWindow>();
  roomMenu->Open(kMenuLayout, 0);
  roomMenu->Begin(reinterpret_cast<std::intptr_t>(this));
  const std::size_t priced = std::min<std::size_t>(4, roomMenu->elements.size());
  for (std::size_t i = 0; i < priced; ++i) {
    WindowElement& entry = *roomMenu->elements[i];
    const HotelRoom& room = kHotelRooms[i];
    // The price is kept in the entry itself, and Update passes it from there to TakeRoom, so the
    // charge matches the label. With d = 120 the four entries hold 360, 240, 120 and 0.
    entry.value = room.priceFactor * d;
    char label[32];
    std::snprintf(label, sizeof label, "%d円", static_cast<int>(entry.value));
    // The label is no entry of its own: the cursor keeps to the rooms.
    roomMenu->AddFixedTextElement(room.free ? "無料" : label, static_cast<int>(entry.x) + kLabelOffset,
                                  static_cast<int>(entry.y), 0xFFFFFFFFu, (entry.alignment & ~1) | 2);
  }
  Say("どのお部屋にいたしますか？");
}

void HotelWindow::TakeRoom(int room, std::int32_t price) {
  PartyManager* party = Party();
  if (!party || room < 0 || room >= 4 || price > party->GetCounter(kMoney)) {
    Say("残念ですが、お金が足りません…。");
    state = kLeaving;
    return;
  }
  party->IncreaseCounter(kMoney, -price);
  if (money) money->Refresh(0);
  const HotelRoom& r = kHotelRooms[room];
  // For d = 120 the rooms give 360 x 1 / 1 = 360, 240 x 1 / 2 = 120, 120 x 0 / 1 = 0 and 0 - 100 =
  // -100. Each resting member gets the full change, not a share of it.
  const std::int32_t change = price * r.lifespanNumerator / r.lifespanDenominator + r.lifespanOffset;
  for (Character* c : party->party) {
    if (!Rests(c)) continue;
    // The floor of 1 keeps the suite's loss from using up a lifespan: 60 - 100 becomes 1.
    c->SetInt(attr::kLifespan, std::max<std::int32_t>(1, c->GetInt(attr::kLifespan) + change));
  }
  Say("それではごゆっくりお休みください。");
  state = kPaid;
}

void HotelWindow::Night() {
  GameSystem* gs = GameSystem::Instance();
  WindowStack* stack = gs->windowStack.get();
  std::string event;
  // The script is asked only while the flag is 0. An empty answer means an ordinary night; a name
  // sets the flag, and nights spent while it is set skip the script.
  if (gs->flags[sceneflag::kTownEventDone] == 0) event = RunScriptFunction("event.lua", "inn");
  if (!event.empty()) {
    gs->flags[sceneflag::kTownEventDone] = 1;
    if (gs->music) gs->music->Stop(std::string());
    auto blackout = std::make_unique<HotelBlackoutWindow>();
    blackout->Open(BlackoutWindow::kLayout, 0);
    blackout->Begin(reinterpret_cast<std::intptr_t>(this));
    blackout->counter = 0;
    blackout->limit = kBlackoutLimit;
    if (stack) stack->Push(std::move(blackout));
    gs->SetValue("event", event);
    gs->flags[sceneflag::kKeepMusicOnReturn] = 1;
    if (message) message->ClearElements();
    state = kEvent;
    return;
  }
  if (gs->music) gs->music->Stop(std::string());
  if (stack) stack->Open(BlackoutWindow::kLayout, 0);
  PlaySoundEffect("ホテル宿泊");
  state = kMorning;
}

int HotelWindow::Update() {
  // The message advances before the state is looked at. Without a message window done stays false,
  // and the states that wait for a key do not move on.
  const bool done = message && message->Update() != 0;
  GameSystem* gs = GameSystem::Instance();
  switch (state) {
    case kGreeting:
      if (done && gs->input.frame.buttons[0]) {
        OpenRoomMenu();
        state = kChoosing;
      }
      return 0;
    case kChoosing: {
      if (!roomMenu) return 0;
      const int result = roomMenu->Update();
      if (result > 0) {
        const WindowElement* chosen = roomMenu->GetSelectedElement();
        TakeRoom(roomMenu->cursor, chosen ? chosen->value : 0);
      } else if (result < 0) {
        Say("またのお越しを。");
        state = kLeaving;
      }
      return 0;
    }
    case kLeaving:
    case kSeeOff:
      return done && IsAnyKeyPressed() ? WindowStack::kCloseAll : 0;
    case kPaid:
      if (done && IsAnyKeyPressed()) Night();
      return 0;
    case kMorning:
      if (gs->music) {
        gs->music->Stop(std::string());
        gs->music->PlayMusic("町", -1);
      }
      Say("おはようございます。\\n気をつけて行ってらっしゃいませ。");
      state = kSeeOff;
      return 0;
    case kEvent:
      state = kMorning;
      return 0;
    default:
      return 0;
  }
}

void HotelWindow::Refresh(std::intptr_t) {
  // Without this test a Refresh during the greeting or the room choice would heal a party that has
  // not paid.
  if (state != kMorning && state != kEvent) return;
  if (message) message->ClearElements();
  if (PartyManager* party = Party()) {
    for (Character* c : party->party) {
      if (!Rests(c)) continue;
      c->RestoreHp();
      c->RestoreMp();
    }
  }
  PlaySoundEffect("ホテル");
}

int HotelWindow::Draw(float depth, const float* offset) {
  if (message) message->Draw(depth, offset);
  if (money) money->Draw(depth, offset);
  if (roomMenu) roomMenu->Draw(depth, offset);
  return 1;
}
