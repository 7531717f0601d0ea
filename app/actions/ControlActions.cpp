/*
 * Carries out the timeline's small steps: an Update returns 1 once its step is done and 0 while it
 * still has work. Inputs come from params and name, and the object acted on comes from target, an
 * untyped pointer cast back here, so whoever fills in an action must store exactly the type its
 * class expects. Timed steps measure against the game clock, and the two colour steps share the
 * one clear colour of Graphics, saving it in Setup and putting it back in their destructors.
 */
#include "app/actions/ControlActions.h"

#include <algorithm>
#include <cmath>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "media/MusicMixer.h"
#include "media/SoundManager.h"
#include "media/SoundNames.h"
#include "media/TextRenderer.h"
#include "ui/Window.h"

namespace {

// Unsigned subtraction survives a wrap of the clock: start 0xFFFFFFF0 and now 0x10 give 32 ms. A
// start time still ahead gives a huge value instead, so a wait must not be updated before it
// starts.
std::uint32_t ElapsedMs(const Action& a) { return GameTime() - a.startTime; }
std::uint32_t ParamWord(const Action& a, int i) { return static_cast<std::uint32_t>(a.params[i]); }
int ParamInt(const Action& a, int i) { return static_cast<int>(a.params[i]); }
Character* FigureOf(const Action& a) { return static_cast<Character*>(a.target); }

// The game system must already exist; only its party may be null, which the counter actions test
// for.
PartyManager* Party() { return GameSystem::Instance()->party; }

MusicMixer* Music() { return GameSystem::Instance()->music.get(); }

}  // namespace

std::string SoundFileOf(const std::string& soundName) {
  const std::string* file = media::FindSoundEffectFile(soundName);
  // A listed name whose file is empty counts as not found.
  return file && !file->empty() ? *file : soundName;
}

// The comparison is strict, so with A = 0 the wait still lasts until at least 1 ms has passed.
int WaitAction::Update() { return ElapsedMs(*this) > ParamWord(*this, 0) ? 1 : 0; }

int WaitInputAction::Update() {
  if (actionservices::AnyKeyPressed()) return 1;
  return ElapsedMs(*this) > ParamWord(*this, 0) ? 1 : 0;
}

ScriptAction::ScriptAction(std::unique_ptr<ScriptCoroutine> coroutine) : context(std::move(coroutine)) {
  // Taken from context because the parameter is empty after the move. owner is just a second
  // pointer to the coroutine; context alone deletes it.
  owner = context.get();
}

// Resumes the script once per update. Without a coroutine the action finishes at once.
int ScriptAction::Update() { return !context || context->Resume() ? 1 : 0; }

void* ScriptAction::GetThread() const { return context ? context->GetThread() : nullptr; }

int PopQueueAction::Update() {
  if (target && pop_) pop_(target);
  return 1;
}

int RemoveActionAction::Update() {
  if (auto* manager = static_cast<ActionManager*>(target)) manager->RemoveParallel(static_cast<Action*>(owner));
  return 1;
}

FrameSequenceAction* FrameSequenceAction::Init(Character* character, const int* list, int count, int intervalMs) {
  target = character;
  // A negative count is treated as 0, and an empty list makes Update finish straight away.
  values.assign(list, list + std::max(count, 0));
  interval = static_cast<std::uint32_t>(intervalMs);
  return this;
}

void FrameSequenceAction::OnStart() {
  // Without this the first update would add all the clock time since lastTime's initial 0 and cut
  // the first value short.
  lastTime = GameTime();
  gathered = 0;
}

int FrameSequenceAction::Update() {
  if (values.empty()) return 1;
  const std::uint32_t now = GameTime();
  // Counts at least 1 ms per update, so the sequence moves on even if the clock stands still
  // between two updates.
  gathered += std::max<std::uint32_t>(now - lastTime, 1);
  lastTime = now;
  if (Character* c = FigureOf(*this)) c->blendMode = values.front();
  if (gathered > interval) {
    // Keeps the remainder, so timing does not drift: with interval 100, a total of 130 leaves 30
    // for the next value. One value at most is dropped per update, so after a long stall each
    // value is still written at least once.
    gathered -= interval;
    values.pop_front();
  }
  return values.empty() ? 1 : 0;
}

int PulseFrameSequenceAction::Update() {
  if (values.empty()) return 1;
  const std::uint32_t now = GameTime();
  gathered += std::max<std::uint32_t>(now - lastTime, 1);
  lastTime = now;
  Character* c = FigureOf(*this);
  if (c) {
    c->blendMode = values.front();
    // The angle is gathered / 5 in degrees, so the multiplier sinks smoothly: 1.0 near 0 ms, 0.75
    // at 450 ms (90 degrees) and 0.5 at 900 ms (180 degrees).
    c->battleMultiplier = std::cos(static_cast<float>(gathered) / 5.0f * 0.017453292f) * 0.25f + 0.75f;
  }
  // Each value lasts a fixed 900 ms here; interval is not used. The total restarts from 0 so that
  // the next pulse begins at full strength, and the character returns to its plain look between
  // values, whereas the base class leaves the last blend mode in place.
  if (gathered > 900) {
    gathered = 0;
    values.pop_front();
    if (c) c->battleMultiplier = 1, c->blendMode = 0;
  }
  return values.empty() ? 1 : 0;
}

