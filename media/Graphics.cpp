#include "media/Graphics.h"

#include <algorithm>

#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Window.h"

namespace {

// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
Graphics* g_graphics = nullptr;

constexpr std::uint32_t kGreyDotColour = 0x00B269E1u;

bool SameBatch(const DrawRecord& a, const DrawRecord& b) {
  return a.secondaryTexture == b.secondaryTexture && a.texture == b.texture && a.alpha == b.alpha && a.type == b.type;
}

}  // namespace

float ComputeSpriteDepth(int layer, int a, int b, int c) {
  float d = (0.1f * layer + 0.0001f * a + 0.00001f * b + 0.000001f * c + 1.0f) * 0.5f;
  return std::min(1.0f, d);
}

Graphics* Graphics::Instance() {
  if (!g_graphics) g_graphics = new Graphics();
  return g_graphics;
}

void Graphics::DestroyInstance() {
  if (!g_graphics) return;
  TextureManager::DestroyInstance();
  delete g_graphics;
  g_graphics = nullptr;
}

Graphics::Graphics() = default;

Graphics::~Graphics() { device_.Destroy(); }

int Graphics::Initialize(platform::Window* window) {
  window_ = window;
  return 1;
}

const std::deque<DisplayMode>& Graphics::EnumerateDisplayModes(int flags) {
  modeMap_.clear();
  int sw = 640, sh = 480;
  if (window_) window_->GetScreenSize(&sw, &sh);
  static const int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}};
  for (const auto& s : kSizes) {
    // The back buffer is 640x480 whatever the window; a mode is a size the screen can hold.
    if (s[0] == 640 || (s[0] <= sw && s[1] <= sh)) {
      modeMap_[(static_cast<std::uint32_t>(s[1]) << 16) | s[0]] = DisplayMode{s[0], s[1], 60};
    }
  }
  modes_.clear();
  for (const auto& [key, mode] : modeMap_) {
    bool keep = true;
    if (flags & 0x10) keep = mode.width / 4 == mode.height / 3;
    if (flags & 0x20) keep = mode.width / 16 == mode.height / 9;
    if (flags & 0x40) keep = mode.width / 16 == mode.height / 10;
    if (keep) modes_.push_back(mode);
  }
  return modes_;
}

const DisplayMode* Graphics::FindDisplayMode(int, int width, int height) const {
  auto it = modeMap_.find((static_cast<std::uint32_t>(height) << 16) | static_cast<std::uint32_t>(width));
  return it == modeMap_.end() ? nullptr : &it->second;
}

int Graphics::CreateDevice(const DisplayMode* mode, int) {
  currentMode_ = mode ? *mode : DisplayMode{kBackWidth, kBackHeight, 60};
  if (device_.IsReady()) return 1;  // the GL device already belongs to this window; keep its textures
  if (!window_ || !device_.Create(window_, kBackWidth, kBackHeight)) {
    platform::ShowMessageBox(
        "デバイスの初期化に失敗しました\nDirectX9.0cが正しくインストールされているか確認してください。", "Error", true);
    return 0;
  }
  device_.SetLinearFilter(textureFilter_ != kFilterPoint);
  return 1;
}

void Graphics::SetTextureFilter(int filter) {
  textureFilter_ = filter;
  device_.SetLinearFilter(filter != kFilterPoint);
}

void Graphics::ClearDrawQueue() {
  if (!layers_.empty()) layers_.front().clear();
}

void Graphics::QueueSprite(const DrawRecord& record) {
  if (layers_.empty()) layers_.emplace_back();
  layers_.front().emplace(record.vertices[0].z, record);
}

std::vector<DrawRecord> Graphics::QueuedRecords() const {
  std::vector<DrawRecord> out;
  if (layers_.empty()) return out;
  for (auto it = layers_.front().rbegin(); it != layers_.front().rend(); ++it) out.push_back(it->second);
  return out;
}

void Graphics::RenderFrame(int present) {
  if (!active) return;
  if (device_.IsReady()) {
    device_.Clear(clearColour);
    rendering_ = 1;
    RenderQueue();
    rendering_ = 0;
  }
  TextureManager::Instance()->EndFrame();
  if (present) Present();
}

void Graphics::DrawBatch(const Batch& batch) {
  const DrawRecord& key = *batch.key;
  std::uint32_t type = key.type & 0xFF;
  platform::GpuBlend blend;
  switch (type) {
    case 0:
      blend = key.secondaryTexture.empty() ? platform::GpuBlend::kPlain : platform::GpuBlend::kMasked;
      break;
    case 1:
      blend = platform::GpuBlend::kGrey;
      break;
    case 2:
      blend = platform::GpuBlend::kInvert;
      break;
    case 4:
      blend = platform::GpuBlend::kBright;
      break;
    default:
      return;  // other types are not drawn
  }
  TextureManager* tm = TextureManager::Instance();
  platform::TextureId primary = 0, secondary = 0;
  if (TextureEntry* e = tm->SetTexture(key.texture, 0)) primary = e->texture;
  // A record without a texture name is a plain coloured quad; one whose texture is absent
  // (never loaded, refused by the GPU) draws nothing rather than that plain quad.
  if (!key.texture.empty() && !primary) return;
  if (blend == platform::GpuBlend::kMasked) {
    if (TextureEntry* e = tm->SetTexture(key.secondaryTexture, 0)) secondary = e->texture;
  }
  device_.DrawBatch(blend, secondary, primary, key.alpha, batch.opaque, batch.first, batch.count);
}

