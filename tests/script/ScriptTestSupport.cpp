/*
 * Runs Lua script text against a real action manager inside a borrowed game system. SetUp parks
 * the game's party pointer and random generator and puts the fixture's own in place, and TearDown
 * gives them back, so the other methods hold only between the two. A test writes and queues a
 * function with Start, advances it with Step, then reads what it queued through Queues and
 * PageText. CallHook skips the manager and calls the script host directly.
 */
#include "tests/script/ScriptTestSupport.h"

#include <cctype>

#include "app/actions/ControlActions.h"

namespace scripttest {

std::string Queued::Class() const {
  // The dereference makes typeid report the dynamic class, so action must not be null. A global
  // class ScriptAction gives "12ScriptAction", and the loop drops the 12.
  std::string n = typeid(*action).name();
  // Itanium names: the length digits, then the class name.
  std::size_t i = 0;
  while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) ++i;
  return n.substr(i);
}

void ScriptFixture::SetUp() {
  WindowFixture::SetUp();
  UseLayout(
      "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
      "<イベントメッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>");
  FrameClock::Instance()->gameTime = 100000;
  GameSystem* gs = GameSystem::Instance();
  savedParty_ = gs->party;
  gs->party = &party_;
  savedRandom_ = std::move(gs->random);
  gs->random = std::make_unique<RandomGenerator>(7);
  actionservices::SetInputFrame(&gs->input.frame);
  InstallScriptHost();
  gs->scriptHost.reset();
  manager_ = std::make_unique<ActionManager>();
}

void ScriptFixture::TearDown() {
  // The manager goes first, so its queued actions are destroyed while the party and the host still
  // exist.
  manager_.reset();
  GameSystem* gs = GameSystem::Instance();
  gs->scriptHost.reset();
  gs->random = std::move(savedRandom_);
  gs->party = savedParty_;
  party_.DeleteAll(party_.party);
  party_.DeleteAll(party_.reserve);
  actionservices::SetInputFrame(nullptr);
  scripthandles::Clear();
  FrameClock::DestroyInstance();
  WindowFixture::TearDown();
}

ScriptAction* ScriptFixture::Start(const std::string& text, const std::string& function) {
  WriteScript("t.lua", text);
  return QueueScriptFunction(manager_.get(), "t.lua", function);
}

Character* ScriptFixture::AddMember(const std::string& family, const std::string& given) {
  auto* c = new Character();
  c->SetString("苗字", family);
  c->SetString("名前", given);
  party_.party.push_back(c);
  return c;
}

void ScriptFixture::Step(int count) {
  for (int i = 0; i < count; ++i) {
    // The clock moves before the update, so actions see the new time: three steps read 100025,
    // 100050 and 100075.
    FrameClock::Instance()->gameTime += 25;
    manager_->Update();
  }
}

void ScriptFixture::PressDecide() { Press(0, 0, true); }

std::vector<Queued> ScriptFixture::Queues() const {
  std::vector<Queued> out;
  const std::pair<const char*, const ActionManager::Queue*> queues[] = {
      {"main", &manager_->main},  {"parallel", &manager_->parallel}, {"conditions", &manager_->conditions},
      {"idle", &manager_->idle},  {"ordered", &manager_->ordered},   {"timed2", &manager_->timed2},
      {"timed", &manager_->timed}};
  for (const auto& [name, q] : queues)
    for (const Action* a : *q) out.push_back({name, a});
  return out;
}

std::string ScriptFixture::PageText(const Action* action) {
  auto* run = dynamic_cast<const RunWindowAction*>(action);
  auto* window = run ? dynamic_cast<EventPagesWindow*>(run->GetWindow()) : nullptr;
  return window && window->inner ? windowtest::Shown(*window->inner) : std::string();
}

std::string ScriptFixture::CallHook(const std::string& body) {
  WriteScript("h.lua", "function f()\n" + body + "\nend\n");
  std::string out;
  Host()->CallFunction("h.lua", "f", &out);
  return out;
}

}  // namespace scripttest
