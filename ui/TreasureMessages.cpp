/*
 * Draws a chest's item, hands it to a party member and shows the result as pages of text. Both
 * public functions share the drawing and giving; one pushes a window onto the stack at once, the
 * other queues an action that carries the same pages. The gift comes before any display, so it
 * stands even when there is no stack or no action manager to show the message.
 */
#include "ui/TreasureMessages.h"

#include <memory>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "media/SoundManager.h"
#include "ui/MessageMacros.h"
#include "ui/WindowActions.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

// One string serves two lookups: the sound effect's name and the key of the gift text in the
// system messages.
constexpr char kTreasureSound[] = "宝箱取得";
constexpr int kMessageDelayMs = 100;

// Draws and gives the item; the text of the gift, or noRoomText when nobody has room (the
// draws happen either way). received is 1 when a member took the item.
std::string GiveDrawnItem(int chestKind, const char* noRoomText, int& received) {
  GameSystem* game = GameSystem::Instance();
  const std::string name = DrawTreasureItem(chestKind);
  Character* member = game->party ? game->party->FindMemberWithItemSpace() : nullptr;
  received = member ? 1 : 0;
  // The drawn name is dropped here, before any item object is created; a null noRoomText gives an
  // empty page.
  if (!member) return noRoomText ? noRoomText : "";
  std::string text = game->systemMessages.GetString(kTreasureSound);
  auto* item = new InventoryItem();
  item->Initialize(name, 1);
  member->AddItem(item);
  // The item is read again after AddItem has received it, so it has to outlive that call.
  ExpandMessageMacros(&text, member, item, nullptr);
  return text;
}

}  // namespace

int GiveTreasureWithMessage(int chestKind, const char* noRoomText, const char* firstPage, const char* lastPage) {
  int received = 0;
  const std::string text = GiveDrawnItem(chestKind, noRoomText, received);
  PlaySoundEffect(kTreasureSound);
  std::vector<std::string> pages;
  if (firstPage) pages.emplace_back(firstPage);
  pages.push_back(text);
  if (lastPage) pages.emplace_back(lastPage);
  if (WindowStack* stack = GameSystem::Instance()->windowStack.get()) {
    auto window = std::make_unique<EventMessageWindow>();
    window->Open(kEventMessageLayout, 0);
    // Begin receives the address of a local vector, so the window must take what it needs during
    // this call and not keep the pointer.
    window->Begin(reinterpret_cast<std::intptr_t>(&pages));
    stack->Push(std::move(window));
  }
  return received;
}

int QueueTreasureMessage(int chestKind, ActionManager* actions, const char* noRoomText, const char* firstPage,
                         const char* lastPage) {
  int received = 0;
  const std::string text = GiveDrawnItem(chestKind, noRoomText, received);
  std::vector<std::string> pages;
  if (firstPage) pages.emplace_back(firstPage);
  // The sound is a page of its own, placed before the gift text, so it plays when the pages get
  // there rather than now.
  pages.push_back(std::string(kSoundPageMark) + kTreasureSound);
  pages.push_back(text);
  if (lastPage) pages.emplace_back(lastPage);
  if (actions) {
    auto* action = new RunWindowAction();
    action->Open(pages);
    PushOrdered(actions, kMessageDelayMs, action);
  }
  return received;
}
