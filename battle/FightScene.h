// The battle scene registered as "FIGHT" and the base of every other battle scene: the
// party against up to three enemies, staged as timelines on the scene's own action
// manager, with a turn loop that moves on only while that manager is idle.
// The class is split over sources by subject; each section below names the one that holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Scene.h"

class Action;
class ActionManager;
class AttributeRecord;
class BattlePartyStatusWindow;
class Character;
class Enemy;
class InventoryItem;
class TextRenderer;
class Window;
struct InputFrame;
struct ItemDefinition;
struct EquipmentEffect;
struct SkillDefinition;

class FightScene : public LayeredScene {
 public:
  using UnitList = std::deque<Character*>;

  // The loop states of Update.
  enum LoopState {
    kEntered = 0,
    kBeginTurn = 1,
    kActing = 2,
    kRefreshPanel = 3,
    kEndCheck = 4,
    kVictory = 5,
    kFinished = 6,
    kDefeated = 7,
  };

  // The guest rule of PhysicalDamage: this companion may hurt enemy kind 135, other guests not.
  static constexpr const char* kCompanionGuid = "84218ad1-6219-493c-9978-a639a7a2ad08";

  // ---- the scene's slots (FightScene.cpp) ----
  FightScene();
  ~FightScene() override;
  int Update(const InputFrame* input) override;  // the turn loop (BattleTurns.cpp)
  void OnEntered() override {}
  void ReleaseResources() override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  void SetUp() override;
  void DrawBackground(float, const float*) override {}
  void DrawField(float depth, const float* offset) override;
  void DrawWindows(float depth, const float* offset) override;

  // ---- the battle hooks the derived scenes replace (FightScene.cpp, BattleTurns.cpp) ----
  virtual void LoadBackground();                                  // 19
  virtual void SpinReel(int step, Character* unit);               // 20 (BattleReels.cpp)
  virtual void OnEnemyDefeated(int step, Character* enemy);       // 21
  virtual void OnEnemyRemoved(int step, Character* enemy);        // 22
  virtual int PlaySwordStrike(int step);                          // 23 (SwordFinishers.cpp)
  virtual int PlayAuraNotice(int step);                           // 24 (BattleSnippets.cpp)
  virtual int PlayDeadReach(int step);                            // 25 (BattleSnippets.cpp)
  virtual void OnDefeat() {}                                      // 26
  virtual void OnVictory();                                       // 27
  virtual void RollAuraFrames(std::vector<std::string>& frames);  // 28 (NoticeColours.cpp)
  virtual void RollSpeechPicture(std::string& name);              // 29 (NoticeColours.cpp)
  virtual int OverrideAttack() { return 0; }                      // 30
  virtual void SchedulePopupNumber(int step, int value, const float* position, std::uint32_t colour,
                                   const char* name);  // 31
  virtual void SchedulePopupNumberOrZero(int step, int value, const float* position, std::uint32_t colour,
                                         const char* name);  // 32
  virtual bool TryEscape(Character* unit);                   // 33 (BattleRules.cpp)

  // ---- set-up helpers (FightScene.cpp) ----
  Enemy* AddEnemy();
  void SetUpEncounter();
  void RemoveFromTurnLists(Character* unit);
  // The rest of Enter once the enemies stand: round 1, the first-strike draw and its turn
  // lists, the guard factors, the command window, the text renderer and the opening door.
  void OpenBattle();
  // The background picture of a "ダンジョン" value.
  static std::string BackgroundOf(std::int32_t dungeon);
  // The monster keys [lo, hi] of a world and storey; false when the world has none.
  static bool EncounterKeyRange(std::int32_t world, std::int32_t storey, std::int32_t* lo, std::int32_t* hi);

  // ---- the turn loop (BattleTurns.cpp) ----
  Character* NextActor();
  int CheckBattleEnd();
  static std::string GetCursedWeaponName(Character* unit);
  // The chest a victory drops at the counter "X": 0 none, else the rank (2, 3 or 4).
  static int ChestRank(std::int32_t x);
  // Takes every window off the battle window list; all but the command menu are deleted.
  void EndCommandPhase();
  void RunEnemyAction();  // EnemyActions.cpp
  int ShowEnemyActionName(int step, int code);
  // The party's members in order (empty without a party).
  static std::vector<Character*>& PartyList();

