#include "app/ScenePlaceholder.h"

#include <map>

#include "data/GameSystem.h"
#include "media/Graphics.h"
#include "media/SpriteGeometry.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"

namespace placeholder {

namespace {

// Game key numbers of the letter keys used here.
constexpr int kKeyQ = 16, kKeyR = 19, kKeyT = 20, kKeyP = 25, kKeyC = 46;

// Only a count of exactly 1 matches, so a key whose count has gone past 1 posts no further
// request.
bool Pressed(int key) { return GameSystem::Instance()->input.keys[key].pressCount == 1; }

}  // namespace

std::uint32_t ColourOf(const std::string& name) {
  static const std::map<std::string, std::uint32_t> kColours = {
      {"TITLE", 0xFF2040C0u},      {"TOWN", 0xFF20A040u},         {"DUNGEON", 0xFF604020u},
      {"TREASURE", 0xFFC0A020u},   {"FIGHT", 0xFFC02020u},        {"FIGHTSTAR", 0xFFC06020u},
      {"FIGHTSTAR2", 0xFFC08060u}, {"FIGHTBOSS", 0xFF800000u},    {"FIGHTFIXBOSS", 0xFF804040u},
      {"STARRUSH", 0xFF20C0C0u},   {"STARRUSHUNIT", 0xFF208080u}, {"MACHMODE", 0xFF8020C0u},
      {"GAMEOVER", 0xFF404040u},   {"BOSSINTRO", 0xFFC020C0u},    {"EVENTSCRIPT", 0xFF2080C0u},
      {"ENDING", 0xFFE0E0E0u},
  };
  // An unlisted name gets opaque grey, so a newly registered scene is still visible.
  auto it = kColours.find(name);
  return it == kColours.end() ? 0xFF808080u : it->second;
}

std::string PictureOf(const std::string& name) {
  static const std::map<std::string, std::string> kPictures = {
      {"TITLE", "star.png"},
      {"TOWN", "剣.png"},
      {"DUNGEON", "ビリビリ.png"},
      {"TREASURE", "？？.png"},
      {"FIGHT", "７.png"},
      {"FIGHTSTAR", "黄中オーラ.png"},
      {"FIGHTSTAR2", "青中オーラ.png"},
      {"FIGHTBOSS", "ＶＳ.png"},
      {"FIGHTFIXBOSS", "竜剣.png"},
      {"STARRUSH", "ＧＯ！.png"},
      {"STARRUSHUNIT", "爆弾１.png"},
      {"MACHMODE", "リーチ.png"},
      {"GAMEOVER", "毒ドクロ.png"},
      {"BOSSINTRO", "オレオレ君.png"},
      {"EVENTSCRIPT", "吹き出し.png"},
      {"ENDING", "天使の輪.png"},
  };
  auto it = kPictures.find(name);
  return it == kPictures.end() ? "star.png" : it->second;
}

// The corners run top left, top right, bottom left, bottom right on a 640 by 480 screen; an inset
// of 10 spans x 10 to 630 and y 10 to 470.
void DrawQuad(const std::string& name, float depth, float inset) {
  DrawRecord r;
  const float xs[4] = {inset, 640 - inset, inset, 640 - inset};
  const float ys[4] = {inset, inset, 480 - inset, 480 - inset};
  const std::uint32_t colour = ColourOf(name);
  for (int i = 0; i < 4; ++i) {
    r.vertices[i].x = xs[i];
    r.vertices[i].y = ys[i];
    r.vertices[i].z = depth;
    r.vertices[i].colour = colour;
  }
  Graphics::Instance()->QueueSprite(r);
  // Slightly nearer than the quad: at depth 1.0 the text gets 0.98, still behind a scene stacked
  // above at 0.9.
  DrawNameAndPicture(name, depth * 0.98f, inset);
}

void DrawNameAndPicture(const std::string& name, float depth, float inset) {
  GameSystem* game = GameSystem::Instance();
  const float margin = inset + 16;
  if (game->textRenderer) {
    const float at[2] = {margin, margin};
    game->textRenderer->DrawText(name, depth, spriteflags::kLeft | spriteflags::kTop, at, 1, 0xFFFFFF, 0, nullptr);
  }
  // Only from a loaded atlas: without one every frame would look for a loose picture.
  if (game->atlases && game->atlases->GetAtlas("qarn.utx")) {
    // With inset 0 the picture's bottom-right corner lands on (624, 464).
    const float at[2] = {640 - margin, 480 - margin};
    game->atlases->DrawWholeSpriteAtDepth("qarn.utx", PictureOf(name), spriteflags::kRight | spriteflags::kBottom,
                                          depth, at, nullptr, 0, 1, 0xFFFFFF, 0);
  }
}

// The first match wins, so one step posts at most one request and the two buttons go before the
// letter keys. A null input skips the buttons, but the letter keys are still read from GameSystem.
int HandleKeys(Scene* scene, const InputFrame* input, const std::string& next) {
  SceneRequest& req = scene->request;
  if (input && input->buttons[0]) {
    req.SetPush(next, 0, 0);
  } else if (input && input->buttons[1]) {
    req.SetPop(std::string(), 0);
  } else if (Pressed(kKeyC)) {
    req.SetChange(next, 0, 0);
  } else if (Pressed(kKeyR)) {
    req.SetReenter(0, 0);
  } else if (Pressed(kKeyT)) {
    req.SetPopTo("TITLE", 0);
  } else if (Pressed(kKeyQ)) {
    req.SetPopAll(std::string(), 0);
  } else if (Pressed(kKeyP)) {
    req.SetPopTo("ENDING", 0);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace placeholder
