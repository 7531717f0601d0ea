// The module tables "Script", "Move", "Msg", "Party", "Music", "Se" and "System", and the
// display tables "Map", "Character", "Graphic" and "Door". No function raises a
// Lua error: a wrong argument count or a bad handle does nothing (or returns nil). The
// actions go to the manager the running script's entry bound.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <vector>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/actions/ActionServices.h"
#include "app/actions/DoorActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "field/TileMap.h"
#include "platform/AudioOutput.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "script/PathSearch.h"
#include "script/ScriptDisplayActions.h"
#include "script/ScriptHandles.h"
#include "script/ScriptHost.h"
#include "script/ScriptLua.h"
#include "script/ScriptModules.h"
#include "ui/WindowActions.h"

// ---- the waits ----

int ScriptWaitAction::Update() {
  // The difference is taken as signed, so the order holds when the clock wraps: with a start at 5
  // and the clock at 0xFFFFFFFE it is -7, and the wait has not begun. Comparing the raw unsigned
  // values would count that start as long past.
  if (static_cast<std::int32_t>(GameTime() - startTime) < 0) return 0;
  return WaitAction::Update();
}

int ScriptKeyWaitAction::Update() {
  // Keys are tested ahead of the start time, so a key pressed before the wait's first tick already
  // ends it.
  if (actionservices::AnyKeyPressed()) return 1;
  if (static_cast<std::int32_t>(GameTime() - startTime) < 0) return 0;
  return WaitInputAction::Update();
}

namespace scriptmodules {

// SystemScene overwrites this text and passes its address in the scene request, so it has to
// outlive the call; a local string would leave the request with a dangling pointer. There is one
// text for all requests, so a later call replaces what an earlier address shows.
std::string& AreaText() {
  static std::string area = "町";
  return area;
}

}  // namespace scriptmodules

// ---- shared readers ----

namespace scriptlua {

// A text that is no number passes the type test, and lua_tonumber turns it into 0. Infinities pass
// through unchanged, so a caller that casts the result has to bound it first, as ToInt does.
double ToNumber(lua_State* L, int index) {
  const double d = lua_type(L, index) == LUA_TNUMBER || lua_type(L, index) == LUA_TSTRING ? lua_tonumber(L, index) : 0;
  return std::isnan(d) ? 0 : d;
}

std::int32_t ToInt(lua_State* L, int index) {
  const double d = ToNumber(L, index);
  // Both bounds are exact as doubles and are tested before the cast, so the cast sees just values
  // that fit: 1e300 gives 2147483647 and -2.9 gives -2.
  if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::trunc(d));
}

std::uint32_t ToColour(lua_State* L, int index, std::uint32_t fallback) {
  const int type = lua_type(L, index);
  // The actual type decides, not whether the text could pass for a number: the text "255" is
  // hexadecimal here and gives 0x255, which is 597, while ToNumber reads the same text as 255.
  if (type == LUA_TSTRING) {
    const char* p = lua_tostring(L, index);
    while (*p == ' ' || *p == '\t') ++p;
    // The second character is looked at after the first proved to be '0', so an empty text is not
    // read past its end.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    std::uint32_t v = 0;
    for (; *p; ++p) {
      int digit = -1;
      if (*p >= '0' && *p <= '9') digit = *p - '0';
      if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
      if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
      // The first character that is no hexadecimal digit ends the number without an error:
      // "ff00zz" gives 0xFF00. A text with no digits at all gives 0, not the fallback. Past eight
      // digits the upper ones are shifted out, so "1FF000000" gives 0xFF000000.
      if (digit < 0) break;
      v = (v << 4) | static_cast<std::uint32_t>(digit);  // modulo 2^32, as the number form
    }
    return v;
  }
  if (type == LUA_TNUMBER) {
    const double d = std::trunc(lua_tonumber(L, index));
    // fmod of an infinity is NaN, and casting that to an integer is undefined, so such numbers end
    // here as 0.
    if (!std::isfinite(d)) return 0;
    // fmod keeps the sign of its first operand, so -1 stays -1 and needs 2^32 added to become
    // 4294967295. Casting the negative double straight to unsigned would be undefined.
    double m = std::fmod(d, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
  }
  return fallback;
}

const std::string& ToText(lua_State* L, int index, int slot) {
  ScriptHost* host = ScriptHost::Of(L);
  static std::string none;
  // The result refers to the slot itself, so the next ToText into the same slot changes a text the
  // caller still holds. A function that needs two texts at once therefore uses two slots, and slot
  // 3 is best left to PushText. The mask keeps any slot number within the four.
  std::string& out = host ? host->scratch[slot & 3] : none;
  out.clear();
  const int type = lua_type(L, index);
  if (type == LUA_TSTRING) {
    std::size_t size = 0;
    // The length comes along with the pointer, so a text with a zero byte inside is converted
    // whole.
    const char* text = lua_tolstring(L, index, &size);
    bool lossy = false;
    out = platform::Utf8ToCp932Lossy(std::string_view(text, size), &lossy);
    if (lossy) Report(L, "a text has characters CP932 lacks; they read as blanks");
  } else if (type == LUA_TNUMBER) {
    // The number is formatted here because lua_tolstring would turn the argument on the Lua stack
    // into a string in place, and a later type test on it would then see a text.
    char buf[64];
    std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, lua_tonumber(L, index));
    out = buf;
  }
  return out;
}

void PushText(lua_State* L, const std::string& cp932) {
  ScriptHost* host = ScriptHost::Of(L);
  static std::string none;
  std::string& utf8 = host ? host->scratch[3] : none;
  bool lossy = false;
  utf8 = platform::Cp932ToUtf8Lossy(cp932, &lossy);
  if (lossy) Report(L, "a game text is not CP932; its bad bytes read as blanks");
  // Lua copies the bytes, so the slot is free again afterwards. The push may raise when memory
  // runs out and jump past destructors; with the text in a slot instead of a local string, nothing
  // is lost then.
  lua_pushlstring(L, utf8.data(), utf8.size());
}

