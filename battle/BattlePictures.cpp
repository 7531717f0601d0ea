// The small choosers that turn a number into a picture name of "qarn.utx" for the battle's
// presentations: reel digits, enemy speech balloons, aura flip-books and the random monster.
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "battle/FightScene.h"
#include "data/GameSystem.h"

namespace {

// The generator can be missing, so both choosers below test this pointer first and fall back to
// index 0.
RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

const char* const kSpeechRe[] = {"（レ）らんらんる～☆.png", "（レ）バケモノめ….png", "（レ）おやつの時間だ～☆.png"};
const char* const kSpeechGold[] = {"（金）100円やるから許してくれ.png",
                                   "（金）う～んう～ん早退させてくれ.png",
                                   "（金）この力は…？.png",
                                   "（金）ごめんなさい.png",
                                   "（金）それ以上近寄るな.png",
                                   "（金）オレ　オウチ　カエル.png",
                                   "（金）俺の命などくれてやるわ！.png",
                                   "（金）誰か！誰かおらぬか！.png",
                                   "（金）畜生！ついてないぜ！.png",
                                   "（金）憑依せし者か….png"};
const char* const kSpeechRed[] = {"（赤）あやまるなら今のうちだぞ.png",
                                  "（赤）いざ、勝負！.png",
                                  "（赤）おまえなんか嫌いだ.png",
                                  "（赤）かかってこい.png",
                                  "（赤）ここまで来れたことを褒めてやろう.png",
                                  "（赤）その勇気だけは褒めてやる.png",
                                  "（赤）よくここまで来れたな.png",
                                  "（赤）久々に腕がなるわ.png",
                                  "（赤）死人になにができる！.png",
                                  "（赤）私の部下にならんか.png",
                                  "（赤）命あっての物種….png"};
const char* const kSpeechWhite[] = {"（白）…………….png",
                                    "（白）つまらん.png",
                                    "（白）ひっひっひっ….png",
                                    "（白）ひねりつぶしてやる！.png",
                                    "（白）ハーッハッハッハッハ！.png",
                                    "（白）クックックッ….png",
                                    "（白）ケーッケッケッケ！.png",
                                    "（白）フフフ….png",
                                    "（白）我の力、思い知るがいい！.png",
                                    "（白）貴様などにやられる私ではない.png",
                                    "（白）貴様の命もここまでだ！.png",
                                    "（白）愚か者が.png",
                                    "（白）血祭りにしてくれるわ！.png",
                                    "（白）出直してこい.png",
                                    "（白）身の程を知れ！.png",
                                    "（白）生きて帰れると思うな.png",
                                    "（白）八つ裂きにしてくれるわ！.png"};

// A pointer to a name table does not carry the table's length, so the length travels beside it and
// bounds the draw.
struct SpeechClass {
  const char* const* names;
  int count;
};

// The position in this table is the speechClass argument of GetEnemySpeechPicture. The counts are
// written by hand: a name added to or removed from a table above needs its count changed here, or
// the draw misses names or reads past the end.
const SpeechClass kSpeech[4] = {{kSpeechRe, 3}, {kSpeechGold, 10}, {kSpeechRed, 11}, {kSpeechWhite, 17}};

// The length 28 is repeated as the divisor in GetRandomMonsterPicture, so the two must change
// together.
const char* const kMonsters[28] = {
    "アークビー.png", "ウィグレット.png", "テンチュル.png",     "エスタン.png",     "ドリヤ.png",   "ドンキュー.png",
    "ヌコラク.png",   "ノスラン.png",     "クズポシ.png",       "ハマリヤ.png",     "バラゾー.png", "バルハン.png",
    "バルパル.png",   "ピマワリ.png",     "ピング.png",         "プトリトット.png", "スズサン.png", "スペセン.png",
    "ペリア.png",     "タイヤー.png",     "ダイトーリョー.png", "ダイガム.png",     "チョモエ.png", "ボリオン.png",
    "メガト.png",     "モスマン.png",     "ヤミト.png",         "ライジン.png"};

}  // namespace

// A digit outside 1 to 7 gives the picture of 7. For example, 3 becomes index 2 and "３.png", while
// 0 and 8 both become index 6 and "７.png".
std::string FightScene::GetDigitPictureName(int digit) {
  static const char* const kDigits[7] = {"１.png", "２.png", "３.png", "４.png", "５.png", "６.png", "７.png"};
  return kDigits[digit >= 1 && digit <= 7 ? digit - 1 : 6];
}

// For a class outside 0 to 3 the name is left as the caller passed it, so the caller should put a
// usable value in it beforehand.
void FightScene::GetEnemySpeechPicture(int speechClass, std::string& name) {
  if (speechClass < 0 || speechClass > 3) return;
  const SpeechClass& c = kSpeech[speechClass];
  const std::int32_t r = Random() ? Random()->Next(c.count) : 0;
  name = c.names[r >= 0 && r < c.count ? r : 0];
}

// Appends to frames without clearing it, and adds nothing for a colour outside 0 to 3. The medium
// size comes twice, so a loop over the four frames swells and shrinks instead of jumping from
// large to small.
void FightScene::AddAuraFrames(int colour, std::vector<std::string>& frames) {
  static const char* const kColours[4] = {"レインボー", "赤", "黄", "青"};
  if (colour < 0 || colour > 3) return;
  const std::string c = kColours[colour];
  for (const char* size : {"小", "中", "大", "中"}) frames.push_back(c + size + "オーラ.png");
}

std::string FightScene::GetRandomMonsterPicture() {
  // In C++ the remainder keeps the sign of the dividend, so a raw value of -5 would give -5 here.
  // The next line turns such a result into index 0.
  const std::int32_t r = Random() ? Random()->NextRaw() % 28 : 0;
  return kMonsters[r >= 0 ? r : 0];
}
