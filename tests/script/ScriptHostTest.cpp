// The host: talks in the idle queue, the step barrier, returned and failed coroutines, the
// budget and the memory cap, refused names, libraries and chunks, require, hook results,
// texts, and scripts on two managers at once.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Archive.h"
#include "media/MusicMixer.h"
#include "media/SoundDataCache.h"
#include "media/SoundManager.h"
#include "platform/AudioOutput.h"
#include "platform/Text.h"
#include "script/ScriptLimits.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/OpenWatch.h"

namespace {

using scripttest::ScriptFixture;

class ScriptHostTest : public ScriptFixture {
 protected:
  // The message actions on the main queue, by their page text.
  std::vector<std::string> ShownPages() const {
    std::vector<std::string> out;
    for (const Action* a : manager_->main)
      if (dynamic_cast<const ScriptMessageAction*>(a)) out.push_back(PageText(a));
    return out;
  }
  // Steps until the page has appeared, then presses a key.
  void ReadPage() {
    Step(40);
    PressDecide();
    Step();
  }
};

// The talk of two pages: in the idle queue each Script.Run waits for its page, so the second
// window opens only after the first has been read (in the main queue both would show at once).
TEST_F(ScriptHostTest, TalkInTheIdleQueueShowsOnePageAtATime) {
  ScriptAction* talk = Start(
      "function main()\n"
      "  Msg.Message(\"one\") Script.Run()\n"
      "  Msg.Message(\"two\") Script.Run()\n"
      "  Party.Event(\"talked\")\n"
      "end\n");
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(manager_->idle.size(), 1u);
  Step();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"one"});
  Step(40);
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"one"}) << "the script waits while the page is shown";
  PressDecide();
  Step(2);
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"two"});
  EXPECT_FALSE(party_.HasEventFlag("talked"));
  ReadPage();
  Step(2);
  EXPECT_TRUE(party_.HasEventFlag("talked"));
  EXPECT_TRUE(manager_->idle.empty()) << "the returned script's action is gone";
  Step(3);  // a returned coroutine is never resumed again
}

TEST_F(ScriptHostTest, WaitAndFrameHoldTheScriptAtItsNextRun) {
  Start(
      "function main()\n"
      "  Script.Wait(100) Script.Run()\n"
      "  Party.Event(\"waited\")\n"
      "  local h = Msg.MessageFrameOn()\n"
      "  Msg.Update(h, \"line\") Script.Run()\n"
      "  Party.Event(\"read\")\n"
      "  Msg.MessageFrameOff(h) Script.Run()\n"
      "  Party.Event(\"off\")\n"
      "end\n");
  Step(3);  // 75 ms
  EXPECT_FALSE(party_.HasEventFlag("waited"));
  Step(3);
  EXPECT_TRUE(party_.HasEventFlag("waited"));
  Step(40);
  EXPECT_FALSE(party_.HasEventFlag("read")) << "the frame's text waits for its key";
  EXPECT_EQ(manager_->conditions.size(), 1u);
  PressDecide();
  Step(2);
  EXPECT_TRUE(party_.HasEventFlag("read"));
  Step(2);
  EXPECT_TRUE(party_.HasEventFlag("off"));
  EXPECT_TRUE(manager_->conditions.empty());
}