std::string WhereOf(lua_State* L) {
  lua_Debug ar;
  // Level 0 is the module function itself, which is C and has no current line, so the walk goes
  // outward to the first level that has one. That is the script line making the call.
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
      return platform::Utf8ToCp932Lossy(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  return "?";
}

void Report(lua_State* L, const char* what) { platform::DebugPrintf("script %s: %s\n", WhereOf(L).c_str(), what); }

void* ToHandle(lua_State* L, int index) {
  // lua_touserdata would also give an address for a full userdata, hence the type test. The
  // pointer is as yet just a number from the script: it must go through scripthandles before it is
  // used.
  return lua_type(L, index) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, index) : nullptr;
}

}  // namespace scriptlua

namespace {

using namespace scriptlua;

// The manager the running entry bound; null outside a script action.
ActionManager* Manager(lua_State* L) {
  ScriptHost* host = ScriptHost::Of(L);
  const ScriptBinding* b = host ? host->CurrentBinding() : nullptr;
  return b ? b->manager : nullptr;
}

// Callers test this and Party() for null and do not own what they get; both are fetched anew in
// each call.
RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
PartyManager* Party() { return GameSystem::Instance()->party; }

// The nil a function that returns a value gives for a wrong count or a bad handle.
int Nil(lua_State* L) {
  // One nil instead of no value keeps the count right when the call stands last in an argument
  // list, where an empty result would shorten the list.
  lua_pushnil(L);
  return 1;
}

// Queues on the main queue at game clock + 1: the script's next Script.Run waits for it.
void QueueMain(ActionManager* manager, Action* action) { manager->PushMainDelayed(1, action); }

// Game code below may throw (an allocation); nothing may unwind through Lua's C frames.
template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
  // The function is a template argument, so each one gets its own plain C entry point that Lua can
  // call. The result count passes through untouched, which ScriptRun depends on: lua_yield's
  // special return value has to reach Lua as it is.
  int results = 0;
  bool failed = false;
  try {
    results = F(L);
  } catch (...) {
    failed = true;
  }
  // The report comes after the handler has been left. Returning 0 also discards any values the
  // function had pushed before it failed.
  if (failed) {
    Report(L, "a module function failed and did nothing");
    return 0;
  }
  return results;
}

// ---- Script ----

int ScriptRun(lua_State* L) { return lua_yield(L, 0); }

int ScriptMessageBeep(lua_State*) {
  platform::AudioOutput::Instance()->PlayMessageBeep();
  return 0;
}

int ScriptColor(lua_State* L) {
  const int n = lua_gettop(L);
  // The answer is a text in either case, in the hexadecimal form that ToColour reads, so it can be
  // passed straight on as a colour argument.
  if (n == 0 || n > 4) {
    lua_pushliteral(L, "0");
    return 1;
  }
  std::uint32_t parts[4] = {};  // r, g, b, a
  for (int i = 0; i < 4; ++i) {
    // Missing parts read 0, the alpha included: Script.Color(255, 0, 0) gives "ff0000", whose
    // upper byte is 0.
    float v = i < n ? static_cast<float>(ToNumber(L, i + 1)) : 0.0f;
    // Clamping comes before the cast to unsigned, which is undefined for negative values; 300
    // becomes 255 and -5 becomes 0.
    v = std::fmin(std::fmax(v, 0.0f), 255.0f);
    parts[i] = static_cast<std::uint32_t>(v * (1.0f / 255.0f) * 255.0f);
  }
  // The arguments come as r, g, b, a but the alpha goes to the top byte: 255, 128, 0, 255 gives
  // "ffff8000".
  const std::uint32_t argb = parts[3] << 24 | parts[0] << 16 | parts[1] << 8 | parts[2];
  char text[16];
  // Leading zeros are dropped, so 0, 0, 16 gives "10". Reading it back with ToColour yields the
  // same value, but the text has no fixed length.
  std::snprintf(text, sizeof text, "%x", argb);
  lua_pushstring(L, text);
  return 1;
}

template <class W>
int QueueWait(lua_State* L, std::int32_t fallback) {
  // Without a bound manager there is no queue to wait on, so the call returns before anything is
  // allocated.
  ActionManager* manager = Manager(L);
  if (!manager) return 0;
  // Any argument count other than one takes the fallback, so two arguments act like none. A single
  // argument that is no number reads 0, not the fallback.
  const std::int32_t ms = lua_gettop(L) == 1 ? ToInt(L, 1) : fallback;
  auto* wait = new W();
  wait->params[0] = static_cast<std::uint32_t>(ms);
  // The action is handed to the manager here and nothing in this function deletes it. The call
  // itself does not pause the script: that happens at the next Script.Run.
  QueueMain(manager, wait);
  return 0;
}

int ScriptWait(lua_State* L) { return QueueWait<ScriptWaitAction>(L, 0); }
int ScriptKeyWait(lua_State* L) { return QueueWait<ScriptKeyWaitAction>(L, -1); }
// Registered as AddPerson and Include, so that scripts calling these names run on instead of
// failing on a nil function.
int ScriptNothing(lua_State*) { return 0; }

int ScriptRandom(lua_State* L) {
  RandomGenerator* random = Random();
  // The first argument may be negative, the second may not. A refused call falls through to the
  // code below.
  if (lua_gettop(L) == 2 && ToInt(L, 2) >= 0 && random) {
    lua_pushnumber(L, random->RangeOpenLow(ToInt(L, 1), ToInt(L, 2)));
    return 1;
  }
  // A refused call still draws once, so the generator moves on and later random results shift with
  // it. The script gets 1 here, not nil.
  if (random) random->NextRaw();
  lua_pushnumber(L, 1);
  return 1;
}

// ---- Move ----

