// One table per module: what each function queues (class, queue, start key) or returns, with
// wrong counts, nil, huge numbers, and stale or wrong-kind handles.
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "script/ScriptModules.h"
#include "tests/script/MapFixtures.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::Queued;
using scripttest::ScriptFixture;

// Drives the script modules with short Lua bodies and checks either the returned values, which
// CallHook gives as text joined by ";", or the actions the body leaves queued. Bodies that queue
// run inside main() of a started script, since the same calls made through CallHook queue nothing.
// Party, manager and clock state sit in the fixture and its singletons, so party members are added
// before the bodies that look them up. A derived fixture further down binds a scene as the
// script's caller for the System functions.
class ScriptModulesTest : public ScriptFixture {
 protected:
  // The actions main() queues before its first Script.Run, by queue and class.
  std::vector<Queued> QueuedBy(const std::string& body) {
    // Each call replaces the manager, so the queues hold this body's actions alone. Use the
    // returned action pointers before the next QueuedBy call.
    manager_ = std::make_unique<ActionManager>();
    Start("function main()\n" + body + "\nScript.Run()\nend\n");
    Step();
    std::vector<Queued> out;
    // Scripts themselves run from the idle queue, so that queue is left out and only what the body
    // added is compared.
    for (const Queued& q : Queues())
      if (q.queue != "idle") out.push_back(q);
    return out;
  }
  // Writes each action as queue:Class(name), separated by spaces, for example
  // "main:MusicAction(town)". An action without a name gets no parentheses, and an empty list
  // gives "", which the tables use for "queued nothing".
  std::string Summary(const std::vector<Queued>& queued) {
    std::string s;
    for (const Queued& q : queued) {
      if (!s.empty()) s += " ";
      s += q.queue + ":" + q.Class();
      if (!q.action->name.empty()) s += "(" + q.action->name + ")";
    }
    return s;
  }
  // Members 1 to 3 are in the party and one more is in reserve, so party-only and wider searches
  // can be told apart. "12abc" is there to show how a number is read from text that only starts
  // with digits.
  void AddParty() {
    AddMember("山田", "太郎")->SetString("職業", "戦士");
    AddMember("川上", "次郎")->SetString("LV", "12abc");
    AddMember("森", "三郎");
    auto* reserve = new Character();
    reserve->SetString("名前", "控え");
    party_.reserve.push_back(reserve);
  }
};

TEST_F(ScriptModulesTest, ScriptColorPacksArgbText) {
  // Arguments are red, green, blue and an optional alpha, and the result is hex without leading
  // zeros. Parts are cut to whole numbers and held to 0..255, so 300, -5, 16 becomes ff, 00, 10.
  // Missing, nil, NaN and non-numeric parts count as 0: "nil, 255" is green alone, ff00. No
  // arguments or five give "0".
  const std::pair<const char*, const char*> cases[] = {
      {"255, 0, 0, 255", "ffff0000"},
      {"0, 0, 255", "ff"},
      {"300, -5, 16", "ff0010"},
      {"", "0"},
      {"1, 2, 3, 4, 5", "0"},
      {"nil, 255", "ff00"},
      {"0/0, 1e300, -1e300", "ff00"},
      {"254.9, 1.5", "fe0100"},
      {"\"x\", 1", "100"},
      {"\"255\", \"16\", \" 1.5 \"", "ff1001"},  // numeric texts read as their numbers
      {"255, 255, 255, 255", "ffffffff"},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args);
    EXPECT_EQ(CallHook(std::string("return Script.Color(") + args + ")"), expected);
  }
}