// Failures end the action as if the script had returned, and name the file and line.
TEST_F(ScriptHostTest, FailingScriptsNameFileAndLineAndEnd) {
  struct Case {
    const char* what;
    const char* text;
    const char* function;
    const char* place;
  };
  const Case cases[] = {
      {"syntax error", "function main()\n  Msg.Message(\"a\"\nend\n", "main", "t.lua:3:"},
      {"runtime error", "function main()\n  local x = nil\n  x.y = 1\nend\n", "main", "t.lua:3:"},
      {"endless loop", "function main()\n  while true do\n  end\nend\n", "main", "t.lua:2"},
      {"endless top level", "local n = 0\nwhile true do n = n + 1 end\n", "main", "t.lua:2"},
      {"endless loop in a coroutine of its own",
       "function main()\n  local c = coroutine.wrap(function() while true do end end)\n  c()\nend\n", "main",
       "t.lua:2: script ran past its budget"},
      // "main" of the earlier cases is still a global: a file without its own is not run with it.
      {"missing function", "function other() end\n", "main", "no function main"},
      {"yield at the top level", "Script.Run()\nfunction main() end\n", "main", "top level"},
      {"precompiled chunk", "\x1BLuaQ\x00\x01\x04", "main", "precompiled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_ = std::make_unique<ActionManager>();
    std::string printed = testsupport::PrintedDiagnostics([&] {
      Start(std::string(c.text, c.what == std::string("precompiled chunk") ? 8 : std::strlen(c.text)), c.function);
      Step(3);
    });
    EXPECT_NE(printed.find(c.place), std::string::npos) << printed;
    EXPECT_TRUE(manager_->idle.empty());
  }
}

TEST_F(ScriptHostTest, MemoryCapFailsTheScriptWithItsPlace) {
  GameSystem::Instance()->scriptHost = std::make_unique<ScriptHost>(std::size_t{2} << 20);
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    Start(
        "function main()\n  local t, x = {}, string.rep(\"x\", 100)\n  for i = 1, 1e7 do\n    t[i] = x .. i\n  "
        "end\nend\n");
    Step(2);
  });
  EXPECT_NE(printed.find("t.lua:4: not enough memory"), std::string::npos) << printed;
  EXPECT_TRUE(manager_->idle.empty());
  EXPECT_LE(Host()->MemoryInUse(), std::size_t{2} << 20);
  EXPECT_EQ(CallHook("return 1 + 1"), "2") << "the host works on after the failure";
}

TEST_F(ScriptHostTest, MissingOrRefusedFilesFinishAtOnce) {
  for (const std::string name : {"none.lua", "../t.lua", "sub/t.lua", "sub\\t.lua", "", ".", ".."}) {
    SCOPED_TRACE(name);
    WriteScript("t.lua", "function main() Party.Event(\"ran\") end\n");
    ScriptAction* action = LoadScript(manager_.get(), name, "main");
    manager_->idle.push_back(action);
    Step();
    EXPECT_TRUE(manager_->idle.empty());
  }
  EXPECT_FALSE(party_.HasEventFlag("ran"));
}

