#include "ui/windows/CComTableWnd.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "ui/app/CMainFrame.h"
#include "ui/drawing/SymbolFonts.h"

const std::u16string_view CComTableWnd::kNotes =
    u"Примечания к таблице:\r\n"
    u"Для планет выводится орбита планеты. Условные обозначения:\r\n"
    u"- Ц - планета в центре;\r\n"
    u"- ЗО - в зоне отдыха/отчуждения;\r\n"
    u"- С - на своей орбите.\r\n"
    u"Для фиктивных планет выводится планета, на которую указывает данное небесное тело.\r\n"
    u"Центральные планеты выделены фоном: синим для директных планет, красным для "
    u"ретроградных. Планеты на своих орбитах также выделены цветом фона, но более "
    u"светлым.\r\n"
    u"Колонки Цнт (планеты в центре), Орб (планеты на орбитах) и Фкт (фиктивные планеты) "
    u"показывают степень близости выбранной Формулы к дргуим Формулам группы в "
    u"процентах.\r\n"
    u"Ряд \"Совместимость группы\" отображет степень совместимости всей группы по планетам и "
    u"дням в процентах. Совместимость выше 50% выделяется жирным шрифтом.\r\n"
    u"\r\n"
    u"Закладка \"Статистика\" группирует записи по совпадающим планетам. Эти планеты выделены "
    u"красным фоном. Зеленым фоном выделены остальные повторяющиеся планеты. В конце списка "
    u"стоят записи, у которых отсутствуют совпадающие планеты.";

CComTableWnd::CComTableWnd() = default;

CComTableWnd::~CComTableWnd() = default;

void CComTableWnd::Create(QWidget* parent) {
  setParent(parent);
  OnCreate();
  show();
}

void CComTableWnd::OnCreate() {
  table_.Create(this);
  notes_.setParent(this);
  // The field keeps CR LF; each CR is dropped as the field shows it.
  notes_.setPlainText(QString::fromStdU16String(std::u16string(kNotes)).remove(u'\r'));
  // Lines break between words only; a narrow field scrolls instead.
  notes_.setWordWrapMode(QTextOption::WordWrap);
  notes_.show();
  table_.SetScrollBarOn(true);
  table_.SetRowMode(true);
  table_.SetSingleSelection(true);
  table_.SetOwnerChecks(true);
  table_.SetHeaderRow(true);
  table_.SetGridLines(true);
  table_.SetProportional(false);
  table_.SetClickTracking(true);
  table_.SetGridSize(kRows, kColumns);
  table_.AddFont(8, u"Tahoma", false, false);
  table_.AddFont(8, u"Tahoma", true, false);
  table_.AddFont(12, kSymbolFace, false, SymbolFontIsPrivate());
}

int CComTableWnd::NotesLeastWidth() const {
  constexpr int kSlack = 4;  // the text layout's own rounding and caret room
  const QFontMetrics metrics(notes_.font());
  int word = 0;
  const QStringList words =
      notes_.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const QString& each : words) word = std::max(word, metrics.horizontalAdvance(each));
  const int bar =
      notes_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, notes_.verticalScrollBar());
  return word + 2 * int(notes_.document()->documentMargin()) + 2 * notes_.frameWidth() + bar +
         kSlack;
}

void CComTableWnd::OnSize(int width, int height) {
  const int tableWidth = table_.ContentWidth() + kScrollRoom;
  // The notes only where their longest word fits whole; else the table takes the client.
  const bool notesShown = width - tableWidth >= NotesLeastWidth();
  if (notesShown) {
    table_.MoveTo(QRect(0, 0, tableWidth, height));
    notes_.setGeometry(tableWidth, 0, width - tableWidth, height);
  } else {
    table_.MoveTo(QRect(0, 0, width, height));
  }
  notes_.setVisible(notesShown);
}

void CComTableWnd::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}
