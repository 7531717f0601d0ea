// The window layout file: the kept document, then windows opened by the names of its first
// nodes, measured, arranged and drawn as the window stack does.
#include <set>
#include <string>

#include "media/Graphics.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/Window.h"

namespace {

class PanelWindow : public Window {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (!windowlayouts::UseText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  std::set<std::string> names;
  for (pugi::xml_node node : windowlayouts::Document()->document_element().children()) {
    names.insert(node.name());
    if (names.size() >= 4) break;
  }
  for (const std::string& name : names) {
    PanelWindow window;
    window.Open(name, 0);
    window.Rearrange();
    window.Update();
    const float offset[2] = {0, 0};
    window.Draw(0.5f, offset);
    Graphics::Instance()->ClearDrawQueue();
  }
  windowlayouts::Forget();
  return 0;
}
