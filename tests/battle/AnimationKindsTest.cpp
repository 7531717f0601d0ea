// The skill animation kinds with routines of their own (1-12, 17, 18): per kind the actions
// a skill queues from the balloon's step on (class, step, blocking), the step it returns and
// the step-out flag it leaves; then what the queued actions do when they run and draw: the
// dive's turn, the aura's cycle, the held and thrown objects, the effect sheets' cells, the
// clones, the circle, the burning rush, the summons' clear colour and the star gift.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "app/actions/ActionServices.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "media/Graphics.h"
#include "media/TextureAtlas.h"
#include "tests/battle/SkillTestSupport.h"

namespace {

using battletest::QueuedOf;
using battletest::SkillTest;

// One queued action: its class (a sound with its name), its step after the balloon and
// whether it holds up the next step.
struct Row {
  std::string what;
  int step;
  int blocking;
  bool operator==(const Row& o) const { return what == o.what && step == o.step && blocking == o.blocking; }
  bool operator<(const Row& o) const { return std::tie(step, what, blocking) < std::tie(o.step, o.what, o.blocking); }
};

void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.what << " @" << r.step << " b" << r.blocking << "}"; }

std::string ClassOf(const Action* a) {
  int status = 0;
  char* full = abi::__cxa_demangle(typeid(*a).name(), nullptr, nullptr, &status);
  std::string name = full ? full : typeid(*a).name();
  std::free(full);
  const std::size_t cut = name.rfind("::");
  if (cut != std::string::npos) name = name.substr(cut + 2);
  if (name == "PlaySoundAction") name += ":" + a->name;
  return name;
}

