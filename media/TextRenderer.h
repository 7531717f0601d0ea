// Text drawn into texture pages. This build keeps only the renderer's life cycle (creation,
// page format, reset, page clearing); laying out and drawing text come with the glyph source.
#pragma once

#include <string>

class TextRenderer {
 public:
  TextRenderer() = default;
  explicit TextRenderer(const std::string& fontDescription) : font_(fontDescription) {}
  virtual ~TextRenderer() = default;

  void SetPageFormat(int width, int height, int bitsPerPixel);
  void Reset();
  void ClearPage();

  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }
  int ResetCount() const { return resets_; }

 private:
  std::string font_;
  int pageWidth_ = 512, pageHeight_ = 512, bitsPerPixel_ = 32;
  int resets_ = 0;
};
