#include "ui/windows/CQFWndInfo.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "core/settings/DisplayScale.h"
#include "ui/blocks/ScrollRequests.h"
#include "ui/drawing/Drawing.h"
#include "ui/views/RecordCaption.h"
#include "ui/windows/FormulaStrip.h"

CQFWndInfo::CQFWndInfo() : background_(MenuColour()), font_(MakeFont(u"Tahoma", 8, 0, false)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CQFWndInfo::~CQFWndInfo() { formula_.SetDocument(nullptr); }

void CQFWndInfo::Create(QWidget* parent) {
  setParent(parent);
  formula_.Create(this);
  formula_.hide();
  formula_.SetDocument(nullptr);
  flag_ = false;
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->hide();
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    const int request = ScrollRequestOfAction(action);
    if (request >= 0) OnHScroll(request, scrollBar_->sliderPosition());
  });
  show();
}

QColor CQFWndInfo::TextColour() const { return ColourFromColorref(kTextColour); }

QColor CQFWndInfo::CaptionColour() const {
  constexpr int kDark = 128;  // lightness below which a background counts as dark
  return background_.lightness() < kDark ? TextColour() : palette().color(QPalette::WindowText);
}

int CQFWndInfo::AttachColumn(const CPersonRecord& record, int clientHeight) {
  const int formulaHeight = clientHeight - ScaleDpi(kStripMargins);
  if (!InCenturyTables(record.Chart)) {
    DetachColumn();
    return StripColumnWidth(false, 0.0f, formulaHeight);
  }
  scratch_.ResetFormula(true);
  scratch_.Chart = record.Chart;
  scratch_.BuildFormula();
  formula_.SetDocument(&scratch_);
  formula_.LayoutPlanets(true);
  return StripColumnWidth(true, formula_.AspectRatio(), formulaHeight);
}

void CQFWndInfo::DetachColumn() { formula_.SetDocument(nullptr); }

void CQFWndInfo::OnSize(int width, int height) {
  backBuffer_.CreateSurface(width, height);
  backBuffer_.Fill(ArgbFromColorref(ColorrefFromColour(background_)));
  DetachColumn();
  formula_.setGeometry(0, ScaleDpi(kStripHeader), width, height - ScaleDpi(kStripMargins));
  int total = 0;
  if (records_.size() >= 2) {
    std::vector<int> columns;
    columns.reserve(records_.size());
    for (const CPersonRecord& record : records_) columns.push_back(AttachColumn(record, height));
    DetachColumn();
    total = StripTotalWidth(columns);
  }
  const StripScroll scroll = StripScrollRange(width, ScaleDpi(kStripGap), total, position_);
  position_ = scroll.Position;
  maximum_ = scroll.Maximum;
  page_ = scroll.Page;
  LayScrollBar(width, height);
  if (scrollBar_ != nullptr) scrollBar_->setVisible(scroll.Shown);
}

void CQFWndInfo::LayScrollBar(int width, int height) {
  if (scrollBar_ == nullptr) return;
  const QSignalBlocker quiet(scrollBar_);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
  scrollBar_->setGeometry(0, height - extent, width, extent);
  scrollBar_->setRange(0, maximum_);
  scrollBar_->setPageStep(std::max(1, page_));
  scrollBar_->setSingleStep(1);
  scrollBar_->setValue(position_);
  scrollBar_->setEnabled(maximum_ > 0);
}

void CQFWndInfo::OnHScroll(int request, int thumb) {
  position_ = StripScrollPosition(request, position_, maximum_, page_, thumb);
  if (scrollBar_ != nullptr) {
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setSliderPosition(position_);
    scrollBar_->setValue(position_);
  }
  repaint();
}

void CQFWndInfo::PaintStrip() {
  const int clientWidth = width();
  const int clientHeight = height();
  if (!backBuffer_.HasSurface() || backBuffer_.Width() != clientWidth ||
      backBuffer_.Height() != clientHeight) {
    backBuffer_.CreateSurface(clientWidth, clientHeight);
  }
  backBuffer_.Fill(ArgbFromColorref(ColorrefFromColour(background_)));
  tips_.Clear();
  if (records_.empty() || !backBuffer_.HasSurface()) return;
  const int header = ScaleDpi(kStripHeader);
  const int formulaHeight = clientHeight - ScaleDpi(kStripMargins);
  QPainter painter(&backBuffer_.Image());
  painter.setFont(font_);
  int x = -position_;
  for (size_t index = 0; index < records_.size() && x < clientWidth; ++index) {
    const CPersonRecord& record = records_[index];
    const int column = AttachColumn(record, clientHeight);
    const bool drawn = formula_.Document() != nullptr;
    // Every two neighbours stand kStripGap apart, whether drawn or not.
    const int separator = x;
    if (index > 0) x += kStripGap;
    if (x + column >= 1) {
      if (index > 0) {
        painter.fillRect(separator, 0, 2 * kStripGap, clientHeight, background_);
        painter.fillRect(separator + 3, 0, 4, clientHeight, TextColour());
      }
      painter.fillRect(x, 0, column, header, background_);
      if (drawn && formulaHeight > 0) {
        painter.save();
        painter.setClipRect(x, header, column, formulaHeight);
        painter.fillRect(x, header, column, formulaHeight, Qt::white);
        painter.translate(x, header);
        formula_.DrawTo(painter, column, formulaHeight);
        painter.restore();
      }
      painter.setPen(CaptionColour());
      const std::u16string name = base_ != nullptr ? record.Name(*base_) : record.Chart.Name;
      const std::u16string lines[] = {name.empty() ? record.Chart.Name : name,
                                      DateLineText(record.Chart), PlaceLineText(record.Chart)};
      const int room = std::max(column - 5, 0);
      for (int line = 0; line < 3; ++line) {
        // Elided where the column is too narrow, never cut in a letter; the whole line in a tip.
        const QString whole = QString::fromStdU16String(lines[line]);
        const QString text = painter.fontMetrics().elidedText(whole, Qt::ElideRight, room);
        const QRect place(x + 5, 15 * line, room, 15);
        painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        if (text != whole) tips_.AddTool(int(index) * 3 + line, place, whole);
      }
    }
    x += column;
  }
  DetachColumn();
}

void CQFWndInfo::OnPaint() {
  PaintStrip();
  QPainter painter(this);
  backBuffer_.BlitTo(painter, 0, 0);
}

bool CQFWndInfo::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    tips_.Show(*static_cast<QHelpEvent*>(event), *this);
    return true;
  }
  return QWidget::event(event);
}

void CQFWndInfo::paintEvent(QPaintEvent*) { OnPaint(); }

void CQFWndInfo::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}