TEST(BareDataNameTest, RefusesWhatCouldLeaveTheDataFolders) {
  const std::pair<std::string, bool> cases[] = {
      {"talk.lua", true}, {"ソ.lua", true}, {"表示.lua", true}, {"", false},     {".", false},     {"..", false},
      {"../x", false},    {"a/b", false},   {"a\\b", false},    {"\\x", false},  {"a\x01", false}, {"a\x7F", false},
      {"a\nb", false},    {"...", true},    {"/etc/x", false},  {"x\x83", true},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(IsBareDataName(name), bare) << platform::Cp932ForDisplay(name);
}

TEST_F(ScriptHostTest, LibrariesAreTheSafeOnes) {
  const std::pair<const char*, const char*> cases[] = {
      {"return type(io)", "nil"},
      {"return type(debug)", "nil"},
      {"return type(dofile), type(loadfile)", "nil;nil"},
      {"return type(package.loadlib), type(package.loaders)", "nil;nil"},
      {"return type(package.path), type(package.cpath)", "nil;nil"},
      {"return type(module), type(package.seeall)", "function;function"},
      {"return type(package.loaded), type(os.execute)", "table;nil"},
      {"return type(os.time()), type(os.clock())", "number;number"},
      {"return type(os.date), type(os.difftime)", "function;function"},
      {"return type(os.getenv), type(os.remove)", "nil;nil"},
      {"return type(coroutine.create), type(string.rep)", "function;function"},
      {"return type(table.insert), type(math.floor)", "function;function"},
      {"math.randomseed(os.time()) return type(math.random(1, 6))", "number"},
      {"return loadstring(string.dump(function() end))", "precompiled chunks are not accepted"},
      {"local s = string.dump(function() end) local done = false\n"
       "return load(function() if done then return nil end done = true return s end)",
       "precompiled chunks are not accepted"},
      {"return loadstring('return 4')()", "4"},
      // The matcher recurses per pattern item: long patterns are refused, not a stack overrun.
      {"return select(2, pcall(string.match, 'a', string.rep('a?', 100000)))", "patterns are limited to 2000 bytes"},
      {"return ('x'):rep(3):gsub('x', 'y')", "yyy;3"},
      {"return string.find(string.rep('a?', 2000) .. 'b', string.rep('a?', 2000) .. 'b', 1, true)", "1;4001"},
      {"return select(2, loadstring('x ='))", "[string \"x =\"]:1: unexpected symbol near '<eof>'"},
      // Calls within the bounds are Lua's own, wrap-around of a huge count included.
      {"return string.rep('ab', 3), string.rep('x', -2)", "ababab;"},
      {"return #string.rep('x', 2^31), #string.rep('', 2^31, 'unused')", "0;0"},
      {"return #string.rep('xy', 300000)", "600000"},
      {"return string.find('key = value', '^(%w+)%s*=%s*(%w+)$')", "1;11"},
      {"return string.match('  padded  ', '^%s*(.-)%s*$')", "padded"},
      {"local n = 0 for w in string.gmatch('one two three', '%a+') do n = n + 1 end return n", "3"},
      {"return string.gsub('abc', '%w', function(c) return c:upper() end)", "ABC;3"},
      {"return string.find('a.b', '.', 1, true), string.find(12345, 34)", "2;3"},
      {"return select(2, pcall(string.find))", "bad argument #1 to '?' (string expected, got no value)"},
      {"return select(2, xpcall(function() error('e', 0) end, function(m) return 'handled ' .. m end))", "handled e"},
      {"return coroutine.resume(coroutine.create(function() return 7 end))", "7"},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(CallHook(body), expected);
  }
}

// The matcher's worst case: everyday patterns over texts of a talk's size stay well inside the
// bound; patterns that backtrack without end are past it, however short.
TEST(PatternWorkTest, EverydayPatternsPassAndBacktrackingOnesDoNot) {
  const struct {
    const char* pattern;
    std::size_t subject;
    bool anchors;
    bool within;
  } cases[] = {
      {"^(%w+)%s*=%s*(%w+)$", 200, true, true},
      {"^%s*(.-)%s*$", 250, true, true},
      {"%d+", 10000, true, true},
      {"%b()", 5000, true, true},
      {"[^,]+", 5000, false, true},
      {"abc", 1000000, true, true},
      {"^a*b", 100000, true, true},
      {"a*b", 100000, true, false},
      {"a*a*a*a*b", 200, true, false},
      {"(a*)*b", 40, true, true},  // "*" after ")" is a plain character in Lua 5.1
      {"a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?aaaaaaaaaaaaaaaaaaaa", 20, true, false},
      {"%1%1%1", 1000, true, true},
      {"[%]]*[%]]*[%]]*x", 2000, true, false},
  };
  for (const auto& c : cases) {
    const double work = scriptlimits::PatternWork(c.pattern, c.subject, c.anchors);
    EXPECT_EQ(work <= scriptlimits::kMaxPatternWork, c.within) << c.pattern << " over " << c.subject << ": " << work;
  }
  EXPECT_GT(scriptlimits::PatternWork("^a*b", 100, false), scriptlimits::PatternWork("^a*b", 100, true))
      << "gmatch takes \"^\" as a character: every start is tried";
}

// Scripts that try to run away with the machine, as hooks: each is stopped or refused with its
// own place and cause, and the host runs the next one as before.
TEST_F(ScriptHostTest, RunawayScriptsAreStopped) {
  GameSystem::Instance()->scriptHost = std::make_unique<ScriptHost>(std::size_t{8} << 20);
  const std::pair<const char*, const char*> cases[] = {
      {"return string.rep('x', 2^31 - 1)", "h.lua:2: string.rep: 2147483647 repeats are past the limit"},
      {"local function f() return f() + 1 end return f()", "h.lua:2: stack overflow"},
      {"return setmetatable({}, {__index = function(t, k) return t[k] end}).x", "h.lua:2: C stack overflow"},
      {"return tostring(setmetatable({}, {__tostring = function() while true do end end}))",
       "h.lua:2: script ran past its budget"},
      {"for i = 1, 1e12 do end", "h.lua:2: script ran past its budget"},
      {"collectgarbage('stop') local t = {} for i = 1, 1e8 do t[i] = {} end", "h.lua:2: not enough memory"},
      {"return unpack({}, 1, 1e8)", "h.lua:2: too many results to unpack"},
      {"return string.format('%99999999d', 1)", "h.lua:2: invalid format"},
      {"local s = 'x' for i = 1, 40 do s = s .. s end return #s", "h.lua:2: not enough memory"},
  };
  for (const auto& [body, report] : cases) {
    SCOPED_TRACE(body);
    testsupport::ScopedQuietDiagnostics quiet;
    Host()->errorText.clear();
    EXPECT_EQ(CallHook(body), "");
    EXPECT_NE(Host()->errorText.find(report), std::string::npos) << Host()->errorText;
    EXPECT_EQ(CallHook("return 'still here'"), "still here");
  }
}

// Hostile talks through the game's host, each on a fresh host: the talk ends within its step
// with its report (file and line, and what stopped it) and the next talk runs. Nothing a script
// catches (pcall, xpcall, coroutines) keeps a spent budget from ending it; the long library
// calls are refused before they work; a loop of calls each within its bounds ends by the time.
TEST_F(ScriptHostTest, HostileTalksEndWithTheirReport) {
  struct Case {
    const char* body;    // line 2 of the talk
    const char* report;  // in the diagnostics; empty: the talk ends with none
  };
  const Case cases[] = {
      {"while true do pcall(function() while true do end end) end", "t.lua:2: script ran past its budget"},
      {"while true do xpcall(function() while true do end end, function(m) return m end) end",
       "t.lua:2: script ran past its budget"},
      {"while true do xpcall(error, function() while true do end end) end", "t.lua:2: script ran past its budget"},
      {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
       "t.lua:2: script ran past its budget"},
      {"while true do pcall(coroutine.wrap(function() while true do end end)) end",
       "t.lua:2: script ran past its budget"},
      {"while true do pcall(pcall, pcall, function() while true do end end) end",
       "t.lua:2: script ran past its budget"},
      {"local co = coroutine.wrap(function() while true do pcall(coroutine.yield) end end) while true do co() end",
       "t.lua:2: script ran past its budget"},
      // The host's own reads and writes of the globals after the talk take no metamethod.
      {"setmetatable(_G, {__newindex = function() while true do end end, __index = function() while true do end end})",
       ""},
      {"setmetatable(_G, {__newindex = function() while true do end end}) x = 1",
       "t.lua:2: script ran past its budget"},
      // The long library calls, refused before they work or charged to the budget.
      {"string.rep('', 2147483647)", "t.lua:2: string.rep: 2147483647 repeats are past the limit of 16777216"},
      {"string.rep('abcd', 2^23)", "t.lua:2: string.rep: a text of 4 bytes repeated 8388608 times is past the limit"},
      {"local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1e6) end",
       "t.lua:2: string.rep ran past the script's budget"},
      {"string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", "t.lua:2: string.find: the pattern may take"},
      {"string.match(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40))",
       "t.lua:2: string.match: the pattern may take"},
      {"for w in string.gmatch(string.rep('a', 40), string.rep('a*', 40) .. 'b') do end",
       "t.lua:2: string.gmatch: the pattern may take"},
      {"string.gsub(string.rep('a', 40), string.rep('a-', 40) .. 'b', '')",
       "t.lua:2: string.gsub: the pattern may take"},
      {"pcall(string.gsub, string.rep('a', 40), string.rep('(a*)', 40) .. 'b', '')",
       "t.lua:2: string.gsub: the pattern may take"},
      {"local s = string.rep('a', 80000) string.find(s, s:sub(1, 40000) .. 'b', 1, true)",
       "t.lua:2: string.find: a plain search for 40001 bytes in 80000 is past the limit"},
      {"while true do string.find(string.rep('a', 60), 'a*a*b') end", "t.lua:2: script ran past its"},
      {"local s = string.rep(string.rep('x', 512), 1024) while true do local t = s .. s .. s .. s end",
       "t.lua:2: script ran past its"},
      // Errors that are not texts, or raised where Lua names no place.
      {"error(nil)", "t.lua:2: (error with no message)"},
      {"error({})", "t.lua:2: (error object is a table value)"},
      {"error(true)", "t.lua:2: (error object is a boolean value)"},
      {"error(setmetatable({}, {__tostring = function() while true do end end}))",
       "t.lua:2: (error object is a table value)"},
      {"error('bare', 0)", "t.lua:2: bare"},
      {"local t = setmetatable({}, {__index = function() Script.Run() end}) local x = t.x",
       "t.lua:2: attempt to yield across metamethod/C-call boundary"},
      {"local function f(s) return (s:gsub('.', f)) end f('ab')", "t.lua:2: C stack overflow"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string after = "after" + std::to_string(++index);
    GameSystem::Instance()->scriptHost.reset();
    manager_ = std::make_unique<ActionManager>();
    const std::string printed = testsupport::PrintedDiagnostics([&] {
      Start(std::string("function main()\n") + c.body + "\nend\n");
      Step();
    });
    EXPECT_TRUE(manager_->idle.empty()) << "the talk has ended";
    if (*c.report) {
      EXPECT_NE(printed.find(c.report), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed, "");
    }
    // The next talk runs (a talk's top level defines its main: raw, whatever the globals' table).
    testsupport::ScopedQuietDiagnostics quiet;
    WriteScript("next.lua", "Party.Event('" + after + "')\n");
    manager_->idle.push_back(LoadScript(manager_.get(), "next.lua", ""));
    Step();
    EXPECT_TRUE(party_.HasEventFlag(after));
  }
}

// Names of sounds, music, scripts and maps that would leave the data folder, given by a talk
// (absolute, or climbing out with ".."): the talk goes on and ends, and no file of the folder
// outside is opened. (Pictures need the game's drawing: the hostile talk journey has them.)
TEST_F(ScriptHostTest, NamesOutsideTheDataFolderOpenNothing) {
  // A sound device and a music mixer of the test's own, so that sounds and music are looked up.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::AudioOutput::SetManualPull(true);
  ASSERT_EQ(SoundManager::Instance()->Initialize(nullptr, 1), 0);
  GameSystem::Instance()->music = std::make_unique<MusicMixer>();
  struct AudioGoes {
    ~AudioGoes() {
      GameSystem::Instance()->music.reset();
      SoundManager::DestroyInstance();
      SoundDataCache::DestroyInstance();
      platform::AudioOutput::DestroyInstance();
    }
  } audioGoes;
  testsupport::ScratchFolder outside;
  for (const char* file : {"secret.wav", "secret.ogg", "secret.png", "secret.lua", "secret.map", "secret"})
    outside.Write(file, "function main() Party.Event('outside') end\n");
  testsupport::OpenWatch watch(outside.Path());
  ASSERT_TRUE(watch.Watching());
  const std::string folder = outside.Path().substr(outside.Path().rfind('/') + 1);
  const std::string ways[] = {outside.Path() + "/", "../" + folder + "/", "lua/../../" + folder + "/"};
  WriteScript("lua/here.lua", "");
  const std::pair<const char*, const char*> calls[] = {
      {"Se.Play('%ssecret.wav')", "refused"},       {"Music.Play('%ssecret.ogg')", "refused"},
      {"Music.Play('%ssecret')", "refused"},        {"require('%ssecret')", "refused"},
      {"Map.CreateMap('%ssecret.map')", "refused"},
  };
  for (const std::string& way : ways) {
    for (const auto& [call, report] : calls) {
      char body[512];
      std::snprintf(body, sizeof body, call, way.c_str());
      SCOPED_TRACE(body);
      manager_ = std::make_unique<ActionManager>();
      const std::string printed = testsupport::PrintedDiagnostics([&] {
        Start(std::string("function main()\n") + body + "\nScript.Run()\nParty.Event('went on')\nend\n");
        Step(4);
      });
      EXPECT_NE(printed.find(report), std::string::npos) << printed;
      EXPECT_TRUE(party_.HasEventFlag("went on"));
      manager_.reset();
    }
    // The talk's own file named from outside.
    manager_ = std::make_unique<ActionManager>();
    testsupport::ScopedQuietDiagnostics quiet;
    manager_->idle.push_back(LoadScript(manager_.get(), way + "secret.lua", "main"));
    Step(2);
    EXPECT_TRUE(manager_->idle.empty());
  }
  EXPECT_FALSE(party_.HasEventFlag("outside"));
  std::string opened;
  EXPECT_EQ(watch.TakeOpens(&opened), 0) << opened;
}

// The hooks of "event.lua" are looked up raw: a metamethod on the globals does not run.
TEST_F(ScriptHostTest, HookLookupsTakeNoMetamethods) {
  WriteScript("event.lua",
              "function inn() return 'rested' end\n"
              "setmetatable(_G, {__index = function() while true do end end,\n"
              "                  __newindex = function() while true do end end})\n");
  EXPECT_EQ(RunScriptFunction("event.lua", "inn"), "rested");
  const std::string printed =
      testsupport::PrintedDiagnostics([] { EXPECT_EQ(RunScriptFunction("event.lua", "gameover"), ""); });
  EXPECT_NE(printed.find("event.lua: no function gameover"), std::string::npos) << printed;
}

TEST_F(ScriptHostTest, HookResultsJoinTextsAndNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"return 5, \"dream.lua\"", "5;dream.lua"},
      {"return nil, \"dream.lua\"", "dream.lua"},
      {"return {}", ""},
      {"", ""},
      {"return \"a\", \"b\", \"c\"", "a;b"},
      {"return 1.5", "1.5"},
      {"return \"表示\"", "表示"},
      {"error(\"no\")", ""},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(CallHook(body), expected);
  }
  WriteScript("event.lua", "function inn() return \"dream.lua\", \"main\" end\n");
  EXPECT_EQ(RunScriptFunction("event.lua", "inn"), "dream.lua;main");
  EXPECT_EQ(RunScriptFunction("event.lua", "gameover"), "");
  EXPECT_EQ(RunScriptFunction("missing.lua", "inn"), "");
  WriteScript("loop.lua", "function inn() while true do end end\n");
  const std::string printed = testsupport::PrintedDiagnostics([] { RunScriptFunction("loop.lua", "inn"); });
  EXPECT_NE(printed.find("loop.lua:1"), std::string::npos) << printed;
}

