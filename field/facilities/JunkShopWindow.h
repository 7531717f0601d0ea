// The junk shop: an inheritance stone turned into an item for nothing, or copied for a
// price paid in advance at the risk of losing the stone. The item depends on the stone's
// grade, the sum of its growth rates and its generation.
#pragma once

#include <cstdint>
#include <string>

#include "field/facilities/FacilityWindow.h"

class RandomGenerator;

class JunkShopWindow : public FacilityWindow {
 public:
  static constexpr const char* kName = "ジャンク屋";
  static constexpr std::int32_t kCopyPrice = 1000000;
  // A copy is refused once party, reserve and stones hold this many.
  static constexpr std::size_t kCharacterLimit = 13;
  // Next(10) below this copies the stone; the rest break it.
  static constexpr std::int32_t kCopySuccessBelow = 7;
  static constexpr int kProcessListDrop = 32;  // the processing list's drop below its layout's place
  static constexpr const char* kGreeting = "今日はどんな用事だい？";
  static constexpr const char* kFarewell = "また来てくれよ。";
  static constexpr const char* kFreeFarewell = "加工はタダだぜ！\\nまたいつでも来な！";
  static constexpr const char* kBagFull =
      "アイテムがいっぱいでこれ以上持てないみたいだな。\\nアイテムを整理してからまたきてくれ。";
  static constexpr const char* kCopyRefused = "コピーは加工できないぜ。";
  static constexpr const char* kCopiedBefore = "同じ継承石を2回も作りたくないぜ。";
  static constexpr const char* kTooPoor = "お前の所持金じゃ話にならないな。\\nもっとお金持ちになってから来るがいい。";
  static constexpr const char* kTooMany = "これ以上キャラクターを増やせないみたいだぜ。";
  static constexpr const char* kWise = "それが賢明だ。";
  static constexpr const char* kPriceWarning =
      "継承石のコピーには、1000000円かかる。\\n1000000円は前払いだ。\\n失敗してもお金は返さないが、それでもいいのか？";
  static constexpr const char* kWorking = "今すぐやるから、ちょっと待ってろ！";
  static constexpr const char* kProcessSound = "ジャンク屋継承石加工";
  static constexpr const char* kCopySound = "ジャンク屋継承石コピー";
  enum Entry { kProcess = 0, kCopy = 1, kLeave = 2 };
  // The steps of the flows beyond the menu entries.
  enum Service {
    kCopyIntro = 1,
    kBackToMenu = 4,
    kFirstConfirm = 14,
    kSecondConfirm = 15,
    kChooseCopy = 16,
    kCountRefused = 100,
    kCopyDone = 101
  };

  // The grade letter of a stone whose growth rates and generation sum to total: "A" up to
  // 30, one letter more for each ten above, "K" above 120.
  static char GradeLetter(std::int32_t total);
  // The six growth rates and the generation of the stone.
  static std::int32_t GradeTotal(Character& stone);
  // The item a stone of that grade letter becomes, drawn with Next(1000) among the grade's
  // items; empty, without a draw, when the stone table has no such grade.
  static std::string GradeItem(char letter, RandomGenerator* random);

  // The flows, and the stone list refreshed once the copy's last text is shown.
  int Update() override;

  Character* chosenStone = nullptr;
  int receiver = -1;

 protected:
  const char* MenuLayout() const override { return "ジャンク屋メニューウインドウ"; }
  const char* GreetingText() const override { return kGreeting; }
  const char* ReturnText() const override { return kGreeting; }
  void ResetForMenu() override;
  int UpdatePhase(bool messageDone) override;
  // The stones' lists are stacked in tiny steps.
  float FirstInnerDepth(float depth) const override { return depth; }
  float InnerDepthFactor() const override { return 0.999999f; }

 private:
  void Choose(int entry);
  void BeginProcessing();
  void CheckStone(int index);
  void Process();
  void BeginCopy();
  // The stone list under the prompt, lowered by lowerBy pixels from its layout's place.
  void PushStoneList(const char* prompt, int lowerBy);
  void Copy(int index);
};
