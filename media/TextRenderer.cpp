#include "media/TextRenderer.h"

void TextRenderer::SetPageFormat(int width, int height, int bitsPerPixel) {
  pageWidth_ = width;
  pageHeight_ = height;
  bitsPerPixel_ = bitsPerPixel;
}

void TextRenderer::Reset() { ++resets_; }

void TextRenderer::ClearPage() {}
