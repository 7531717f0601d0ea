// The script host: a Lua state with the game's eleven script modules and a require that reads
// from the data archive; the coroutines that run event and talk scripts on it inside an
// action manager; and the hook functions of "event.lua", run on a host of their own.
//
// Scripts are outside input (the data, an edited save): the host opens only the libraries
// scripts need, refuses precompiled chunks and names that could leave the data folders, caps
// the state's memory, counts the instructions (and the time) of every entry into Lua, bounds
// the library calls that work long inside one call (script/ScriptLimits.h), keeps a spent
// budget spent whatever catches its error, reads and writes the globals for itself without
// metamethods, and reports a failing script with its file and line, whatever it raised, while
// the game goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/actions/ControlActions.h"
#include "data/GameSystem.h"

struct lua_State;
class ActionManager;
class Scene;
class ScriptContext;

// What one coroutine's entries into Lua bind. The globals are set before each entry (the top
// level run at load and every resume) and cleared after it, so a script resumed after another
// one never sees that one's manager or scene.
struct ScriptBinding {
  ActionManager* manager = nullptr;  // "actionmanager": where the module functions queue
  Scene* scene = nullptr;            // "this" = {pointer = scene}: the event scene running it
  void* mapCharacter = nullptr;      // "this" for a move script: the map character
  void* map = nullptr;               // "userdata" for a move script: its map
};

class ScriptHost : public ScriptService {
 public:
  static constexpr std::size_t kMemoryCap = std::size_t{64} << 20;
  // About half a 25 ms frame of a bare loop on the development machines.
  static constexpr long kInstructionBudget = 1000000;
  // The wall-clock bound of one entry, for the instructions that cost far more than a bare
  // loop's (joining long texts, the library calls below their own bounds): well under the
  // second a player would take for a frozen game, and never reached by the instruction budget
  // alone on the development machines.
  static constexpr int kTimeBudgetMs = 750;

  explicit ScriptHost(std::size_t memoryCap = kMemoryCap);
  ~ScriptHost() override;
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Null when the state could not be made; the host then runs nothing.
  lua_State* State() const { return state_; }
  // The game's hooks run on a temporary state (RunScriptFunction), never on this one.
  std::string RunHookFunction(const std::string& file, const std::string& function) override;

  // Runs file's top level, then its global function with no arguments; the function's first
  // two results that are texts or numbers are appended to *out (when given), each after ";"
  // when *out is not empty. 0 when the file is missing or its name is refused, else 1.
  // Failures are kept in errorText (and reported); the results made so far stand.
  int CallFunction(const std::string& file, const std::string& function, std::string* out);

  // The instructions one entry into Lua may run (a require inside it counts with it).
  void SetInstructionBudget(long instructions) { budget_ = instructions; }
  long InstructionBudget() const { return budget_; }
  // Work done inside a library call, counted against the running entry's budget as that many
  // instructions. Past the budget the entry's budget is spent and the script ends: raises on L
  // with what (the call, in UTF-8) named in the message.
  void Charge(lua_State* L, long instructions, const char* what);
  // Ends the running script because of what (a library call past one of its bounds): the
  // budget is spent with that message, raised on L.
  [[noreturn]] void Stop(lua_State* L, const char* what);
  // Once spent, the budget stays spent until the outermost entry returns: whatever catches the
  // error (pcall, xpcall, a coroutine), the script gets no further.
  bool BudgetSpent() const { return spent_; }
  const std::string& SpentMessage() const { return spentMessage_; }
  // Raises the spent budget's message on L again (after a call that caught it).
  [[noreturn]] void RaiseSpent(lua_State* L);
  // Counted by the instruction hook: spends the budget (and raises) once it or the entry's
  // time is past.
  void CountInstructions(lua_State* L, int count);
  // Time spent in a module function, which the entry's time bound leaves out.
  void LeaveOutOfTime(std::int64_t ns) { deadlineNs_ += ns; }
  std::size_t MemoryInUse() const;
  // A full garbage collection when forced or when past half the cap.
  void Collect(bool force);

  // One entry into Lua: binds, resumes thread with nargs arguments on its stack, unbinds.
  // The Lua status (0 returned, LUA_YIELD, or an error with its message on the thread).
  int Enter(lua_State* thread, int nargs, const ScriptBinding& binding, const std::string& scriptName);
  // The message on top of the thread's stack after a failed entry, with the script's file and
  // line put in front where the message has none (a memory failure, an error raised inside a
  // library function, an error value that is not a text); popped. Whatever the value is
  // (nil, a table, a boolean), its report names the place.
  // scriptName is the place when no Lua function is on the stack.
  std::string TakeThreadError(lua_State* thread, int status, const std::string& scriptName = {});

