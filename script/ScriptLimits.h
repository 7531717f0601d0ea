// The bounds of the library calls whose work the instruction budget does not see, because it
// happens inside one call: string.rep and the pattern functions. Each call is checked before
// it runs and charged to the entry's budget; one past a bound ends the script with a message
// naming the call. A call within the bounds runs Lua's own function unchanged. pcall, xpcall
// and coroutine.resume are wrapped so that a spent budget cannot be caught.
#pragma once

#include <cstddef>
#include <string_view>

struct lua_State;

namespace scriptlimits {

// string.rep: the repeats one call may make and the bytes it may produce. Lua copies the text
// byte by byte, each repeat a call of its own, so a call at either bound takes a few tens of
// milliseconds; the size is also far below what the memory cap lets a script keep (building a
// text needs about twice its size).
constexpr long kMaxRepeats = long{1} << 24;
constexpr std::size_t kMaxRepeatBytes = std::size_t{16} << 20;
// Bytes copied or compared by a library call that count as one instruction of the budget: a
// bare loop's instruction takes about as long as copying this many bytes one at a time.
constexpr long kBytesPerInstruction = 8;
// Lua 5.1's matcher recurses once per pattern item with no limit of its own, so a long enough
// pattern overruns the C stack.
constexpr std::size_t kMaxPattern = 2000;
// The matching steps one pattern call may take in the worst case (PatternWork): about a fifth
// of a second of the slowest backtracking.
constexpr double kMaxPatternWork = 3e7;
// Plain searches (string.find with plain, or a pattern without special characters) compare
// the text at every start; the bytes one call may compare.
constexpr double kMaxPlainWork = 1e9;

// An upper bound of the steps Lua 5.1's matcher takes for the pattern over a subject of the
// given size, tried at every start (an anchored pattern at one when anchors count, as in
// find, match and gsub; gmatch takes "^" literally). Every item with a quantifier (*, +, -, ?)
// splits the subject among the items before it, so a failing match tries at most
// C(size + q, q) splits for q such items; "%b" and back references scan the subject on each.
double PatternWork(std::string_view pattern, std::size_t subjectSize, bool anchors);

// Installs the bounded string.rep, string.find/match/gmatch/gsub and the budget-keeping pcall,
// xpcall and coroutine.resume over the opened libraries of L.
void BoundLibraryCalls(lua_State* L);

}  // namespace scriptlimits
