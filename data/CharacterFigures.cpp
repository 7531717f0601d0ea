// How characters draw themselves: the walking sprite on the field map, the doubled battle
// figure with its status marks, and the variants windows use. Every picture comes from the
// game atlas; without an atlas set (no game system yet) nothing is drawn.
#include <array>
#include <cmath>
#include <string>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/RecordTable.h"
#include "media/DrawRecord.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "platform/Clock.h"

namespace {

// Kept as strings: the atlas calls take them by reference on every frame.
const std::string kAtlas = "qarn.utx";
const std::string kStandInSheet = "連続予告キャラ.png";

// The battle figures are drawn on layer 3, sub-layer 0; the enemy label just in front.
constexpr int kFigureLayer = 3;
constexpr int kLabelLayer = 2;

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kFallenAngle = 1.7453293f;  // 100 degrees: lying on its side
constexpr float kSpinPerDraw = 75;
constexpr std::uint32_t kPetrifiedRgb = 0xE5B24C;

TextureAtlas* Atlases() { return GameSystem::Instance()->atlases.get(); }

float TintAlpha(std::uint32_t tint) { return static_cast<float>(tint >> 24) / 255.0f; }
std::uint32_t TintRgb(std::uint32_t tint) { return tint & 0xFFFFFF; }

// The sheet column an animation time shows: 0, 1 or 2 (a fractional or negative time still
// lands on a whole cell).
float SheetColumn(float time) {
  float c = std::floor(std::fmod(time, 3.0f));
  if (c < 0) c += 3;
  return c;
}

// The sheet row of a facing (1 = first row). A figure whose facing was never set (0) shows
// the first row instead of reaching above its sheet into the neighbouring pictures.
float SheetRow(float facing) { return facing >= 1 ? std::floor(facing) - 1 : 0; }

// The source rectangle of the sheet cell a figure point shows: left, top, right, bottom.
std::array<float, 4> SheetCell(const FigurePoint& point, float width, float height) {
  const float sx = SheetColumn(point.time) * width, sy = SheetRow(point.facing) * height;
  return {sx, sy, sx + width, sy + height};
}

// Animation counters of the battle marks, from the system timer: the frame 0..2 and the
// blink 0..1, both changing every 400 ms.
struct MarkCounters {
  int frame;
  int blink;
};
MarkCounters CurrentMarkCounters() {
  const std::uint32_t step = platform::TimeGetTime() / 400;
  return {static_cast<int>(step % 3), static_cast<int>(step % 2)};
}

// A mark centred on (x, y), layer 3, opaque and untinted.
void DrawMark(TextureAtlas* atlases, const char* picture, float x, float y, std::uint32_t flags) {
  const float point[2] = {x, y};
  atlases->DrawWholeSprite(kAtlas, picture, flags, kFigureLayer, 0, point, nullptr, 0, 1, 0xFFFFFF, 0);
}

// 名前 without its leading underscores (hidden-name enemies). Only the front is cut: '_' is a
// single-byte character there, so the cut always ends on a character boundary, and an
// underscore byte further inside (also the second byte of some double-byte characters)
// is left alone.
std::string LabelOf(const std::string& name) {
  const std::size_t start = name.find_first_not_of('_');
  return start == std::string::npos ? std::string() : name.substr(start);
}

// One byte of a colour word scaled by the opacity, held to 0..255.
std::uint32_t ScaledByte(std::uint32_t word, int shift, float opacity) {
  const float v = static_cast<float>((word >> shift) & 0xFF) * opacity;
  if (!(v > 0)) return 0;
  return v >= 255 ? 255u : static_cast<std::uint32_t>(v);
}

}  // namespace

// ---- shared pieces ----

const std::string& Character::FigureSheet() const {
  const std::string* look = FindString(attr::kAppearance);
  return look && !look->empty() ? *look : kStandInSheet;
}

std::uint32_t Character::MirrorBits() const { return mirrored ? spriteflags::kMirrorX : 0; }

void Character::DrawEnemyPicture(float z, float alpha, std::uint32_t rgb) {
  TextureAtlas* atlases = Atlases();
  if (!atlases) return;
  const std::string* pictureName = FindString(attr::kName);
  const float point[2] = {position.x + drawOffsetX, position.y + drawOffsetY};
  atlases->DrawWholeSpriteAtDepth(kAtlas, (pictureName ? *pictureName : std::string()) + ".png",
                                  spriteflags::kBottom | MirrorBits(), z, point, nullptr, 0, alpha, rgb,
                                  static_cast<std::uint32_t>(blendMode));
}

// ---- field map ----