TEST_F(ScriptModulesTest, ScriptRandomDrawsAboveTheLowBound) {
  // The low bound itself is never drawn, so (1, 6) yields 2 to 6. lo and hi start outside that
  // range, and 200 draws make it practically certain that both ends turn up.
  EXPECT_EQ(CallHook("local lo, hi = 9, 0 for i = 1, 200 do local v = Script.Random(1, 6)\n"
                     "if v < lo then lo = v end if v > hi then hi = v end end return lo, hi"),
            "2;6");
  // Equal bounds return that bound, except the lowest 32-bit pair, which gives 1. One, three or no
  // arguments also give 1, as does an upper bound below the lower one. 1e300 is held to
  // 2147483647, and nil counts as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"3, 3", "3"},
      {"5", "1"},
      {"", "1"},
      {"1, -1", "1"},
      {"1, 2, 3", "1"},
      {"-2147483648, -2147483648", "1"},
      {"1e300, 1e300", "2147483647"},
      {"nil, 0", "0"},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args);
    EXPECT_EQ(CallHook(std::string("return Script.Random(") + args + ")"), expected);
  }
  // The odd counts still advance the generator by one draw.
  RandomGenerator copy = *GameSystem::Instance()->random;
  // The copy is taken before the call. One discarded draw then brings it level, so the next values
  // match only if the call advanced the generator once.
  CallHook("Script.Random(5)");
  copy.NextRaw();
  EXPECT_EQ(GameSystem::Instance()->random->NextRaw(), copy.NextRaw());
}

TEST_F(ScriptModulesTest, ScriptWaitsQueueOnTheMainQueue) {
  // A wrong argument count or NaN makes Script.Wait use 0, and 1e300 is held to the largest signed
  // 32-bit value. Script.KeyWait without an argument stores all ones, the same bits that -1 gives.
  const struct {
    const char* call;
    std::uint32_t ms;
  } cases[] = {
      {"Script.Wait(100)", 100},         {"Script.Wait()", 0},
      {"Script.Wait(5, 6)", 0},          {"Script.Wait(1e300)", 2147483647u},
      {"Script.Wait(-1)", 0xFFFFFFFFu},  {"Script.Wait(0/0)", 0},
      {"Script.KeyWait()", 0xFFFFFFFFu}, {"Script.KeyWait(250)", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const std::vector<Queued> q = QueuedBy(c.call);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].queue, "main");
    EXPECT_EQ(q[0].action->startTime, FrameClock::Instance()->gameTime + 1);
    // The cast keeps the low 32 bits, so a stored -1 compares equal to 0xFFFFFFFF whatever the
    // width of the parameter.
    EXPECT_EQ(static_cast<std::uint32_t>(q[0].action->params[0]), c.ms);
  }
  EXPECT_EQ(Summary(QueuedBy("Script.AddPerson(1) Script.Include(\"x\")")), "");
  // Reaching the return value shows that calls which cannot queue are passed over without stopping
  // the Lua code.
  EXPECT_EQ(CallHook("Script.Wait(10) Msg.Message(\"x\") return \"nothing queued outside a script\""),
            "nothing queued outside a script");
}

// Script.Wait(0) ends on the first frame whose clock has passed the start; its start is the
// call's clock + 1, which must not read as a wrap-around to a huge elapsed time.
TEST_F(ScriptModulesTest, WaitZeroEndsOnceTheClockHasPassedItsStart) {
  ScriptWaitAction wait;
  const std::uint32_t t = FrameClock::Instance()->gameTime;
  // At clock t the unsigned difference t - (t + 1) would be 0xFFFFFFFF, far above a wait of 0. At
  // t + 1 the elapsed time is 0, which is still not enough; at t + 2 it is 1 and the wait ends.
  wait.startTime = t + 1;
  wait.params[0] = 0;
  EXPECT_EQ(wait.Update(), 0);
  FrameClock::Instance()->gameTime = t + 1;
  EXPECT_EQ(wait.Update(), 0);
  FrameClock::Instance()->gameTime = t + 2;
  EXPECT_EQ(wait.Update(), 1);
  ScriptKeyWaitAction keys;
  keys.startTime = t;
  keys.params[0] = 0xFFFFFFFFu;
  FrameClock::Instance()->gameTime = t + 100000;
  EXPECT_EQ(keys.Update(), 0) << "without input it never ends";
  // The clock does not move between the two updates, so the key press alone ends the wait.
  PressDecide();
  EXPECT_EQ(keys.Update(), 1);
}