// The map and map character of a move script, both live; else false.
bool MoveBinding(lua_State* L, const void** map, const void** character) {
  ScriptHost* host = ScriptHost::Of(L);
  const ScriptBinding* b = host ? host->CurrentBinding() : nullptr;
  // The binding holds bare pointers, so both are checked as live handles of their kind before
  // either is handed out. On false the outputs are left as they were.
  if (!b || !scripthandles::IsLive(b->map, ScriptHandleKind::kMap) ||
      !scripthandles::IsLive(b->mapCharacter, ScriptHandleKind::kMapCharacter))
    return false;
  *map = b->map;
  *character = b->mapCharacter;
  return true;
}

int MoveRandom(lua_State* L) {
  const void *map = nullptr, *character = nullptr;
  RandomGenerator* random = Random();
  if (!MoveBinding(L, &map, &character) || !random) return 0;
  // The first draw is thrown away on purpose of the sequence: without it, this call and the random
  // results after it would come out differently. The second draw gives the answer, for example 7 %
  // 4 + 1 = 4.
  random->NextRaw();
  lua_pushnumber(L, random->NextRaw() % 4 + 1);
  return 1;
}

int MoveAStar(lua_State* L) {
  const void *map = nullptr, *character = nullptr;
  if (lua_gettop(L) != 2 || !MoveBinding(L, &map, &character)) return 0;
  float x = 0, y = 0;
  // The place is in units of which 32 make one cell, so an x of 70 becomes cell 2 in the search
  // below, while the script's own two arguments are already cells.
  if (!scripthandles::PlaceOfMapCharacter(character, &x, &y)) return 0;
  // Kept outside the C stack: growing Lua's stack may raise, which skips destructors.
  static std::deque<int> steps;
  FindPath(static_cast<const TileMap*>(map), &steps, static_cast<int>(x / 32), static_cast<int>(y / 32), ToInt(L, 1),
           ToInt(L, 2));
  // Lua promises only a few free slots; a path the stack cannot hold gives nothing rather
  // than a cut path that ends elsewhere.
  if (!lua_checkstack(L, static_cast<int>(steps.size()) + 1)) {
    Report(L, "Move.AStar: the path is too long to hand over");
    return 0;
  }
  // The last step goes first: the yield hands its values over from the last one, so the person
  // starts with the first step.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) lua_pushnumber(L, *it);
  // Each step is a result of its own, not an entry of a table; an empty path returns no values at
  // all.
  return static_cast<int>(steps.size());
}

// ---- Msg ----

int MsgMessage(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (!manager) return 0;
  // The text is copied out of the scratch slot into a single page. The argument count is not
  // tested: a call without arguments opens a message with an empty text.
  std::vector<std::string> pages{ToText(L, 1, 0)};
  auto* action = new ScriptMessageAction();
  action->Open(pages);
  QueueMain(manager, action);
  return 0;
}

int MsgFrameOn(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (!manager || lua_gettop(L) != 0) return Nil(L);
  std::vector<std::string> none;
  auto* frame = new ScriptMessageFrameAction();
  frame->Open(none);
  // Colour and start time are set after Open, so these values stand whatever Open leaves in them.
  frame->colour = 0xFFFFFFFFu;
  frame->startTime = GameTime() + 1;
  manager->conditions.push_back(frame);
  // The frame's own address is the script's handle. Later calls give it back to FrameArg, which
  // looks it up with the running script's manager.
  lua_pushlightuserdata(L, frame);
  return 1;
}

ScriptMessageFrameAction* FrameArg(lua_State* L) {
  ScriptMessageFrameAction* frame = scripthandles::FrameOf(Manager(L), ToHandle(L, 1));
  // The diagnostic is for a wrong first argument; a call with no arguments stays silent. Callers
  // have to test for null before touching the frame.
  if (!frame && lua_gettop(L) >= 1) Report(L, "not a message frame of this script");
  return frame;
}

int MsgFrameOff(lua_State* L) {
  if (lua_gettop(L) != 1) return 0;
  if (ScriptMessageFrameAction* frame = FrameArg(L)) Manager(L)->RemovePersistent(frame);
  return 0;
}

int MsgUpdate(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 2 && n != 3) return 0;
  ScriptMessageFrameAction* frame = FrameArg(L);
  if (!frame) return 0;
  // Two arguments keep the frame's present colour. An explicit nil as the third still counts as an
  // argument and gives 0xFFFFFFFF.
  const std::uint32_t colour = n == 3 ? ToColour(L, 3, 0xFFFFFFFFu) : frame->colour;
  frame->SetText(ToText(L, 2, 0), colour);
  return 0;
}

int MsgAdd(lua_State* L) {
  // The text is converted but the frame is not changed; what the call can still produce is the
  // diagnostics for a bad handle or for characters CP932 lacks.
  if (lua_gettop(L) == 2 && FrameArg(L)) ToText(L, 2, 0);
  return 0;
}

int MsgColor(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 1 && n != 2) return 0;
  // Here a missing colour resets the frame to 0xFFFFFFFF, whereas MsgUpdate without a colour keeps
  // the one in use.
  if (ScriptMessageFrameAction* frame = FrameArg(L)) frame->colour = n == 2 ? ToColour(L, 2, 0xFFFFFFFFu) : 0xFFFFFFFFu;
  return 0;
}

// ---- Party ----

// A key the save cannot write (not an XML name) is kept; the save skips it.
void CheckSaveable(lua_State* L, const std::string& key) {
  // This just reports; callers store the value whether or not the key passes.
  if (IsXmlName(key)) return;
  const std::string what = "the key \"" + key + "\" is no XML name; the save skips it";
  Report(L, what.c_str());
}

void PushCharacter(lua_State* L, Character* c) {
  if (c) {
    lua_pushlightuserdata(L, c);
  } else {
    lua_pushnil(L);
  }
}

int PartyIsEvent(lua_State* L) {
  PartyManager* party = Party();
  // The answer is true or nil, never false, unlike PartyTest. A script that compares the result
  // with false sees the difference.
  if (lua_gettop(L) != 1 || !party || !party->HasEventFlag(ToText(L, 1, 0))) return Nil(L);
  lua_pushboolean(L, 1);
  return 1;
}