  // ---- the command phase (BattleCommands.cpp) ----
  // One scene update of a member's turn: 0 still choosing, 1 the turn is done, 3 escaped.
  int RunCommandInput(const InputFrame* input);
  // The next sub-state for the chosen skill: 0 refused, 51 a target window opened, 52 set.
  int ChooseSkillTarget(const SkillDefinition* skill);
  // Every line of the command menu and of the top window back to white.
  void ResetCommandColours();
  // The presentation class of an item by its name (the name begins with a list entry).
  static int GetItemEffectClass(const std::string& itemName, std::uint32_t* colour);
  // The settings record the item's use shows, by the same lists; null for none.
  static AttributeRecord* GetItemEffectRecord(const std::string& itemName, std::uint32_t* colour);
  static const char* GetItemEffectRecordName(const std::string& itemName, std::uint32_t* colour);
  // An item line without its padding and equipped marks ("　", "Ｅ"), taken out by characters.
  static std::string ItemNameOfLine(const std::string& line);
  // Item rules asked before a target is chosen (the list entry begins with the name).
  static bool IsBattleUsableItem(const ItemDefinition* definition);
  static bool IsThrownAtEnemy(const ItemDefinition* definition);
  // Sub-state 33: the chosen item on its target or on the whole party.
  int UseChosenItem();

  // ---- presentation snippets (BattleSnippets.cpp) and picture choosers (BattlePictures.cpp) ----
  int ScheduleSwordAttack(int step, bool withPrompt);
  int ScheduleBombThrowArc(int step, Action* bomb, Character* thrower, int ignored, float stepOut,
                           const float* rectangle, float startOffset, float endOffset, int ignored2, float rate);
  int ScheduleBombThrowSpin(int step, Action* bomb, Character* thrower, int ignored, float stepOut,
                            const float* rectangle, float startOffset, float endOffset, int ignored2, float rate);
  int ScheduleDashRounds(int step, int count);
  int ScheduleBalloon(int step, const char* picture, const std::string& text, float x, float y, int ms, int value,
                      std::uint32_t colour);
  int ScheduleSkillBalloon(int step, int strength, bool chant);
  void ScheduleEnemyFleeWithDigit(int step, Character* enemy, const float* from, const float* to, bool followPath,
                                  bool showDigit, int digit);
  static std::string GetDigitPictureName(int digit);
  static void GetEnemySpeechPicture(int speechClass, std::string& name);
  static void AddAuraFrames(int colour, std::vector<std::string>& frames);
  static std::string GetRandomMonsterPicture();

  // ---- the reel and the reach (BattleReels.cpp) ----
  // The next reel digit for the digits shown so far and the result "RE": the first (7 four
  // times in ten for a hit), the second (equal for a reach, else one of the six others), the
  // third only after two different ones; 0 when none is drawn.
  static int DrawReelDigit(const std::deque<int>& digits, std::int32_t re);
  static void ScheduleStarGroupNotice(ActionManager* manager, int step);
  // "リーチ.png", the reach music, the star group for "SG" 1 and the presentation chosen by
  // "RA", all from step; nothing for "RA" 0, and no presentation from 13 on.
  void StageReach(int step);
  int PlayReachResult(int step);
  int PlayHitResult(int step);
  int PlayLaughMiss(int step);
  int ScheduleMemberAdvance(int step);
  void PlayMoveToEnemyReach(int step);

  // ---- the star battles' presentations (NoticeColours.cpp, SwordFinishers.cpp, NoticeReach.cpp) ----
  // The colour lotteries: r = raw % N + 1, N by whether "RE" is 1; the class picks the picture.
  void RollVsSpeechPicture(std::string& name);
  void RollNoticeAuraFrames(std::vector<std::string>& frames);
  // The colour class of r in 1..N: the first class whose bound r does not pass (bounds[3] = N).
  static int ColourClassOf(const int* bounds, int r);
  // The three VS finishers; none changes "SR".
  int PlaySwordFinish(int step);
  int PlayAuraSwordFinish(int step);
  int PlayFeignDeathSwordFinish(int step);
  // The balloon and aura notice reach; returns the step after it.
  int PlayNoticeReach(int step);
  // The missed reach's ram (NoticeReach.cpp): at the step the target runs through the acting
  // member, who shakes, and off the right; it comes back in from the left at backIn.
  void ScheduleEnemyRamThrough(int step, int backIn);

