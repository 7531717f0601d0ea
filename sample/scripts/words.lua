-- Texts shared by the town's scripts (talk2.lua requires this file).
words = {
  rumour = "表通りのソーダ屋で聞いたんだ。\\n森の奥に宝箱があるって。",
  advice = "でも一人で行くのはやめておきな。",
}