TEST_F(ScriptHostTest, RequireRunsTheFileEachTime) {
  WriteScript("counter.lua", "count = (count or 0) + 1\nreturn {name = ...}\n");
  EXPECT_EQ(CallHook("require(\"counter\") require(\"counter\") return count, type(package.loaded.counter)"),
            "2;boolean");
  EXPECT_EQ(CallHook("require(\"counter\") return tostring(package.loaded.counter)"), "true");
  EXPECT_EQ(CallHook("require(\"absent\") return \"went on\""), "went on");
  WriteScript("empty.lua", "");
  EXPECT_EQ(CallHook("require(\"empty\") return \"went on\""), "went on");
  WriteScript("broken.lua", "x = \n");
  EXPECT_EQ(CallHook("return select(2, pcall(require, \"broken\"))"), "broken.lua:2: unexpected symbol near '<eof>'");
  WriteScript("self.lua", "require(\"self\")\n");
  const std::string printed = testsupport::PrintedDiagnostics([&] { CallHook("require(\"self\")"); });
  EXPECT_NE(printed.find("self.lua:1"), std::string::npos) << printed;
  WriteScript("bin.lua", std::string("\x1BLuaQ", 5));
  EXPECT_EQ(CallHook("return select(2, pcall(require, \"bin\"))"), "bin.lua: precompiled chunks are not accepted");
  WriteScript("t.lua", "return 1\n");
  const std::string refused = testsupport::PrintedDiagnostics([&] { CallHook("require(\"../t\")"); });
  EXPECT_NE(refused.find("refused"), std::string::npos) << refused;
}