  // Valid during an entry: what it bound and the file it runs; else null and empty.
  const ScriptBinding* CurrentBinding() const { return current_; }
  const std::string& CurrentScript() const { return currentScript_; }

  // The host of a state made by this class (its threads included); null otherwise.
  static ScriptHost* Of(lua_State* state);

  // Text scratch kept by the host rather than on the C stack: a Lua error raised while a
  // module function holds one unwinds without running destructors, so nothing may leak.
  std::string scratch[4];
  std::string errorText;  // the last failure of CallFunction

  // Coroutines alive on this host; the host lets go of them before it closes.
  void Track(ScriptContext* context) { contexts_.insert(context); }
  void Untrack(ScriptContext* context) { contexts_.erase(context); }
  std::size_t LiveCoroutines() const { return contexts_.size(); }

  // Counted by the instruction hook.
  long instructionsRun = 0;

 private:
  void OpenLibraries();
  struct Allocator {
    std::size_t used = 0;
    std::size_t cap = 0;
    ScriptHost* host = nullptr;
  };
  static void* Allocate(void* ud, void* ptr, std::size_t oldSize, std::size_t newSize);

  Allocator allocator_;
  lua_State* state_ = nullptr;
  long budget_ = kInstructionBudget;
  const ScriptBinding* current_ = nullptr;
  std::string currentScript_;
  int depth_ = 0;
  bool spent_ = false;
  std::string spentMessage_;  // UTF-8, as raised
  std::int64_t deadlineNs_ = 0;
  std::set<ScriptContext*> contexts_;
};

// One coroutine on a host: a script file's text, run as a whole or through one of its
// functions. Once it has returned, failed or never had anything to run it is finished and is
// never resumed again.
class ScriptContext : public ScriptCoroutine {
 public:
  ScriptContext(ScriptHost* host, const ScriptBinding& binding, std::string scriptName);
  ~ScriptContext() override;
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Loads the CP932 text as the chunk "=name". With a function the chunk's top level runs
  // now (defining functions and globals) and the function becomes the body; without one the
  // chunk itself is the body. False (the context finished, the failure reported) when the
  // text is precompiled, does not load, fails at its top level or lacks the function.
  bool Load(const std::string& cp932Text, const std::string& function);
  // One resume; non-zero when the script has ended (returned, failed or had nothing to run).
  int Resume() override;
  void* GetThread() override { return thread_; }
  bool Finished() const { return stage_ == Stage::kDone; }
  const std::string& Name() const { return name_; }
  const std::string& ErrorText() const { return errorText_; }
  // The host is closing: the thread goes with it and the context is finished.
  void Detach();

  ScriptBinding binding;

 protected:
  // What the script yielded (the values are on the thread's stack); a move coroutine takes
  // its directions here. The binding coroutine ignores them.
  virtual void OnYield(lua_State* thread, int count) {
    (void)thread;
    (void)count;
  }

 private:
  enum class Stage { kEmpty, kReady, kSuspended, kDone };
  void Fail(int status);
  void Finish(bool collect);
  bool MakeThread();

  ScriptHost* host_ = nullptr;
  lua_State* thread_ = nullptr;
  int ref_ = -2;  // LUA_NOREF
  Stage stage_ = Stage::kEmpty;
  std::string name_;
  std::string errorText_;
};

// A script file's CP932 text from the archive; false for a missing file or a refused name (the
// refusal with a diagnostic).
bool ReadScriptText(const std::string& file, std::string* text);

// The game system's long-lived host (null when none could be made).
ScriptHost* GameScriptHost();
// Registers the factory through which the game system makes its host.
void InstallScriptHost();

// A script action on the game's host: its coroutine binds manager (and the rest of binding),
// and holds the file's function (or the whole file when the function is empty). A missing or
// refused file, or one that does not load, gives an action that finishes on its first update.
ScriptAction* LoadScript(ActionManager* manager, const std::string& file, const std::string& function,
                         const ScriptBinding& extra = {});
// Starts a talk: the script's function in the manager's idle queue, which runs only once the
// main queue is empty and every frame is done, so each Script.Run waits for its page.
ScriptAction* QueueScriptFunction(ActionManager* manager, const std::string& file, const std::string& function,
                                  const ScriptBinding& extra = {});

// A hook of "event.lua" (or any file) on a temporary host: its results joined by ";", or an
// empty text when it returns nothing, fails or the file is missing.
std::string RunScriptFunction(const std::string& file, const std::string& function);
