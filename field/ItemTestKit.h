// What the field stand-ins give the first member so that the item, skill, forget-skill and
// command setup menus have content before the game hands these things out: items (some not
// yet appraised), two field skills, MP for them and half the HP, so that food and healing
// are not refused.
#pragma once

class PartyManager;

namespace itemtestkit {

// The items the kit adds, in this order; those marked appraised come appraised.
struct KitItem {
  const char* name;
  bool appraised;
};
inline constexpr KitItem kItems[] = {
    {"はがねの剣", true},       {"炎の剣", false},  {"おにぎり", true},
    {"バラエティパック", true}, {"生命の滴", true}, {"ボール投げの奥義書", true},
    {"ハリセン", true},         {"百科事典", true}, {"勇者の剣", true},
    {"合わせ鏡", true},
};
inline constexpr int kMp = 40;

// The kit for the party's first member: the items while its hands have room, "シゲロ" in
// 特技1 and "クレヤボヤンス" in 特技2, MAXMP and MP at least 40, HP half of MAXHP (at least
// 1). Nothing without a member.
void GiveFirstMember(PartyManager& party);

}  // namespace itemtestkit
