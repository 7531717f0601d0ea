// The first screen of the demon-king world: the three offer cards, the two menu lines, the
// party's table of mental levels, results and prize money, and the member choice with its
// refusals.
#include <cmath>
#include <string>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/InputState.h"
#include "media/SoundManager.h"
#include "media/SpriteGeometry.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "platform/Clock.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Builds one text action and queues it in the given step of the shared action list. Because
// blocking is cleared, texts, cards and rows can share step 0 and appear together.
void BossIntroScene::QueueText(int step, const char* text, const float* pos, std::uint32_t colour, int anchor,
                               const float* scale) {
  auto* action = new TextAction;
  action->Setup(textRenderer.get(), this, text, pos, colour, anchor, scale);
  action->blocking = 0;
  PushOrdered(actions.get(), step, action);
}

void BossIntroScene::BuildSelectionScreen() {
  for (int c = 0; c < 3; ++c) AddOfferCard(c);
  if (PartyManager* party = GameSystem::Instance()->party)
    for (std::size_t i = 0; i < party->party.size(); ++i) AddMemberRow(static_cast<int>(i));
  CreateDoorAction(actions.get(), 1, 1);
}

void BossIntroScene::AddOfferCard(int column) {
  // offered[column] is used as an index without a check, so all three offers must hold numbers 0
  // to 27 before the screen is built.
  const demonking::Entry& king = demonking::kTable[offered[column]];
  // Columns 0, 1 and 2 land at x 120, 320 and 520. DrawSelectionCursor computes the same x for its
  // marker, so the two formulas must change together.
  const float x = 120.0f + 200.0f * static_cast<float>(column);
  const std::string rank = demonking::RankName(king.rank);
  const std::uint32_t colour = demonking::RankColour(king.rank);
  auto* card = new SpriteAction;
  card->Setup(nullptr, (rank + ".png").c_str(), x, 120, 1, 0xFFFFFFFF);
  card->layer = 4;
  card->blocking = 0;
  PushOrdered(actions.get(), 0, card);
  const float rankAt[2] = {x, 40}, nameAt[2] = {x, 200};
  QueueText(0, rank.c_str(), rankAt, colour, 0, nullptr);
  QueueText(0, king.name, nameAt, colour, 0, nullptr);
  const float tableAt[2] = {320, 240}, quitAt[2] = {320, 280};
  QueueText(0, "倒した魔王を見る", tableAt, kWhite, 0, nullptr);
  QueueText(0, "やめる", quitAt, kWhite, 0, nullptr);
  const float small[2] = {0.75f, 0.75f};
  const float levelAt[2] = {240, 336}, historyAt[2] = {352, 336}, prizeAt[2] = {480, 336};
  QueueText(0, "精神レベル", levelAt, kWhite, 0, small);
  QueueText(0, "前成績(←最近)", historyAt, kWhite, 0, small);
  QueueText(0, "獲得賞金", prizeAt, kWhite, 0, small);
}

// Queues one table row, with the rows 28 pixels apart from y 352. DrawMemberHighlight repeats this
// row formula. A missing party or member leaves the row out, and the later rows keep their places.
void BossIntroScene::AddMemberRow(int partyIndex) {
  PartyManager* party = GameSystem::Instance()->party;
  Character* c = party ? party->GetPartyMember(partyIndex) : nullptr;
  if (!c) return;
  const float y = 352.0f + 28.0f * static_cast<float>(partyIndex);
  const float nameAt[2] = {120, y};
  QueueText(0, (c->GetString(attr::kFamilyName) + c->GetString(attr::kName)).c_str(), nameAt, kWhite, 1, nullptr);
  // Members marked as non-player are listed by name only.
  if (c->GetInt(attr::kNpc) != 0) return;
  const float levelAt[2] = {240, y};
  QueueText(0, c->GetString(attr::kSpiritLevel).c_str(), levelAt, kWhite, 0, nullptr);
  // The three results stand at x 320, 348 and 376. Each takes the colour of its own grade, and a
  // grade that is still empty takes D's colour.
  for (int i = 0; i < 3; ++i) {
    const float at[2] = {320.0f + 28.0f * static_cast<float>(i), y};
    QueueText(0, c->GetString(attr::kDemonKingResults[i]).c_str(), at,
              demonking::GradeColour(c->GetString(attr::kDemonKingGrades[i])), 2, nullptr);
  }
  const float prizeAt[2] = {512, y};
  QueueText(0, c->GetString(attr::kDemonKingPrize).c_str(), prizeAt, kWhite, 2, nullptr);
}

void BossIntroScene::DrawSelectionCursor() {
  if (!textRenderer) return;
  // The first row puts the marker 16 pixels below the name of the card under cursorColumn. The
  // other two put it 16 pixels below the menu lines at y 240 and 280.
  const float at[3][2] = {{120.0f + 200.0f * static_cast<float>(cursorColumn), 216}, {320, 256}, {320, 296}};
  // A row outside 0 to 2 is drawn as row 0, which keeps the index inside the array.
  const int row = cursorRow >= 0 && cursorRow < 3 ? cursorRow : 0;
  // One degree passes every 5 ms, and the absolute sine repeats after 180 degrees, so the marker
  // pulses once in 900 ms and is brightest at 450 ms.
  const int t = static_cast<int>(platform::TimeGetTime() / 5);
  const float alpha = std::fabs(std::sin(static_cast<float>(t) * 3.14159265f / 180.0f));
  textRenderer->DrawText("▲", 0.56f, 0, at[row], alpha, 0xFFFFFF, 0, nullptr);
}