  // ---- the reach presentations by "RA" (VsReach.cpp, ChaseReach.cpp, BombThrowReaches.cpp,
  // FeignDeathReach.cpp, ButtonMashReach.cpp); the draws are made when each is scheduled ----
  int PlayVsReach(int step);
  int PlayChaseReach(int step);
  int PlayBombReach(int step);
  int PlayThrowReach(int step);
  int PlayFeignDeathReach(int step);
  int PlayButtonMashReach(int step);
  // The title sequence of every hit; the rush is set up when it is scheduled.
  int PlayStarRushEntry(int step);
  static constexpr const char* kStarRushEntryPicture = "ＳＴＡＲ　ＲＵＳＨ突入.png";
  // The rainbow aura at (480, 240) for two seconds, a frame each 125 ms, its bottom edge on y.
  void ScheduleRainbowAura(int step);

  // ---- star counts (StarCounts.cpp) ----
  void RollStarChange();
  int PlayRandomStarGain();
  int PlayRandomStarLoss();
  void ScheduleStarGain(int step, Character* member, int count);
  // The panel's slot of a member's star index (0..9).
  static void StarSlot(int member, int star, float* x, float* y);

  // ---- rules and pickers (BattleRules.cpp) ----
  int PhysicalDamage(Character* attacker, Character* defender, int* hit, float factor);
  bool RollEvasion(Character* attacker, Character* defender);
  int ScaleDamage(int value, Character* defender) const;
  static int GetEscapePercent(std::int32_t s, std::int32_t t);
  static int SpendLifespan(Character* unit, std::int32_t amount);
  static int GetMagicTier(Character* unit);
  static int RestoreMpByRatio(Character* unit, float ratio);
  static bool RollAbilityChance(Character* unit);
  static bool RollPercent(const std::string& label, int percent);
  static int GetStatusCode(const std::string& text);
  static int GetSkillStatusCode(const std::string& attribute);
  static std::string GetResistanceKey(const std::string& status);
  bool IsReachShown() const;
  static int CountActionsOfKind(int kind, const std::deque<Action*>& queue);
  template <class List>
  static Character* PickRandomUnit(const List& list);
  template <class List>
  static Character* PickRandomTarget(const List& list);
  template <class List>
  static Character* PickRandomLivingUnit(const List& list);
  Character* PickRandomLivingEnemy() const;
  Character* PickRandomUnitOfAll() const;
  void PickRandomActingMember();
  static Character* FindChainHead(Character* unit);
  static void MoveToLostList(Character* unit);