int PartyEvent(lua_State* L) {
  PartyManager* party = Party();
  if (lua_gettop(L) != 1 || !party) return 0;
  const std::string& name = ToText(L, 1, 0);
  // The check is made on the name with "event" in front: "12" alone is no XML name because it
  // starts with a digit, but "event12" is one. The name still refers to slot 0, so no other text
  // may be read into that slot before AddEventFlag.
  CheckSaveable(L, "event" + name);
  party->AddEventFlag(name);
  return 0;
}

template <bool (PartyManager::*Test)(const std::string&) const>
int PartyTest(lua_State* L) {
  PartyManager* party = Party();
  // The tests run from left to right, so the argument is read after the count and the party have
  // passed. A wrong count answers false, not nil.
  lua_pushboolean(L, lua_gettop(L) == 1 && party && (party->*Test)(ToText(L, 1, 0)));
  return 1;
}

// The text of Party.GetPartyData, or null.
const std::string* PartyDataOf(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 1 && n != 2) return nullptr;
  // The key is the second argument even when just one is given; it is then the empty text. Slot 1
  // is used, and PushText later works in slot 3, so the two do not collide.
  const std::string& key = ToText(L, 2, 1);
  // A light userdata asks that character, and anything else in first place, such as nil, asks the
  // party. A handle that is no live character ends in null and does not fall back to the party's
  // values.
  if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
    Character* c = scripthandles::CharacterOf(ToHandle(L, 1));
    if (!c) Report(L, "not a character");
    return c ? c->FindString(key) : nullptr;
  }
  PartyManager* party = Party();
  return party ? party->FindPartyValue(key) : nullptr;
}

int PartyGetData(lua_State* L) {
  const std::string* value = PartyDataOf(L);
  if (!value) return Nil(L);
  PushText(L, *value);
  return 1;
}

int PartyGetDataNumber(lua_State* L) {
  const std::string* value = PartyDataOf(L);
  if (!value) return Nil(L);
  // atoi reads the leading whole number: "12abc" gives 12 and "abc" gives 0. A missing value gave
  // nil above, so a script can tell it from a 0.
  lua_pushnumber(L, std::atoi(value->c_str()));
  return 1;
}

int PartySetData(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 2 && n != 3) return 0;
  Character* c = scripthandles::CharacterOf(ToHandle(L, 1));
  if (!c) {
    Report(L, "not a character");
    return 0;
  }
  const std::string& key = ToText(L, 2, 0);
  CheckSaveable(L, key);
  // Without a third argument the key is set to the empty text. Key and value are alive together,
  // hence slots 0 and 1.
  c->SetString(key, n == 3 ? ToText(L, 3, 1) : std::string());
  return 0;
}

template <bool kWithReserve>
int PartyFind(lua_State* L) {
  const int n = lua_gettop(L);
  PartyManager* party = Party();
  if ((n != 1 && n != 2) || !party) return Nil(L);
  const std::string& key = ToText(L, 1, 0);
  // Static and of the same type as ToText's result, so the choice below binds a reference to one
  // or the other without a copy. With one argument the search is for an empty value.
  static const std::string kNoValue;
  const std::string& value = n == 2 ? ToText(L, 2, 1) : kNoValue;
  PushCharacter(L, kWithReserve ? party->FindMemberOrReserveBy(key, value) : party->FindPartyMemberBy(key, value));
  return 1;
}

int PartyGetMember(lua_State* L) {
  PartyManager* party = Party();
  if (!party) return Nil(L);
  // Scripts count members from 1. The subtraction is done in 64 bits because ToInt may return
  // -2147483648, and one less would overflow 32 bits. Any argument count other than one asks for
  // the first member.
  const std::int64_t index = lua_gettop(L) == 1 ? static_cast<std::int64_t>(ToInt(L, 1)) - 1 : 0;
  // This also covers an empty party, where index 0 is already out of range.
  if (index < 0 || index >= static_cast<std::int64_t>(party->party.size())) return Nil(L);
  PushCharacter(L, party->party[static_cast<std::size_t>(index)]);
  return 1;
}

int PartyCopy(lua_State* L) {
  if (lua_gettop(L) != 2) return 0;
  Character* dst = scripthandles::CharacterOf(ToHandle(L, 1));
  Character* src = scripthandles::CharacterOf(ToHandle(L, 2));
  if (!dst || !src) {
    Report(L, "Party.Copy needs two characters");
    return 0;
  }
  // The destination is the first argument. Copying a character onto itself is skipped, so CopyFrom
  // never has to read from the object it is writing.
  if (dst != src) dst->CopyFrom(*src);
  return 0;
}

template <bool kReserve>
int PartyAdd(lua_State* L) {
  PartyManager* party = Party();
  if (lua_gettop(L) != 1 || !party) return 0;
  const std::string& guid = ToText(L, 1, 0);
  if (kReserve) {
    party->AddReserveFromNpcList(guid);
  } else {
    party->AddFromNpcList(guid);
  }
  return 0;
}

// ---- Music and Se ----

int MusicPlay(lua_State* L) {
  const int n = lua_gettop(L);
  ActionManager* manager = Manager(L);
  if ((n != 1 && n != 2) || !manager) return 0;
  auto* music = new MusicAction();
  music->SetName(ToText(L, 1, 0).c_str());
  music->params[0] = -1;
  // The 10000 applies when the second argument is left out; an explicit nil counts as given and
  // reads 0.
  music->params[1] = n == 2 ? ToInt(L, 2) : 10000;
  QueueMain(manager, music);
  return 0;
}

int MusicStop(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (lua_gettop(L) != 0 || !manager) return 0;
  auto* music = new MusicAction();
  // Stopping uses the same action as playing, with 0 in place of the -1 and no name set.
  music->params[0] = 0;
  QueueMain(manager, music);
  return 0;
}

