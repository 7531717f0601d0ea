/*
 * Lists the Lua files of one folder in pages and passes the chosen one on as a counter text of the
 * party. Begin reads the names, SetFileNames goes back to the first row of the first page, and
 * Refresh builds the rows. Each row keeps its index into fileNames_ in iconCount, so a change of
 * the names needs a Refresh before the next selection.
 */
#include "ui/windows/EventScriptListWindow.h"

#include <cstdio>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SpriteGeometry.h"
#include "platform/Files.h"
#include "ui/WindowStack.h"

EventScriptListWindow::EventScriptListWindow() {
  decideCode = WindowStack::kDebugScript;
  cancelCode = WindowStack::kClose;
}

void EventScriptListWindow::Begin(std::intptr_t) {
  SetFileNames(platform::ListFilesByExtension(platform::WorkingFolder() + "/" + kFolder, ".lua"));
}

void EventScriptListWindow::SetFileNames(std::vector<std::string> names) {
  fileNames_ = std::move(names);
  page = 0;
  cursor = 0;
  Refresh(0);
}

int EventScriptListWindow::HandleInput() {
  const int code = PagedListWindow::HandleInput();
  // With no file under the cursor, decide closes the window like cancel, so kDebugScript is
  // returned only with a file to run.
  if (code == decideCode && !SelectedFile()) return cancelCode;
  return code;
}

void EventScriptListWindow::OnClose(WindowStack&) {
  const std::string* file = SelectedFile();
  PartyManager* party = GameSystem::Instance()->party;
  // A file listed as "a.lua" is stored as "a.lua;main".
  if (file && party) party->SetCounterText(kCounter, *file + ";main");
}

const std::string* EventScriptListWindow::SelectedFile() const {
  const WindowElement* element = GetSelectedElement();
  // The pointer returned below leads into fileNames_ and is good only until SetFileNames replaces
  // the list.
  if (!element || element->iconCount < 0 || element->iconCount >= static_cast<int>(fileNames_.size())) return nullptr;
  return &fileNames_[static_cast<std::size_t>(element->iconCount)];
}

void EventScriptListWindow::Refresh(std::intptr_t) {
  ClearElements();
  const int count = static_cast<int>(fileNames_.size());
  // Rounds up, so a partly filled last page counts as a page.
  pageCount = (count + kPerPage - 1) / kPerPage;
  if (page < 0 || page >= pageCount) page = 0;
  int rowY = kFirstY;
  for (int i = page * kPerPage; i < count && i < page * kPerPage + kPerPage; ++i, rowY += kRowStep) {
    AddTextElement(fileNames_[static_cast<std::size_t>(i)], kNameX, rowY, 0xFFFFFFFFu,
                   spriteflags::kLeft | spriteflags::kTop);
    elements.back()->iconCount = i;
  }
  char pageText[32];
  std::snprintf(pageText, sizeof pageText, "(%2d/%2d)", page + 1, pageCount);
  AddFixedTextElement(pageText, 0, kPageY, 0xFFFFFFFFu, spriteflags::kTop);
  WindowElement* pageElement = fixedElements.back().get();
  int size[2];
  MeasureElements(size);
  width = layoutWidth;
  height = layoutHeight;
  FitFrame(size);
  const int onPage = static_cast<int>(elements.size());
  // Keeps the cursor on a row when the new page is shorter than the one before.
  if (cursor >= onPage) cursor = onPage > 0 ? onPage - 1 : 0;
  // Halved as whole numbers, after FitFrame has settled the width: 301 gives 150, not 150.5.
  pageElement->x = static_cast<float>(static_cast<int>(width) / 2);
}
