#include "script/ScriptLimits.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
      host->Charge(L,
                   static_cast<long>((size * static_cast<std::size_t>(count) + static_cast<std::size_t>(count)) /
                                     kBytesPerInstruction),
                   "string.rep");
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
    if (host) host->Charge(L, static_cast<long>((subject + size) / kBytesPerInstruction), name);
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
  double quantified = 0, scans = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t end = i + 1;
    if (c == '(' || c == ')') {
      i = end;
      continue;
    }
    if (c == '%' && i + 1 < pattern.size()) {
      const char d = pattern[i + 1];
      if (d == 'b') {  // a balanced run: one scan, no quantifier
        scans += 1;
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
        i += 2;
        continue;
      }
      end = i + 2;
    } else if (c == '[') {
      end = SetEnd(pattern, i);
    }
    if (end < pattern.size() && pattern[end] != '\0' && std::strchr("*+-?", pattern[end])) {
      quantified += 1;
      ++end;
    }
    i = end;
  }
  const double n = static_cast<double>(subjectSize);
  const double starts = anchored ? 1 : n + 1;
  const double splits = std::lgamma(n + quantified + 1) - std::lgamma(quantified + 1) - std::lgamma(n + 1);
  const double path = static_cast<double>(pattern.size()) + 1 + scans * (n + 1);
  return std::exp(std::log(starts) + splits + std::log(path));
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
