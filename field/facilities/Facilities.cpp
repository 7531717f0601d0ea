#include "field/facilities/Facilities.h"

#include <memory>

#include "field/facilities/HotelWindow.h"
#include "field/facilities/TempleAWindow.h"
#include "field/facilities/TempleBWindow.h"
#include "ui/WindowStack.h"

void InstallFacilities() {
  WindowStack::RegisterMaker(HotelWindow::kName, [] { return std::make_unique<HotelWindow>(); });
  WindowStack::RegisterMaker(TempleAWindow::kName, [] { return std::make_unique<TempleAWindow>(); });
  WindowStack::RegisterMaker(TempleBWindow::kName, [] { return std::make_unique<TempleBWindow>(); });
}
