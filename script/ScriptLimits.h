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

// string.rep: the repeats one call may make and the bytes it may produce, whatever the budget
// (a host may be given a larger one). Lua copies the text byte by byte, each repeat a call of
// its own, so a call at either bound takes about a tenth of a second; the size is also far
// below what the memory cap lets a script keep (building a text needs about twice its size).
constexpr long kMaxRepeats = long{1} << 24;
constexpr std::size_t kMaxRepeatBytes = std::size_t{16} << 20;
// Each byte string.rep produces and each of its repeats, and each byte of a pattern call's
// subject and pattern, counts as one instruction of the budget: copying a byte one at a time
// takes about as long as an instruction of a bare loop (tools/bench ScriptBench), so one entry
// makes texts of about a million bytes at most.
// Lua 5.1's matcher recurses once per pattern item with no limit of its own, so a long enough
// pattern overruns the C stack.
constexpr std::size_t kMaxPattern = 2000;
// The matching steps one pattern call may take in the worst case (PatternWork): the slowest
// failing searches at the bound take up to about a fifth of a second on a loaded development
// machine (tools/bench ScriptBench), so an entry stopped by its time bound overruns it by no
// more than that; everyday patterns over texts of a few hundred bytes stay well inside.
constexpr double kMaxPatternWork = 3e7;
// Plain searches (string.find with plain, or a pattern without special characters) compare
// the text at every start; the bytes one call may compare (a few tens of milliseconds).
constexpr double kMaxPlainWork = 1e9;

// An upper bound of the steps Lua 5.1's matcher takes for the pattern over a subject of the
// given size, tried at every start (an anchored pattern at one when anchors count, as in
// find, match and gsub; gmatch takes "^" literally). A quantified item (*, +, -, ?) whose
// length the rest of the pattern can take in more than one way splits the subject among such
// items, so a failing match tries at most C(size + q, q) splits for q of them; one that is
// last, stands before the end anchor or before a character it cannot match scans the subject
// once on each path instead, as "%b" and back references do.
double PatternWork(std::string_view pattern, std::size_t subjectSize, bool anchors);

// Installs the bounded string.rep, string.find/match/gmatch/gsub and the budget-keeping pcall,
// xpcall and coroutine.resume over the opened libraries of L.
void BoundLibraryCalls(lua_State* L);

}  // namespace scriptlimits