TEST_F(ScriptModulesTest, MsgFunctions) {
  // Msg.Message queues with no, one or two arguments, but Msg.MessageFrameOn accepts none. A frame
  // lives in the conditions queue, and switching it off in the same run leaves nothing there.
  // Using its handle again afterwards has no effect.
  const std::pair<const char*, const char*> cases[] = {
      {"Msg.Message(\"hello\")", "main:ScriptMessageAction"},
      {"Msg.Message()", "main:ScriptMessageAction"},
      {"Msg.Message(\"a\", \"b\")", "main:ScriptMessageAction"},
      {"Msg.MessageFrameOn()", "conditions:ScriptMessageFrameAction"},
      {"Msg.MessageFrameOn(1)", ""},
      {"local h = Msg.MessageFrameOn() Msg.MessageFrameOff(h)", ""},
      {"local h = Msg.MessageFrameOn() Msg.MessageFrameOff(h) Msg.MessageFrameOff(h) Msg.Update(h, \"x\")", ""},
      {"Msg.MessageFrameOff(12) Msg.Update(nil, \"x\") Msg.Color(\"h\") Msg.Add()", ""},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(Summary(QueuedBy(body)), expected);
  }
  // The vector is a temporary, but the action can still be read because manager_ keeps its queues
  // until the next QueuedBy call.
  EXPECT_EQ(PageText(QueuedBy("Msg.Message(\"hello\")")[0].action), "hello");
  EXPECT_EQ(PageText(QueuedBy("Msg.Message(42)")[0].action), "42");
}