// "ソ" and "表" end in the byte 0x5C: they cross into Lua and back byte-exact.
TEST_F(ScriptHostTest, TextsCrossByteExact) {
  Start("function main() Msg.Message(\"ソ表\\\\n次\") end\n");
  Step();
  ASSERT_EQ(manager_->main.size(), 1u);
  auto* run = dynamic_cast<RunWindowAction*>(manager_->main.front());
  auto* window = run ? dynamic_cast<EventPagesWindow*>(run->GetWindow()) : nullptr;
  ASSERT_TRUE(window && window->inner);
  EXPECT_EQ(window->inner->text, "ソ表\\n次");
  // A text that is no CP932 (an edited save): each bad byte one blank, with a diagnostic.
  Character* c = AddMember("山田", "太郎");
  c->SetString("メモ", std::string("a\x80"
                                   "b\xFF",
                                   4));
  std::string printed = testsupport::PrintedDiagnostics(
      [&] { EXPECT_EQ(CallHook("return Party.GetPartyData(Party.GetPartyMember(1), \"メモ\")"), "a b "); });
  EXPECT_NE(printed.find("not CP932"), std::string::npos) << printed;
  printed = testsupport::PrintedDiagnostics([&] { EXPECT_EQ(CallHook("return \"x\\240\\159\\152\\128y\""), "x y"); });
  EXPECT_NE(printed.find("CP932 lacks"), std::string::npos) << printed;
}