int Character::DrawAppearance(const FigurePoint& mapPosition, int drawIndex) {
  if (!visible) return 0;
  TextureAtlas* atlases = Atlases();
  if (kind == 1) {
    DrawEnemyPicture(ComputeSpriteDepth(kFigureLayer, drawIndex, 0, 0), TintAlpha(tint), TintRgb(tint));
    return 0;
  }
  if (kind != 0) return kind - 1;
  if (!atlases) return 0;
  const auto source = SheetCell(mapPosition, 24, cellHeight);
  // The 24-pixel sprite centred in its 32-pixel map cell.
  const float dest[4] = {mapPosition.x + 4, mapPosition.y, mapPosition.x + 28, mapPosition.y + cellHeight};
  atlases->DrawCroppedSpriteCentred(kAtlas, FigureSheet(), kFigureLayer, drawIndex, source.data(), dest, nullptr, 0,
                                    TintAlpha(tint), TintRgb(tint), 0);
  return 0;
}

// ---- battle figure ----

int Character::DrawStatusIcons() {
  if (!visible) return 0;
  TextureAtlas* atlases = Atlases();
  if (!atlases || (kind != 0 && kind != 1)) return 0;
  if (kind == 1) {
    DrawEnemyPicture(ComputeSpriteDepth(kFigureLayer, 0, 0, 0), TintAlpha(tint), TintRgb(tint));
    drawOffsetX = drawOffsetY = 0;
    return 1;
  }

  const float x = position.x, y = position.y;
  const std::uint32_t mirror = MirrorBits();
  const std::uint32_t blend = static_cast<std::uint32_t>(blendMode);
  const std::string& sheet = FigureSheet();
  const auto source = SheetCell(position, 24, 32);
  const int status = GetAilmentCode();

  if (fallen || status == 4) {
    // Lying on its side with the halo above; no marks.
    const float dest[4] = {x - 24, y - 48, x + 24, y + 16};
    atlases->DrawCroppedSprite(kAtlas, sheet, mirror, kFigureLayer, 0, source.data(), dest, nullptr, kFallenAngle,
                               TintAlpha(tint), TintRgb(tint), blend);
    DrawMark(atlases, "天使の輪.png", x + 6, y - 40, mirror);
    drawOffsetX = drawOffsetY = 0;
    return 1;
  }

  float angle = 0;
  if (effectFlags & 2) {
    rotation -= kSpinPerDraw;
    angle = rotation * kRadiansPerDegree;
  } else if (effectFlags & 1) {
    angle = rotation * kRadiansPerDegree;
  }
  // Twice the sheet cell, standing on the battle position.
  const float left = x - 24 + drawOffsetX, top = y - 64 + drawOffsetY;
  const float dest[4] = {left, top, left + 48, top + 64};
  const std::uint32_t rgb = status == 5 ? kPetrifiedRgb : TintRgb(tint);
  atlases->DrawCroppedSprite(kAtlas, sheet, mirror, kFigureLayer, 0, source.data(), dest, nullptr, angle,
                             TintAlpha(tint), rgb, blend);
  drawOffsetX = drawOffsetY = 0;

  if (markBits & 1) DrawMark(atlases, "剣.png", mirror ? x + 20 : x - 20, y - 28, mirror);
  if (markBits & 2) DrawMark(atlases, "竜剣.png", mirror ? x + 8 : x - 8, y, mirror);

  const MarkCounters n = CurrentMarkCounters();
  const auto f = static_cast<float>(n.frame);
  switch (status) {
    case 6:  // poisoned: the skull rises to the upper right
      DrawMark(atlases, "毒ドクロ.png", x + 32 + f, y - 40 - f, mirror);
      break;
    case 7:  // asleep: the snore rises to the upper left
      DrawMark(atlases, "いびき.png", x - 32 - f, y - 40 - f, mirror);
      break;
    case 8:  // paralysed: sparks on both sides, moving outwards
      DrawMark(atlases, "ビリビリ.png", x - 24 - f, y - 24, mirror);
      DrawMark(atlases, "ビリビリ.png", x + 24 + f, y - 24, mirror);
      break;
    case 9:  // confused: two question marks swapping heights
      DrawMark(atlases, "？？.png", x - 32, n.blink ? y - 24 : y - 40, mirror);
      DrawMark(atlases, "？？.png", x + 32, n.blink ? y - 40 : y - 24, mirror);
      break;
    default:
      break;
  }
  return 1;
}

// ---- window variants ----

void Character::DrawAppearanceAtDepth(const FigurePoint& mapPosition, float depth, float scale) {
  if (!visible) return;
  TextureAtlas* atlases = Atlases();
  if (!atlases) return;
  if (kind == 1) {
    DrawEnemyPicture(depth, TintAlpha(tint), TintRgb(tint));
    return;
  }
  if (kind != 0) return;
  const auto source = SheetCell(mapPosition, cellWidth, cellHeight);
  const float left = mapPosition.x + (32 - cellWidth) / 2;
  const float dest[4] = {left, mapPosition.y, left + cellWidth, mapPosition.y + cellHeight};
  const float scales[2] = {scale, scale};
  atlases->DrawCroppedSpriteCentredAtDepth(kAtlas, FigureSheet(), depth, source.data(), dest, scales, 0,
                                           TintAlpha(tint), TintRgb(tint), 0);
}

