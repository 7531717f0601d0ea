// What the host and the module functions share of the Lua side: argument readers that never
// raise, texts converted between the game's CP932 and Lua's UTF-8, and the place of the
// calling script for diagnostics. Only script/ includes Lua's headers.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>

class ScriptHost;

namespace scriptlua {

// A number argument by Lua's own conversion (a numeric text such as "255" reads as its
// number); NaN and anything that is no number read 0.
double ToNumber(lua_State* L, int index);
// An integer argument: ToNumber truncated toward zero and saturated to the signed 32-bit range
// (lua_tointeger's cast of 1e300 is undefined).
std::int32_t ToInt(lua_State* L, int index);
// A colour: a text of hexadecimal digits, or a number truncated and reduced modulo 2^32 (so
// -1 and 4294967295 are both 0xFFFFFFFF); fallback when the argument is absent or neither.
std::uint32_t ToColour(lua_State* L, int index, std::uint32_t fallback);
// A text argument converted to CP932 into the host's scratch slot (0..3): a number gives its
// decimal text, anything else the empty text. A character CP932 lacks becomes one blank, with
// a diagnostic naming the script and line.
const std::string& ToText(lua_State* L, int index, int slot);
// Pushes a CP932 text as UTF-8; text that is not CP932 (an edited save) converts lossily, with
// a diagnostic. The conversion goes through the host's scratch slot 3.
void PushText(lua_State* L, const std::string& cp932);
// "talk.lua:3" of the innermost Lua function running, or "?" when none.
std::string WhereOf(lua_State* L);
// A diagnostic line "script talk.lua:3: <what>".
void Report(lua_State* L, const char* what);

// A light userdata argument, else null.
void* ToHandle(lua_State* L, int index);

}  // namespace scriptlua

// Registers the eleven module tables in the state, in their fixed order (ScriptModules.cpp).
void RegisterScriptModules(lua_State* L);
