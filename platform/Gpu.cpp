/*
 * Draws batches of textured triangles with OpenGL 3.3 into offscreen targets and shows the back
 * buffer in a window. Create builds the programs, vertex layout, samplers, white texture and back
 * buffer, which is itself an offscreen target in slot 0 of targets_. A frame selects a target,
 * uploads its vertices once with UploadVertices, issues DrawBatch calls over ranges of them, and
 * ends with Present. Images are kept top row first throughout, and Present turns them over for the
 * window. The calls work on the current GL context, which Create makes current and the others take
 * for granted.
 */
#include "platform/Gpu.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/Debug.h"
#include "platform/Window.h"

namespace platform {

// One offscreen surface: a colour texture and a depth buffer attached to a framebuffer. targets_
// holds these as owning raw pointers, freed in DeleteRenderTarget or Destroy.
struct GpuDevice::Target {
  GLuint fbo = 0, colour = 0, depth = 0;
  int width = 0, height = 0;
};

namespace {

// Maps pixel positions to clip space: on a 640 wide target, x = 320 gives 0 and x = 640 gives 1. y
// is not negated, so pixel row 0 lands in framebuffer row 0, which is what keeps the targets top
// row first. Depth 0..1 becomes -1..1, and the w of the position is ignored.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec2 aUv2;
uniform vec2 uScreen;
out vec4 vColour;
out vec2 vUv0;
out vec2 vUv1;
out vec2 vUv2;
void main() {
  gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, aPos.y * 2.0 / uScreen.y - 1.0, aPos.z * 2.0 - 1.0, 1.0);
  vColour = aColour;
  vUv0 = aUv0;
  vUv1 = aUv1;
  vUv2 = aUv2;
}
)";

const char* kFragmentHead = R"(#version 330 core
in vec4 vColour;
in vec2 vUv0;
in vec2 vUv1;
in vec2 vUv2;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform vec4 uFactor;
out vec4 oColour;
)";

// One body per blend; each reproduces the texture-stage arithmetic of its blend type.
const char* kFragmentBodies[5] = {
    // plain: colour and alpha = texture x diffuse
    "void main() { oColour = texture(uTex0, vUv0) * vColour; }\n",
    // masked: alpha of the mask against the threshold in the factor, then x primary
    R"(void main() {
  float f = uFactor.a;
  float m0 = texture(uTex0, vUv0).a;
  float a0 = m0 + f - m0 * f;
  float a1 = f * a0 + (1.0 - f) * texture(uTex1, vUv1).a;
  vec4 p = texture(uTex2, vUv2);
  oColour = vec4(p.rgb * vColour.rgb, p.a * a1);
})",
    // grey: signed dot product with the vertex colour, replicated; alpha of the texture
    R"(void main() {
  vec4 t = texture(uTex0, vUv0);
  float d = clamp(4.0 * dot(t.rgb - 0.5, vColour.rgb - 0.5), 0.0, 1.0);
  oColour = vec4(d, d, d, texture(uTex1, vUv1).a);
})",
    // invert: colour squared, alpha texture x diffuse
    "void main() { oColour = vec4(vColour.rgb * vColour.rgb, texture(uTex0, vUv0).a * vColour.a); }\n",
    // bright: texel squared x 4, alpha x 2
    R"(void main() {
  vec4 t = texture(uTex0, vUv0);
  oColour = vec4(clamp(4.0 * t.rgb * t.rgb, 0.0, 1.0), clamp(2.0 * t.a * vColour.a, 0.0, 1.0));
})",
};

// Returns 0 on failure, after printing the driver's log and deleting the shader, so the caller has
// nothing to release.
GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    DebugPrintf("shader: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Joins the shared fragment head to one body and links it with the common vertex shader. Returns 0
// on failure with both shaders and the program released.
GLuint Link(const char* body) {
  std::string fs = std::string(kFragmentHead) + body;
  GLuint v = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs.c_str());
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  // glUniform1i writes to the program in use. The unit numbers 0, 1 and 2 must agree with the
  // order of units[] in DrawBatch, and they stay fixed for the program's life.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uTex0"), 0);
  glUniform1i(glGetUniformLocation(p, "uTex1"), 1);
  glUniform1i(glGetUniformLocation(p, "uTex2"), 2);
  return p;
}

}  // namespace

GpuDevice::~GpuDevice() { Destroy(); }

