// The attribute keys of characters and their items, and the status texts, in one place.
// Most readers of AttributeRecord insert the key they are asked for, so a misspelt key is
// not an error but a new attribute that ends up in the save file; naming every key here
// lets the compiler catch the misspelling and lets a test list what a save may hold.
#pragma once

namespace attr {

// ---- identity and looks ----
inline constexpr char kGuid[] = "guid";
inline constexpr char kFamilyName[] = "苗字";
inline constexpr char kName[] = "名前";  // a member's given name; an enemy's whole name
inline constexpr char kSex[] = "性別";
inline constexpr char kAppearance[] = "外見";  // the walking-sprite sheet's file name
inline constexpr char kChipWidth[] = "チップ幅";
inline constexpr char kChipHeight[] = "チップ高";
inline constexpr char kNpc[] = "NPC";  // 1 for a character of the NPC list

// ---- status ----
inline constexpr char kStatus[] = "状態";
inline constexpr char kStatusOnRecovery[] = "★";  // what a full recovery sets the status to

// ---- HP, MP and stats ----
inline constexpr char kHp[] = "HP";
inline constexpr char kMp[] = "MP";
inline constexpr char kMaxHp[] = "MAXHP";
inline constexpr char kMaxMp[] = "MAXMP";
inline constexpr char kStrength[] = "力";
inline constexpr char kMagic[] = "魔力";
inline constexpr char kSpeed[] = "素早さ";
inline constexpr char kDexterity[] = "器用さ";
inline constexpr char kAttack[] = "攻撃力";
inline constexpr char kDefence[] = "防御力";
// The older name of 防御力: renamed when a record is read, never written.
inline constexpr char kOldDefence[] = "防御";
inline constexpr char kEvasion[] = "回避率";
inline constexpr char kLifespan[] = "寿命";
inline constexpr char kSpiritLevel[] = "精神レベル";
inline constexpr char kStars[] = "星の数";

// ---- level and experience ----
inline constexpr char kLevel[] = "レベル";
inline constexpr char kExp[] = "EXP";
inline constexpr char kBonusExp[] = "BEXP";
inline constexpr char kBonusExpBackup[] = "BAKBEXP";  // the full value while the file keeps half
inline constexpr char kBonusExpRank[] = "BB";
inline constexpr char kMmp[] = "MMP";
inline constexpr char kMmpCoefficient[] = "MMP係数";
inline constexpr char kMt[] = "MT";
inline constexpr char kMlo[] = "MLO";

// ---- growth ----
inline constexpr char kGrowthType[] = "成長タイプ";
// A growth rate's key is the growth name followed by this suffix.
inline constexpr char kGrowthRateSuffix[] = "の成長率";
inline constexpr char kMaxHpGrowthRate[] = "最大HPの成長率";
inline constexpr char kMaxMpGrowthRate[] = "最大MPの成長率";
inline constexpr char kStrengthGrowthRate[] = "力の成長率";
inline constexpr char kMagicGrowthRate[] = "魔力の成長率";
inline constexpr char kSpeedGrowthRate[] = "素早さの成長率";
inline constexpr char kDexterityGrowthRate[] = "器用さの成長率";

// ---- jobs and ranks ----
inline constexpr char kCurrentJob[] = "現在の職業";
inline constexpr char kDestinedJob[] = "転職後の職業";
inline constexpr char kCurrentRank[] = "現在のランク";
inline constexpr char kRealRank[] = "実際のランク";
inline constexpr char kShownRank[] = "見せかけのランク";

// ---- lineage and record ----
inline constexpr char kGeneration[] = "代数";
inline constexpr char kEnemiesDefeated[] = "倒した敵の数";
inline constexpr char kBattleCount[] = "戦闘回数";
inline constexpr char kDemonKingPrize[] = "魔王戦獲得賞金";
inline constexpr char kDemonKingPoints[] = "魔王戦ポイント";  // the latest outcome's, replaced each time
inline constexpr char kDemonKingResult1[] = "魔王戦の成績1";
inline constexpr char kDemonKingResult2[] = "魔王戦の成績2";
inline constexpr char kDemonKingResult3[] = "魔王戦の成績3";
inline constexpr char kDemonKingGrade1[] = "魔王戦のグレード1";
inline constexpr char kDemonKingGrade2[] = "魔王戦のグレード2";
inline constexpr char kDemonKingGrade3[] = "魔王戦のグレード3";
inline constexpr char kCopySucceeded[] = "コピーが成功したことがあるか";
inline constexpr char kIsCopy[] = "コピーしたものかオリジナルか";

// ---- equipment slots (each holds the guid of an item of the inventory) and skills ----
inline constexpr char kWeapon[] = "武器";
inline constexpr char kArmour[] = "鎧";
inline constexpr char kShield[] = "盾";
inline constexpr char kAccessory[] = "アクセサリ";
inline constexpr char kSkill1[] = "特技1";
inline constexpr char kSkill2[] = "特技2";
inline constexpr char kSkill3[] = "特技3";

// ---- element immunities and resistances: element name + suffix (火 氷 雷 聖 邪 無) ----
inline constexpr char kImmunitySuffix[] = "無効";
inline constexpr char kResistanceSuffix[] = "軽減";
inline constexpr char kFireImmunity[] = "火無効";
inline constexpr char kIceImmunity[] = "氷無効";
inline constexpr char kThunderImmunity[] = "雷無効";
inline constexpr char kHolyImmunity[] = "聖無効";
inline constexpr char kEvilImmunity[] = "邪無効";
inline constexpr char kPlainImmunity[] = "無無効";
inline constexpr char kFireResistance[] = "火軽減";
inline constexpr char kIceResistance[] = "氷軽減";
inline constexpr char kThunderResistance[] = "雷軽減";
inline constexpr char kHolyResistance[] = "聖軽減";
inline constexpr char kEvilResistance[] = "邪軽減";
inline constexpr char kPlainResistance[] = "無軽減";

// ---- inventory items ----
inline constexpr char kItemName[] = "アイテム名称";
inline constexpr char kUses[] = "使用回数";
inline constexpr char kAppraised[] = "鑑定";
inline constexpr char kUnappraisedName[] = "不確定名";  // the name shown before appraisal

// ---- data-table records ----
inline constexpr char kFileName[] = "ファイル名";
inline constexpr char kMonsterId[] = "ID";

// ---- groups, in the order the rules walk them ----
inline constexpr const char* kSlots[4] = {kWeapon, kArmour, kShield, kAccessory};
inline constexpr const char* kSkillSlots[3] = {kSkill1, kSkill2, kSkill3};
inline constexpr const char* kDemonKingResults[3] = {kDemonKingResult1, kDemonKingResult2, kDemonKingResult3};
inline constexpr const char* kDemonKingGrades[3] = {kDemonKingGrade1, kDemonKingGrade2, kDemonKingGrade3};
inline constexpr const char* kGrowthRates[6] = {kMaxHpGrowthRate, kMaxMpGrowthRate, kStrengthGrowthRate,
                                                kMagicGrowthRate, kSpeedGrowthRate, kDexterityGrowthRate};
inline constexpr const char* kImmunities[6] = {kFireImmunity, kIceImmunity,  kThunderImmunity,
                                               kHolyImmunity, kEvilImmunity, kPlainImmunity};
inline constexpr const char* kResistances[6] = {kFireResistance, kIceResistance,  kThunderResistance,
                                                kHolyResistance, kEvilResistance, kPlainResistance};

// Every key the game's rules give a character or an item, and so every key a save may hold
// on them (the old 防御 and the suffixes are not keys of their own).
inline constexpr const char* kKnownKeys[] = {
    kGuid,
    kFamilyName,
    kName,
    kSex,
    kAppearance,
    kChipWidth,
    kChipHeight,
    kNpc,
    kStatus,
    kStatusOnRecovery,
    kHp,
    kMp,
    kMaxHp,
    kMaxMp,
    kStrength,
    kMagic,
    kSpeed,
    kDexterity,
    kAttack,
    kDefence,
    kEvasion,
    kLifespan,
    kSpiritLevel,
    kStars,
    kLevel,
    kExp,
    kBonusExp,
    kBonusExpBackup,
    kBonusExpRank,
    kMmp,
    kMmpCoefficient,
    kMt,
    kMlo,
    kGrowthType,
    kMaxHpGrowthRate,
    kMaxMpGrowthRate,
    kStrengthGrowthRate,
    kMagicGrowthRate,
    kSpeedGrowthRate,
    kDexterityGrowthRate,
    kCurrentJob,
    kDestinedJob,
    kCurrentRank,
    kRealRank,
    kShownRank,
    kGeneration,
    kEnemiesDefeated,
    kBattleCount,
    kDemonKingPrize,
    kDemonKingPoints,
    kDemonKingResult1,
    kDemonKingResult2,
    kDemonKingResult3,
    kDemonKingGrade1,
    kDemonKingGrade2,
    kDemonKingGrade3,
    kCopySucceeded,
    kIsCopy,
    kWeapon,
    kArmour,
    kShield,
    kAccessory,
    kSkill1,
    kSkill2,
    kSkill3,
    kFireImmunity,
    kIceImmunity,
    kThunderImmunity,
    kHolyImmunity,
    kEvilImmunity,
    kPlainImmunity,
    kFireResistance,
    kIceResistance,
    kThunderResistance,
    kHolyResistance,
    kEvilResistance,
    kPlainResistance,
    kItemName,
    kUses,
    kAppraised,
};

}  // namespace attr

// The values of 状態 (the empty text counts as normal too) and of an item's 鑑定.
namespace status_text {
inline constexpr char kNormal[] = "正常";
inline constexpr char kDead[] = "死";
inline constexpr char kStone[] = "石";
inline constexpr char kPoison[] = "毒";
inline constexpr char kSleep[] = "眠";
inline constexpr char kParalysis[] = "麻";
inline constexpr char kConfusion[] = "混";
inline constexpr char kAppraised[] = "済";
}  // namespace status_text
