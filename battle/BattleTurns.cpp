// The turn loop: the speed lottery, the start of a turn (regeneration, poison, extra turns),
// the command phase or the enemy's action, and the end check with its lifespan deaths,
// victory and defeat. The command phase, the enemy actions and the weapon attack have
// sources of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/InputState.h"
#include "ui/TreasureMessages.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

// Popup colours as 0xRRGGBB: green and red for HP, blue and magenta for MP. Poison uses the HP
// loss colour too.
constexpr std::uint32_t kHpGain = 0x00ff00, kHpLoss = 0xff0000, kMpGain = 0x0000ff, kMpLoss = 0xff00ff;

PartyManager* Party() { return GameSystem::Instance()->party; }

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

// With no generator the draw is 0, which in NextActor picks the first unit in the list whose speed
// is not negative.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

}  // namespace

// ---- the loop ----

int FightScene::Update(const InputFrame* input) {
  if (!actions) return 0;
  // No state runs until the action manager's Update returns nonzero, so what one state schedules
  // holds back the next. Update returns 0 while the battle goes on and 1 once it is over.
  if (!actions->Update()) return 0;
  switch (state_) {
    case kEntered:
      state_ = kBeginTurn;
      break;
    case kBeginTurn: {
      commandState = 0;
      if (actingUnit) {
        // A member who left the party by its own skill (自爆) acts no more: neither the actions
        // it had left nor an extra turn may bring it back from outside the party.
        const std::vector<Character*>& members = PartyList();
        const bool left =
            actingUnit->kind == 0 && std::find(members.begin(), members.end(), actingUnit) == members.end();
        // The count drops before the test: from 2 it falls to 1, turnUnit stays set and the same
        // unit goes again without a draw; from 1 it falls to 0 and the turn passes on.
        if (left) {
          turnUnit = nullptr;
        } else if (--actingUnit->remainingActions < 1) {
          Character* last = actingUnit;
          last->opacity = 0.75f;
          turnUnit = nullptr;
          // Setting turnUnit here skips the draw loop, and with it the ailment roll and the CanAct
          // test. remainingActions is not refilled here, so the extra turn can end in another
          // roll.
          if (GetEquippedItemName(last, attr::kAccessory) == "超銃DEJA VU" && Random() && Random()->Next(100) < 30)
            turnUnit = last;
        }
      }
      while (!turnUnit) {
        turnUnit = NextActor();
        if (!turnUnit) {
          // Nobody left to draw (no party and no enemy): the end check decides.
          state_ = kEndCheck;
          return 0;
        }
        if (turnUnit->RollAilmentRecovery() && partyPanel) partyPanel->Refresh(0);
        // NextActor has already moved this unit to the acted list, so a unit that cannot act has
        // used up its draw for the round.
        if (!turnUnit->CanAct()) {
          turnUnit = nullptr;
          continue;
        }
        turnUnit->UpdateHitCount();
      }
      Character* unit = turnUnit;
      unit->opacity = 1.0f;
      unit->guardFactor = 1.0f;
      chosenItem = nullptr;
      targetUnit = nullptr;
      chosenSkill = nullptr;
      chosenItemDefinition = nullptr;
      // actingUnit outlives the turn: turnUnit is cleared when the turn ends, while the next
      // kBeginTurn still needs actingUnit to count down its actions.
      actingUnit = unit;
      const float p[2] = {unit->home.x, unit->home.y};
      // The next free step of the timeline. Each popup takes one, so an HP gain, an MP loss and
      // poison show at steps 1, 2 and 3, and a member steps forward at 4.
      int t = 1;
      // Regeneration and loss from equipment; both together cancel out.
      const struct {
        int gain, loss;
        std::uint32_t gainColour, lossColour;
        bool mp;
      } kPairs[2] = {{1, 16, kHpGain, kHpLoss, false}, {2, 17, kMpGain, kMpLoss, true}};
      for (const auto& pair : kPairs) {
        // A nonzero ailment code suspends gain and loss alike.
        if (unit->GetShortAilmentCode() != 0) break;
        const int g = unit->GetEquipmentPercentBonus(pair.gain), l = unit->GetEquipmentPercentBonus(pair.loss);
        // The sizes do not matter: a gain of 10 against a loss of 3 changes nothing, rather than
        // giving 7.
        if (g > 0 && l > 0) continue;
        if (g > 0) {
          SchedulePopupNumber(t++, g, p, pair.gainColour, nullptr);
          pair.mp ? unit->HealMp(g) : unit->HealHp(g);
        } else if (l > 0) {
          SchedulePopupNumber(t++, l, p, pair.lossColour, nullptr);
          pair.mp ? unit->SpendMp(l, 0) : unit->TakeDamage(l, 0);
        }
      }
      const std::int32_t poison = unit->ApplyPoisonDamage();
      if (partyPanel) partyPanel->Refresh(0);
      if (poison > 0) {
        SchedulePopupNumber(t++, poison, p, kHpLoss, nullptr);
        if (unit->GetInt(attr::kHp) <= 0) {
          // Only an enemy needs handling here; a member at 0 HP gets its dead status from
          // CheckBattleEnd, which runs next.
          if (unit->kind == 1) OnEnemyDefeated(t, unit);
          state_ = kEndCheck;
          return 0;
        }
      }
      if (unit->kind == 0) {
        const float from[3] = {p[0], p[1], 4.0f}, to[3] = {p[0] - 48, p[1], 4.0f};
        CreateCharacterPathAction(Manager(), t, unit, from, to);
        if (commandWindow) {
          commandWindow->Refresh(reinterpret_cast<std::intptr_t>(unit));
          battleWindows.push_back(commandWindow.get());
          commandWindow->visible = 1;
        }
      }
      state_ = kActing;
      break;
    }
    case kActing:
      if (turnUnit && turnUnit->kind == 0) {
        const int r = RunCommandInput(input);
        if (r == 0) break;
        if (commandWindow) commandWindow->visible = 0;
        // Every way the command phase ends leaves the window list empty for the next turn.
        EndCommandPhase();
        // Result 0 keeps the command phase open for the next update. Escape (3) goes straight to
        // kFinished, so neither the end check nor OnVictory or OnDefeat runs.
        if (r == 3) {
          escaped = 1;
          state_ = kFinished;
        } else {
          ResetCommandColours();
          state_ = kRefreshPanel;
        }
      } else {
        RunEnemyAction();
        state_ = kRefreshPanel;
      }
      break;
    case kRefreshPanel:
      if (partyPanel) partyPanel->Refresh(0);
      state_ = kEndCheck;
      break;
    case kEndCheck:
      switch (CheckBattleEnd()) {
        case 0:
          state_ = kBeginTurn;
          break;
        case 1:
          state_ = kVictory;
          break;
        case -1:
        case -2:
          if (Party()) Party()->IncreaseCounterClamped("LIM", 3000, 30, 3000);
          state_ = kDefeated;
          request.SetPush("GAMEOVER", 0, 0);
          break;
        default:
          break;  // a lifespan ended: its message shows, then the check runs again
      }
      break;
    case kVictory:
      // OnVictory may queue a treasure message; kFinished is a separate state so that the queue is
      // worked off before Update returns 1.
      OnVictory();
      state_ = kFinished;
      break;
    case kFinished:
      return 1;
    case kDefeated:
      OnDefeat();
      return 1;
    default:
      break;
  }
  return 0;
}

