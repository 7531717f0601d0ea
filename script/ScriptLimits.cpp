#include "script/ScriptLimits.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "script/ScriptHost.h"
#include "script/ScriptLua.h"

namespace scriptlimits {
namespace {

// The characters that make Lua 5.1's string.find match a pattern instead of searching plainly.
constexpr char kSpecials[] = "^$*+?.([%-";

enum PatternCall { kFind, kMatch, kGmatch, kGsub };
constexpr const char* kPatternCallNames[] = {"string.find", "string.match", "string.gmatch", "string.gsub"};

// The end of the set starting at "[" as the matcher reads it: a "]" right after "[" or "[^" is
// a member, "%" escapes the next character.
std::size_t SetEnd(std::string_view p, std::size_t open) {
  std::size_t j = open + 1;
  if (j < p.size() && p[j] == '^') ++j;
  do {
    if (j >= p.size()) return p.size();
    if (p[j++] == '%' && j < p.size()) ++j;
  } while (j < p.size() && p[j] != ']');
  return std::min(j + 1, p.size());
}

// One item of a pattern as the matcher steps through it: its class text ("a", "%d", "[^,]",
// ".") and its quantifier, or the end anchor.
struct PatternItem {
  std::string_view cls;
  char quantifier = 0;
  bool endAnchor = false;
};

// The character a quantifier-free single-character item stands for, or -1 for a class.
int LiteralOf(const PatternItem& item) {
  if (item.quantifier || item.endAnchor) return -1;
  const std::string_view c = item.cls;
  if (c.size() == 1 && c[0] != '.' && c[0] != '[') return static_cast<unsigned char>(c[0]);
  if (c.size() == 2 && c[0] == '%' && !std::isalnum(static_cast<unsigned char>(c[1])))
    return static_cast<unsigned char>(c[1]);
  return -1;
}

// Lua 5.1's class letters ("%a"), for one character.
bool LetterClassMatches(char letter, unsigned char c) {
  bool match;
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a':
      match = std::isalpha(c);
      break;
    case 'c':
      match = std::iscntrl(c);
      break;
    case 'd':
      match = std::isdigit(c);
      break;
    case 'l':
      match = std::islower(c);
      break;
    case 'p':
      match = std::ispunct(c);
      break;
    case 's':
      match = std::isspace(c);
      break;
    case 'u':
      match = std::isupper(c);
      break;
    case 'w':
      match = std::isalnum(c);
      break;
    case 'x':
      match = std::isxdigit(c);
      break;
    case 'z':
      match = c == 0;
      break;
    default:
      return static_cast<unsigned char>(letter) == c;
  }
  return std::isupper(static_cast<unsigned char>(letter)) ? !match : match;
}

// Whether the item's class takes the character, as the matcher's single-character test does.
bool ClassMatches(std::string_view cls, unsigned char c) {
  if (cls == ".") return true;
  if (cls.size() >= 2 && cls[0] == '%') return LetterClassMatches(cls[1], c);
  if (cls.size() >= 2 && cls[0] == '[') {
    std::size_t j = 1;
    const bool negated = j < cls.size() && cls[j] == '^';
    if (negated) ++j;
    const std::size_t close = cls.size() - 1;  // the "]" (or the end of a malformed set)
    bool found = false;
    while (j < close && !found) {
      if (cls[j] == '%' && j + 1 < close) {
        found = LetterClassMatches(cls[j + 1], c);
        j += 2;
      } else if (j + 2 < close && cls[j + 1] == '-') {
        found = static_cast<unsigned char>(cls[j]) <= c && c <= static_cast<unsigned char>(cls[j + 2]);
        j += 3;
      } else {
        found = static_cast<unsigned char>(cls[j]) == c;
        ++j;
      }
    }
    return negated ? !found : found;
  }
  return !cls.empty() && static_cast<unsigned char>(cls[0]) == c;
}

// Runs the original library function (upvalue 1) over this call's arguments and returns all
// it returned. Nothing with a destructor lives here: the call may raise.
int Forward(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

int BoundedRep(lua_State* L) {
  ScriptHost* host = ScriptHost::Of(L);
  if (host && lua_isstring(L, 1) && lua_isnumber(L, 2)) {
    std::size_t size = 0;
    lua_tolstring(L, 1, &size);
    // The count as Lua's own string.rep reads it, wrap-around included: what it would do is
    // what is bounded.
    const long count = static_cast<int>(lua_tointeger(L, 2));
    if (count > 0) {
      char what[160];
      if (count > kMaxRepeats) {
        std::snprintf(what, sizeof what, "string.rep: %ld repeats are past the limit of %ld", count, kMaxRepeats);
        host->Stop(L, what);
      }
      if (size > kMaxRepeatBytes / static_cast<std::size_t>(count)) {
        std::snprintf(what, sizeof what,
                      "string.rep: a text of %zu bytes repeated %ld times is past the limit of %zu bytes", size, count,
                      kMaxRepeatBytes);
        host->Stop(L, what);
      }
      // Each repeat is a call of its own inside Lua, each byte a copy.
      host->Charge(L, static_cast<long>(size * static_cast<std::size_t>(count)) + count, "string.rep");
    }
  }
  return Forward(L);
}

int BoundedPattern(lua_State* L) {
  const auto call = static_cast<PatternCall>(lua_tointeger(L, lua_upvalueindex(2)));
  ScriptHost* host = ScriptHost::Of(L);
  if (lua_isstring(L, 1) && lua_isstring(L, 2)) {
    std::size_t subject = 0, size = 0;
    lua_tolstring(L, 1, &subject);
    const char* pattern = lua_tolstring(L, 2, &size);
    // The matcher reads the pattern up to its first zero byte.
    const std::size_t length = strnlen(pattern, size);
    const char* name = kPatternCallNames[call];
    char what[200];
    if (call == kFind && (lua_toboolean(L, 4) || std::strpbrk(pattern, kSpecials) == nullptr)) {
      const double work = (static_cast<double>(subject) + 1) * (static_cast<double>(size) + 1);
      if (host && work > kMaxPlainWork) {
        std::snprintf(what, sizeof what,
                      "%s: a plain search for %zu bytes in %zu is past the limit of %.0f compared bytes", name, size,
                      subject, kMaxPlainWork);
        host->Stop(L, what);
      }
    } else {
      if (length > kMaxPattern) return luaL_error(L, "patterns are limited to %d bytes", static_cast<int>(kMaxPattern));
      const double work = PatternWork(std::string_view(pattern, length), subject, call != kGmatch);
      if (host && work > kMaxPatternWork) {
        std::snprintf(what, sizeof what,
                      "%s: the pattern may take %.3g matching steps on a text of %zu bytes, past the limit of %.0f",
                      name, work, subject, kMaxPatternWork);
        host->Stop(L, what);
      }
    }
    if (host) host->Charge(L, static_cast<long>(subject + size), name);
  }
  return Forward(L);
}

// pcall, xpcall and coroutine.resume: a budget spent inside is raised again as soon as they
// return, so catching the error gains the script nothing.
int KeepsBudget(lua_State* L) {
  const int results = Forward(L);
  ScriptHost* host = ScriptHost::Of(L);
  if (host && host->BudgetSpent()) host->RaiseSpent(L);
  return results;
}

// An xpcall handler runs while Lua raises the error; raised by the instruction hook, that is
// with the hook switched off, so once the budget is spent the script's handler is not run: the
// spent budget's message is the handler's result.
int GuardedHandler(lua_State* L) {
  ScriptHost* host = ScriptHost::Of(L);
  if (host && host->BudgetSpent()) {
    lua_pushlstring(L, host->SpentMessage().data(), host->SpentMessage().size());
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int KeepsBudgetWithHandler(lua_State* L) {
  if (lua_gettop(L) >= 2) {
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_replace(L, 2);
  }
  return KeepsBudget(L);
}

// Replaces table[name] (the table on top of the stack) by fn closed over the original and
// extra (when not negative).
void Wrap(lua_State* L, const char* name, lua_CFunction fn, int extra = -1) {
  lua_getfield(L, -1, name);
  if (extra >= 0) lua_pushinteger(L, extra);
  lua_pushcclosure(L, fn, extra >= 0 ? 2 : 1);
  lua_setfield(L, -2, name);
}

}  // namespace

double PatternWork(std::string_view pattern, std::size_t subjectSize, bool anchors) {
  std::size_t i = 0;
  bool anchored = false;
  if (anchors && !pattern.empty() && pattern[0] == '^') {
    anchored = true;
    i = 1;
  }
  std::vector<PatternItem> items;
  double scans = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t end = i + 1;
    if (c == '(' || c == ')') {  // captures consume nothing
      i = end;
      continue;
    }
    if (c == '$' && end == pattern.size()) {
      items.push_back({"$", 0, true});
      break;
    }
    if (c == '%' && i + 1 < pattern.size()) {
      const char d = pattern[i + 1];
      if (d == 'b') {  // a balanced run: one scan, no quantifier
        scans += 1;
        items.push_back({pattern.substr(i, 4), 0, false});
        i += 4;
        continue;
      }
      if (d == 'f') {  // a frontier: one test, no quantifier
        i += 2;
        if (i < pattern.size() && pattern[i] == '[') i = SetEnd(pattern, i);
        continue;
      }
      if (d >= '0' && d <= '9') {  // a back reference: one comparison, no quantifier
        scans += 1;
        items.push_back({pattern.substr(i, 2), 0, false});
        i += 2;
        continue;
      }
      end = i + 2;
    } else if (c == '[') {
      end = SetEnd(pattern, i);
    }
    PatternItem item{pattern.substr(i, end - i), 0, false};
    if (end < pattern.size() && pattern[end] != '\0' && std::strchr("*+-?", pattern[end]))
      item.quantifier = pattern[end++];
    items.push_back(item);
    i = end;
  }
  // A quantified item splits the subject with the others only when what follows lets more than
  // one of its lengths go on: the last item (its first length ends the match), one before the
  // end anchor, and one followed by a character it cannot match take one length each, after a
  // scan of the subject at most.
  double split = 0, forced = 0, last = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].quantifier) continue;
    if (k + 1 == items.size()) {
      last = 1;
    } else if (items[k + 1].endAnchor) {
      forced += 1;
    } else if (const int c = LiteralOf(items[k + 1]);
               c >= 0 && !ClassMatches(items[k].cls, static_cast<unsigned char>(c))) {
      forced += 1;
    } else {
      split += 1;
    }
  }
  const double n = static_cast<double>(subjectSize);
  const double starts = anchored ? 1 : n + 1;
  const double splits = std::lgamma(n + split + 1) - std::lgamma(split + 1) - std::lgamma(n + 1);
  const double path = static_cast<double>(pattern.size()) + 1 + (scans + forced) * (n + 1);
  return std::exp(std::log(starts) + splits + std::log(path)) + last * (n + 1);
}

void BoundLibraryCalls(lua_State* L) {
  lua_getglobal(L, LUA_STRLIBNAME);
  Wrap(L, "rep", BoundedRep);
  Wrap(L, "find", BoundedPattern, kFind);
  Wrap(L, "match", BoundedPattern, kMatch);
  Wrap(L, "gmatch", BoundedPattern, kGmatch);
  Wrap(L, "gsub", BoundedPattern, kGsub);
  lua_pop(L, 1);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  Wrap(L, "pcall", KeepsBudget);
  Wrap(L, "xpcall", KeepsBudgetWithHandler);
  lua_pop(L, 1);
  lua_getglobal(L, LUA_COLIBNAME);
  Wrap(L, "resume", KeepsBudget);
  lua_pop(L, 1);
}

}  // namespace scriptlimits
