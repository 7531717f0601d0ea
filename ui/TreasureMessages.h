// Giving a chest's item to the party with its message: on the field as a window on the
// stack, after a battle as a queued message action of the battle's manager.
#pragma once

class ActionManager;

// The text the callers show when no member has room for the item.
inline constexpr char kTreasureNoRoomText[] = "これ以上アイテムを持てない！";

// Draws an item for the chest kind (2 red, 3 yellow, else blue), gives it to the first member
// with room, plays "宝箱取得" and pushes an event message window with firstPage (or null),
// the system message "宝箱取得" filled for the member and the item (noRoomText when nobody
// has room) and lastPage (or null). 1 when a member received the item, else 0.
int GiveTreasureWithMessage(int chestKind, const char* noRoomText, const char* firstPage, const char* lastPage);
// The same gift, its message queued in the manager's ordered queue 100 ms from now as
// pages firstPage, a page playing "宝箱取得", the text, lastPage (or null); no sound now.
int QueueTreasureMessage(int chestKind, ActionManager* actions, const char* noRoomText, const char* firstPage,
                         const char* lastPage);
