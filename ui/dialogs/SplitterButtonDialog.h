#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QSplitter;

// The browsing tool windows' frame "Импорт данных": a splitter (panes side by side) filling the
// client down to a bottom row of three buttons, 32819 at the left edge, "Импорт" (1) and then
// "Закрыть" (2) ending at the right edge, each at its own size. A modeless window of the main
// frame: "Закрыть", Escape and the close box only hide it. The first show runs OnInitDialog.
class SplitterButtonDialog : public QDialog {
 public:
  // The template and its buttons; each button's objectName is its id.
  enum Id : int {
    kTemplateId = 32817,
    kFolderButton = 32819,
    kImport = 1,
    kClose = 2,
  };

  // A top-level child of `parent` captioned "Импорт данных", not shown.
  explicit SplitterButtonDialog(QWidget* parent);

  // Fills the controls; runs once, before the window first shows.
  virtual void OnInitDialog() {}
  // Handles a command of the window: 2 hides it; false for the commands it does not know.
  virtual bool OnCommand(int id);
  // Places the top bar, the splitter and the buttons in a client of `width` × `height` pixels.
  void OnSize(int width, int height);

  // The splitter above the buttons.
  QSplitter& Splitter() const { return *splitter_; }
  // Button 32819, 1 or 2; null for other ids.
  QPushButton* Button(int id) const;
  // Puts `bar` (a menu bar) above the splitter at its own height; the window keeps it.
  void SetTopBar(QWidget* bar);

  // Hides the window (Enter, Escape and "Закрыть").
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QSplitter* splitter_;
  QPushButton* folder_;
  QPushButton* import_;
  QPushButton* close_;
  QWidget* topBar_ = nullptr;
  bool initialised_ = false;
};