// Each script binds its own manager before every entry: deleting one script's action leaves the
// other's binding alone, and a script resumed after another queues on its own manager.
TEST_F(ScriptHostTest, InterleavedScriptsKeepTheirOwnManagers) {
  ActionManager other;
  WriteScript("a.lua", "function main() Script.Run() Se.Play(\"a\") Script.Run() Se.Play(\"a2\") end\n");
  WriteScript("b.lua", "function main() Script.Run() Se.Play(\"b\") end\n");
  QueueScriptFunction(manager_.get(), "a.lua", "main");
  QueueScriptFunction(&other, "b.lua", "main");
  FrameClock::Instance()->gameTime += 25;
  manager_->Update();
  other.Update();
  manager_->Update();
  EXPECT_EQ(manager_->main.size(), 1u);
  EXPECT_EQ(manager_->main.front()->name, "a");
  other.Update();
  ASSERT_EQ(other.main.size(), 1u);
  EXPECT_EQ(other.main.front()->name, "b");
  other.Update();
  other.Update();
  EXPECT_TRUE(other.idle.empty()) << "b has ended and its action is deleted";
  manager_->Update();
  ASSERT_FALSE(manager_->main.empty());
  EXPECT_EQ(manager_->main.back()->name, "a2") << "a still queues on its manager after b's action went";
}

// A talk waiting at its Script.Run goes with its manager (the scene leaving), thread and all.
TEST_F(ScriptHostTest, DeletingTheManagerReleasesItsScripts) {
  Start("function main() Msg.Message(\"wait\") Script.Run() Party.Event(\"late\") end\n");
  Step();
  EXPECT_EQ(Host()->LiveCoroutines(), 1u);
  manager_.reset();
  EXPECT_EQ(Host()->LiveCoroutines(), 0u);
  manager_ = std::make_unique<ActionManager>();
  Step(3);
  EXPECT_FALSE(party_.HasEventFlag("late"));
}

TEST_F(ScriptHostTest, HostClosedBeforeItsCoroutines) {
  Start("function main() Script.Run() Script.Run() end\n");
  Step();
  GameSystem::Instance()->scriptHost.reset();
  Step(2);
  EXPECT_TRUE(manager_->idle.empty());
}

TEST_F(ScriptHostTest, GlobalsAreBoundOnlyDuringTheEntry) {
  Start("function main() seen = tostring(actionmanager ~= nil) .. tostring(this) Script.Run() end\n");
  Step();
  EXPECT_EQ(CallHook("return seen, tostring(actionmanager)"), "truenil;nil");
}

}  // namespace
