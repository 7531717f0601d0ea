/*
 * Holds one replaceable maker function and creates maps through it.
 */
#include "staging/BossMap.h"

namespace {
BossMapMaker g_maker = nullptr;
}

void SetBossMapMaker(BossMapMaker maker) { g_maker = maker; }

std::unique_ptr<BossMap> MakeBossMap() { return g_maker ? g_maker() : nullptr; }