// Starts from nothing each time by destroying what an earlier Create made. On false the device is
// empty again and may be created anew.
bool GpuDevice::Create(Window* window, int backWidth, int backHeight) {
  Destroy();
  if (!window || !window->IsCreated() || !window->MakeCurrent()) return false;
  if (epoxy_gl_version() < 33) {
    DebugPrintf("OpenGL 3.3 is not available (version %d)\n", epoxy_gl_version());
    return false;
  }
  // Set before the first GL object is made, because Destroy does nothing while window_ is null and
  // the failure paths below rely on it to clean up.
  window_ = window;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize_ = maxSize;
  for (int i = 0; i < 5; ++i) {
    // DrawBatch indexes programs_ with the numeric value of the blend, so kFragmentBodies must
    // keep the order of GpuBlend.
    programs_[i] = Link(kFragmentBodies[i]);
    if (!programs_[i]) {
      Destroy();
      return false;
    }
    screenLoc_[i] = glGetUniformLocation(programs_[i], "uScreen");
    factorLoc_[i] = glGetUniformLocation(programs_[i], "uFactor");
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(GpuVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
  glEnableVertexAttribArray(1);
  // The GL_BGRA size makes GL take the four colour bytes as blue, green, red, alpha; GL_TRUE
  // scales them from 0..255 to 0..1.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u0)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u1)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u2)));
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Applies the filter held in linear_, which may have been chosen before the sampler existed.
  SetLinearFilter(linear_);
  // The 1x1 white texture that stands for "no texture" reads the same texel whatever the
  // filter, and point sampling is much the cheaper under software GL (an untextured quad is
  // often the whole screen).
  glGenSamplers(1, &whiteSampler_);
  glSamplerParameteri(whiteSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(whiteSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glSamplerParameteri(whiteSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(whiteSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Must be set before the next calls: CreateTexture and CreateRenderTarget refuse to work while
  // it is false.
  ready_ = true;
  white_ = CreateTexture(1, 1, white);
  backWidth_ = backWidth;
  backHeight_ = backHeight;
  targets_.push_back(nullptr);  // id 1: the back buffer, made below
  // CreateRenderTarget never fills slot 0, so with the placeholder there the new target goes to
  // slot 1. On failure it returns 0, and FindTarget(0) then yields the null placeholder.
  Target* back = FindTarget(CreateRenderTarget(backWidth, backHeight));
  if (!back) {
    Destroy();
    return false;
  }
  // Moves the pointer to slot 0 and drops slot 1 without freeing it, so the target keeps a single
  // owner.
  targets_[0] = back;
  targets_.pop_back();
  SetRenderTarget(0);
  Clear(0xFF000000u);
  return true;
}

// Releases all GL objects and returns to the state before Create; a second call does nothing. The
// context must still be current. The filter choice and sizeLimit_ are kept for the next Create.
void GpuDevice::Destroy() {
  if (!window_) return;
  for (Target*& t : targets_) {
    if (!t) continue;
    glDeleteFramebuffers(1, &t->fbo);
    glDeleteTextures(1, &t->colour);
    glDeleteRenderbuffers(1, &t->depth);
    delete t;
    t = nullptr;
  }
  targets_.clear();
  for (unsigned& p : programs_) {
    if (p) glDeleteProgram(p);
    p = 0;
  }
  if (white_) glDeleteTextures(1, &white_);
  if (sampler_) glDeleteSamplers(1, &sampler_);
  if (whiteSampler_) glDeleteSamplers(1, &whiteSampler_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  white_ = sampler_ = whiteSampler_ = vbo_ = vao_ = 0;
  maxTextureSize_ = 0;
  ready_ = false;
  window_ = nullptr;
}

// sizeLimit_ can only lower the driver's limit: 2048 against 16384 gives 2048, while 0 or a larger
// value has no effect. Before Create the result is 0, which makes CreateTexture refuse every size.
int GpuDevice::MaxTextureSize() const {
  return sizeLimit_ > 0 && sizeLimit_ < maxTextureSize_ ? sizeLimit_ : maxTextureSize_;
}

// Returns 0 when the size is out of range or GL reports an error, such as lack of memory. Null
// pixels give a texture of zeros, transparent black, rather than undefined contents.
TextureId GpuDevice::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  const int maxSide = MaxTextureSize();
  if (!ready_ || width <= 0 || height <= 0 || width > maxSide || height > maxSide) return 0;
  std::vector<std::uint8_t> zeros;
  if (!rgba) {
    zeros.assign(static_cast<std::size_t>(width) * height * 4, 0);
    rgba = zeros.data();
  }
  // Empties GL's error queue so that the check after the upload reports this upload and not an
  // earlier call.
  while (glGetError() != GL_NO_ERROR) {}
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Declares level 0 the only one, so the texture is complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &t);
    return 0;
  }
  return t;
}

// Replaces the rectangle of this size at the texture's first row and column. A size beyond the
// texture is a GL error: the result is false and the texels stay as they were.
bool GpuDevice::UploadArgb(TextureId texture, int width, int height, const std::uint32_t* argb) {
  if (!ready_ || !texture || !argb || width <= 0 || height <= 0) return false;
  while (glGetError() != GL_NO_ERROR) {}
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // An ARGB word read as four bytes on a little-endian machine is B, G, R, A.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  return glGetError() == GL_NO_ERROR;
}

void GpuDevice::DeleteTexture(TextureId texture) {
  if (ready_ && texture) glDeleteTextures(1, &texture);
}

// width and height must be the texture's real size: glGetTexImage writes the whole level whatever
// the buffer holds.
bool GpuDevice::ReadTexture(TextureId texture, int width, int height, std::vector<std::uint8_t>* rgba) const {
  if (!ready_ || !texture) return false;
  rgba->assign(static_cast<std::size_t>(width) * height * 4, 0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  return glGetError() == GL_NO_ERROR;
}

// Changes the sampler shared by textured units, so the choice affects all textures at once from
// the next draw. Before Create it is just remembered.
void GpuDevice::SetLinearFilter(bool linear) {
  linear_ = linear;
  if (!sampler_) return;
  GLint f = linear ? GL_LINEAR : GL_NEAREST;
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, f);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, f);
}

// Null for an id past the end and for a slot whose target was deleted.
GpuDevice::Target* GpuDevice::FindTarget(TargetId id) const {
  if (id >= targets_.size()) return nullptr;
  return targets_[id];
}

// Returns the new slot's id, or 0 on failure. On success the new framebuffer stays bound while the
// viewport and current size still describe the previous target, so SetRenderTarget must follow
// before drawing.
TargetId GpuDevice::CreateRenderTarget(int width, int height) {
  if (!ready_ || width <= 0 || height <= 0) return 0;
  auto* t = new Target;
  t->width = width;
  t->height = height;
  glGenTextures(1, &t->colour);
  glBindTexture(GL_TEXTURE_2D, t->colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &t->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &t->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) {
    glDeleteFramebuffers(1, &t->fbo);
    glDeleteTextures(1, &t->colour);
    glDeleteRenderbuffers(1, &t->depth);
    delete t;
    // Deleting the bound framebuffer leaves the window's own bound, so the back buffer is selected
    // again. During Create slot 0 is still null and this does nothing.
    SetRenderTarget(0);
    return 0;
  }
  // Ids are slots; slot 0 is the back buffer.
  for (std::size_t i = 1; i < targets_.size(); ++i) {
    if (!targets_[i]) {
      // Freed slots are reused: after target 2 is deleted, the next one made may get id 2, so an
      // old id must not be kept.
      targets_[i] = t;
      return static_cast<TargetId>(i);
    }
  }
  targets_.push_back(t);
  return static_cast<TargetId>(targets_.size() - 1);
}

void GpuDevice::DeleteRenderTarget(TargetId target) {
  // The back buffer lives until Destroy.
  if (target == 0) return;
  Target* t = FindTarget(target);
  if (!t) return;
  glDeleteFramebuffers(1, &t->fbo);
  glDeleteTextures(1, &t->colour);
  glDeleteRenderbuffers(1, &t->depth);
  delete t;
  targets_[target] = nullptr;
  SetRenderTarget(0);
}

// An unknown or deleted id selects the back buffer. The size kept here feeds uScreen in DrawBatch.
void GpuDevice::SetRenderTarget(TargetId target) {
  Target* t = FindTarget(target);
  if (!t) t = FindTarget(0);
  if (!t) return;
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glViewport(0, 0, t->width, t->height);
  currentWidth_ = t->width;
  currentHeight_ = t->height;
}

// Copies within GL, without a trip through main memory; both sides have the top row first, so
// nothing is flipped. Whatever target was selected before, the back buffer is selected afterwards.
bool GpuDevice::CopyTargetToTexture(TargetId target, TextureId texture, int width, int height) {
  Target* t = FindTarget(target);
  if (!ready_ || !t || !texture) return false;
  while (glGetError() != GL_NO_ERROR) {}
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  bool ok = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  SetRenderTarget(0);
  return ok;
}

void GpuDevice::Clear(std::uint32_t argb) {
  if (!ready_) return;
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the scissor and the write masks, so they are opened first or parts would keep
  // their old contents.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // 0xFF336699 becomes red 0.2, green 0.4, blue 0.6, alpha 1.
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
               ((argb >> 24) & 0xFF) / 255.0f);
  // 1.0 is the farthest depth, so with GL_LEQUAL the first thing drawn at any pixel passes.
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Replaces the whole vertex buffer and resets the state that DrawBatch builds on. Call it after
// SetRenderTarget and before the batches, whose first and count refer to these vertices.
void GpuDevice::UploadVertices(const GpuVertex* vertices, int count, bool depthTest) {
  if (!ready_ || count <= 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(GpuVertex), vertices, GL_STREAM_DRAW);
  // State every batch shares; the per-batch state is set by each batch (below), remembered
  // only to skip GL calls that would set what is already set.
  glEnable(GL_BLEND);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);  // also leaves the depth buffer unwritten
  }
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);  // the quads' corner order is clockwise on screen; mirrored ones are culled
  // With y not negated, an order that is clockwise in the top-first picture is counter-clockwise
  // to GL.
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  // Values that no batch can match, so the first batch sets its program, blend function and
  // textures afresh.
  batchProgram_ = -1;
  batchBlend_ = -1;
  for (TextureId& t : batchTextures_) t = 0xFFFFFFFFu;
}

