#pragma once

// Helpers of the ui test programs. Every ui test program runs with the main of UiTestMain.cpp:
// one QApplication on the offscreen platform (another when the environment variable
// VELMORA_TEST_PLATFORM names one), the program's fonts and substitutions, the Fusion
// style with its standard palette, and HOME and the XDG folders in a fresh temporary folder.
// Message boxes are answered with tests/support/ScriptedPresenter.h; files are read and written
// with core/tests/FileTestSupport.h.

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <string>
#include <vector>

#include "tests/support/PeerProcess.h"

class QWidget;

namespace testsupport {

// Readies the running QApplication as the ui test main does: font substitutions, the embedded
// fonts, the Fusion style and its standard palette.
void PrepareUiApplication();

// The widget as it draws now, in Format_ARGB32 (device-independent pixels).
QImage GrabWidget(QWidget& widget);

// True when no channel (alpha, red, green, blue) of `a` and `b` differs by more than `tolerance`.
bool PixelNear(QRgb a, QRgb b, int tolerance = 2);

// Sends a constructed mouse event to `widget` at `position` (widget coordinates): presses and
// double clicks hold `button`, moves hold it while it is not Qt::NoButton, releases hold none.
void SendMouse(QWidget& widget, QEvent::Type type, QPointF position,
               Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Drags with the left button as the user does: the pointer rests at `from` (widget
// coordinates), is pressed, moves by `by` pixels and is released there.
void DragMouse(QWidget& widget, QPoint from, QPoint by);

// Types `text` into `widget` one character at a time, as key presses and releases that carry
// the character (any letter, Cyrillic too; QTest's own typing takes Latin letters only).
void TypeText(QWidget& widget, const QString& text);

// Runs `script` under /usr/bin/python3 with the picture file `path` opened by PIL as `im`.
PeerRun RunPil(const std::string& script, const std::string& path);

}  // namespace testsupport