TEST_F(ScriptModulesTest, MsgFrameTextAndColours) {
  AddParty();
  const struct {
    const char* body;
    const char* text;
    std::uint32_t colour;
  } cases[] = {
      {"Msg.Update(h, \"t\")", "t", 0xFFFFFFFFu},
      {"Msg.Update(h, \"t\", \"ff00ff00\")", "t", 0xFF00FF00u},
      {"Msg.Update(h, \"t\", -1)", "t", 0xFFFFFFFFu},
      {"Msg.Update(h, \"t\", 4294967295)", "t", 0xFFFFFFFFu},
      {"Msg.Update(h, \"t\", 4294967296 + 5)", "t", 5},
      {"Msg.Update(h, \"t\", \"1ff00ff00\")", "t", 0xFF00FF00u},
      {"Msg.Color(h, \"ff0000ff\") Msg.Update(h, \"t\")", "t", 0xFF0000FFu},
      {"Msg.Color(h, \"ff0000ff\") Msg.Color(h) Msg.Update(h, \"t\")", "t", 0xFFFFFFFFu},
      {"Msg.Update(h)", "", 0},
      {"Msg.Update(h, \"t\", 1, 2)", "", 0},
      {"Msg.Update(Party.GetPartyMember(1), \"t\")", "", 0},
      {"Msg.Add(h, \"t\")", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::vector<Queued> q = QueuedBy(std::string("local h = Msg.MessageFrameOn()\n") + c.body);
    ASSERT_EQ(q.size(), 1u);
    auto* frame = dynamic_cast<ScriptMessageFrameAction*>(const_cast<Action*>(q[0].action));
    ASSERT_NE(frame, nullptr);
    auto* window = dynamic_cast<EventPagesWindow*>(frame->GetWindow());
    ASSERT_TRUE(window && window->inner);
    EXPECT_EQ(windowtest::Shown(*window->inner), c.text);
    // Blank rows have no element to inspect, so their colour of 0 is not compared.
    if (*c.text) {
      ASSERT_FALSE(window->inner->elements.empty());
      EXPECT_EQ(window->inner->elements[0]->colour, c.colour);
    }
  }
}

TEST_F(ScriptModulesTest, PartyLookups) {
  AddParty();
  party_.AddDefeatedDemonKing("ダイガム");  // the demon-king world's record of beaten ones
  // Positions count from 1, default to 1 and drop fractions, so 2.9 finds member 2; 0, 4, NaN and
  // huge values give nil. A nil handle reads the first member, while plain text in its place gives
  // nil. FindParty searches the party alone, and FindMenber also reaches the reserve. Omitting the
  // value searches for empty text, which is why a key nobody has matches member 1.
  const std::pair<const char*, const char*> cases[] = {
      {"return Party.GetPartyData(Party.GetPartyMember(1), \"名前\")", "太郎"},
      {"return Party.GetPartyData(Party.GetPartyMember(), \"苗字\")", "山田"},
      {"return Party.GetPartyData(Party.GetPartyMember(3), \"苗字\")", "森"},
      {"return tostring(Party.GetPartyMember(0)), tostring(Party.GetPartyMember(4))", "nil;nil"},
      {"return tostring(Party.GetPartyMember(1e300)), tostring(Party.GetPartyMember(-1e300))", "nil;nil"},
      {"return tostring(Party.GetPartyMember(0/0))", "nil"},
      {"return Party.GetPartyData(Party.GetPartyMember(2.9), \"名前\")", "次郎"},
      {"return Party.GetPartyData(nil, \"職業\")", "戦士"},
      {"return tostring(Party.GetPartyData(\"名前\"))", "nil"},
      {"return tostring(Party.GetPartyData(Party.GetPartyMember(1), \"無い\"))", "nil"},
      {"return Party.GetPartyDataNumber(Party.GetPartyMember(2), \"LV\")", "12"},
      {"return Party.GetPartyDataNumber(Party.GetPartyMember(1), \"名前\")", "0"},
      {"return tostring(Party.GetPartyData(1, 2, 3))", "nil"},
      {"return Party.GetPartyData(Party.FindParty(\"名前\", \"次郎\"), \"苗字\")", "川上"},
      {"return tostring(Party.FindParty(\"名前\", \"控え\"))", "nil"},
      {"return Party.GetPartyData(Party.FindMenber(\"名前\", \"控え\"), \"名前\")", "控え"},
      // A key the member lacks reads as the empty text.
      {"return tostring(Party.FindParty(\"無い\") == Party.GetPartyMember(1))", "true"},
      {"return tostring(Party.IsBoss(\"x\")), tostring(Party.IsBoss())", "false;false"},
      {"return tostring(Party.IsDevil(\"x\", 1))", "false"},
      {"return tostring(Party.IsDevil(\"ダイガム\")), tostring(Party.IsDevil(\"アークビー\"))", "true;false"},
      {"return tostring(Party.IsLastDefeatBoss(\"x\"))", "false"},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(CallHook(body), expected);
  }
}

TEST_F(ScriptModulesTest, PartyChangesAndHandles) {
  AddParty();
  CallHook("Party.SetPartyData(Party.GetPartyMember(1), \"印\", \"あ\")");
  EXPECT_EQ(*party_.party[0]->FindString("印"), "あ");
  // Leaving out the value stores empty text instead of removing the key.
  CallHook("Party.SetPartyData(Party.GetPartyMember(1), \"印\")");
  EXPECT_EQ(*party_.party[0]->FindString("印"), "");
  CallHook("Party.SetPartyData(Party.GetPartyMember(1))");
  // The first argument is the destination: member 3 takes over member 2's data.
  CallHook("Party.Copy(Party.GetPartyMember(3), Party.GetPartyMember(2))");
  EXPECT_EQ(*party_.party[2]->FindString("名前"), "次郎");
  CallHook("Party.Event(\"x1\") Party.Event() Party.Event(\"a\", \"b\")");
  EXPECT_TRUE(party_.HasEventFlag("x1"));
  // An event that is not set reads as nil, not false.
  EXPECT_EQ(CallHook("return tostring(Party.IsEvent(\"x1\")), tostring(Party.IsEvent(\"x2\"))"), "true;nil");
  // A stale handle (the member has left and is gone) and a wrong kind (a frame) do nothing.
  CallHook("kept = Party.GetPartyMember(3)");
  Character* gone = party_.party[2];
  party_.party.pop_back();
  delete gone;
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    EXPECT_EQ(CallHook("Party.SetPartyData(kept, \"k\", \"v\") return tostring(Party.GetPartyData(kept, \"名前\"))"),
              "nil");
  });
  EXPECT_NE(printed.find("not a character"), std::string::npos) << printed;
  // The frame handle has to come from a started script. Checking the first member afterwards shows
  // that a handle of the wrong kind is not treated like nil, which would select that member.
  Start(
      "function main() local h = Msg.MessageFrameOn() Party.SetPartyData(h, \"k\", \"v\")\n"
      "Party.Copy(h, Party.GetPartyMember(1)) end\n");
  Step();
  EXPECT_EQ(party_.party[0]->FindString("k"), nullptr);
}