// Draws count vertices from first. Which unit gets primary and secondary depends on the blend.
void GpuDevice::DrawBatch(GpuBlend blend, TextureId secondary, TextureId primary, std::uint8_t factorAlpha, bool opaque,
                          int first, int count) {
  if (!ready_ || count <= 0) return;
  int index = static_cast<int>(blend);
  if (batchProgram_ != index) {
    glUseProgram(programs_[index]);
    // Sent only when the program changes, so a new target size takes effect after the next
    // UploadVertices.
    glUniform2f(screenLoc_[index], static_cast<float>(currentWidth_), static_cast<float>(currentHeight_));
    batchProgram_ = index;
  }
  // Sent for each masked batch, since the threshold can differ while the program stays. In the
  // shader f = 1 shows the picture fully and f = 0 leaves the mask's alpha; with f = 0.5 and mask
  // 0.4, a0 = 0.7 and a1 = 0.35 + 0.2 = 0.55.
  if (blend == GpuBlend::kMasked) glUniform4f(factorLoc_[index], 1.0f, 1.0f, 1.0f, factorAlpha / 255.0f);
  // 0: alpha blending, 1: the inverting blend, 2: none (a plain batch of alpha 1 only, which
  // alpha blending would write unchanged).
  const int blendFunc = blend == GpuBlend::kInvert ? 1 : blend == GpuBlend::kPlain && opaque ? 2 : 0;
  if (batchBlend_ != blendFunc) {
    if (blendFunc == 2) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (blendFunc == 1) {
        // Result = source x (1 - source alpha) + stored x (1 - source). Source 0.25 with alpha 0.5
        // over 0.8 gives 0.125 + 0.6 = 0.725.
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
      } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
    }
    batchBlend_ = blendFunc;
  }
  TextureId t0 = primary, t1 = 0, t2 = 0;
  if (blend == GpuBlend::kMasked) {
    // The masked shader samples the mask twice, on units 0 and 1 with separate coordinates, and
    // the picture on unit 2.
    t0 = secondary, t1 = secondary, t2 = primary;
  } else if (blend == GpuBlend::kGrey) {
    t1 = primary;
  }
  // White is neutral when multiplied, so a plain batch without a texture shows its vertex colours.
  const TextureId units[3] = {t0 ? t0 : white_, t1 ? t1 : white_, t2 ? t2 : white_};
  for (int u = 0; u < 3; ++u) {
    if (batchTextures_[u] == units[u]) continue;
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, units[u]);
    // A bound sampler overrides the texture's own filter and wrap settings, so it has to change
    // along with the texture.
    glBindSampler(u, units[u] == white_ ? whiteSampler_ : sampler_);
    batchTextures_[u] = units[u];
  }
  // The texture functions bind to the active unit, so unit 0 is left active. They bypass
  // batchTextures_, so none may run between UploadVertices and its last batch.
  glActiveTexture(GL_TEXTURE0);
  glDrawArrays(GL_TRIANGLES, first, count);
  ++drawCalls_;
}

// Blocks until GL has carried out all commands given so far.
void GpuDevice::Finish() {
  if (ready_) glFinish();
}

void GpuDevice::Present() {
  Target* back = FindTarget(0);
  if (!ready_ || !back || !window_) return;
  int w = 0, h = 0;
  window_->GetDrawableSize(&w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back->fbo);
  // Framebuffer 0 is the window's own surface, not target 0.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  // Rows top first in the back buffer, bottom first on the window: flip while stretching.
  glBlitFramebuffer(0, 0, back->width, back->height, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  window_->SwapBuffers();
  // The window's framebuffer is still bound for drawing; without this, later batches would go
  // there with the window's viewport.
  SetRenderTarget(0);
}

// Gives the back buffer as RGBA bytes, top row first.
bool GpuDevice::ReadBackBuffer(std::vector<std::uint8_t>* rgba) const {
  Target* back = FindTarget(0);
  if (!ready_ || !back) return false;
  rgba->assign(static_cast<std::size_t>(back->width) * back->height * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, back->width, back->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  // Just the read binding is touched, so the target selected for drawing stays selected.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace platform
