/*
 * Ties each facility's name to a function that builds its window, so the window stack can open a
 * facility by name alone.
 */
#include "field/facilities/Facilities.h"

#include <memory>

#include "field/facilities/HotelWindow.h"
#include "field/facilities/JunkShopWindow.h"
#include "field/facilities/TavernWindow.h"
#include "field/facilities/TempleAWindow.h"
#include "field/facilities/TempleBWindow.h"
#include "field/facilities/WeaponShopWindow.h"
#include "ui/WindowStack.h"

// No window is built here: each maker creates a new one when it is called, so a visit starts with
// fresh state. Must run before a facility is opened by name.
void InstallFacilities() {
  WindowStack::RegisterMaker(HotelWindow::kName, [] { return std::make_unique<HotelWindow>(); });
  WindowStack::RegisterMaker(TempleAWindow::kName, [] { return std::make_unique<TempleAWindow>(); });
  WindowStack::RegisterMaker(TempleBWindow::kName, [] { return std::make_unique<TempleBWindow>(); });
  WindowStack::RegisterMaker(JunkShopWindow::kName, [] { return std::make_unique<JunkShopWindow>(); });
  WindowStack::RegisterMaker(TavernWindow::kName, [] { return std::make_unique<TavernWindow>(); });
  WindowStack::RegisterMaker(WeaponShopWindow::kName, [] { return std::make_unique<WeaponShopWindow>(); });
}
