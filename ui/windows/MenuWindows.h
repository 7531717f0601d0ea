// The small cursor lists that belong to no menu family of their own: the information box,
// the title menu, the menus whose entries are their layout's elements, and the field's
// main command menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

// A box of text that any key closes with its cancel code (-2 unless the opener sets another).
class SmallInfoWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "インフォメーションウインドウ小";
  SmallInfoWindow();
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The title menu: opened with a pointer to a std::vector<std::string> of entries, which must
// outlive the opening (the entries are copied).
class TitleMenuWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "タイトルウインドウ";
  void BuildContent() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// A menu whose entries are its layout's elements; cancel closes every window (-2). Begin
// keeps the owner it is given.
class LayoutMenuWindow : public CursorListWindow {
 public:
  LayoutMenuWindow();
  void Begin(std::intptr_t owner) override { owner_ = owner; }
  void OnClose(WindowStack&) override {}
  std::intptr_t Owner() const { return owner_; }

 private:
  std::intptr_t owner_ = 0;
};

// The field's main command menu, opened by the window stack with the stack as parameter.
// Choosing an entry opens the window its "次" names; it owns the panels shown beside it.
class MainCommandWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "メインコマンドウインドウ";
  void Open(const std::string& name, std::intptr_t parameter) override;
  // Its elements without the list's own cursor: the mark is drawn in front of them, then
  // the child panels.
  void DrawElements(float depth, const float* offset) override { Window::DrawElements(depth, offset); }
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  // Opens the window named by the entry under the cursor; nothing on an empty menu.
  void OnClose(WindowStack& stack) override;

  std::vector<std::unique_ptr<Window>> children;
};
