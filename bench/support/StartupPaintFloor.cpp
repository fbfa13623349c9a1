// The floor of the start-up benchmark's cold start to the first record window: a bare Qt program
// linked with nothing of the program's.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

#include "ui/app/FirstPaintMark.h"

namespace {

// The floor's record window: a line of text in each of two faces.
class FloorText : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    painter.drawText(10, 24, QStringLiteral("Запись 00001: 17.12.2026 06:00, Москва"));
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    painter.drawText(10, 54, QStringLiteral("Солнце ☉ Луна ☽ Меркурий ☿ Венера ♀ Марс ♂"));
  }
};

}  // namespace

// The floor: a main window with menus and an MDI area holding one text window, as large as the
// program's frame; marks its first paint on the descriptor its argument names and runs until it
// is killed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const int fd = std::atoi(argv[1]);
  QMainWindow window;
  for (const char* title : {"&Файл", "&Правка", "&Вид", "&Окно", "&Справка"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
    for (const char* item : {"Новая запись", "Открыть...", "Сохранить", "Печать..."}) {
      menu->addAction(QString::fromUtf8(item));
    }
  }
  auto* area = new QMdiArea(&window);
  window.setCentralWidget(area);
  area->addSubWindow(new FloorText)->resize(600, 400);
  const FirstPaintMark mark(fd, [](const QWidget& widget) {
    return dynamic_cast<const FloorText*>(&widget) != nullptr;
  });
  if (const QScreen* screen = window.screen()) {
    window.resize(screen->availableGeometry().size() * 7 / 8);
  }
  window.show();
  return QApplication::exec();
}