// A recording sprite service behind the game's atlas set: every picture is a 16 x 16 plain
// texture, and every quad drawn is kept.
class RecordingService : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string&, float* w, float* h, float* tw, float* th) override {
    *w = *h = *tw = *th = 16;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

float CentreX(const SpriteQuad& q) { return (q.corners[0].x + q.corners[3].x) / 2; }
float CentreY(const SpriteQuad& q) { return (q.corners[0].y + q.corners[3].y) / 2; }

class AnimationKindsTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    gs->atlases = std::make_unique<TextureAtlas>(&service_);
    actionservices::SetAtlases(gs->atlases.get());
  }
  void TearDown() override {
    actionservices::SetAtlases(nullptr);
    SkillTest::TearDown();
  }

  // Runs the skill from step 2 (the balloon returns 5 for a member); the queued rows from the
  // balloon's step on, steps counted from it. next and flag receive the routine's results.
  std::vector<Row> Run(const char* name, int* next, int* flag, int preset = 7) {
    skill_.name = name;
    fight->chosenSkill = &skill_;
    M()->Clear();
    int step = 2;
    int f = preset;
    const int returned = fight->PlaySkillAnimation(step, 1, f, &skill_);
    EXPECT_EQ(returned, step) << name;
    *next = returned - kS;
    *flag = f;
    return RowsFrom(kS);
  }
  std::vector<Row> RowsFrom(int from) {
    std::vector<Row> rows;
    const std::uint32_t now = FrameClock::Instance()->gameTime;
    for (const ActionManager::Queue* q : {&M()->ordered, &M()->ordered2})
      for (Action* a : *q) {
        const int step = static_cast<int>(a->startTime - now);
        if (step >= from) rows.push_back({ClassOf(a), step - from, a->blocking});
      }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  static std::vector<Row> Sorted(std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // One 25 ms frame of the manager.
  void Frame() {
    FrameClock::Instance()->gameTime += 25;
    M()->Update();
  }
  std::vector<SpriteQuad> DrawnQuads() {
    service_.quads.clear();
    M()->Draw(0.5f, nullptr);
    return service_.quads;
  }
  // Frames until pred holds (at most n); false when it never did.
  template <class Pred>
  bool FramesUntil(Pred pred, int n = 400) {
    for (int i = 0; i < n; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  static constexpr int kS = 5;
  RecordingService service_;
  SkillDefinition skill_;
};

struct KindCase {
  const char* skill;
  std::vector<Row> rows;
  int next;  // after the balloon's step
  int flag;  // preset 7: 7 means untouched
};

TEST_F(AnimationKindsTest, EachKindQueuesItsTimelineAndWritesItsFlag) {
  const Row kMove{"CharacterMoveAction", 0, 1};
  auto at = [](Row r, int step, int blocking = 1) {
    r.step = step;
    r.blocking = blocking;
    return r;
  };
  auto row = [](const char* what, int step, int blocking = 1) { return Row{what, step, blocking}; };
  const std::string s = "PlaySoundAction:";
  const KindCase cases[] = {
      {"怪光線（白）", {row("StretchSpriteAction", 0)}, 1, 7},
      {"空中怪光線（白）",
       {row("CharacterCurveAction", 0), row("StretchSpriteAction", 1), row("CharacterCurveAction", 2), at(kMove, 3)},
       4,
       0},
      {"体当たり",
       {row((s + "オーラ").c_str(), 0), row("AuraSpriteAction", 1, 0), row("WaitAction", 2), at(kMove, 3),
        row((s + "ドン").c_str(), 4), row("JitterAction", 4), row("CharacterCurveAction", 4),
        row("RemoveActionAction", 6), at(kMove, 7)},
       7,
       0},
      {"ドロップキック",
       {row("FlagBitsAction", 1), row("RotateCharacterAction", 1), at(kMove, 1), row((s + "デン").c_str(), 2),
        row("JitterAction", 2), row("CharacterMove2Action", 2), row("FlagBitsAction", 3),
        row("CharacterPathAction", 3)},
       4,
       0},
      {"ＳＵＰＥＲ頭突き",
       {row("PulseLoopSpriteAction", 1, 0), row("FlagBitsAction", 2), row("RotateCharacterAction", 2), at(kMove, 2),
        row((s + "乱舞1").c_str(), 3), row("JitterAction", 3), row("CharacterMove2Action", 3),
        row("RemoveActionAction", 4), row("SetPositionAction", 5), row("FlagBitsAction", 5),
        row("CharacterPathAction", 5)},
       6,
       0},
      {"ボール投げ",
       {row("SpriteAction", 1, 0), row("WaitAction", 2), row("RemoveActionAction", 3), row("DamageNumberAction", 3),
        row((s + "ドン").c_str(), 4), row("JitterAction", 4)},
       4,
       7},
      {"気合弾",
       {row("SpriteAction", 1, 0), row("WaitAction", 2), row("RemoveActionAction", 3), row((s + "気合弾").c_str(), 3),
        row("DamageNumberAction", 3), row((s + "ドン").c_str(), 4), row("JitterAction", 4)},
       4,
       7},
      {"空中気合弾",
       {row("CharacterCurveAction", 0), row("SpriteAction", 2, 0), row("WaitAction", 3), row("RemoveActionAction", 4),
        row((s + "気合弾").c_str(), 4), row("DamageNumberAction", 4), row((s + "ドン").c_str(), 5),
        row("JitterAction", 5), row("CharacterCurveAction", 6), at(kMove, 7)},
       7,
       0},
      {"炎の矢",
       {row("SpriteAction", 1, 0), row("WaitAction", 2), row("RemoveActionAction", 3), row("DamageNumberAction", 3),
        row((s + "矢の音").c_str(), 4), row("JitterAction", 5)},
       6,
       1},
      // Two clones: b = 6, e = 11.
      {"分身斬り",
       {at(kMove, 1),
        row("CharacterMove2Action", 2),
        row("CloneDrawAction", 2, 0),
        row((s + "ボン").c_str(), 2),
        row("WaitAction", 3),
        row("CloneDrawAction", 4, 0),
        row((s + "ボン").c_str(), 4),
        row("WaitAction", 5),
        row("DelayedTweenAction", 6),
        row((s + "剣で斬る").c_str(), 6),
        row("DelayedTweenAction", 7),
        row("DelayedTweenAction", 7),
        row((s + "剣で斬る").c_str(), 7),
        row("RemoveActionAction", 8),
        row("DelayedTweenAction", 8),
        row("RemoveActionAction", 9),
        row("WaitAction", 11),
        row("SetPositionAction", 12),
        row("SetMarkWordAction", 13),
        at(kMove, 14)},
       14,
       0},
      {"ゾンビ召喚",
       {row("CharacterMove2Action", 1), row("TweenSpriteAction", 3), row("WaypointImageAction", 4),
        row("ClearColorPulseAction", 4, 0), at(kMove, 5), at(kMove, 6)},
       7,
       0},
      {"★★★",
       {row("WaypointSpriteAction", 0), row("WaypointSpriteAction", 0), row("WaypointSpriteAction", 0),
        row((s + "星が増える演出").c_str(), 1)},
       0,
       1},
      {"風斬り",
       {at(kMove, 1), row((s + "剣を構える").c_str(), 1), row("SetMarkWordAction", 1), at(kMove, 2),
        row("CharacterPolylineAction", 3), at(kMove, 4), row("SetPositionAction", 5), row("SetMarkWordAction", 6),
        at(kMove, 7)},
       7,
       0},
      // The target at x 96: one run-through leg at 2, k = 3, the return from k + 2.
      {"神焼き",
       {row((s + "剣を構える").c_str(), 0), row("SetMarkWordAction", 0), at(kMove, 1), at(kMove, 2),
        row("SetPositionAction", 5), row("SetMarkWordAction", 6), at(kMove, 7)},
       108,
       0},
      {"テラスラッシュ",
       {row((s + "剣を構える").c_str(), 0), row("SetMarkWordAction", 0), row("ScrollFadeSpriteAction", 0, 0),
        at(kMove, 1), at(kMove, 3), at(kMove, 5), row("SetPositionAction", 7), row("SetMarkWordAction", 8),
        at(kMove, 9)},
       9,
       0},
      {"大真剣侍斬り",
       {at(kMove, 1), row("SheetAnimationAction", 3, 0), at(kMove, 4), row("SetPositionAction", 6),
        row("SetMarkWordAction", 7), at(kMove, 8), row("RemoveActionAction", 9)},
       9,
       0},
  };
  for (const KindCase& c : cases) {
    fight->targetUnit = std::string(c.skill).rfind("★", 0) == 0 ? static_cast<Character*>(member) : enemy;
    int next = 0, flag = 0;
    const std::vector<Row> rows = Run(c.skill, &next, &flag);
    EXPECT_EQ(rows, Sorted(c.rows)) << c.skill;
    EXPECT_EQ(next, c.next) << c.skill;
    EXPECT_EQ(flag, c.flag) << c.skill;
  }
}

TEST_F(AnimationKindsTest, ListIndicesChooseLooksCountsAndAmplitudes) {
  int next = 0, flag = 0;
  // Body blows: the aura's colour row and the jitter's amplitude 2i.
  Run("真体当たり", &next, &flag);
  ASSERT_EQ(QueuedOf<AuraSpriteAction>(M()).size(), 1u);
  EXPECT_EQ(QueuedOf<AuraSpriteAction>(M())[0]->colourBase, 12) << "rainbow";
  EXPECT_EQ(QueuedOf<JitterAction>(M())[0]->amplitude, 6.0f);
  Run("体当たり", &next, &flag);
  EXPECT_EQ(QueuedOf<AuraSpriteAction>(M())[0]->colourBase, 0);
  EXPECT_EQ(QueuedOf<JitterAction>(M())[0]->amplitude, 0.0f) << "no visible shake";
  // Throws: jitter 2 (i + 1); "魔王投げ" throws a monster drawn afresh each time.
  Run("ボール投げ", &next, &flag);
  EXPECT_EQ(QueuedOf<JitterAction>(M())[0]->amplitude, 2.0f);
  Random().QueueRawValues({3, 5});
  Run("魔王投げ", &next, &flag);
  EXPECT_EQ(QueuedOf<JitterAction>(M())[0]->amplitude, 16.0f);
  const std::string first = QueuedOf<DamageNumberAction>(M())[0]->name;
  Run("魔王投げ", &next, &flag);
  const std::string second = QueuedOf<DamageNumberAction>(M())[0]->name;
  EXPECT_EQ(first, "エスタン.png");
  EXPECT_EQ(second, "ドンキュー.png");
  for (const auto& [arrow, amplitude] : {std::pair{"炎の矢", 2.0f}, {"氷の矢", 4.0f}, {"雷の矢", 6.0f}}) {
    Run(arrow, &next, &flag);
    EXPECT_EQ(QueuedOf<JitterAction>(M())[0]->amplitude, amplitude) << arrow;
  }
  // Clones: 6 for "真分身斬り", two steps each before the slashes: e + 3 = 5 + 2 + 12 + 6 + 3 + 3.
  Run("真分身斬り", &next, &flag);
  EXPECT_EQ(RowsFrom(kS).size(), 2 + 6 * 3 + 6 * 4 + 4u);
  EXPECT_EQ(next, 26);
  // Summons: a crowd ends a step earlier than a creature; the vampire shows "バンパイヤ.png".
  Settings("<スター群予告 表示=\"2\"/>");
  Run("ハト群召喚", &next, &flag);
  EXPECT_EQ(next, 6);
  EXPECT_EQ(QueuedOf<WaypointImageAction>(M()).size(), 2u);
  EXPECT_EQ(QueuedOf<WaypointImageAction>(M())[0]->name, "ハト群のハト.png");
  Run("バンパイア召喚", &next, &flag);
  EXPECT_EQ(next, 7);
  EXPECT_EQ(QueuedOf<TweenSpriteAction>(M())[0]->name, "バンパイヤ.png");
  EXPECT_EQ(QueuedOf<ClearColorPulseAction>(M())[0]->colourB, 0xffff0000u);
  Run("流星群召喚", &next, &flag);
  EXPECT_EQ(next, 6);
  EXPECT_FALSE(QueuedOf<ParticleTrailAction>(M()).empty());
  // Star gifts: one, two or three stars.
  fight->targetUnit = member;
  Run("★", &next, &flag);
  EXPECT_EQ(QueuedOf<WaypointSpriteAction>(M()).size(), 1u);
  // A leading part of a list entry is that entry.
  Run("ドロップ", &next, &flag);
  EXPECT_EQ(QueuedOf<RotateCharacterAction>(M()).size(), 1u) << "a leading part is the drop kick";
}

TEST_F(AnimationKindsTest, NoNameOfTheseKindsReachesTheStandIn) {
  const char* names[] = {"怪光線（紫）",
                         "空中シメツケチカンビーム",
                         "大体当たり",
                         "超体当たり",
                         "ＳＵＰＥＲ頭突き",
                         "フォーク投げ",
                         "ナイフ投げ",
                         "砲丸投げ",
                         "槍投げ",
                         "手裏剣投げ",
                         "空中気合弾",
                         "大分身斬り",
                         "超分身斬り",
                         "雷の矢",
                         "ドラゴンゾンビ召喚",
                         "ハデス召喚",
                         "千年髑髏召喚",
                         "牛群召喚",
                         "マグロ群召喚",
                         "魔王群召喚",
                         "ファイアホース",
                         "★★",
                         "悪魔焼き",
                         "ギャンブルソード"};
  Settings("<スター群予告 表示=\"2\"/>");
  for (const char* name : names) {
    fight->targetUnit = std::string(name).rfind("★", 0) == 0 ? static_cast<Character*>(member) : enemy;
    int next = 0, flag = 0;
    Run(name, &next, &flag);
    EXPECT_TRUE(QueuedOf<CharacterSheetAnimationAction>(M()).empty()) << name;
    const int written = FightScene::StepOutFlagOfKind(FightScene::GetSkillAnimationKind(name));
    EXPECT_EQ(flag, written >= 0 ? written : 7) << name;
  }
}

TEST_F(AnimationKindsTest, TheDropKickTurnsTheFigureAndEndsUprightAtHome) {
  int next = 0, flag = 0;
  Run("ドロップキック", &next, &flag);
  // At 1.0 a second the quarter turn takes one second: 45 degrees after half of it.
  ASSERT_TRUE(FramesUntil([&] { return member->rotation > 0; }));
  const float started = member->rotation;
  for (int i = 0; i < 19; ++i) Frame();
  EXPECT_NEAR(member->rotation, 45.0f, 0.5f + started);
  EXPECT_EQ(member->effectFlags & 1, 1);
  service_.quads.clear();
  member->DrawStatusIcons();
  ASSERT_FALSE(service_.quads.empty());
  const SpriteQuad& figure = service_.quads[0];
  const float dx = figure.corners[1].x - figure.corners[0].x, dy = figure.corners[1].y - figure.corners[0].y;
  EXPECT_NEAR(std::atan2(dy, dx) * 180.0f / 3.14159265f, member->rotation, 1.0f) << "drawn turned";
  Drain();
  EXPECT_TRUE(M()->IsFinished());
  EXPECT_EQ(member->rotation, 0.0f);
  EXPECT_EQ(member->effectFlags, 0);
  EXPECT_EQ(member->position.x, member->home.x);
  EXPECT_EQ(member->position.y, member->home.y);
  // The head butt turns the other way, at 16 a second, and also ends upright at home.
  Run("ＳＵＰＥＲ頭突き", &next, &flag);
  EXPECT_EQ(QueuedOf<RotateCharacterAction>(M())[0]->rate, 16.0f);
  EXPECT_EQ(QueuedOf<RotateCharacterAction>(M())[0]->params[2], -90);
  Drain();
  EXPECT_EQ(member->rotation, 0.0f);
  EXPECT_EQ(member->position.x, member->home.x);
}

TEST_F(AnimationKindsTest, TheAuraCyclesThroughItsSizes) {
  int next = 0, flag = 0;
  Run("真体当たり", &next, &flag);
  ASSERT_TRUE(FramesUntil([&] {
    for (Action* a : M()->parallel)
      if (dynamic_cast<AuraSpriteAction*>(a)) return true;
    return false;
  }));
  std::vector<std::string> seen;
  for (int i = 0; i < 24; ++i) {
    for (const SpriteQuad& q : DrawnQuads())
      if (q.texture.find("オーラ") != std::string::npos && (seen.empty() || seen.back() != q.texture))
        seen.push_back(q.texture);
    Frame();
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "レインボー小オーラ.png");
  EXPECT_EQ(seen[1], "レインボー中オーラ.png");
  EXPECT_EQ(seen[2], "レインボー大オーラ.png");

  Drain();
  EXPECT_TRUE(M()->IsFinished());
}

// A thrown or shot object (16 x 16 here) is held centred on the point its flight leaves from,
// so it does not jump at the throw; the aerial ki ball hangs from its upper-left corner at the
// top of the jump, and its flight leaves from that corner.
TEST_F(AnimationKindsTest, ThrownObjectsLeaveFromWhereTheyWereHeld) {
  const struct {
    const char* skill;
    const char* picture;
    bool centred;            // held centred on the point, else by its upper-left corner
    float flightX, flightY;  // the flight's first point, the held point
  } cases[] = {
      {"ボール投げ", "ボール.png", true, 472, 232},
      {"炎の矢", "炎の矢.png", true, 472, 232},
      {"空中気合弾", "気合弾.png", false, 400, 120},
  };
  for (const auto& c : cases) {
    int next = 0, flag = 0;
    Run(c.skill, &next, &flag);
    ASSERT_TRUE(FramesUntil([&] {
      for (Action* a : M()->parallel)
        if (a->name == c.picture) return true;
      return false;
    })) << c.skill;
    int held = 0;
    for (const SpriteQuad& q : DrawnQuads())
      if (q.texture == c.picture) {
        ++held;
        EXPECT_FLOAT_EQ(c.centred ? CentreX(q) : q.corners[0].x, c.flightX) << c.skill;
        EXPECT_FLOAT_EQ(c.centred ? CentreY(q) : q.corners[0].y, c.flightY) << c.skill;
      }
    EXPECT_EQ(held, 1) << c.skill;
    const auto flights = QueuedOf<DamageNumberAction>(M());
    ASSERT_EQ(flights.size(), 1u) << c.skill;
    EXPECT_FLOAT_EQ(flights[0]->point[0], c.flightX) << c.skill;
    EXPECT_FLOAT_EQ(flights[0]->point[1], c.flightY) << c.skill;
    Drain();
    EXPECT_TRUE(M()->IsFinished()) << c.skill;
  }
}

// Every battle caller's sheet (a 16 x 16 picture of 8 x 8 cells, two to a row, drawn at twice
// the size) shows one cell at a time, cell 0 from the first frame it is drawn on, then the
// cells in order.
TEST_F(AnimationKindsTest, EffectSheetsShowOneCellAtATimeFromTheirFirstFrame) {
  const char* look = "画像=\"札.png\" アニメーション枚数=\"4\" x=\"8\" y=\"8\" w=\"2\" 倍率=\"200\"";
  Settings(std::string("<効果 ") + look + "/><大真剣侍斬り " + look + "/>");
  AttributeRecord* record = gs->settings->Find("効果");
  const struct {
    const char* caller;
    std::function<void()> queue;
  } callers[] = {{"on a unit",
                  [&] {
                    int step = 0;
                    fight->PlaySheetEffectOnUnit(step, enemy, record);
                  }},
                 {"moving",
                  [&] {
                    int step = 0;
                    const float from[2] = {640, 0}, to[2] = {0, 480};
                    fight->PlaySheetEffectMoving(step, from, to, record, 1.0f);
                  }},
                 {"weapon",
                  [&] {
                    int step = 0;
                    fight->PlayEffectSheet(step, "効果", 0);
                  }},
                 {"sword", [&] {
                    int next = 0, flag = 0;
                    Run("大真剣侍斬り", &next, &flag);
                  }}};
  for (const auto& c : callers) {
    M()->Clear();
    c.queue();
    std::vector<std::pair<float, float>> cells;
    ASSERT_TRUE(FramesUntil([&] {
      for (const SpriteQuad& q : DrawnQuads()) {
        if (q.texture != "札.png") continue;
        EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 16, 0.01f) << c.caller << ": one cell wide";
        EXPECT_NEAR(q.corners[2].y - q.corners[0].y, 16, 0.01f) << c.caller << ": one cell high";
        EXPECT_FLOAT_EQ(q.corners[3].u - q.corners[0].u, 0.5f) << c.caller;
        const std::pair<float, float> cell{q.corners[0].u, q.corners[0].v};
        if (cells.empty() || cells.back() != cell) cells.push_back(cell);
      }
      return cells.size() >= 4;
    })) << c.caller;
    const std::vector<std::pair<float, float>> order = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    EXPECT_EQ(cells, order) << c.caller;
    Drain();
  }
}

TEST_F(AnimationKindsTest, SixClonesSlashThroughTheTargetAndTheMemberComesHome) {
  int next = 0, flag = 0;
  Run("真分身斬り", &next, &flag);
  const auto cloneDraws = [&] {
    int n = 0;
    for (Action* a : M()->parallel) n += dynamic_cast<ObjectDrawAction*>(a) != nullptr;
    return n;
  };
  ASSERT_TRUE(FramesUntil([&] { return cloneDraws() == 6; }));
  // Six figures of the member at the six points around the target's home (96, 240); the
  // member itself is off the right edge.
  std::vector<std::pair<float, float>> feet;
  for (const SpriteQuad& q : DrawnQuads())
    if (q.texture != "剣.png") feet.emplace_back(CentreX(q), q.corners[0].y + 64);
  ASSERT_EQ(feet.size(), 6u);
  std::sort(feet.begin(), feet.end());
  const std::vector<std::pair<float, float>> points{{32, 176},  {32, 240},  {32, 304},
                                                    {160, 176}, {160, 240}, {160, 304}};
  for (std::size_t j = 0; j < 6; ++j) {
    EXPECT_NEAR(feet[j].first, points[j].first, 0.5f) << j;
    EXPECT_NEAR(feet[j].second, points[j].second, 0.5f) << j;
  }
  EXPECT_GT(member->position.x, 640);
  Drain();
  EXPECT_TRUE(M()->IsFinished());
  EXPECT_EQ(cloneDraws(), 0);
  EXPECT_EQ(member->position.x, member->home.x);
  EXPECT_EQ(member->markBits, 0);
}

TEST_F(AnimationKindsTest, TheWindSlashCirclesTheTarget) {
  int next = 0, flag = 0;
  enemy->chipHeight = 64;
  Run("風斬り", &next, &flag);
  const auto lines = QueuedOf<CharacterPolylineAction>(M());
  ASSERT_EQ(lines.size(), 1u);
  const auto& p = lines[0]->points;
  ASSERT_EQ(p.size(), 26u);
  // Radius 48 about (96, 208): from 135 degrees to 135 + 25 x 11.75 = 428.75.
  const float r = 48, cx = 96, cy = 208, k = 3.14159265f / 180;
  EXPECT_NEAR(p.front().first, cx + r * std::cos(135 * k), 0.01f);
  EXPECT_NEAR(p.front().second, cy + r * std::sin(135 * k), 0.01f);
  EXPECT_NEAR(p.back().first, cx + r * std::cos(428.75f * k), 0.01f);
  EXPECT_NEAR(p.back().second, cy + r * std::sin(428.75f * k), 0.01f);
  EXPECT_LT(p.front().first, cx) << "down and to the left first";
  EXPECT_GT(p.front().second, cy);
  EXPECT_EQ(lines[0]->rate, 1.0f) << "no record";
  Drain();
  EXPECT_TRUE(M()->IsFinished());
  EXPECT_EQ(member->position.x, member->home.x);
}

TEST_F(AnimationKindsTest, TheBurnSlashRunsThroughInLegsAndAlwaysEnds) {
  Settings("<悪魔焼き 移動速度=\"100\" 画像=\"炎.png\" 効果音=\"燃える\"/>");
  struct Case {
    float x;
    std::vector<float> legs;  // run-through leg ends
    float speed;
  };
  const Case cases[] = {
      {96, {-288}, 2.0f},     {192, {-96}, 192.0f / 288 * 4},
      {288, {96, -96}, 4.0f}, {480, {}, 4.0f},  // no distance: no legs, the guarded speed
      {560, {}, 4.0f},
  };
  for (const Case& c : cases) {
    enemy->home.x = enemy->position.x = c.x;
    int next = 0, flag = 0;
    Run("悪魔焼き", &next, &flag);
    const int k = 2 + static_cast<int>(c.legs.size());
    EXPECT_EQ(next, k + 105) << c.x;
    std::vector<float> legs;
    float speed = 0;
    const std::uint32_t now = FrameClock::Instance()->gameTime;
    for (Action* a : M()->ordered)
      if (auto* m = dynamic_cast<CharacterMoveAction*>(a)) {
        const int step = static_cast<int>(a->startTime - now) - kS;
        if (step == 1) speed = m->walk.list.front().speed;
        if (step >= 2 && step < k) legs.push_back(m->walk.list.front().x);
      }
    EXPECT_EQ(legs, c.legs) << c.x;
    EXPECT_FLOAT_EQ(speed, c.speed) << c.x;
    EXPECT_EQ(QueuedOf<CellSpriteAction>(M()).size(), 1u);
    Drain(4000);
    EXPECT_TRUE(M()->IsFinished()) << c.x;
    EXPECT_EQ(member->position.x, member->home.x) << c.x;
  }
}

TEST_F(AnimationKindsTest, SpeedsFromRecordsAndPositionsAreGuarded) {
  // Missing, zero and negative speeds take the routines' defaults; "ウエイト" 0 still means
  // no wait.
  Settings(
      "<ドロップキック 回転速度=\"0\"/><ＳＵＰＥＲ頭突き 回転速度=\"-3\"/><風斬り/>"
      "<テラスラッシュ 移動速度=\"-5\"/><ゾンビ召喚 移動速度=\"0\"/><体当たり ウエイト=\"0\"/>"
      "<大真剣侍斬り 移動速度=\"50\"/>");
  int next = 0, flag = 0;
  Run("ドロップキック", &next, &flag);
  EXPECT_EQ(QueuedOf<RotateCharacterAction>(M())[0]->rate, 1.0f);
  Run("ＳＵＰＥＲ頭突き", &next, &flag);
  EXPECT_EQ(QueuedOf<RotateCharacterAction>(M())[0]->rate, 16.0f);
  Run("風斬り", &next, &flag);
  EXPECT_EQ(QueuedOf<CharacterPolylineAction>(M())[0]->rate, 1.0f);
  Run("体当たり", &next, &flag);
  EXPECT_EQ(QueuedOf<WaitAction>(M())[0]->params[0], 0) << "charges at once";
  Run("テラスラッシュ", &next, &flag);
  std::vector<float> speeds;
  for (auto* m : QueuedOf<CharacterMoveAction>(M())) speeds.push_back(m->walk.list.front().speed);
  // The balloon's walk, the three dashes at 4.8 r, 4.8 r, 3.2 r with r = 100, the walk home.
  ASSERT_EQ(speeds.size(), 5u);
  EXPECT_FLOAT_EQ(speeds[1], 480.0f);
  EXPECT_FLOAT_EQ(speeds[3], 320.0f);
  Run("ゾンビ召喚", &next, &flag);
  const auto moves = QueuedOf<CharacterMoveAction>(M());
  EXPECT_EQ(moves.back()->walk.list.back().speed, 2.0f) << "the walk back";
  // Kind 18 on a target right of the stage point: both dashes still move.
  enemy->position.x = 520;
  Run("大真剣侍斬り", &next, &flag);
  for (auto* m : QueuedOf<CharacterMoveAction>(M())) EXPECT_GT(m->walk.list.back().speed, 0) << "a move that ends";
  Drain();
  EXPECT_TRUE(M()->IsFinished());
}

TEST_F(AnimationKindsTest, TheCreatureFlashesTheClearColourAndTheStarsArrive) {
  Graphics* g = Graphics::Instance();
  g->clearColour = 0xff102030u;
  int next = 0, flag = 0;
  Run("ゾンビ召喚", &next, &flag);
  ASSERT_TRUE(FramesUntil([&] {
    return !QueuedOf<ClearColorPulseAction>(M()).empty() && QueuedOf<ClearColorPulseAction>(M())[0]->count < 25;
  }));
  EXPECT_NE(g->clearColour, 0xff102030u) << "flashing";
  Drain();
  EXPECT_EQ(g->clearColour, 0xff102030u) << "restored after the pulse";
  for (Character* c : FightScene::PartyList()) EXPECT_EQ(c->position.x, c->home.x);

  // The stars fly as the flight's own "★": no picture of them is drawn anywhere.
  member->SetInt(attr::kStars, 9);
  fight->targetUnit = member;
  Run("★★★", &next, &flag);
  int flying = 0;
  for (int i = 0; i < 400 && !M()->IsFinished(); ++i) {
    Frame();
    for (const ActionManager::Queue* q : {&M()->main, &M()->parallel})
      for (Action* a : *q) flying += dynamic_cast<WaypointSpriteAction*>(a) != nullptr;
    for (const SpriteQuad& q : DrawnQuads()) EXPECT_NE(q.texture, "star.png");
  }
  EXPECT_GT(flying, 0) << "the flights were drawn";
  EXPECT_EQ(member->GetInt(attr::kStars), 10);
}

}  // namespace