  // ---- timeline builders (BattleTimeline.cpp); each returns the next free step or nothing ----
  static int ScheduleCutInReset(ActionManager* manager, int step);
  static int ScheduleDoorFlashNotice(ActionManager* manager, int step);
  static int ScheduleFrameSequence(ActionManager* manager, int step, Character* target, const int* frames, int count,
                                   int frameMs);
  static int ScheduleSoundStop(ActionManager* manager, int step, const char* sound);
  int ScheduleInfoMessage(int step, const std::string& text);
  int ScheduleInfoWait(int step, const std::string& text);
  int ScheduleInfoNotice(int step, const std::string& text);
  int ScheduleWindowVisible(int step, Window* window, int flag);
  int ScheduleWait(int step, int ms);
  int ScheduleShakeFlash(int step, const std::vector<Character*>& units);
  int ScheduleShakeFlashBurst(int step, const std::vector<Character*>& units);
  int SchedulePressButtonPrompt(int step, const char* picture, const float* position);
  int ScheduleSound(int step, const std::string& sound);
  int ScheduleMovePath(int step, Character* unit, float speed, const int (*points)[2], int count);
  int ScheduleActorDown(int step, int flag);
  int ScheduleActorDownGrey(int step, int flag);
  int ScheduleUnitDownGrey(int step, Character* unit, int flag);
  int ScheduleTargetMirrored(int step, int flag);
  void ScheduleUnitMirrored(int step, Character* unit, int flag);
  int ScheduleShowPicture(int step, const char* picture, const float* position, int ms);
  int ScheduleTargetJitter(int step, int ignored, float amplitude);
  void ScheduleSetUnitPosition(int step, Character* unit, const float* point);
  void ScheduleOffsetUnitPosition(int step, Character* unit, const float* offset);
  int ScheduleMoveUnit(int step, Character* unit, const float* from, const float* to);
  int ScheduleUnitPath(int step, Character* unit, const float* point);
  int ScheduleUnitPathRelative(int step, Character* unit, const float* offset);
  int ScheduleUnitPathFlagged(int step, Character* unit, const float* point, int walkFlag);
  int ScheduleActorCharge(int step);
  int ScheduleActorBeside(int step, Character* unit, float factor);
  int ScheduleActorJump(int step, const float* rectangle, int ignored, float height, float rate);
  int ScheduleUnitJump(int step, Character* unit, const float* rectangle, int ignored, float height, float rate);
  int ScheduleMoveHome(int step, Character* unit, float speed);
  int ScheduleSprite(int step, float x, float y, int layer, int value, int drawFlags, const char* picture);
  int ScheduleSpriteMove(int step, const float* from, const float* to, const char* picture, const char* text);
  Action* AddStickySprite(const char* picture, float x, float y);
  int ScheduleKeepCount(int step, Character* unit, int value);
  int ScheduleKeepCount(int step, Action* action, int value);
  void ScheduleRemoveAction(int step, Action* action);
  void ScheduleStatusEffect(int step, Character* unit, const std::string& status);
  void ScheduleActorStepOut(int step);
  void SchedulePartyShift(int step, float speed, int walkFlag);
  // The enemy's burst into four fading quarters, its present flag cleared at the same step.
  void ScheduleEnemyBurst(int step, Character* enemy, const float* origin);
  void ScheduleEnemyBurstParallel(int step, Character* enemy, const float* origin);
  // Sheet animations from an effect record of the settings table (null: the defaults).
  int PlaySheetEffectOnUnit(int& step, Character* unit, AttributeRecord* record);
  int PlaySheetEffectMoving(int& step, const float* from, const float* to, AttributeRecord* record, float rate);

  // ---- enemy actions (EnemyActions.cpp) ----
  // The name of an enemy action code; null outside 1..81 (code 74 is empty).
  static const char* EnemyActionName(int code);
  int PlayEnemyNormalAttack(int step, Character* enemy);
  int PlayEnemyMultiStrike(int step, Character* enemy, int code);
  int PlayLifespanDrain(int step);
  int PlaySelfDestruct(int step, Character* enemy);
  int PlayCrushingGravity(int step);
  int PlayChaos(int step);
  int ScheduleDamage(int step, Character* unit, int hard, int amount);
  static bool HasDragonArmour(Character* unit, int kind);
  static int HalveForDragonArmour(const SkillDefinition* skill, int damage, Character* unit, int kind);
  // ---- enemy skills and special attacks (EnemySkills.cpp) ----
  // The damage of an enemy skill on a unit, or minus the status code it inflicts.
  int EnemySkillDamage(const SkillDefinition* skill, int damage, Character* unit, int kind, int variant);
  // 6 when the skill's poison rider lands on the unit, else 0.
  static int RollPoisonRider(const SkillDefinition* skill, Character* unit, int kind, int variant);
  // Sides: the actor's own (the live enemies for an enemy) and the opposing one (the party).
  int UseEnemySkill(int step, const std::string& name, Character* actor, int kind, int variant);
  int PlayStatusAttack(int step, const std::string& name, Character* actor, int attackKind);
  int PlayBigSwing(int& step, int code);
  int PlayCriticalStrike(int& step);
  int FinishSpecialBlow(int step, Character* actor, Character* target, int damage);

  // ---- skill execution (SkillExecution.cpp) ----
  // -1 refused, 0 no effect, 1 the actor died of age first, 20000 escaped, else the next step.
  int ExecuteSkill(int& step, int& stepOutFlag);
  // A name matches a listed entry when it is the entry or a leading part of it.
  static bool NameMatches(const std::string& name, const char* entry);
  static bool IsSingleHealSkill(const std::string& name);
  static bool IsHealSkill(const std::string& name);
  static bool IsGroupHealSkill(const std::string& name);
  static bool IsLifeLightSkill(const std::string& name);
  static bool IsReviveSkill(const std::string& name);
  static bool IsGodSkill(const std::string& name);
  static int GetTierValue(const SkillDefinition* skill, int tier);
  int DamageUnitNow(int step, Character* unit, int amount);
  void HealUnitNow(int step, Character* unit, int amount);
  void DamageChain(int step, Character* unit, int amount);
  void DamageChainExceptImmune(int step, Character* unit, int amount, const std::string& text);
  static bool IsBossUnit(Character* unit);
  static bool RollSpecialHit(Character* unit, float factor);
  int ResistibleHit(int step, int amount, Character* unit, const std::string& effect);
  int StatusHit(int step, Character* unit, const std::string& status);
  // The effect of the chosen skill by its name; 0 when no entry applies.
  int ApplySkillEffect(int step, int b);

