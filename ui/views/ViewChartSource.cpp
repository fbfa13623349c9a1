#include "ui/views/ViewChartSource.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

#include "astro/formula/CChartDoc.h"
#include "templates/tables/CFieldSet.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// The view's picture drawn by `draw` into a white `width` × `height` surface in print mode,
// as JPEG bytes; empty when the surface cannot be made.
template <class Draw>
std::vector<uint8_t> PrintPicture(CQFView& view, int width, int height, Draw draw) {
  COstrelDC surface;
  if (!surface.CreateSurface(width, height)) return {};
  surface.Fill(kOpaqueWhite);
  view.SetPrintMode(true);
  {
    QPainter painter(&surface.Image());
    draw(painter);
  }
  view.SetPrintMode(false);
  return surface.EncodeImage(u"jpg");
}

ChartPixelSize SizeOf(const QWidget& window) { return {window.width(), window.height()}; }

// The list report's walk counts only the views that take part in group work.
bool Walking() { return GlobalFieldSet().OpenRecordWalkOn(); }

CQFView* ViewAt(int index) {
  if (!Walking()) return OpenViewAt(index);
  const std::vector<CQFView*> views = GroupViews();
  if (index < 0 || index >= int(views.size())) {
    throw std::invalid_argument("ViewChartSource: record index out of range");
  }
  return views[size_t(index)];
}

}  // namespace

int ViewChartSource::OpenRecordCount() const {
  return Walking() ? int(GroupViews().size()) : OpenViewCount();
}

int ViewChartSource::ActiveRecordIndex() const {
  return std::clamp(ActiveViewIndex(), 0, std::max(OpenViewCount() - 1, 0));
}

const CChart& ViewChartSource::RecordChart(int index) const {
  return ViewAt(index)->Document().Chart;
}

ChartPixelSize ViewChartSource::FormulaClientSize(int index) const {
  return SizeOf(ViewAt(index)->FormulaWindow());
}

ChartPixelSize ViewChartSource::CosmogramClientSize(int index) const {
  return SizeOf(ViewAt(index)->Cosmogram());
}

ChartPixelSize ViewChartSource::FormulaNaturalSize(int index) const {
  const CQFWnd& formula = ViewAt(index)->FormulaWindow();
  return {formula.GetContentWidth(), formula.GetContentHeight()};
}

std::vector<uint8_t> ViewChartSource::RenderFormula(int index, int width, int height) {
  CQFView& view = *ViewAt(index);
  CQFWnd& formula = view.FormulaWindow();
  // Drawing at another size puts the buttons back to the client size afterwards.
  return PrintPicture(view, width, height,
                      [&](QPainter& painter) { formula.DrawTo(painter, width, height); });
}

std::vector<uint8_t> ViewChartSource::RenderCosmogram(int index, int width, int side) {
  CQFView& view = *ViewAt(index);
  CCosmoWnd& cosmogram = view.Cosmogram();
  std::vector<uint8_t> jpeg = PrintPicture(
      view, width, side, [&](QPainter& painter) { cosmogram.DrawTo(painter, side, side); });
  cosmogram.LayoutForScreen();
  return jpeg;
}