// A draw without replacement, weighted by speed; an empty toAct is refilled from acted, which
// starts a new round. With speeds 10, 30 and 60, r runs from 0 to 99: 0 to 10 picks the first, 11
// to 40 the second (11 becomes 1 after the first is subtracted), 41 to 99 the third. Returns null
// when both lists are empty.
Character* FightScene::NextActor() {
  if (toAct.empty()) {
    ++round;
    while (!acted.empty()) {
      toAct.push_back(acted.front());
      acted.pop_front();
    }
  }
  // Summed in 64 bits and then capped, so that high speeds cannot overflow the 32-bit total.
  std::int64_t sum = 0;
  for (Character* u : toAct) sum += u->GetInt(attr::kSpeed);
  const std::int32_t total = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
  // A total of 0 would make the modulo divide by zero; r is then 0 and the first unit with speed 0
  // or more is taken.
  std::int32_t r = total > 0 ? Raw() % total : total;
  for (auto it = toAct.begin(); it != toAct.end(); ++it) {
    const std::int32_t s = (*it)->GetInt(attr::kSpeed);
    if (s >= r) {
      Character* chosen = *it;
      acted.push_back(chosen);
      toAct.erase(it);
      return chosen;
    }
    r -= s;
  }
  return nullptr;
}

// Each upper bound is inclusive: 160000 gives 0, 160001 gives 2, 163001 gives 3 and 170001 gives
// 4. Rank 1 is never returned.
int FightScene::ChestRank(std::int32_t x) {
  if (x <= 160000) return 0;
  if (x <= 163000) return 2;
  if (x <= 170000) return 3;
  return 4;
}

// An empty result means no cursed weapon, or no unit; CheckBattleEnd uses it to choose between the
// two lifespan endings.
std::string FightScene::GetCursedWeaponName(Character* unit) {
  if (!unit) return std::string();
  for (const char* weapon : {"スレイヴソード", "ルサンチマンの剣"})
    if (unit->IsEquippedWith(attr::kWeapon, weapon)) return GetEquippedItemName(unit, attr::kWeapon);
  return std::string();
}

