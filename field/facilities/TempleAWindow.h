// The temple of healing: poison and stone cured, the dead revived for a donation that grows
// with the member's level (free for a party too poor to give), cursed equipment purified
// for nothing.
#pragma once

#include <cstdint>

#include "field/facilities/FacilityWindow.h"

// One entry of the temple's menu (indices 0 to 3; 4 leaves).
struct TempleService {
  const char* prompt;  // null: the whole party
  int requiredCode;    // Character::GetShortAilmentCode of a member it treats; 0 for curses
  std::int32_t donationPerLevel;
  const char* refusal;
  const char* soundTag;
};
extern const TempleService kTempleServices[4];

class TempleAWindow : public FacilityWindow {
 public:
  static constexpr const char* kName = "寺院A";
  static constexpr const char* kMemberListLayout = "パーティ状態ウインドウ小";
  static constexpr const char* kReturnText = "他に何かありますか？";
  static constexpr const char* kDonationText = "それでは我が寺院に%d円のご寄付を。";
  static constexpr const char* kPoorText = "おぉ…貧しきものよ…。\\nお金はいりません、タダでやってあげましょう…。";
  static constexpr const char* kChant = "ぶつぶつ…キエェェェッ！！！！";
  static constexpr const char* kFailed = "すみません、失敗です。";
  static constexpr const char* kFarewell = "神は常にあなたの味方です。\\n助けが必要な時はいつでもお越しください。";
  enum Service { kPoison = 0, kStone = 1, kRevive = 2, kPurify = 3, kLeave = 4 };

  // The question of the donation for the price: formatted, in full-width characters, then
  // the line break and "よろしいですか？".
  static std::string DonationQuestion(std::int32_t price);

 protected:
  const char* MenuLayout() const override { return "寺院Aメニューウインドウ"; }
  const char* GreetingText() const override { return "ここは寺院です。\\nなにかお困りですか？"; }
  const char* ReturnText() const override { return kReturnText; }
  bool MenuWaitsForKey() const override { return true; }
  void ResetForMenu() override;
  int UpdatePhase(bool messageDone) override;

 private:
  void Choose(int index);
  void AskDonation(Character* member);
  void TakeDonation();
  void Perform();
  void Farewell();
};