  // ---- spell and status skills (SpellSkills.cpp), healing and special skills (SpecialSkills.cpp) ----
  void ElementalHit(int step, Character* unit, int amount, const std::string& element, float factor);
  void ElementalHitChain(int step, Character* unit, int amount, const std::string& element, float factor);
  int CastDamageSpell(int step, const SkillDefinition* skill, Character* caster, Character* target,
                      const std::string& effect);
  int CastStatusSpell(int step, const SkillDefinition* skill, Character* target, const std::string& status);
  void ScheduleStatusAttempt(int step, Character* unit, float factor, const std::string& status);
  void ScheduleStatusAttemptChain(int step, Character* unit, float factor, const std::string& status);
  // Dispatch entry n of the name order (2, 6, 8, 10, 13, 15 spells; 3, 4, 12, 14 the others):
  // false when the chosen skill's name is none of the entry's, else its result in *result.
  bool ApplySpellEntry(int entry, int step, int b, int* result);
  bool ApplySpecialEntry(int entry, int step, int b, int* result);
  int TryRevive(int step, int chance, int hpPercent);
  int ThrowSmokeBall(int step);
  // The command phase's skill step: runs the chosen skill and ends the turn. -1 refused (the
  // caller lets the player choose again), 1 the turn is done, 3 the party escaped. MP is paid
  // only for a skill carried out.
  int RunChosenSkill();

  // ---- skill animations (SkillAnimation.cpp) ----
  static int GetSkillAnimationKind(const char* name);
  // The step-out flag a kind's routine writes: 0, 1, or -1 when it leaves the flag.
  static int StepOutFlagOfKind(int kind);
  int PlaySkillAnimation(int& step, int criticalMultiplier, int& stepOutFlag, const SkillDefinition* skill);
  // The kinds' routines (battle/animations/): each takes the step and the critical multiplier,
  // queues its presentation and returns the next free step, which it also leaves in step.
  int AnimateBeam(int& step, int critical);           // 1 (BeamAnimations.cpp)
  int AnimateAerialBeam(int& step, int critical);     // 2
  int AnimateBodyBlow(int& step, int critical);       // 3
  int AnimateDiveAttack(int& step, int critical);     // 4
  int AnimateThrow(int& step, int critical);          // 5 (ThrownAnimations.cpp)
  int AnimateAerialKiBlast(int& step, int critical);  // 6
  int AnimateArrow(int& step, int critical);          // 8
  int AnimateCloneSlash(int& step, int critical);     // 7 (SwordAnimations.cpp)
  int AnimateWindSlash(int& step, int critical);      // 11
  int AnimateBurnSlash(int& step, int critical);      // 12
  int AnimateTerraSlash(int& step, int critical);     // 17
  int AnimateSwordSheet(int& step, int critical);     // 18
  int AnimateSummon(int& step, int critical);         // 9 (SummonAnimations.cpp)
  int AnimateStarGift(int& step, int critical);       // 10
  // Kinds 13-16, 19, 21, 23, 24 (animations/EffectRecordAnimations.cpp), 25-27
  // (animations/EnemyAttackAnimations.cpp), 20 (animations/RushAnimations.cpp) and 22
  // (animations/PerformanceAnimations.cpp); each returns the next free step.
  int AnimateRevelation(int& step, int criticalMultiplier);
  int AnimateSmokeBall(int& step, int criticalMultiplier);
  int AnimateMiracle(int& step, int criticalMultiplier);
  int AnimateSelfDestruct(int& step, int criticalMultiplier);
  int AnimateSheetSkill(int& step, int criticalMultiplier);
  int AnimateEnemySheet(int& step, int criticalMultiplier);
  int AnimateSpell(int& step, int criticalMultiplier);
  int AnimateGroupSpell(int& step, int criticalMultiplier);
  int AnimatePoisonAttack(int& step, int criticalMultiplier);
  int AnimateSteal(int& step, int criticalMultiplier);
  int AnimateDeathScythe(int& step, int criticalMultiplier);
  int AnimateRushAttack(int& step, int criticalMultiplier);
  int AnimatePerformance(int& step, int criticalMultiplier);