template <class A>
int SoundAction(lua_State* L) {
  const int n = lua_gettop(L);
  ActionManager* manager = Manager(L);
  if ((n != 1 && n != 2) || !manager) return 0;
  if (n == 2) ToInt(L, 2);  // read and not used
  auto* sound = new A();
  sound->SetName(ToText(L, 1, 0).c_str());
  QueueMain(manager, sound);
  return 0;
}

// ---- System ----

template <bool kChange>
int SystemScene(lua_State* L) {
  const int n = lua_gettop(L);
  if (n > 2) return 0;
  ScriptHost* host = ScriptHost::Of(L);
  const ScriptBinding* b = host ? host->CurrentBinding() : nullptr;
  Scene* scene = b ? b->scene : nullptr;
  // The target stays in slot 0 until the request is made, which is why the area below is read into
  // slot 1.
  const std::string& target = ToText(L, 1, 0);
  if (!scene) {
    Report(L, "System.Push and System.Change belong to event scripts; nothing done");
    return 0;
  }
  // The name is looked up before anything changes, so an unknown scene leaves the request and the
  // shared area text as they were.
  if (target.empty() || !SceneManager::Instance()->Find(target)) {
    const std::string what = "no scene \"" + target + "\"; nothing done";
    Report(L, what.c_str());
    return 0;
  }
  std::string& area = scriptmodules::AreaText();
  // Without a second argument the text goes back to its default, so the area of an earlier call
  // does not carry over.
  area = n == 2 ? ToText(L, 2, 1) : std::string("町");
  // The request carries the address, not the text, which works because AreaText is static. Whoever
  // reads it later sees the text as it is at that time.
  const auto param = reinterpret_cast<std::intptr_t>(&area);
  if (kChange) {
    scene->request.SetChange(target, 0, param);
  } else {
    scene->request.SetPush(target, 0, param);
  }
  scene->words[0] = 1;
  return 0;
}

int SystemGetData(lua_State* L) {
  PartyManager* party = Party();
  if (lua_gettop(L) != 1 || !party) return Nil(L);
  const std::string& key = ToText(L, 1, 0);
  // Asking first lets a script tell a counter that does not exist, which gives nil, from one that
  // holds 0.
  if (!party->HasCounter(key)) return Nil(L);
  lua_pushnumber(L, party->GetCounter(key));
  return 1;
}

int SystemSave(lua_State*) {
  // The save is made during the call and not queued, so actions the script has queued but not yet
  // waited for are not part of it. Arguments are ignored.
  GameSystem::Instance()->SaveGame("qarn.sav");
  return 0;
}

// ---- the display modules: Map, Character, Graphic, Door ----

// Queues on the parallel queue at game clock + 1: it runs beside the script, never holding it.
void QueueParallel(ActionManager* manager, Action* action) {
  // The list is filled directly, so the start time has to be set by hand here, while QueueMain
  // passes its delay to PushMainDelayed.
  action->startTime = GameTime() + 1;
  manager->parallel.push_back(action);
}

// delay > 0: the second timed queue at game clock + delay; else the main queue.
void QueueDelayed(ActionManager* manager, Action* action, std::int32_t delay) {
  // At clock 1000 a delay of 500 starts the action at 1500. Zero and negative delays take the main
  // queue, so they also decide whether the next Script.Run waits for the action.
  if (delay > 0) {
    action->startTime = GameTime() + static_cast<std::uint32_t>(delay);
    manager->timed2.push_back(action);
  } else {
    QueueMain(manager, action);
  }
}

// Argument i as a number, 0 when absent, not a number or NaN; infinities stay (the actions
// clamp or never finish, which scripts asked for).
float ToFloat(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TNUMBER && lua_type(L, index) != LUA_TSTRING) return 0;
  const double d = lua_tonumber(L, index);
  if (std::isnan(d)) return 0;
  // The clamp lies just inside float's range of about 3.4e38, because converting a larger double
  // is undefined. Infinities come out as 3.0e38 or -3.0e38.
  return static_cast<float>(std::fmax(std::fmin(d, 3.0e38), -3.0e38));
}

// The optional flag argument: 1 when absent or nil.
std::int32_t FlagArgument(lua_State* L, int index) { return lua_isnoneornil(L, index) ? 1 : ToInt(L, index); }

// Both bounds are included, and an explicit nil counts as an argument.
bool Counted(lua_State* L, int least, int most) {
  const int n = lua_gettop(L);
  return n >= least && n <= most;
}

// Argument 1 when it is a live handle of the kind, else null.
template <class T, ScriptHandleKind kKind>
T* LiveArgument(lua_State* L) {
  // A light userdata carries no type, so the live check with its kind is what makes the cast
  // valid; kKind and T must belong together.
  void* h = ToHandle(L, 1);
  return scripthandles::IsLive(h, kKind) ? static_cast<T*>(h) : nullptr;
}

TileMap* MapArgument(lua_State* L) { return LiveArgument<TileMap, ScriptHandleKind::kMap>(L); }
Character* FigureArgument(lua_State* L) { return LiveArgument<Character, ScriptHandleKind::kFigure>(L); }
// The address was pushed as a ScriptPictureAction, so it is cast back to that type first and then
// converted to its base. Casting void* straight to SpriteAction need not give the right address.
SpriteAction* PictureArgument(lua_State* L) { return LiveArgument<ScriptPictureAction, ScriptHandleKind::kPicture>(L); }

int MapCreate(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (!manager || !Counted(L, 1, 4)) return Nil(L);
  std::string file = ToText(L, 1, 0);
  // The same rule as every script file: a bare name inside the data folders.
  if (!IsBareDataName(file)) {
    Report(L, "Map.CreateMap: the map name is refused; the map stays empty");
    // A refused name does not end the call: the view is made with an empty name, so the script
    // still gets a handle that its later Map calls accept.
    file.clear();
  }
  auto* view = new MapViewAction();
  view->Init(file, ToFloat(L, 2), ToFloat(L, 3), ToInt(L, 4));
  QueueParallel(manager, view);
  // The handle is the map inside the view, not the view that sits in the queue.
  lua_pushlightuserdata(L, view->GetMap());
  return 1;
}

