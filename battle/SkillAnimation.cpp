// Every skill is staged before its effect: its name finds one of 27 animation kinds in a
// fixed table of name lists, and the kind's routine queues the presentation and writes the
// kind's step-out flag.
#include <string>
#include <vector>

#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/SkillTable.h"

namespace {

// Pairs one animation kind with the names that lead to it. GetSkillAnimationKind walks the lists
// from the top and the names within each list in order, and the first match ends the search. A
// shortened name therefore takes the earliest entry it begins: "ドラ" gives kind 9 through
// ドラゴンゾンビ召喚, although ドラーズ waits in a kind-24 list further down. Moving a list can change the kind
// of such a name.
struct KindList {
  int kind;
  std::vector<const char*> names;
};

// In testing order; two lists lead to kind 23, with the kind-24 list tried between them.
const KindList kKindLists[] = {
    {1,
     {"怪光線（白）", "怪光線（青）", "怪光線（黄）", "怪光線（赤）", "怪光線（紫）", "怪光線（七色）",
      "シメツケチカンビーム"}},
    {2,
     {"空中怪光線（白）", "空中怪光線（青）", "空中怪光線（黄）", "空中怪光線（赤）", "空中怪光線（紫）",
      "空中怪光線（七色）", "空中シメツケチカンビーム"}},
    {3, {"体当たり", "大体当たり", "超体当たり", "真体当たり"}},
    {4, {"ドロップキック", "ＳＵＰＥＲ頭突き"}},
    {5, {"ボール投げ", "フォーク投げ", "ナイフ投げ", "砲丸投げ", "槍投げ", "手裏剣投げ", "気合弾", "魔王投げ"}},
    {6, {"空中気合弾"}},
    {7, {"分身斬り", "大分身斬り", "超分身斬り", "真分身斬り"}},
    {8, {"炎の矢", "氷の矢", "雷の矢"}},
    {9,
     {"ゾンビ召喚", "バンパイア召喚", "ドラゴンゾンビ召喚", "ハデス召喚", "千年髑髏召喚", "ハト群召喚", "牛群召喚",
      "マグロ群召喚", "流星群召喚", "魔王群召喚", "ファイアホース"}},
    {10, {"★", "★★", "★★★"}},
    {11, {"風斬り"}},
    {12, {"神焼き", "悪魔焼き"}},
    {13, {"大自然の啓示", "神の啓示", "人の啓示"}},
    {14, {"煙玉"}},
    {15, {"奇跡"}},
    {16, {"自爆", "ステューピッドの剣"}},
    {17, {"テラスラッシュ"}},
    {18, {"大真剣侍斬り", "ギャンブルソード"}},
    {19,
     {"超新星", "真空嵐", "サイコブラスト", "毒霧", "大防御", "メデューサアイ", "マッスルチャージ", "超分解",
      "マジベンド", "岩砕き", "テンボクス", "隕石落とし", "心温かきは万能なり", "瘴気嵐"}},
    {20,
     {"ＭＰギャンブル", "大暴走", "ＴＥＮ烈張り手", "カウンター", "不意打ち", "ジャンプ", "スルー＆アタック",
      "スルー＆気合弾", "出戻り斬り"}},
    {21, {"ＭＰ解放", "竜巻地獄"}},
    {22, {"子守唄", "リサイタル", "鶴亀乱舞", "魔王乱舞", "ムーンサルトり"}},
    {23, {"ナスラ",       "ナスド",       "ナスドゥロ", "ナスドゥーラ", "ラーク",       "ザラーク",   "ザトラーク",
          "ザテドラック", "ロット",       "ロッツ",     "ロワット",     "サムダロット", "エクス",     "エクリス",
          "エクプリ",     "エクリプレス", "バラム",     "バローム",     "バワルセル",   "バルセルド", "ミスバ",
          "ターミス",     "ミスバベ",     "タミスバベ", "キムド",       "マコマチ",     "タコロ",     "マシンボ",
          "サンプレス",   "エムアン",     "シゲロ",     "シゲル",       "シゲホーム",   "シゲムラン", "回復",
          "大回復",       "超回復",       "真回復",     "パロス",       "怪しい囁き",   "自己再生"}},
    {24, {"ボウル",     "ボルダ",     "ボルード", "ボルドルラ",   "ペリオ",     "ペルリ",
          "ペルーガ",   "ハイペリオ", "コーヌ",   "コーネラ",     "コーネリア", "コーネルハスカ",
          "プリト",     "プリティア", "プログレ", "プリギリヴ",   "グレイ",     "グレイズ",
          "グレイヴ",   "グレソヴン", "ハイル",   "ハイリホ",     "ハイリフレ", "ハイルトゥビーズ",
          "ブルグラ",   "キノリウ",   "イズミス", "コクオウ",     "アイマン",   "プラディ",
          "ドーラ",     "ドラーズ",   "ドラムス", "ドラズウェル", "命光",       "大命光",
          "超命光",     "真命光",     "炎ブレス", "火の息",       "冷たい息",   "炎の息",
          "稲妻ブレス", "猛毒ブレス", "冷気",     "真実の刃"}},
    {23, {"ゴッド", "ホロゴッド", "ベビゴッド", "ニジゴッド", "不気味なほほえみ"}},
    {25, {"毒攻撃"}},
    {26, {"盗む", "スターブレイク", "スターバニッシュ"}},
    {27, {"死神の鎌"}},
};

// The step-out flag each kind's routine writes: 0 it brings the unit home (or never moves
// it), 1 the caller walks it home, -1 the flag is left as it is.
constexpr int kStepOut[28] = {-1, -1, 0, 0, 0, -1, 0, 0,  1,  0,  1,  0,  0,  -1,
                              0,  -1, 0, 0, 0, -1, 0, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

// Compares the name with the entries through NameMatches, which asks whether the entry begins with
// the name and not the reverse. A name longer than an entry does not match it: "ジャンプ斬り" would not
// find ジャンプ. A null name is searched as an empty one.
int FightScene::GetSkillAnimationKind(const char* name) {
  const std::string given = name ? name : "";
  for (const KindList& list : kKindLists)
    for (const char* entry : list.names)
      if (NameMatches(given, entry)) return list.kind;
  // Zero stands for no animation. PlaySkillAnimation must test for it before it uses the kind as
  // an index.
  return 0;
}

// Kinds outside 1 to 27 give -1, so the table is not read past its ends. For example kind 8 gives
// 1, kind 2 gives 0 and kind 5 gives -1.
int FightScene::StepOutFlagOfKind(int kind) { return kind >= 1 && kind <= 27 ? kStepOut[kind] : -1; }

// Stages the skill from step on. The step reached goes back both through the reference and as the
// result. With no skill or an unlisted name, step and stepOutFlag keep the caller's values.
int FightScene::PlaySkillAnimation(int& step, int criticalMultiplier, int& stepOutFlag, const SkillDefinition* skill) {
  if (!skill) return step;
  const int kind = GetSkillAnimationKind(skill->name.c_str());
  // Slot 0 of kRoutines is null, so calling through it would be undefined behaviour.
  if (kind == 0) return step;
  // The routines read the skill they stage from the scene, as the balloon does.
  const SkillDefinition* chosen = chosenSkill;
  // Set only after the early returns, so no path out of this method leaves the scene with the
  // wrong skill.
  chosenSkill = skill;
  using Routine = int (FightScene::*)(int&, int);
  // The position is the kind number. A new kind needs its slot here, a value in kStepOut, a list
  // in kKindLists and a higher bound in StepOutFlagOfKind.
  static constexpr Routine kRoutines[28] = {
      nullptr,
      &FightScene::AnimateBeam,
      &FightScene::AnimateAerialBeam,
      &FightScene::AnimateBodyBlow,
      &FightScene::AnimateDiveAttack,
      &FightScene::AnimateThrow,
      &FightScene::AnimateAerialKiBlast,
      &FightScene::AnimateCloneSlash,
      &FightScene::AnimateArrow,
      &FightScene::AnimateSummon,
      &FightScene::AnimateStarGift,
      &FightScene::AnimateWindSlash,
      &FightScene::AnimateBurnSlash,
      &FightScene::AnimateRevelation,
      &FightScene::AnimateSmokeBall,
      &FightScene::AnimateMiracle,
      &FightScene::AnimateSelfDestruct,
      &FightScene::AnimateTerraSlash,
      &FightScene::AnimateSwordSheet,
      &FightScene::AnimateSheetSkill,
      &FightScene::AnimateRushAttack,
      &FightScene::AnimateEnemySheet,
      &FightScene::AnimatePerformance,
      &FightScene::AnimateSpell,
      &FightScene::AnimateGroupSpell,
      &FightScene::AnimatePoisonAttack,
      &FightScene::AnimateSteal,
      &FightScene::AnimateDeathScythe,
  };
  // The routine gets step by reference and also returns one; the assignment makes the returned
  // value the one that counts.
  step = (this->*kRoutines[kind])(step, criticalMultiplier);
  // A flag of -1 must not overwrite the caller's value: RunChosenSkill starts with 1, so such a
  // kind still ends with the walk home.
  if (const int flag = StepOutFlagOfKind(kind); flag >= 0) stepOutFlag = flag;
  chosenSkill = chosen;
  return step;
}