  // ---- the weapon attack (WeaponAttack.cpp) ----
  int PerformWeaponAttack(int step, Character* attacker, Character* target, const EquipmentEffect* weapon);
  int PlayWeaponStrike(int step, int direction, int damage, int critical);
  int PlayEffectSheet(int& step, const char* effectName, int wholeParty);

  // ---- generic skill steps (SkillEffectSteps.cpp) ----
  int PlaySheetEffectOnUnitTimed(int& value, Character* unit, AttributeRecord* record);
  int ScheduleBeam(int step, const std::string& skillName, const float* start);
  int ScheduleStarShower(ActionManager* manager, int step, int count, const std::vector<Character*>& units);
  int ScheduleStarShowerRandom(ActionManager* manager, int step, const std::vector<Character*>& units);
  int ScheduleFlightGroup(ActionManager* manager, int step, const char* picture, const std::vector<Character*>& units,
                          const char* sound);
  int ScheduleMonsterParade(ActionManager* manager, int step, const std::vector<Character*>& units);
  // The effect record of the settings table by name, or null.
  static AttributeRecord* FindEffectRecord(const std::string& name);

  // ---- state (fields only) ----
  std::string backgroundName;
  int won = 0;
  int escaped = 0;
  int reelShown = 1;
  int escapeItemWorks = 1;
  std::unique_ptr<TextRenderer> battleText;
  int infoStacking = 0;
  int firstStrike = 0;  // -1 the party first, 0 normal, 1 an ambush
  int commandState = 0;
  int round = 1;
  float battleScale = 1.0f;
  Character* actingUnit = nullptr;
  InventoryItem* chosenItem = nullptr;
  Character* targetUnit = nullptr;
  const SkillDefinition* chosenSkill = nullptr;
  const ItemDefinition* chosenItemDefinition = nullptr;
  std::unique_ptr<ActionManager> actions;
  std::unique_ptr<BattlePartyStatusWindow> partyPanel;
  std::vector<std::unique_ptr<Enemy>> encounter;  // owns the enemies of this battle
  UnitList liveEnemies;
  std::deque<int> reelDigits;
  Action* middleDigit = nullptr;
  UnitList toAct;
  UnitList acted;
  Character* turnUnit = nullptr;
  std::deque<Window*> battleWindows;  // last = top; the command menu is not owned here
  std::deque<Action*> stickySprites;
  std::unique_ptr<Window> commandWindow;
  std::vector<Character*> targetChoices;  // the units the open target window lists

 private:
  ActionManager* Manager() { return actions.get(); }
  void QueueSheetOnUnit(int step, Character* unit, AttributeRecord* record, bool timed);
};

// ---- pickers (templates: lists of the party and of the live enemies) ----

Character* PickFromList(const std::vector<Character*>& units);
bool UnitIsDead(Character* unit);
bool UnitCanAct(Character* unit);

template <class List>
Character* FightScene::PickRandomUnit(const List& list) {
  return PickFromList(std::vector<Character*>(list.begin(), list.end()));
}

template <class List>
Character* FightScene::PickRandomTarget(const List& list) {
  const std::vector<Character*> all(list.begin(), list.end());
  Character* unit = PickFromList(all);
  if (unit && UnitIsDead(unit) && RollPercent("", 70)) {
    std::vector<Character*> living;
    for (Character* u : all)
      if (!UnitIsDead(u)) living.push_back(u);
    if (!living.empty()) unit = PickFromList(living);
  }
  return unit;
}

template <class List>
Character* FightScene::PickRandomLivingUnit(const List& list) {
  std::vector<Character*> able;
  for (Character* u : list)
    if (UnitCanAct(u)) able.push_back(u);
  if (able.empty()) return list.empty() ? nullptr : *list.begin();
  return PickFromList(able);
}