int MapMove(lua_State* L) {
  ActionManager* manager = Manager(L);
  TileMap* map = MapArgument(L);
  if (!manager || !map || !Counted(L, 1, 4)) return 0;
  QueueMain(manager, (new MapScrollAction())->Init(map, ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4)));
  return 0;
}

int MapColor(lua_State* L) {
  TileMap* map = MapArgument(L);
  // The tint is set during the call, so it shows ahead of scrolls queued earlier. The cast keeps
  // the bits: 0xFFFFFFFF is passed as -1.
  if (map && Counted(L, 1, 2)) map->SetTint(static_cast<int>(ToColour(L, 2, 0xFFFFFFFFu)));
  return 0;
}

int MapVisible(lua_State* L) {
  TileMap* map = MapArgument(L);
  if (map && Counted(L, 1, 2)) map->SetVisible(FlagArgument(L, 2));
  return 0;
}

int MapSetPos(lua_State* L) {
  TileMap* map = MapArgument(L);
  if (!map) return 0;
  const int n = lua_gettop(L);
  // A wrong count moves the camera to 0, 0 instead of doing nothing. SetPos(map, 5) gives 5, 0,
  // and a fourth argument is accepted but not read.
  const float at[2] = {n >= 2 && n <= 4 ? ToFloat(L, 2) : 0, n >= 2 && n <= 4 ? ToFloat(L, 3) : 0};
  map->SetCamera(at);
  return 0;
}

int CharacterCreate(lua_State* L) {
  ActionManager* manager = Manager(L);
  PartyManager* party = Party();
  if (!manager || !party || !Counted(L, 1, 6)) return Nil(L);
  const std::string& guid = ToText(L, 1, 0);
  // A figure copied from nobody would be a blank character: nothing to show.
  if (!party->FindNpcByGuid(guid)) return Nil(L);
  // A missing scale has to be 1, since ToFloat's usual 0 for an absent argument would shrink the
  // figure to nothing.
  const float scale = lua_isnoneornil(L, 6) ? 1.0f : ToFloat(L, 6);
  auto* view =
      (new CharacterViewAction())->InitFromGuid(guid, ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToInt(L, 5), scale);
  QueueParallel(manager, view);
  // The script holds the character, not the view that shows it; ViewOf finds the way back when a
  // call needs the view.
  lua_pushlightuserdata(L, view->GetCharacter());
  return 1;
}

int CharacterAddPos(lua_State* L) {
  Character* c = FigureArgument(L);
  if (!c || !Counted(L, 2, 5)) return 0;
  const float dx = ToFloat(L, 2), dy = ToFloat(L, 3);
  c->position.x += dx;
  c->position.y += dy;
  // Argument 4 is not read. In Lua the number 0 counts as true, so it takes an explicit false to
  // keep the facing.
  const bool turn = lua_isnoneornil(L, 5) || lua_toboolean(L, 5);
  if (turn) {
    // The longer axis decides and a tie goes to the vertical one: -5, 2 gives facing 0, and 3, 3
    // gives facing 3. With no movement the facing stays.
    if (std::fabs(dy) < std::fabs(dx)) {
      c->position.facing = dx > 0 ? 2 : 0;
    } else if (dy != 0) {
      c->position.facing = dy > 0 ? 3 : 1;
    }
  }
  return 0;
}

int CharacterSetPos(lua_State* L) {
  Character* c = FigureArgument(L);
  if (!c || !Counted(L, 2, 4)) return 0;
  c->position.x = ToFloat(L, 2);
  // Parts that are not given keep their value, so SetPos(c, 100) changes x alone. GraphicSetPos
  // differs: it sets a missing part to 0.
  if (lua_gettop(L) >= 3) c->position.y = ToFloat(L, 3);
  if (lua_gettop(L) >= 4) c->position.facing = ToFloat(L, 4);
  return 0;
}

int CharacterGetPos(lua_State* L) {
  Character* c = FigureArgument(L);
  if (!c || lua_gettop(L) != 1) {
    // Three nils match the three values of a good call, so a script's multiple assignment is
    // filled either way.
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
  }
  lua_pushnumber(L, c->position.x);
  lua_pushnumber(L, c->position.y);
  lua_pushnumber(L, c->position.facing);
  return 3;
}

int CharacterMove(lua_State* L) {
  ActionManager* manager = Manager(L);
  Character* c = FigureArgument(L);
  if (!manager || !c || !Counted(L, 1, 4)) return 0;
  // A negative duration is raised to 0 before the walk gets it. The walk goes to the main queue,
  // so the next Script.Run waits for it.
  const float ms = std::fmax(ToFloat(L, 4), 0.0f);
  QueueMain(manager, (new CharacterWalkAction())->Init(c, ToFloat(L, 2), ToFloat(L, 3), ms));
  return 0;
}

int CharacterRandomMove(lua_State* L) {
  ActionManager* manager = Manager(L);
  Character* c = FigureArgument(L);
  if (!manager || !c || !Counted(L, 1, 4)) return 0;
  // Wandering runs in the parallel queue, so the script goes on beside it.
  QueueParallel(manager, (new CharacterWanderAction())->Init(c, ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4)));
  return 0;
}

// The action that shows the figure, in the running script's manager.
CharacterViewAction* ViewOf(lua_State* L, const Character* c) {
  ActionManager* manager = Manager(L);
  if (!manager || !c) return nullptr;
  // The parallel queue holds actions of several kinds, hence the dynamic_cast. CharacterCreate
  // puts its views there, and a figure shown by another manager is not found, so CharacterEnable
  // then does nothing.
  for (Action* a : manager->parallel)
    if (auto* view = dynamic_cast<CharacterViewAction*>(a); view && view->GetCharacter() == c) return view;
  return nullptr;
}

int CharacterEnable(lua_State* L) {
  Character* c = FigureArgument(L);
  if (!c || !Counted(L, 1, 2)) return 0;
  if (CharacterViewAction* view = ViewOf(L, c)) view->animate = FlagArgument(L, 2);
  return 0;
}

