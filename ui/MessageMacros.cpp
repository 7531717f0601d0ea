/*
 * Fills the placeholders of a message text by running one search-and-replace pass per placeholder
 * over the caller's string. Both public functions go through the same worker and differ only in
 * whether the party counter is filled in. The other passes are grouped by the argument they read,
 * and a null argument skips its whole group. The pointer comes back as it was given, null
 * included.
 */
#include "ui/MessageMacros.h"

#include <cstdio>
#include <functional>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "platform/Text.h"

namespace {

// Every occurrence gets the value; the search goes on behind the inserted value, so a value
// that holds its own placeholder (a name edited into a save) cannot make it endless.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::function<std::string()>& value) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = platform::FindText(text, placeholder, from);
    if (at == std::string::npos) return;
    // The value is fetched only once a placeholder has been found, so a text without "%weapon"
    // costs no lookup of the equipped item.
    const std::string v = value();
    text.replace(at, placeholder.size(), v);
    // With "%item!" and the value "Herb", the match at 0 leaves "Herb!" and the search resumes at
    // 4.
    from = at + v.size();
  }
}

std::string* Expand(std::string* text, Character* who, InventoryItem* item, const char* skill, bool withLim) {
  if (!text) return text;
  if (who) {
    const std::string lastName = who->GetString(attr::kFamilyName);
    ReplaceAll(*text, "%lastname", [&] { return lastName; });
    const std::string firstName = who->GetString(attr::kName);
    ReplaceAll(*text, "%firstname", [&] { return firstName; });
    // Only the two states that a message words: every other leaves the placeholder.
    const std::string state = who->GetString(attr::kStatus);
    if (state == status_text::kDead) ReplaceAll(*text, "%status", [] { return std::string("死んで"); });
    if (state == status_text::kStone) ReplaceAll(*text, "%status", [] { return std::string("石化して"); });
    ReplaceAll(*text, "%weapon", [&] { return GetEquippedItemName(who, attr::kWeapon); });
    ReplaceAll(*text, "%armor", [&] { return GetEquippedItemName(who, attr::kArmour); });
    ReplaceAll(*text, "%shield", [&] { return GetEquippedItemName(who, attr::kShield); });
    ReplaceAll(*text, "%accessories", [&] { return GetEquippedItemName(who, attr::kAccessory); });
  }
  if (item) {
    // An empty appraised attribute selects the unappraised name, so the real name stays out of the
    // message until that attribute holds something.
    const std::string name = item->GetString(attr::kAppraised).empty() ? item->GetString(attr::kUnappraisedName)
                                                                       : item->GetString(attr::kItemName);
    ReplaceAll(*text, "%item", [&] { return name; });
  }
  if (skill) {
    const std::string name = skill;
    ReplaceAll(*text, "%skill", [&] { return name; });
  }
  if (withLim) {
    PartyManager* party = GameSystem::Instance()->party;
    char digits[16];
    // Without a party the counter reads as 0 and "%lim" is still replaced. Sixteen bytes hold any
    // 32-bit int with its sign and terminator.
    std::snprintf(digits, sizeof digits, "%d", party ? party->GetCounter("LIM") : 0);
    const std::string lim = digits;
    ReplaceAll(*text, "%lim", [&] { return lim; });
  }
  return text;
}

}  // namespace

std::string* ExpandMessageMacros(std::string* text, Character* who, InventoryItem* item, const char* skill) {
  return Expand(text, who, item, skill, true);
}

std::string* ExpandTreasureMessageMacros(std::string* text, Character* who, InventoryItem* item, const char* skill) {
  return Expand(text, who, item, skill, false);
}