// Returns 0 to go on, 1 for victory, -1 for an empty party, -2 when no member is active and -3
// after a lifespan death. Defeat is tested before victory, so it wins if both sides fall together,
// and lifespans are looked at only while the battle is undecided.
int FightScene::CheckBattleEnd() {
  for (auto it = liveEnemies.begin(); it != liveEnemies.end();) {
    Character* enemy = *it;
    if (enemy->GetInt(attr::kHp) <= 0 || !enemy->visible) {
      // One taken off with HP left (it vanished) must not act on unseen; the dead stay in
      // the turn lists, where their speed still weighs in the lottery.
      if (enemy->GetInt(attr::kHp) > 0) RemoveFromTurnLists(enemy);
      it = liveEnemies.erase(it);
    } else {
      ++it;
    }
  }
  PartyManager* party = Party();
  std::vector<Character*>& members = PartyList();
  for (Character* m : members)
    if (m->GetInt(attr::kHp) < 1) m->SetStatus(status_text::kDead);
  if (members.empty()) return -1;
  if (std::none_of(members.begin(), members.end(), [](Character* m) { return m->IsActive() != 0; })) return -2;
  if (liveEnemies.empty()) return 1;
  for (Character* m : members) {
    if (m->GetInt(attr::kLifespan) > 0) continue;
    const std::string n = m->GetString(attr::kFamilyName) + m->GetString(attr::kName);
    const std::string weapon = GetCursedWeaponName(m);
    if (!weapon.empty()) {
      ScheduleInfoWait(0, n + "の寿命が尽きた。\\n" + n + "は" + weapon + "に取り込まれ、消滅した。\\n" + weapon +
                              "はどこかへと飛び立っていった。");
      // The member taken by the weapon goes to the lost list and leaves no stone, unlike in the
      // other branch.
      party->RemoveMember(party->party, m);
      RemoveFromTurnLists(m);
      MoveToLostList(m);
    } else {
      ScheduleInfoWait(0, n + "の寿命が尽きた。\\n" + n + "は継承石になり、寺院へ飛び立っていった。");
      if (party->RemoveMember(party->party, m)) party->AddStone(m);
      RemoveFromTurnLists(m);
    }
    // Cleared so that the next turn neither counts down nor continues for a member who is gone.
    if (actingUnit == m) actingUnit = nullptr;
    if (turnUnit == m) turnUnit = nullptr;
    // One death per call: the removal may change the list being walked, and the state stays at
    // kEndCheck, so the next call finds any further one.
    return -3;
  }
  return 0;
}

void FightScene::OnVictory() {
  won = 1;
  PartyManager* party = Party();
  if (!party) return;
  party->IncreaseCounterClamped("LIM", -1, 30, 3000);
  const int rank = ChestRank(party->GetCounter("X"));
  // With a chest the method ends at the message, before the star roll and the request to return to
  // the dungeon.
  if (rank > 0) {
    QueueTreasureMessage(rank, Manager(), kTreasureNoRoomText, "敵は宝箱を落としていった", nullptr);
    return;
  }
  RollStarChange();
  request.SetPopTo("DUNGEON", 0);
}

void FightScene::OnEnemyRemoved(int step, Character* enemy) {
  enemy->defeated = 1;
  ScheduleSound(step, "ザコ敵が四散");
  ScheduleEnemyBurst(step, enemy, nullptr);
  SpinReel(step, enemy);
  // Joins the neighbours to each other. The enemy is not deleted and stays in liveEnemies until
  // CheckBattleEnd drops it.
  if (enemy->previous) enemy->previous->next = enemy->next;
  if (enemy->next) enemy->next->previous = enemy->previous;
}

void FightScene::OnEnemyDefeated(int step, Character* enemy) {
  OnEnemyRemoved(step, enemy);
  // The removal above happens in any case; only the reward needs a unit whose turn it is.
  if (!turnUnit) return;
  std::int32_t x = enemy->GetInt(attr::kExp);
  // An enemy worth 50 then gives 200, added to the bonus experience and not to kExp itself.
  if (actingUnit && actingUnit->IsEquippedWith(attr::kWeapon, "デンジャーソード")) x *= 4;
  turnUnit->AddInt(attr::kBonusExp, x);
  turnUnit->AddInt(attr::kEnemiesDefeated, 1);
}

// ---- the end of the command phase ----

void FightScene::EndCommandPhase() {
  while (!battleWindows.empty()) {
    // The list owns its windows except commandWindow, which the scene keeps for later turns. Each
    // is popped before it is deleted, so the list never holds a dead pointer.
    Window* window = battleWindows.back();
    battleWindows.pop_back();
    if (window != commandWindow.get()) delete window;
  }
}