void Graphics::RenderQueue() {
  device_.ResetDrawCalls();
  lastDrawCalls_ = 0;
  if (layers_.empty() || layers_.front().empty()) return;
  const auto& layer = layers_.front();
  scratch_.resize(layer.size() * 6);
  batches_.clear();
  static const int kCorner[6] = {0, 1, 2, 1, 3, 2};
  const DrawRecord* key = nullptr;
  std::uint32_t n = 0;  // vertices in the open batch
  std::size_t total = 0;
  // Untextured plain quads of opaque colours only: drawn without blending.
  bool opaque = false;
  // Quads drawn back to front pass a less-or-equal depth test everywhere as long as each one
  // is flat; then the test is skipped.
  bool flat = true;
  auto close = [&] {
    if (n > 0) batches_.push_back(Batch{key, static_cast<int>(total - n), static_cast<int>(n), opaque});
    n = 0;
  };
  // Back to front; equal depths in reverse queueing order, so the first queued ends on top.
  for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
    const DrawRecord& r = it->second;
    if (!key || !SameBatch(r, *key) || n == 0) {
      close();
      key = &r;
      opaque = (key->type & 0xFF) == 0 && key->texture.empty() && key->secondaryTexture.empty();
    }
    for (const DrawVertex& c : r.vertices) {
      opaque = opaque && (c.colour >> 24) == 0xFF;
      flat = flat && c.z == r.vertices[0].z;
    }
    const bool grey = (key->type & 1) != 0;
    const bool masked = !key->secondaryTexture.empty();
    for (int i = 0; i < 6; ++i) {
      const DrawVertex& s = r.vertices[kCorner[i]];
      platform::GpuVertex& d = scratch_[total + i];
      d.x = s.x;
      d.y = s.y;
      d.z = s.z;
      d.rhw = s.rhw;
      d.colour = s.colour;
      if (grey) {
        d.colour = kGreyDotColour;
        d.u0 = d.u1 = d.u2 = s.u;
        d.v0 = d.v1 = d.v2 = s.v;
      } else if (!masked) {
        d.u0 = s.u, d.v0 = s.v;
        d.u1 = d.v1 = d.u2 = d.v2 = 0;
      } else {
        d.u0 = d.u1 = s.u2;
        d.v0 = d.v1 = s.v2;
        d.u2 = s.u, d.v2 = s.v;
      }
    }
    total += 6;
    n += 6;
    if (n >= primitiveLimit_) close();
  }
  close();
  device_.UploadVertices(scratch_.data(), static_cast<int>(total), !flat);
  for (const Batch& b : batches_) DrawBatch(b);
  lastDrawCalls_ = device_.DrawCalls();
}

void Graphics::Present() {
  if (rendering_ || !device_.IsReady()) return;
  device_.Present();
  // Decoding a 1024 x 1024 page takes most of a step, and a scene's first frame used to make
  // every page it shows. A frame that made no picture of its own makes one page of the loaded
  // atlases ahead of its first draw, so the frames that enter the later scenes find their
  // pages made. One thread still does it all; what is drawn stays the same. Pages are made
  // ahead only while the pictures fill less than three quarters of their budget, so that
  // they never push out the ones in use.
  // A scene's entry frames make none: a page (most of a step) on top of the scene's own start
  // put those frames over the step, and four frames later the page costs the player nothing.
  TextureManager* textures = TextureManager::Instance();
  if (pagesAheadHeld_ > 0) {
    --pagesAheadHeld_;
    textures->TakePicturesMade();
    return;
  }
  if (textures->TakePicturesMade() == 0 && textures->PictureBytes() < textures->PictureBudget() / 4 * 3) {
    TextureAtlas::MakeOneAheadOfAny();
    textures->TakePicturesMade();  // this frame's page ahead does not hold back the next one
  }
}

void Graphics::HoldPagesAhead(int frames) { pagesAheadHeld_ = std::max(pagesAheadHeld_, frames + 1); }

int Graphics::CaptureFrameToTexture(const std::string& textureName) {
  if (!device_.IsReady()) return -1;
  TextureEntry* entry = TextureManager::Instance()->FindOrLoad(textureName);
  if (!entry || !entry->texture) return -1;
  platform::TargetId target = device_.CreateRenderTarget(kBackWidth, kBackHeight);
  if (!target) return -1;
  device_.SetRenderTarget(target);
  RenderFrame(0);
  int w = std::min(kBackWidth, entry->textureWidth), h = std::min(kBackHeight, entry->textureHeight);
  bool ok = device_.CopyTargetToTexture(target, entry->texture, w, h);
  device_.DeleteRenderTarget(target);
  device_.SetRenderTarget(0);
  return ok ? 0 : -1;
}

bool Graphics::ReadBackBuffer(std::vector<std::uint8_t>* rgba) const { return device_.ReadBackBuffer(rgba); }
