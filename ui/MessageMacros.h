// The placeholders of message texts: fixed words beginning with "%" that name the character,
// item or skill a message is about ("%firstname" used a healing item), filled in before the
// text is shown in a message window.
#pragma once

#include <string>

class Character;
class InventoryItem;

// Replaces the placeholders in text, in place, and returns text. Any of who, item and skill
// may be null: the placeholders that need it stay as they are. "%lim" is the party's
// counter "LIM". A value that holds a placeholder is not expanded again.
std::string* ExpandMessageMacros(std::string* text, Character* who, InventoryItem* item, const char* skill);
// The treasure messages' form: the same without "%lim".
std::string* ExpandTreasureMessageMacros(std::string* text, Character* who, InventoryItem* item, const char* skill);