void Character::DrawAppearanceMarked(const FigurePoint& mapPosition, int mirror, int mark) {
  if (!visible) return;
  TextureAtlas* atlases = Atlases();
  if (!atlases) return;
  if (kind == 1) {
    DrawEnemyPicture(ComputeSpriteDepth(kFigureLayer, 0, 0, 0), TintAlpha(tint), TintRgb(tint));
    return;
  }
  if (kind != 0) return;
  const std::uint32_t flags = mirror ? spriteflags::kMirrorX : 0;
  const auto source = SheetCell(mapPosition, 24, cellHeight);
  const float dest[4] = {mapPosition.x - 24, mapPosition.y - 64, mapPosition.x + 24,
                         mapPosition.y - 64 + 2 * cellHeight};
  atlases->DrawCroppedSprite(kAtlas, FigureSheet(), flags, kFigureLayer, 0, source.data(), dest, nullptr, 0,
                             TintAlpha(tint), TintRgb(tint), 0);
  if (mark) DrawMark(atlases, "剣.png", mapPosition.x + (mirror ? 40 : 8), mapPosition.y + 36, flags);
}

// ---- enemies ----

int Enemy::DrawStatusIcons() {
  if (!visible) return 0;
  TextureAtlas* atlases = Atlases();
  if (!atlases || (kind != 0 && kind != 1)) return 0;
  const float x = position.x, y = position.y;
  const float o = opacity;
  const float alpha = static_cast<float>(ScaledByte(tint, 24, o)) / 255.0f;
  const std::uint32_t rgb = ScaledByte(tint, 16, o) << 16 | ScaledByte(tint, 8, o) << 8 | ScaledByte(tint, 0, o);
  GameSystem* game = GameSystem::Instance();

  if (kind == 1) {
    DrawEnemyPicture(ComputeSpriteDepth(kFigureLayer, 0, 0, 0), alpha, rgb);
    if (TextRenderer* text = game->textRenderer.get()) {
      const std::string* enemyName = FindString(attr::kName);
      const float point[2] = {x + drawOffsetX, y + drawOffsetY};
      // Red marks the enemy in full light (the one being chosen); the others are white.
      const std::uint32_t colour = opacity >= 1.0f ? 0xFF0000 : 0xFFFFFF;
      text->DrawText(LabelOf(enemyName ? *enemyName : std::string()), ComputeSpriteDepth(kLabelLayer, 0, 0, 0), 0,
                     point, 1, colour, 0, nullptr);
    }
  } else {
    // An enemy record shown as a person: the walking sheet of its job.
    const std::string* sheet = &kStandInSheet;
    const std::string* job = FindString(attr::kCurrentJob);
    if (game->characterImages && job) {
      if (AttributeRecord* record = game->characterImages->Find(*job)) {
        const std::string* file = record->FindString(attr::kFileName);
        if (file && !file->empty()) sheet = file;
      }
    }
    const auto source = SheetCell(position, 24, 32);
    const float left = x - 12 + drawOffsetX, top = y - 16 + drawOffsetY;
    const float dest[4] = {left, top, left + 24, top + 32};
    atlases->DrawCroppedSprite(kAtlas, *sheet, MirrorBits(), kFigureLayer, 0, source.data(), dest, nullptr, 0, alpha,
                               rgb, static_cast<std::uint32_t>(blendMode));
  }
  drawOffsetX = drawOffsetY = 0;

  // Marks around the picture by its size, shifting outwards with the frame counter.
  const float w = chipWidth, h = chipHeight;
  const MarkCounters n = CurrentMarkCounters();
  const auto f = static_cast<float>(n.frame);
  switch (GetAilmentCode()) {
    case 6:  // poisoned: upper left corner
      DrawMark(atlases, "毒ドクロ.png", x - w / 2 - f, y - h - 1 - f, 0);
      break;
    case 7:  // asleep: upper right corner
      DrawMark(atlases, "いびき.png", x + w / 2 + f, y - h - 1 - f, 0);
      break;
    case 8:  // paralysed: both edges at half height
      DrawMark(atlases, "ビリビリ.png", x - w / 2 - f, y - h / 2, 0);
      DrawMark(atlases, "ビリビリ.png", x + w / 2 + f, y - h / 2, 0);
      break;
    case 9:  // confused: both edges, one higher and one lower, swapping
      DrawMark(atlases, "？？.png", x - w / 2, y - h / 2 + (n.blink ? 8 : -8), 0);
      DrawMark(atlases, "？？.png", x + w / 2, y - h / 2 + (n.blink ? -8 : 8), 0);
      break;
    default:
      break;
  }
  return 1;
}
