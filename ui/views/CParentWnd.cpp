/*
 * Passes planet-button menu requests to an optional listening view, sizes the back buffer and
 * gives each button the body number of its place in the span.
 */
#include "ui/views/CParentWnd.h"

#include "ui/blocks/CBtPlanetQF.h"
#include "ui/views/CParentView.h"

void CParentWnd::NotifyListener(QPoint screen, int planet) {
  if (listener_ != nullptr) listener_->OnItemMenu(screen, planet);
}

bool CParentWnd::ResizeSurface(int width, int height) {
  return backBuffer_.CreateSurface(width, height);
}

void CParentWnd::CreateButtons(std::span<CBtPlanetQF> buttons) {
  for (size_t planet = 0; planet < buttons.size(); ++planet) {
    buttons[planet].Create(GetHandle(), this);
    buttons[planet].SetBody(int(planet));
  }
}