// Keys the save cannot write are kept, with a diagnostic naming the script and line.
TEST_F(ScriptModulesTest, UnsaveableKeysAreKeptAndReported) {
  AddParty();
  const std::string printed = testsupport::PrintedDiagnostics(
      [&] { CallHook("Party.Event(\"a b\")\nParty.SetPartyData(Party.GetPartyMember(1), \"1x\", \"v\")"); });
  EXPECT_TRUE(party_.HasEventFlag("a b"));
  EXPECT_EQ(*party_.party[0]->FindString("1x"), "v");
  EXPECT_NE(printed.find("h.lua:2: the key \"eventa b\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("h.lua:3: the key \"1x\""), std::string::npos) << printed;
}

TEST_F(ScriptModulesTest, MusicAndSoundActions) {
  const struct {
    const char* body;
    const char* summary;
    std::intptr_t a, b;
  } cases[] = {
      {"Music.Play(\"town\")", "main:MusicAction(town)", -1, 10000},
      {"Music.Play(\"town\", 3)", "main:MusicAction(town)", -1, 3},
      {"Music.Play(\"town\", 1e300)", "main:MusicAction(town)", -1, 2147483647},
      {"Music.Play()", "", 0, 0},
      {"Music.Play(\"a\", 1, 2)", "", 0, 0},
      {"Music.Stop()", "main:MusicAction", 0, 0},
      {"Music.Stop(\"town\")", "", 0, 0},
      {"Se.Play(\"決定\")", "main:PlaySoundAction(決定)", 0, 0},
      {"Se.Play(\"決定\", 2)", "main:PlaySoundAction(決定)", 0, 0},
      {"Se.Play()", "", 0, 0},
      {"Se.Stop(\"決定\")", "main:StopSoundAction(決定)", 0, 0},
      {"Se.Stop(\"決定\", 1, 2)", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::vector<Queued> q = QueuedBy(c.body);
    EXPECT_EQ(Summary(q), c.summary);
    if (!q.empty()) {
      EXPECT_EQ(q[0].action->startTime, FrameClock::Instance()->gameTime + 1);
      EXPECT_EQ(q[0].action->params[0], c.a);
      EXPECT_EQ(q[0].action->params[1], c.b);
    }
  }
}

// Gives scripts a calling scene, which System.Push and System.Change need in order to have
// somewhere to leave their request.
class ScriptSystemTest : public ScriptModulesTest {
 protected:
  scripttest::FakeScene scene_;
  // An event script: "this" is the scene.
  void RunEvent(const std::string& body) {
    WriteScript("e.lua", "function main()\n" + body + "\nend\n");
    ScriptBinding binding;
    binding.scene = &scene_;
    // The script goes straight into the idle queue with its binding, and the next Step runs it.
    manager_->idle.push_back(LoadScript(manager_.get(), "e.lua", "main", binding));
    Step();
  }
  // Runs once before the first test of this suite. The scene names must be registered by then,
  // because a push to an unknown name is refused.
  static void SetUpTestSuite() {
    SceneManager::Instance()->Register("TOWN", new scripttest::FakeScene());
    SceneManager::Instance()->Register("TREASURE", new scripttest::FakeScene());
  }
};

TEST_F(ScriptSystemTest, PushAndChangeActOnTheCallersScene) {
  const struct {
    const char* body;
    int kind;
    const char* target;
    const char* area;
  } cases[] = {
      {"System.Push(\"TOWN\")", SceneRequest::kPush, "TOWN", "町"},
      {"System.Push(\"TOWN\", \"ダンジョン\")", SceneRequest::kPush, "TOWN", "ダンジョン"},
      {"System.Change(\"TOWN\")", SceneRequest::kChange, "TOWN", "町"},
      {"System.Push(\"TREASURE\", 3)", SceneRequest::kPush, "TREASURE", "3"},
      {"System.Push(\"NOWHERE\")", 0, "", ""},
      {"System.Push()", 0, "", ""},
      {"System.Change(\"\")", 0, "", ""},
      {"System.Push(\"TOWN\", \"町\", 1)", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // One scene serves every row, so the request and its flag are cleared first; otherwise a
    // refused call would show the previous row's result.
    scene_.request.Reset();
    scene_.words[0] = 0;
    RunEvent(c.body);
    if (!c.kind) {
      EXPECT_EQ(scene_.words[0], 0);
      EXPECT_EQ(scene_.request.target, "");
      continue;
    }
    EXPECT_EQ(scene_.words[0], 1);
    EXPECT_EQ(scene_.request.kind, c.kind);
    EXPECT_EQ(scene_.request.target, c.target);
    // The parameter carries the address of a std::string as an integer, so it must be nonzero
    // before it is cast back and read.
    ASSERT_NE(scene_.request.param, 0);
    EXPECT_EQ(*reinterpret_cast<const std::string*>(scene_.request.param), c.area);
  }
  // From a talk (no scene of its own) nothing happens, with a diagnostic.
  scene_.request.Reset();
  scene_.words[0] = 0;
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    Start("function main() System.Push(\"TOWN\") end\n");
    Step();
  });
  EXPECT_EQ(scene_.words[0], 0);
  EXPECT_NE(printed.find("t.lua:1: System.Push"), std::string::npos) << printed;
}