int SetIntAction::Update() {
  if (auto* value = static_cast<int*>(target)) *value = ParamInt(*this, 0);
  return 1;
}

// The end stays on 1 whatever the goal: the callers fade between 0 and 1.
int FadeValueAction::Update() {
  auto* value = static_cast<float*>(target);
  if (!value) return 1;
  // 0.005 per ms is 1/200: from 0 to 1 gives 0.5 after 100 ms. The fade ends only when v leaves
  // the range 0 to 1, so from and to must differ.
  const float v = from + static_cast<float>(ElapsedMs(*this)) * 0.005f * (to - from);
  if (v > 1) {
    *value = 1;
    return 1;
  }
  if (v < 0) {
    *value = 0;
    return 1;
  }
  *value = v;
  return 0;
}

SetTextAction* SetTextAction::Setup(Action* other, const char* text) {
  target = other;
  // The text waits in this action's own name until Update passes it on, so the other action must
  // still exist by then.
  SetName(text);
  return this;
}

int SetTextAction::Update() {
  if (auto* other = static_cast<Action*>(target)) other->SetName(name.c_str());
  return 1;
}

int SetCounterAction::Update() {
  if (PartyManager* party = Party()) party->SetCounter(name, ParamInt(*this, 0));
  return 1;
}

int AddCounterAction::Update() {
  if (PartyManager* party = Party()) party->SetCounter(name, party->GetCounter(name) + ParamInt(*this, 0));
  return 1;
}

int SubtractCounterAction::Update() {
  if (PartyManager* party = Party()) {
    // B is a floor: counter 5 less 8 with B = 0 gives 0. A counter already below the floor is
    // raised to it: 2 less 1 with B = 3 gives 3.
    party->SetCounter(name, std::max(party->GetCounter(name) - ParamInt(*this, 0), ParamInt(*this, 1)));
  }
  return 1;
}

int FlagBitsAction::Update() {
  Character* c = FigureOf(*this);
  if (!c) return 1;
  const int bits = ParamInt(*this, 1);
  switch (params[0]) {
    case 0:
      // Must come before the flags are cleared, since bit 1 tells whether the rotation is to be
      // reset.
      if (c->effectFlags & 1) c->rotation = 0;
      c->effectFlags = 0;
      break;
    case 1:
      c->effectFlags |= bits;
      break;
    case 2:
      // A single set bit is cleared. With several bits the unset ones are switched on: flags 1 and
      // B = 3 become 2.
      if (c->effectFlags & bits) c->effectFlags ^= bits;
      break;
    default:
      break;
  }
  return 1;
}

SetValueAction* SetValueAction::Setup(Character* character, const int* value) {
  target = character;
  // The value is read now, not when the action runs, so later changes to the caller's variable
  // have no effect. Null counts as 0.
  params[0] = value ? *value : 0;
  return this;
}

int SetValueAction::Update() {
  if (Character* c = FigureOf(*this)) Apply(*c, ParamInt(*this, 0));
  return 1;
}

void SetFallenFlagAction::Apply(Character& c, int value) { c.fallen = value; }
void SetMirrorFlagAction::Apply(Character& c, int value) { c.mirrored = value; }
void GreyOutAction::Apply(Character& c, int value) {
  c.fallen = value;
  // The tint follows the flag: any non-zero value darkens the figure, and 0 restores full white.
  c.tint = value ? 0xFF555555u : 0xFFFFFFFFu;
}

int SetMarkBitsAction::Update() {
  if (Character* c = FigureOf(*this)) c->markBits = ParamInt(*this, 0);
  return 1;
}

SetMarkWordAction* SetMarkWordAction::SetupFor(Character* character, int value) {
  target = character;
  params[0] = value;
  onAction = false;
  return this;
}

SetMarkWordAction* SetMarkWordAction::SetupFor(Action* action, int value) {
  target = action;
  params[0] = value;
  onAction = true;
  return this;
}

int SetMarkWordAction::Update() {
  // target has no type of its own, so onAction decides which cast is valid; the two SetupFor
  // overloads keep it in step with the pointer they store.
  if (!onAction) return SetMarkBitsAction::Update();
  if (auto* other = static_cast<Action*>(target)) other->keepCount = ParamInt(*this, 0);
  return 1;
}

HideCharacterAction* HideCharacterAction::Setup(Character* character, void* hideOwner) {
  Attach(character, hideOwner);
  return this;
}

int HideCharacterAction::Step() {
  if (Character* c = FigureOf(*this)) c->visible = 0;
  return 1;
}

