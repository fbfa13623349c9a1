#include "ui/windows/CSimpleEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextDocument>

CSimpleEdit::CSimpleEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setContextMenuPolicy(Qt::NoContextMenu);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFont(QApplication::font());
  document()->setDocumentMargin(kMargin);
}

// The mouse is taken and dropped here, before the text control sees it.
void CSimpleEdit::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CSimpleEdit::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CSimpleEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CSimpleEdit::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
