/*
 * Gives the running application one fixed look and drives widgets with made-up input. Mouse and
 * key events go straight to the given widget through QApplication::sendEvent, so the widget has
 * handled each one when the call returns. DragMouse is a sequence of SendMouse calls, and RunPil
 * is a Python prologue joined to the script.
 */
#include "ui/tests/support/UiHarness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <chrono>
#include <cstdlib>

#include "ui/drawing/SymbolFonts.h"

namespace testsupport {

void PrepareUiApplication() {
  InstallFontSubstitutions();
  LoadSymbolFonts();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Follows setStyle, because the palette is read from the style that is current by then.
  QApplication::setPalette(QApplication::style()->standardPalette());
}

QImage GrabWidget(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool PixelNear(QRgb a, QRgb b, int tolerance) {
  return std::abs(qAlpha(a) - qAlpha(b)) <= tolerance && std::abs(qRed(a) - qRed(b)) <= tolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= tolerance && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPointF position, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
  Qt::MouseButtons held = button;
  // Qt lists in buttons() what is still down after the event, so a release leaves out its own
  // button.
  if (type == QEvent::MouseButtonRelease) held = Qt::NoButton;
  QMouseEvent event(type, position, widget.mapToGlobal(position), button, held, modifiers);
  QApplication::sendEvent(&widget, &event);
}

void DragMouse(QWidget& widget, QPoint from, QPoint by) {
  SendMouse(widget, QEvent::MouseMove, from, Qt::NoButton);
  SendMouse(widget, QEvent::MouseButtonPress, from);
  // The widget may move under the pointer: the end is kept on the screen.
  const QPoint end = widget.mapToGlobal(from + by);
  SendMouse(widget, QEvent::MouseMove, from + by);
  // If the widget moved 5 pixels right during the drag, this position is 5 pixels further left in
  // its coordinates.
  SendMouse(widget, QEvent::MouseButtonRelease, widget.mapFromGlobal(end));
}

void TypeText(QWidget& widget, const QString& text) {
  for (const QChar character : text) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QApplication::sendEvent(&widget, &event);
    }
  }
}

PeerRun RunPil(const std::string& script, const std::string& path) {
  // The script is appended after a newline, so its first statement must start without indentation.
  return RunPython("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n" + script,
                   {path});
}

}  // namespace testsupport