int CharacterChangeAction::Update() {
  // The null test is made here once, so Apply can rely on a real character.
  if (Character* c = FigureOf(*this)) Apply(*c);
  return 1;
}

void DamageAction::Apply(Character& c) {
  if (params[1]) {
    c.TakeDamageHard(ParamInt(*this, 0), 0);
  } else {
    c.TakeDamage(ParamInt(*this, 0), 0);
  }
}
void HealHpAction::Apply(Character& c) { c.HealHp(ParamInt(*this, 0)); }
void HealMpAction::Apply(Character& c) { c.HealMp(ParamInt(*this, 0)); }
void SpendMpAction::Apply(Character& c) { c.SpendMp(ParamInt(*this, 0), 0); }
void StatusEffectAction::Apply(Character& c) { c.ApplyStatusEffect(ParamInt(*this, 0), ParamInt(*this, 1)); }
void RecoverAllAction::Apply(Character& c) {
  c.RecoverAll();
  // Comes after the recovery so that the window can pick up the restored values. A non-null owner
  // must be a Window.
  if (owner) static_cast<Window*>(owner)->Refresh(0);
}

// Writes colourB even if Update never ran, so Setup must have saved the colour before the action
// is deleted.
ClearColorBlinkAction::~ClearColorBlinkAction() { Graphics::Instance()->clearColour = colourB; }

ClearColorBlinkAction* ClearColorBlinkAction::Setup(const std::uint32_t* colour) {
  colourA = colour ? *colour : 0;
  colourB = Graphics::Instance()->clearColour;
  count = 40;
  return this;
}

int ClearColorBlinkAction::Update() {
  --count;
  // Colours change every four updates: counts 39 to 36 give the saved colour, 35 to 32 colourA,
  // and so on. The last update, at -1, leaves colourA showing until the destructor runs.
  Graphics::Instance()->clearColour = (count / 4) % 2 == 0 ? colourA : colourB;
  return count < 0 ? 1 : 0;
}

ClearColorPulseAction::~ClearColorPulseAction() { Graphics::Instance()->clearColour = saved; }

ClearColorPulseAction* ClearColorPulseAction::Setup(int frames, std::uint32_t a, std::uint32_t b) {
  count = frames;
  colourA = a;
  colourB = b;
  saved = Graphics::Instance()->clearColour;
  return this;
}

int ClearColorPulseAction::Update() {
  progress += FrameClock::Instance()->ElapsedSeconds(&startTime);
  --count;
  // 540 degrees per second, with the sign dropped: colourB is reached after 1/6 s and colourA
  // again after 1/3 s.
  const float s = std::fabs(std::sin(progress * 540.0f * 0.017453292f));
  std::uint32_t colour = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const float a = static_cast<float>((colourA >> shift) & 0xFF), b = static_cast<float>((colourB >> shift) & 0xFF);
    // Each byte is blended on its own so nothing carries into its neighbour: 0 and 200 at s = 0.5
    // give 100.
    const auto channel = static_cast<std::uint32_t>(std::clamp(a + s * (b - a), 0.0f, 255.0f));
    colour |= channel << shift;
  }
  Graphics::Instance()->clearColour = colour;
  // The count drops before this test, so the pulse runs for frames + 1 updates.
  return count < 0 ? 1 : 0;
}

int PlaySoundAction::Update() {
  if (!name.empty()) SoundManager::Instance()->Play(SoundFileOf(name));
  return 1;
}

int StopSoundAction::Update() {
  if (!name.empty()) SoundManager::Instance()->Stop(SoundFileOf(name));
  return 1;
}

int MusicAction::Update() {
  MusicMixer* music = Music();
  if (!music) return 1;
  if (params[0] == -1) {
    music->Stop(name);
    music->PlayMusic(name, ParamInt(*this, 1));
  } else if (params[0] == 0) {
    music->Stop(name);
  }
  return 1;
}

int MusicChangeAction::Update() {
  if (MusicMixer* music = Music()) {
    // Stops this name only; any other piece still playing is left to the mixer.
    music->Stop(name);
    music->Prepare(name);
    music->PlayMusic(name, -1);
  }
  return 1;
}

TextAction* TextAction::Setup(TextRenderer* textRenderer, void* textOwner, const char* text, const float p[2],
                              std::uint32_t colour, int anchorFlags, const float* textScale) {
  renderer = textRenderer;
  owner = textOwner;
  SetName(text);
  // A null point keeps the position already held, while a null scale is reset to 1.
  if (p) point[0] = p[0], point[1] = p[1];
  rgb = colour;
  anchor = anchorFlags;
  scale[0] = textScale ? textScale[0] : 1;
  scale[1] = textScale ? textScale[1] : 1;
  return this;
}

float TextAction::Draw(float depth, const float*) {
  // Drawn at textDepth, not at the depth passed in, which is returned unchanged so that the text
  // does not shift what is drawn next.
  if (renderer) renderer->DrawText(name, textDepth, anchor, point, 1.0f, rgb, 0, scale);
  return depth;
}
