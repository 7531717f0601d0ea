#include "script/ScriptHost.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/MissingNames.h"
#include "app/Scene.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "script/ScriptLimits.h"
#include "script/ScriptLua.h"

namespace {

// The hook runs every this many instructions.
constexpr int kHookStep = 1000;
constexpr char kPrecompiled = '\x1B';
constexpr char kNoMessage[] = "(error with no message)";

// Runs fn(L) in protected mode on L: every Lua call that can allocate (and so raise) outside
// a script entry goes through here, so a refused allocation is a failure, not an abort.
template <class F>
bool Protect(lua_State* L, F&& fn) {
  struct Box {
    F* fn;
  } box{&fn};
  const int status = lua_cpcall(
      L,
      [](lua_State* S) -> int {
        Box* b = static_cast<Box*>(lua_touserdata(S, 1));
        lua_pop(S, 1);
        (*b->fn)(S);
        return 0;
      },
      &box);
  if (status != 0) lua_pop(L, 1);
  return status == 0;
}

// The script's text as Lua reads it: UTF-8; a text that is not CP932 converts lossily.
std::string SourceToUtf8(const std::string& name, const std::string& cp932) {
  bool lossy = false;
  std::string utf8 = platform::Cp932ToUtf8Lossy(cp932, &lossy);
  if (lossy) platform::DebugPrintf("script %s: bytes that are not CP932 read as blanks\n", name.c_str());
  return utf8;
}

std::string ChunkName(const std::string& cp932Name) { return "=" + platform::Cp932ToUtf8Lossy(cp932Name); }

// The file's text, or nothing (with a diagnostic for a refused name).
bool ReadScriptFile(const std::string& file, std::string* text) {
  if (!IsBareDataName(file)) {
    platform::DebugPrintf("script name refused: %s\n", file.c_str());
    return false;
  }
  ByteBuffer data = Archive::Instance()->ReadFile(file);
  if (!data) return false;
  text->assign(data.data(), data.size());
  return true;
}

void CountHook(lua_State* L, lua_Debug*) {
  if (ScriptHost* host = ScriptHost::Of(L)) host->CountInstructions(L, lua_gethookcount(L));
}

// "talk.lua:3" (UTF-8, as Lua names chunks) of the innermost Lua function on L's stack, or
// fallback when there is none.
std::string PlaceOf(lua_State* L, const std::string& fallback) {
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
      return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  return fallback;
}

// True when the message starts with a place as Lua writes one: "name:line:".
bool HasPlace(const std::string& message) {
  const std::size_t colon = message.find(':');
  if (colon == 0 || colon == std::string::npos || message.find('\n') < colon) return false;
  std::size_t i = colon + 1;
  while (i < message.size() && message[i] >= '0' && message[i] <= '9') ++i;
  return i > colon + 1 && i < message.size() && message[i] == ':';
}

// Real time, also in a fixed-step run: the entry's time bound is about the machine's work.
std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// ---- the library functions scripts get in place of the standard ones ----

int RefusePrecompiled(lua_State* L) {
  lua_pushnil(L);
  lua_pushliteral(L, "precompiled chunks are not accepted");
  return 2;
}

// loadstring(text [, name]) that refuses precompiled chunks.
int SafeLoadString(lua_State* L) {
  std::size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* name = luaL_optstring(L, 2, text);
  if (size > 0 && text[0] == kPrecompiled) return RefusePrecompiled(L);
  if (luaL_loadbuffer(L, text, size, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// load(function [, name]): the pieces are gathered first, then checked like loadstring's text.
int SafeLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* name = luaL_optstring(L, 2, "=(load)");
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  while (true) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    if (lua_objlen(L, -1) == 0) {
      lua_pop(L, 1);
      break;
    }
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  if (size > 0 && text[0] == kPrecompiled) return RefusePrecompiled(L);
  if (luaL_loadbuffer(L, text, size, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// require(name): reads name + ".lua" every time, runs it with the name as its argument and
// marks "_LOADED"[name] true. A missing or empty file does nothing; a refused name counts as
// missing. Nothing with a destructor lives across the Lua calls that can raise.
int ScriptRequire(lua_State* L) {
  ScriptHost* host = ScriptHost::Of(L);
  if (!host || lua_type(L, 1) != LUA_TSTRING) return 0;
  char failure[320] = {};
  int loaded = 0;
  {
    const std::string& name = scriptlua::ToText(L, 1, 0);
    std::string text;
    const std::string file = name + ".lua";
    if (!ReadScriptFile(file, &text) || text.empty()) return 0;
    const std::string utf8 = SourceToUtf8(file, text);
    if (utf8[0] == kPrecompiled) {
      std::snprintf(failure, sizeof failure, "%s: precompiled chunks are not accepted", file.c_str());
    } else {
      const int status = luaL_loadbuffer(L, utf8.data(), utf8.size(), ChunkName(file).c_str());
      if (status == 0) {
        loaded = 1;
      } else {
        const char* message = lua_tostring(L, -1);
        std::snprintf(failure, sizeof failure, "%s", message ? message : kNoMessage);
        lua_pop(L, 1);
      }
    }
  }
  if (!loaded) {
    // Raised as it is: the message already names the file (and line).
    lua_pushstring(L, failure);
    return lua_error(L);
  }
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  if (lua_istable(L, -1)) {
    if (!lua_isnil(L, -2)) {
      lua_pushvalue(L, 1);
      lua_pushvalue(L, -3);
      lua_settable(L, -3);
    }
    lua_pushvalue(L, 1);
    lua_pushboolean(L, 1);
    lua_settable(L, -3);
  }
  return 0;
}

void RemoveFields(lua_State* L, const char* table, std::initializer_list<const char*> names) {
  lua_getglobal(L, table);
  if (lua_istable(L, -1)) {
    for (const char* n : names) {
      lua_pushnil(L);
      lua_setfield(L, -2, n);
    }
  }
  lua_pop(L, 1);
}

void OpenOne(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Global reads and writes of the host itself bypass metamethods: the main state has no
// instruction hook, so a script's __index or __newindex on the globals would run unbounded.
void SetGlobalRaw(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void GetGlobalRaw(lua_State* L, const std::string& name) {
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
}

// Sets the binding's globals, or clears them with null.
void SetBindingGlobals(lua_State* L, const ScriptBinding* b) {
  if (b && b->manager) {
    lua_pushlightuserdata(L, b->manager);
  } else {
    lua_pushnil(L);
  }
  SetGlobalRaw(L, "actionmanager");
  if (b && b->scene) {
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, b->scene);
    lua_setfield(L, -2, "pointer");
  } else if (b && b->mapCharacter) {
    lua_pushlightuserdata(L, b->mapCharacter);
  } else {
    lua_pushnil(L);
  }
  SetGlobalRaw(L, "this");
  if (b && b->map) {
    lua_pushlightuserdata(L, b->map);
  } else {
    lua_pushnil(L);
  }
  SetGlobalRaw(L, "userdata");
}

// A module function with its time left out of the entry's time bound: its own work (loading a
// map or a picture, laying out a page) is the game's, bounded by the game's data, and a slow
// machine must not end a script for it. Called directly rather than through lua_call, so that
// Script.Run still yields from the script's own frame. (So a module function may have no
// upvalues of its own: it runs in the wrapper's frame.)
int UntimedModuleCall(lua_State* L) {
  const lua_CFunction function = lua_tocfunction(L, lua_upvalueindex(1));
  const std::int64_t start = NowNs();
  const int results = function(L);
  if (ScriptHost* host = ScriptHost::Of(L)) host->LeaveOutOfTime(NowNs() - start);
  return results;
}

// Wraps every function of the module tables: the global tables other than Lua's own libraries.
void LeaveModulesOutOfTime(lua_State* L) {
  static const char* const kLibraries[] = {"_G",          LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME,
                                           LUA_COLIBNAME, LUA_OSLIBNAME,  LUA_LOADLIBNAME};
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX)) {
    bool module = lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1);
    for (const char* library : kLibraries)
      if (module && std::strcmp(lua_tostring(L, -2), library) == 0) module = false;
    if (module) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        if (lua_iscfunction(L, -1)) {
          lua_pushvalue(L, -2);
          lua_pushvalue(L, -2);
          lua_pushcclosure(L, UntimedModuleCall, 1);
          lua_rawset(L, -5);  // an existing field: allowed while the table is walked
        }
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
}

// A number result as Lua would print it.
std::string NumberText(lua_Number n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, n);
  return buf;
}

}  // namespace

// ---- ScriptHost ----

ScriptHost::ScriptHost(std::size_t memoryCap) {
  allocator_.cap = memoryCap;
  allocator_.host = this;
  state_ = lua_newstate(&Allocate, &allocator_);
  if (!state_) return;
  lua_atpanic(state_, [](lua_State*) -> int {
    platform::DebugOutput("script host: unprotected Lua error");
    std::abort();
  });
  if (!Protect(state_, [this](lua_State*) { OpenLibraries(); })) {
    platform::DebugOutput("script host: the libraries and modules could not be opened");
    lua_close(state_);
    state_ = nullptr;
  }
}

ScriptHost::~ScriptHost() {
  // Coroutines still alive (an action manager not yet gone) let go of their threads first.
  for (ScriptContext* c : std::set<ScriptContext*>(contexts_)) c->Detach();
  contexts_.clear();
  if (state_) lua_close(state_);
}

void* ScriptHost::Allocate(void* ud, void* ptr, std::size_t oldSize, std::size_t newSize) {
  auto* a = static_cast<Allocator*>(ud);
  if (newSize == 0) {
    std::free(ptr);
    a->used -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && newSize - oldSize > a->cap - a->used) return nullptr;
  void* p = std::realloc(ptr, newSize);
  if (!p) return nullptr;
  a->used = a->used - oldSize + newSize;
  return p;
}

std::size_t ScriptHost::MemoryInUse() const { return allocator_.used; }

void ScriptHost::Collect(bool force) {
  // Lua collects again only at twice the memory it kept after the last cycle, which may lie
  // past the cap: past half of it (or after a refused allocation) a full cycle runs now.
  if (state_ && (force || allocator_.used > allocator_.cap / 2)) lua_gc(state_, LUA_GCCOLLECT, 0);
}

ScriptHost* ScriptHost::Of(lua_State* state) {
  void* ud = nullptr;
  if (!state || lua_getallocf(state, &ud) != &Allocate || !ud) return nullptr;
  return static_cast<Allocator*>(ud)->host;
}

void ScriptHost::OpenLibraries() {
  lua_State* L = state_;
  // Base (with coroutine), string, table and math; package only for module() and the loaded
  // table; of os only the clock and date functions; no io and no debug.
  OpenOne(L, luaopen_base, "");
  OpenOne(L, luaopen_table, LUA_TABLIBNAME);
  OpenOne(L, luaopen_string, LUA_STRLIBNAME);
  OpenOne(L, luaopen_math, LUA_MATHLIBNAME);
  OpenOne(L, luaopen_package, LUA_LOADLIBNAME);
  OpenOne(L, luaopen_os, LUA_OSLIBNAME);
  for (const char* name : {"dofile", "loadfile", "newproxy"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_register(L, "loadstring", SafeLoadString);
  lua_register(L, "load", SafeLoad);
  scriptlimits::BoundLibraryCalls(L);
  RemoveFields(L, LUA_LOADLIBNAME, {"loadlib", "loaders", "path", "cpath", "preload"});
  RemoveFields(L, LUA_OSLIBNAME, {"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"});
  RegisterScriptModules(L);
  LeaveModulesOutOfTime(L);
  lua_register(L, "require", ScriptRequire);
}

int ScriptHost::Enter(lua_State* thread, int nargs, const ScriptBinding& binding, const std::string& scriptName) {
  const ScriptBinding* outer = current_;
  std::string outerScript = std::move(currentScript_);
  current_ = &binding;
  currentScript_ = scriptName;
  // A nested entry runs inside the outer one's budget.
  if (depth_++ == 0) {
    instructionsRun = 0;
    spent_ = false;
    spentMessage_.clear();
    deadlineNs_ = NowNs() + std::int64_t{kTimeBudgetMs} * 1000000;
  }
  lua_sethook(thread, &CountHook, LUA_MASKCOUNT, kHookStep);
  int status = LUA_ERRMEM;
  if (Protect(state_, [&](lua_State* S) { SetBindingGlobals(S, &binding); })) {
    status = lua_resume(thread, nargs);
  } else {
    lua_pushnil(thread);  // no message: the place is put in front by TakeThreadError
  }
  Protect(state_, [&](lua_State* S) { SetBindingGlobals(S, outer); });
  --depth_;
  current_ = outer;
  currentScript_ = std::move(outerScript);
  return status;
}

std::string ScriptHost::TakeThreadError(lua_State* thread, int status, const std::string& scriptName) {
  std::string message;
  const int type = lua_gettop(thread) > 0 ? lua_type(thread, -1) : LUA_TNONE;
  if (type == LUA_TSTRING) {
    message = platform::Utf8ToCp932Lossy(lua_tostring(thread, -1));
  } else if (type == LUA_TNUMBER) {
    message = NumberText(lua_tonumber(thread, -1));
  } else if (type == LUA_TNIL || type == LUA_TNONE) {
    message = kNoMessage;
  } else {
    // A table's __tostring is script code and is not run here, outside the entry's budget.
    message = std::string("(error object is a ") + lua_typename(thread, type) + " value)";
  }
  if (lua_gettop(thread) > 0) lua_pop(thread, 1);
  if (!HasPlace(message)) {
    // The innermost Lua function gives the place: Lua names none for a refused allocation, an
    // error raised inside a library function or a value that is not a text. A failed
    // coroutine's stack is kept as it was when it failed.
    const std::string& fallback = scriptName.empty() ? currentScript_ : scriptName;
    const std::string where = PlaceOf(thread, platform::Cp932ToUtf8Lossy(fallback.empty() ? "?" : fallback));
    message = platform::Utf8ToCp932Lossy(where) + ": " + message;
  }
  if (status == LUA_ERRMEM) message += " (scripts may use " + std::to_string(allocator_.cap >> 20) + " MiB)";
  return message;
}

void ScriptHost::CountInstructions(lua_State* L, int count) {
  instructionsRun += count;
  if (!spent_) {
    char text[96];
    if (instructionsRun > budget_) {
      std::snprintf(text, sizeof text, "script ran past its budget of %ld instructions", budget_);
      Stop(L, text);
    }
    if (NowNs() > deadlineNs_) {
      std::snprintf(text, sizeof text, "script ran past its time of %d ms", kTimeBudgetMs);
      Stop(L, text);
    }
    // A coroutine left with the every-instruction hook by an earlier spent entry counts as usual.
    if (count != kHookStep) lua_sethook(L, &CountHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  RaiseSpent(L);
}

void ScriptHost::Charge(lua_State* L, long instructions, const char* what) {
  if (spent_) RaiseSpent(L);
  instructionsRun += instructions;
  if (instructionsRun <= budget_) return;
  char text[200];
  std::snprintf(text, sizeof text, "%s ran past the script's budget of %ld instructions", what, budget_);
  Stop(L, text);
}

void ScriptHost::Stop(lua_State* L, const char* what) {
  {
    std::string where =
        PlaceOf(L, currentScript_.empty() ? std::string("?") : platform::Cp932ToUtf8Lossy(currentScript_));
    spentMessage_ = where + ": " + what;
  }
  spent_ = true;
  RaiseSpent(L);
}

void ScriptHost::RaiseSpent(lua_State* L) {
  // From now on every instruction of this thread raises again, so a pcall, an xpcall handler
  // or a coroutine that caught the error gets no further than its next instruction.
  lua_sethook(L, &CountHook, LUA_MASKCOUNT, 1);
  lua_pushlstring(L, spentMessage_.data(), spentMessage_.size());
  lua_error(L);
  std::abort();  // lua_error does not return
}

int ScriptHost::CallFunction(const std::string& file, const std::string& function, std::string* out) {
  if (!state_) return 0;
  std::string text;
  if (!ReadScriptFile(file, &text)) return 0;
  const std::string utf8 = SourceToUtf8(file, text);
  lua_State* thread = nullptr;
  int ref = LUA_NOREF;
  if (!Protect(state_, [&](lua_State* S) {
        thread = lua_newthread(S);
        ref = luaL_ref(S, LUA_REGISTRYINDEX);
      })) {
    errorText = file + ": not enough memory";
    platform::DebugPrintf("script %s\n", errorText.c_str());
    return 1;
  }
  const ScriptBinding none;
  const auto fail = [&](int status) {
    errorText = TakeThreadError(thread, status, file);
    platform::DebugPrintf("script %s\n", errorText.c_str());
  };
  int status = 0;
  if (!utf8.empty() && utf8[0] == kPrecompiled) {
    errorText = file + ": precompiled chunks are not accepted";
    platform::DebugPrintf("script %s\n", errorText.c_str());
    status = -1;
  } else if ((status = luaL_loadbuffer(thread, utf8.data(), utf8.size(), ChunkName(file).c_str())) != 0) {
    fail(status);
  } else if ((status = Enter(thread, 0, none, file)) != 0) {
    if (status == LUA_YIELD) {
      errorText = file + ": a hook file may not yield";
      platform::DebugPrintf("script %s\n", errorText.c_str());
    } else {
      fail(status);
    }
  }
  // The function runs even when the top level failed part-way, as the hook always did: it
  // may have been defined before the failure.
  lua_State* call = nullptr;
  int callRef = LUA_NOREF;
  bool ready = Protect(state_, [&](lua_State* S) {
    call = lua_newthread(S);
    callRef = luaL_ref(S, LUA_REGISTRYINDEX);
    GetGlobalRaw(S, function);
    lua_xmove(S, call, 1);
  });
  if (ready && !lua_isfunction(call, 1)) {
    errorText = file + ": no function " + function;
    platform::DebugPrintf("script %s\n", errorText.c_str());
    ready = false;
  }
  if (ready) {
    status = Enter(call, 0, none, file);
    if (status == 0) {
      // The first two results, as a call asking for two would see them.
      const int count = std::min(lua_gettop(call), 2);
      for (int i = 1; i <= count; ++i) {
        const int type = lua_type(call, i);
        std::string piece;
        if (type == LUA_TNUMBER) {
          piece = NumberText(lua_tonumber(call, i));
        } else if (type == LUA_TSTRING) {
          bool lossy = false;
          piece = platform::Utf8ToCp932Lossy(lua_tostring(call, i), &lossy);
          if (lossy) platform::DebugPrintf("script %s: a result has characters CP932 lacks\n", file.c_str());
        } else {
          continue;
        }
        if (out) {
          if (!out->empty()) *out += ";";
          *out += piece;
        }
      }
    } else if (status == LUA_YIELD) {
      errorText = file + ": " + function + " may not yield";
      platform::DebugPrintf("script %s\n", errorText.c_str());
    } else {
      errorText = TakeThreadError(call, status, file);
      platform::DebugPrintf("script %s\n", errorText.c_str());
    }
  }
  luaL_unref(state_, LUA_REGISTRYINDEX, ref);
  luaL_unref(state_, LUA_REGISTRYINDEX, callRef);
  Collect(status == LUA_ERRMEM);
  return 1;
}

// ---- ScriptContext ----

ScriptContext::ScriptContext(ScriptHost* host, const ScriptBinding& b, std::string scriptName)
    : binding(b), host_(host && host->State() ? host : nullptr), name_(std::move(scriptName)) {
  if (host_) host_->Track(this);
}

ScriptContext::~ScriptContext() {
  if (!host_) return;
  if (ref_ != LUA_NOREF) luaL_unref(host_->State(), LUA_REGISTRYINDEX, ref_);
  host_->Untrack(this);
}

void ScriptContext::Detach() {
  if (host_ && ref_ != LUA_NOREF) luaL_unref(host_->State(), LUA_REGISTRYINDEX, ref_);
  if (host_) host_->Untrack(this);
  host_ = nullptr;
  thread_ = nullptr;
  ref_ = LUA_NOREF;
  stage_ = Stage::kDone;
}

bool ScriptContext::MakeThread() {
  if (!host_) return false;
  return Protect(host_->State(), [this](lua_State* S) {
    thread_ = lua_newthread(S);
    ref_ = luaL_ref(S, LUA_REGISTRYINDEX);
  });
}

void ScriptContext::Fail(int status) {
  errorText_ = thread_ ? host_->TakeThreadError(thread_, status, name_) : name_ + ": not enough memory";
  platform::DebugPrintf("script %s\n", errorText_.c_str());
  Finish(status == LUA_ERRMEM);
}

void ScriptContext::Finish(bool collect) {
  stage_ = Stage::kDone;
  // A dead thread keeps everything its frames referred to: it goes now, not with the action.
  if (host_ && ref_ != LUA_NOREF) luaL_unref(host_->State(), LUA_REGISTRYINDEX, ref_);
  ref_ = LUA_NOREF;
  thread_ = nullptr;
  if (host_) host_->Collect(collect);
}

bool ScriptContext::Load(const std::string& cp932Text, const std::string& function) {
  if (stage_ != Stage::kEmpty || !host_) {
    stage_ = Stage::kDone;
    return false;
  }
  if (!MakeThread()) {
    Fail(LUA_ERRMEM);
    return false;
  }
  const std::string utf8 = SourceToUtf8(name_, cp932Text);
  if (!utf8.empty() && utf8[0] == kPrecompiled) {
    errorText_ = name_ + ": precompiled chunks are not accepted";
    platform::DebugPrintf("script %s\n", errorText_.c_str());
    stage_ = Stage::kDone;
    return false;
  }
  if (int status = luaL_loadbuffer(thread_, utf8.data(), utf8.size(), ChunkName(name_).c_str())) {
    Fail(status);
    return false;
  }
  if (function.empty()) {
    stage_ = Stage::kReady;
    return true;
  }
  // All scripts share the globals: without this, a file lacking the function would run the one
  // an earlier script left behind under that name (another person's talk).
  if (!Protect(host_->State(), [&](lua_State* S) {
        lua_pushnil(S);
        SetGlobalRaw(S, function.c_str());
      })) {
    Fail(LUA_ERRMEM);
    return false;
  }
  const int status = host_->Enter(thread_, 0, binding, name_);
  if (status == LUA_YIELD) {
    errorText_ = name_ + ": the top level may not wait (Script.Run belongs in " + function + ")";
    platform::DebugPrintf("script %s\n", errorText_.c_str());
    stage_ = Stage::kDone;
    return false;
  }
  if (status != 0) {
    Fail(status);
    return false;
  }
  lua_settop(thread_, 0);
  bool found = false;
  if (!Protect(host_->State(), [&](lua_State* S) {
        GetGlobalRaw(S, function);
        found = lua_isfunction(S, -1);
        lua_xmove(S, thread_, 1);
      })) {
    Fail(LUA_ERRMEM);
    return false;
  }
  if (!found) {
    lua_settop(thread_, 0);
    errorText_ = name_ + ": no function " + function;
    platform::DebugPrintf("script %s\n", errorText_.c_str());
    stage_ = Stage::kDone;
    return false;
  }
  stage_ = Stage::kReady;
  return true;
}

int ScriptContext::Resume() {
  // A returned, failed or empty coroutine is never resumed: Lua would read below its stack.
  if (stage_ != Stage::kReady && stage_ != Stage::kSuspended) {
    stage_ = Stage::kDone;
    return 1;
  }
  const int status = host_->Enter(thread_, 0, binding, name_);
  if (status == LUA_YIELD) {
    stage_ = Stage::kSuspended;
    OnYield(thread_, lua_gettop(thread_));
    lua_settop(thread_, 0);
    return 0;
  }
  if (status == 0) {
    Finish(false);
  } else {
    Fail(status);
  }
  return 1;
}

// ---- the game's host and the script actions ----

bool ReadScriptText(const std::string& file, std::string* text) { return ReadScriptFile(file, text); }

ScriptHost* GameScriptHost() { return dynamic_cast<ScriptHost*>(GameSystem::Instance()->ScriptHostService()); }

void InstallScriptHost() {
  GameSystem::SetScriptHostFactory([]() -> std::unique_ptr<ScriptService> { return std::make_unique<ScriptHost>(); });
}

ScriptAction* LoadScript(ActionManager* manager, const std::string& file, const std::string& function,
                         const ScriptBinding& extra) {
  ScriptBinding binding = extra;
  binding.manager = manager;
  auto context = std::make_unique<ScriptContext>(GameScriptHost(), binding, file);
  std::string text;
  if (!file.empty() && ReadScriptFile(file, &text)) {
    context->Load(text, function);
  } else if (!file.empty()) {
    platform::DebugPrintf("script %s: not found\n", file.c_str());
    ReportMissingName(missing::kScript, file);
  }
  auto* action = new ScriptAction(std::move(context));
  action->SetName(file.c_str());
  return action;
}

ScriptAction* QueueScriptFunction(ActionManager* manager, const std::string& file, const std::string& function,
                                  const ScriptBinding& extra) {
  if (!manager) return nullptr;
  ScriptAction* action = LoadScript(manager, file, function, extra);
  manager->idle.push_back(action);
  return action;
}

std::string ScriptHost::RunHookFunction(const std::string& file, const std::string& function) {
  return RunScriptFunction(file, function);
}

std::string RunScriptFunction(const std::string& file, const std::string& function) {
  std::string out;
  auto host = std::make_unique<ScriptHost>();
  host->CallFunction(file, function, &out);
  return out;
}