int CharacterVisible(lua_State* L) {
  Character* c = FigureArgument(L);
  // Any number other than 0 is stored as 1.
  if (c && Counted(L, 1, 2)) c->visible = FlagArgument(L, 2) != 0 ? 1 : 0;
  return 0;
}

int CharacterColor(lua_State* L) {
  Character* c = FigureArgument(L);
  if (c && Counted(L, 1, 2)) c->tint = ToColour(L, 2, 0xFFFFFFFFu);
  return 0;
}

int GraphicCreate(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (!manager || !Counted(L, 1, 5)) return Nil(L);
  // The name stays in slot 0 until Setup takes it; the number readers used in between do not touch
  // the slots.
  const std::string& picture = ToText(L, 1, 0);
  // A number only, reduced modulo 2^32 as the host reads colours.
  const std::uint32_t colour = lua_type(L, 5) == LUA_TNUMBER ? ToColour(L, 5, 0xFFFFFFFFu) : 0xFFFFFFFFu;
  auto* sprite = new ScriptPictureAction();
  sprite->Setup(nullptr, picture.c_str(), ToFloat(L, 2), ToFloat(L, 3), ToInt(L, 4), colour);
  QueueParallel(manager, sprite);
  // Here the handle is the queued action itself, unlike for maps and figures, whose handles are
  // objects inside their views.
  lua_pushlightuserdata(L, sprite);
  return 1;
}

int GraphicRemove(lua_State* L) {
  ActionManager* manager = Manager(L);
  SpriteAction* sprite = PictureArgument(L);
  if (manager && sprite && lua_gettop(L) == 1) manager->RemoveParallel(sprite);
  return 0;
}

int GraphicAddPos(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  if (!sprite || !Counted(L, 2, 3)) return 0;
  // A missing y reads 0, so AddPos(picture, 5) moves the picture along x alone.
  sprite->position[0] += ToFloat(L, 2);
  sprite->position[1] += ToFloat(L, 3);
  return 0;
}

int GraphicSetPos(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  if (!sprite) return 0;
  // As in MapSetPos, a wrong count puts the picture at 0, 0 and is not ignored.
  const bool counted = Counted(L, 2, 3);
  sprite->position[0] = counted ? ToFloat(L, 2) : 0;
  sprite->position[1] = counted ? ToFloat(L, 3) : 0;
  return 0;
}

int GraphicGetPos(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  if (!sprite || lua_gettop(L) != 1) {
    lua_pushnil(L);
    lua_pushnil(L);
    return 2;
  }
  lua_pushnumber(L, sprite->position[0]);
  lua_pushnumber(L, sprite->position[1]);
  return 2;
}

int GraphicMove(lua_State* L) {
  ActionManager* manager = Manager(L);
  SpriteAction* sprite = PictureArgument(L);
  if (!manager || !sprite || !Counted(L, 1, 6)) return 0;
  const float offset[3] = {ToFloat(L, 2), ToFloat(L, 3), 0};
  auto* move = new ScriptPictureMoveAction();
  move->Setup(sprite, offset, ToInt(L, 4));
  // The sixth argument can only clear the blocking flag; when it is 0 or absent, the flag stays as
  // the action set it up.
  if (ToInt(L, 6) != 0) move->blocking = 0;
  // With a delay above 0 the move goes to the timed queue, otherwise to the main queue.
  QueueDelayed(manager, move, ToInt(L, 5));
  return 0;
}

int GraphicVisible(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  if (sprite && Counted(L, 1, 2)) sprite->visible = FlagArgument(L, 2) != 0 ? 1 : 0;
  return 0;
}

int GraphicColor(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  if (sprite && Counted(L, 1, 2)) sprite->colour = ToColour(L, 2, 0xFFFFFFFFu);
  return 0;
}

int GraphicAlpha(lua_State* L) {
  SpriteAction* sprite = PictureArgument(L);
  // Alpha is 1 when the argument is left out, but an explicit nil counts as given and reads 0. The
  // value is not clamped here.
  if (sprite && Counted(L, 1, 2)) sprite->alpha = lua_gettop(L) == 1 ? 1.0f : ToFloat(L, 2);
  return 0;
}

int GraphicLeapAlpha(lua_State* L) {
  ActionManager* manager = Manager(L);
  SpriteAction* sprite = PictureArgument(L);
  if (!manager || !sprite || !Counted(L, 1, 4)) return 0;
  // A missing time becomes 1, while a missing third argument reads 0.
  const float ms = lua_isnoneornil(L, 2) ? 1.0f : ToFloat(L, 2);
  auto* fade = new ScriptPictureFadeAction();
  fade->Setup(sprite, ms, ToFloat(L, 3));
  QueueDelayed(manager, fade, ToInt(L, 4));
  return 0;
}

template <int kOpen>
int DoorOpenClose(lua_State* L) {
  ActionManager* manager = Manager(L);
  // One argument is allowed for but not read.
  if (manager && Counted(L, 0, 1)) QueueMain(manager, (new DoorAction())->Setup(kOpen));
  return 0;
}

template <class Panels>
int DoorPanels(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (manager && Counted(L, 0, 1)) QueueMain(manager, (new Panels())->Setup(ToInt(L, 1)));
  return 0;
}

int DoorShake(lua_State* L) {
  ActionManager* manager = Manager(L);
  if (!manager || !Counted(L, 0, 3)) return 0;
  // The amplitude keeps its fraction; only the delay is a whole number of milliseconds.
  const auto amplitude = static_cast<float>(ToNumber(L, 2));
  // The start is worked out once, so the four panels begin on the same tick. They go to the timed
  // queue even with a delay of 0, where QueueDelayed would choose the main queue. The first
  // argument is not read.
  const auto start = GameTime() + static_cast<std::uint32_t>(ToInt(L, 3));
  for (int panel = 0; panel < 4; ++panel) {
    auto* shake = new DoorRattleShakeAction();
    shake->Setup(1, panel, amplitude);
    shake->startTime = start;
    manager->timed2.push_back(shake);
  }
  return 0;
}

