// The development list of event scripts: the ".lua" files of the working folder's "event/",
// ten a page. Decide stores the chosen file's name followed by ";main" in the party counter
// text "スクリプトデバッグ" and hands 666 to the field, which starts that script; the stack
// closes the list on that code, so it is gone when the script's scene begins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

class EventScriptListWindow : public PagedListWindow {
 public:
  static constexpr const char* kLayout = "イベントウインドウ";
  static constexpr const char* kCounter = "スクリプトデバッグ";
  static constexpr const char* kFolder = "event";
  static constexpr int kPerPage = 10;
  static constexpr int kNameX = 32, kFirstY = 16, kRowStep = 24, kPageY = 256;

  EventScriptListWindow();
  // Lists the files (the argument, the stack, is not read) and builds the first page.
  void Begin(std::intptr_t stack) override;
  // Decide without an entry under the cursor (an empty list) cancels: the field would start
  // whatever the counter held from before, or end the town.
  int HandleInput() override;
  // The entry under the cursor + ";main" into the counter.
  void OnClose(WindowStack&) override;
  // The current page built anew from the names.
  void Refresh(std::intptr_t) override;

  // Replaces the listed names (tests list a folder of their own).
  void SetFileNames(std::vector<std::string> names);
  const std::vector<std::string>& FileNames() const { return fileNames_; }
  // The file under the cursor, or null.
  const std::string* SelectedFile() const;

 private:
  std::vector<std::string> fileNames_;
};
