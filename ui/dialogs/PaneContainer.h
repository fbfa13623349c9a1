#pragma once

#include <QWidget>
#include <functional>

class QToolButton;
class QVBoxLayout;

// A pane with a thin header holding a close button, around one client widget. The close button
// sends command 57682 to the pane's owner.
class PaneContainer : public QWidget {
 public:
  // The command of the close button.
  static constexpr int kPaneClose = 57682;

  explicit PaneContainer(QWidget* parent = nullptr);

  // Makes `client` the pane's client, below the header; the pane keeps it.
  void SetClient(QWidget* client);
  // Where the close button's command goes.
  void SetCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
  // The header's close button.
  QToolButton& CloseButton() const { return *closeButton_; }

 private:
  QVBoxLayout* layout_;
  QToolButton* closeButton_;
  std::function<void(int)> handler_;
};