TEST_F(ScriptSystemTest, GetDataReadsCountersWithoutMakingThem) {
  party_.SetCounter("RT", 4);
  EXPECT_EQ(CallHook("return System.GetData(\"RT\")"), "4");
  EXPECT_EQ(CallHook("return tostring(System.GetData(\"XX\")), tostring(System.GetData())"), "nil;nil");
  // Checked after the lookup, to show that asking for an unknown counter did not create it.
  EXPECT_EQ(party_.HasCounter("XX"), 0);
}

TEST_F(ScriptModulesTest, MoveNeedsAMapAndItsCharacter) {
  // select('#') counts the returned values, which tells "returned nothing" apart from "returned
  // nil".
  EXPECT_EQ(CallHook("return select('#', Move.Random()), select('#', Move.AStar(1, 2))"), "0;0");
  TileMap map;
  scripttest::DrawMap(&map, {"......", "......", "......", "......", "......", "......"});
  int npc = 0;
  scripthandles::Register(&map, ScriptHandleKind::kMap);
  scripthandles::Register(&npc, ScriptHandleKind::kMapCharacter);
  // Places the character at pixel (64, 96), which is cell (2, 3) with 32 pixels to a cell. The int
  // npc serves only as an address to register as a handle.
  scripthandles::SetMapCharacterPlace([](const void*, float* x, float* y) {
    *x = 64;
    *y = 96;
    return true;
  });
  WriteScript("m.lua", "function walk() seen = Move.Random() steps = select('#', Move.AStar(3, 4)) end\n");
  ScriptBinding binding;
  binding.map = &map;
  binding.mapCharacter = &npc;
  manager_->idle.push_back(LoadScript(manager_.get(), "m.lua", "walk", binding));
  Step();
  const std::string seen = CallHook("return seen, steps");
  // The text is one digit, ";" and the count, such as "3;2". Move.Random gives 1 to 4, and the
  // path needs one step across and one down, hence 2.
  ASSERT_EQ(seen.size(), 3u) << seen;
  EXPECT_GE(seen[0], '1');
  EXPECT_LE(seen[0], '4');
  EXPECT_EQ(seen.substr(1), ";2") << "from cell (2, 3) to (3, 4)";
  // A map that is gone is a bad handle.
  scripthandles::Unregister(&map);
  WriteScript("m.lua", "function walk() seen = select('#', Move.Random()) end\n");
  manager_->idle.push_back(LoadScript(manager_.get(), "m.lua", "walk", binding));
  Step();
  EXPECT_EQ(CallHook("return seen"), "0");
  // The place function is set globally, so it is cleared to keep it from reaching later tests.
  scripthandles::SetMapCharacterPlace(nullptr);
}

TEST_F(ScriptModulesTest, ElevenTablesInTheirOrder) {
  EXPECT_EQ(
      CallHook("local n = {} for _, m in ipairs({\"Script\", \"Move\", \"Msg\", \"Party\", \"Map\", \"Character\",\n"
               "\"Graphic\", \"Door\", \"Music\", \"Se\", \"System\"}) do\n"
               "if type(_G[m]) == \"table\" then n[#n + 1] = m end end return #n, tostring(next(Door) ~= nil)"),
      "11;true");
}

}  // namespace