// Building the table entries through this macro puts Guarded around each function, so no exception
// can reach Lua's C frames. The preprocessor splits arguments at commas, so a function with two
// template arguments would need an alias.
#define QARN_FN(name, fn) \
  { name, &Guarded<fn> }

// luaL_register walks each of these lists up to the pair of nulls, so that pair has to stay last.
const luaL_Reg kScript[] = {
    QARN_FN("Run", ScriptRun),         QARN_FN("MessageBeep", ScriptMessageBeep), QARN_FN("Color", ScriptColor),
    QARN_FN("Wait", ScriptWait),       QARN_FN("KeyWait", ScriptKeyWait),         QARN_FN("AddPerson", ScriptNothing),
    QARN_FN("Include", ScriptNothing), QARN_FN("Random", ScriptRandom),           {nullptr, nullptr}};
const luaL_Reg kMove[] = {QARN_FN("Random", MoveRandom), QARN_FN("AStar", MoveAStar), {nullptr, nullptr}};
const luaL_Reg kMsg[] = {QARN_FN("Message", MsgMessage),
                         QARN_FN("MessageFrameOn", MsgFrameOn),
                         QARN_FN("MessageFrameOff", MsgFrameOff),
                         QARN_FN("Update", MsgUpdate),
                         QARN_FN("Add", MsgAdd),
                         QARN_FN("Color", MsgColor),
                         {nullptr, nullptr}};
const luaL_Reg kParty[] = {QARN_FN("IsEvent", PartyIsEvent),
                           QARN_FN("Event", PartyEvent),
                           QARN_FN("IsBoss", PartyTest<&PartyManager::IsBossDefeated>),
                           QARN_FN("IsDevil", PartyTest<&PartyManager::IsDemonKingDefeated>),
                           QARN_FN("IsLastDefeatBoss", PartyTest<&PartyManager::IsLastDefeatedBoss>),
                           QARN_FN("GetPartyData", PartyGetData),
                           QARN_FN("GetPartyDataNumber", PartyGetDataNumber),
                           QARN_FN("SetPartyData", PartySetData),
                           QARN_FN("FindParty", PartyFind<false>),
                           QARN_FN("FindMenber", PartyFind<true>),  // the spelling scripts use
                           QARN_FN("GetPartyMember", PartyGetMember),
                           QARN_FN("Copy", PartyCopy),
                           QARN_FN("Add", PartyAdd<false>),
                           QARN_FN("AddReserve", PartyAdd<true>),
                           {nullptr, nullptr}};
const luaL_Reg kMusic[] = {QARN_FN("Play", MusicPlay), QARN_FN("Stop", MusicStop), {nullptr, nullptr}};
const luaL_Reg kSe[] = {
    QARN_FN("Play", SoundAction<PlaySoundAction>), QARN_FN("Stop", SoundAction<StopSoundAction>), {nullptr, nullptr}};
const luaL_Reg kSystem[] = {QARN_FN("Push", SystemScene<false>),
                            QARN_FN("Change", SystemScene<true>),
                            QARN_FN("GetData", SystemGetData),
                            QARN_FN("Save", SystemSave),
                            {nullptr, nullptr}};
const luaL_Reg kMap[] = {QARN_FN("CreateMap", MapCreate), QARN_FN("Move", MapMove),     QARN_FN("Color", MapColor),
                         QARN_FN("Visible", MapVisible),  QARN_FN("SetPos", MapSetPos), {nullptr, nullptr}};
const luaL_Reg kCharacter[] = {QARN_FN("CreateCharacter", CharacterCreate),
                               QARN_FN("AddPos", CharacterAddPos),
                               QARN_FN("SetPos", CharacterSetPos),
                               QARN_FN("GetPos", CharacterGetPos),
                               QARN_FN("Move", CharacterMove),
                               QARN_FN("RandomMove", CharacterRandomMove),
                               QARN_FN("Enable", CharacterEnable),
                               QARN_FN("Visible", CharacterVisible),
                               QARN_FN("Color", CharacterColor),
                               {nullptr, nullptr}};
const luaL_Reg kGraphic[] = {QARN_FN("Create", GraphicCreate),
                             QARN_FN("Remove", GraphicRemove),
                             QARN_FN("AddPos", GraphicAddPos),
                             QARN_FN("SetPos", GraphicSetPos),
                             QARN_FN("GetPos", GraphicGetPos),
                             QARN_FN("Move", GraphicMove),
                             QARN_FN("Visible", GraphicVisible),
                             QARN_FN("Color", GraphicColor),
                             QARN_FN("Alpha", GraphicAlpha),
                             QARN_FN("LeapAlpha", GraphicLeapAlpha),
                             {nullptr, nullptr}};
const luaL_Reg kDoor[] = {QARN_FN("Open", DoorOpenClose<1>),
                          QARN_FN("Close", DoorOpenClose<0>),
                          QARN_FN("In", DoorPanels<DoorPanelOpenAction>),
                          QARN_FN("Out", DoorPanels<DoorPanelCloseAction>),
                          QARN_FN("Shake", DoorShake),
                          {nullptr, nullptr}};

#undef QARN_FN

}  // namespace

void RegisterScriptModules(lua_State* L) {
  const std::pair<const char*, const luaL_Reg*> modules[] = {
      {"Script", kScript},       {"Move", kMove},       {"Msg", kMsg},   {"Party", kParty}, {"Map", kMap},
      {"Character", kCharacter}, {"Graphic", kGraphic}, {"Door", kDoor}, {"Music", kMusic}, {"Se", kSe},
      {"System", kSystem}};
  for (const auto& [name, functions] : modules) {
    // This creates the global table, or adds to one already registered under the name, and leaves
    // it on the stack. The pop below removes it, so the stack ends at the height it had before.
    luaL_register(L, name, functions);
    lua_pop(L, 1);
  }
}
