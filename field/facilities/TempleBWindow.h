// The temple of summoning: new characters called for money or from an inheritance stone,
// reserve members turned into stones, stones shown and destroyed. New characters go to the
// reserve, where the tavern can take them into the party.
#pragma once

#include <cstdint>

#include "field/facilities/FacilityWindow.h"

class TempleBWindow : public FacilityWindow {
 public:
  static constexpr const char* kName = "寺院B";
  static constexpr const char* kListLayout = "パーティ選択ウインドウ";
  static constexpr std::int32_t kSummonPrice = 5000, kStoneSummonPrice = 20000;
  // A random summon is refused once party, reserve and stones hold this many.
  static constexpr std::size_t kCharacterLimit = 13;
  static constexpr int kLabelOffset = 296;
  static constexpr const char* kNoMoney = "お金が足りませんよ。";
  static constexpr const char* kTooMany = "これ以上ポルナテを呼べませんよ。";
  static constexpr const char* kNoStone = "継承石がないようですが。";
  static constexpr const char* kNoCandidate = "酒場にポルナテがいないみたいですよ。";
  static constexpr const char* kSummonChant =
      "さまよえる魂の断片よ…。\\nおおいなる神の欠片よ…。\\nいまここに降臨せよ！！";
  static constexpr const char* kSummonSound = "寺院ポルナテを呼ぶ";
  enum Service { kSummon = 0, kStoneSummon = 1, kMakeStone = 2, kView = 3, kDestroy = 4, kLeave = 5 };

  // The reserve members that may become stones ("NPC" 0), in reserve order.
  static std::vector<Character*> StoneCandidates();

 protected:
  const char* MenuLayout() const override { return "寺院Bメニューウインドウ"; }
  const char* GreetingText() const override { return "なんの用ですか？"; }
  const char* ReturnText() const override { return "他に何かありますか？"; }
  void OnMenuMade(LayoutMenuWindow& menu) override;
  void ResetForMenu() override;
  int UpdatePhase(bool messageDone) override;
  // A key pressed while a birth or a stone is still being told must not end the visit unread;
  // only the goodbye is left at once.
  bool EndWaitsForMessage() const override { return service != kLeave; }
  float MoneyDepth(float depth) const override { return depth * 0.99f; }
  float FirstInnerDepth(float depth) const override { return depth * 0.99f * 0.99f; }

 private:
  void FirstStep(int index);
  void SecondStep(int index);
  void PushList(const char* prompt, std::unique_ptr<Window> list);
};