// The atlas moves an anchored sprite by half its unscaled size only, which leaves a scaled bar
// nearly centred on its point (a 6 x 0.2 bar from (96, 332) would start at 56); the bar is
// placed by its centre instead, from its scaled size.
void BossIntroScene::DrawAlphaBar(float x, float y, float sx, float sy, std::uint32_t anchor, int layer,
                                  std::uint32_t argb) {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases) return;
  float w = 0, h = 0;
  atlases->GetSpriteSize(SpriteAction::kAtlas, "_alpha.png", &w, &h);
  // The low two anchor bits choose the horizontal edge and the next two the vertical one. A left
  // or top edge is turned into a centre by adding half the scaled size. With a sprite 16 wide, a
  // bar of scale 6 from x 96 gets its centre at 144 and covers 96 to 192. An axis without its flag
  // already gives the centre.
  const float point[2] = {x + ((anchor & 3) == spriteflags::kLeft ? w * sx / 2 : 0),
                          y + ((anchor & 0xC) == spriteflags::kTop ? h * sy / 2 : 0)};
  const float scale[2] = {sx, sy};
  atlases->DrawWholeSprite(SpriteAction::kAtlas, "_alpha.png", 0, layer, 5, point, scale, 0, 1.0f, argb & 0xFFFFFF, 0);
}

void BossIntroScene::DrawMemberTableFrame() {
  // Each entry is x, y, horizontal scale and vertical scale. The four short bars form the top
  // edge, and the gaps between them leave room for the headings at x 240, 352 and 480. The two
  // sides and the bottom edge follow.
  static const float bars[7][4] = {{96, 332, 6.0f, 0.2f},  {266, 332, 1.4f, 0.2f}, {388, 332, 3.0f, 0.2f},
                                   {504, 332, 2.0f, 0.2f}, {96, 332, 0.2f, 7.5f},  {536, 332, 0.2f, 7.5f},
                                   {96, 452, 27.7f, 0.2f}};
  for (const auto& b : bars)
    DrawAlphaBar(b[0], b[1], b[2], b[3], spriteflags::kLeft | spriteflags::kTop, 1, 0xFFFFFFFF);
}

void BossIntroScene::DrawMemberHighlight() {
  // Only the left flag is passed, so y is the bar's centre and matches the y of the member's
  // texts; member 2 gives 408.
  DrawAlphaBar(104, 352.0f + 28.0f * static_cast<float>(memberCursor), 26.5f, 1.5f, spriteflags::kLeft, 5, 0xFFFFC0CB);
}

// Answers 0 for null, so ChooseMember can pass the result of an empty party straight in. The limit
// of 20 is the same value at which StartTrip caps the counter, so a member who has reached the cap
// is refused.
int BossIntroScene::MayGo(Character* candidate) const {
  if (!candidate) return 0;
  if (candidate->GetInt(attr::kNpc) != 0) return 0;
  if (!candidate->CanAct()) return 0;
  if (candidate->GetInt(attr::kMt) >= 20) return 0;
  return 1;
}

// The cursor moves before the buttons are read, so a press in the same frame applies to the member
// just reached.
void BossIntroScene::ChooseMember(const InputFrame& in) {
  PartyManager* party = GameSystem::Instance()->party;
  const int size = party ? static_cast<int>(party->party.size()) : 0;
  // An empty party has no one to move to or send.
  if (size > 0) {
    if (in.moveY < 0) --memberCursor;
    if (in.moveY > 0) ++memberCursor;
    // One step up from 0 gives -1, which with four members becomes 3; one step down from 3 gives
    // 4, which the remainder turns into 0.
    if (memberCursor < 0) memberCursor += size;
    memberCursor %= size;
  }
  if (in.buttons[0]) {
    Character* chosen = size > 0 ? party->GetPartyMember(memberCursor) : nullptr;
    if (!MayGo(chosen)) {
      PlaySoundEffect("不可");
      return;
    }
    StartTrip(chosen);
    return;
  }
  if (in.buttons[1]) state_ = kSelect;
}

// Takes a member that MayGo has accepted. The party is used without a null check, which holds
// because ChooseMember gets a member only from a party that exists and is not empty.
void BossIntroScene::StartTrip(Character* chosen) {
  PartyManager* party = GameSystem::Instance()->party;
  member = chosen;
  member->mirrored = 0;
  member->fallen = 0;
  if (statusWindow) statusWindow->Refresh(reinterpret_cast<std::intptr_t>(member));
  party->SelectTargetMember(memberCursor);
  CreateWaitAction(actions.get(), 2, 250);
  CreateDoorAction(actions.get(), 0, 0);
  // The time limit depends on the rest counter, so it is computed before that counter is set to 0
  // below. RollWorldSwitchTime comes later because it is given timeLeft.
  ComputeTimeLimit(member);
  AddRestPoint();
  member->SetInt(attr::kMlo, 0);
  PlanWorlds(member);
  RollWorldSwitchTime(timeLeft);
  member->SetInt(attr::kMt, std::min(member->GetInt(attr::kMt) + 1, 20));
  // Loads the pieces of the first world and of the one EnterRoom can change to. Pieces already in
  // the cache are skipped, so two worlds with one prefix cost a single load.
  if (worlds.size() >= 2) {
    LoadWorldPieces(worlds[0]);
    LoadWorldPieces(worlds[1]);
  }
  state_ = kTripStart;
}
