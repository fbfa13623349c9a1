#pragma once

#include <QWidget>
#include <string_view>

#include "ui/blocks/CTableWindow.h"
#include "ui/windows/CSimpleEdit.h"

// The compatibility table window: the group's grid table with a read-only notes field beside it.
class CComTableWnd : public QWidget {
 public:
  // Rows and columns of the grid at creation.
  static constexpr int kRows = 1;
  static constexpr int kColumns = 23;
  // Room for the grid's scroll bar right of its content, pixels.
  static constexpr int kScrollRoom = 16;
  // The notes under the table, lines joined by CR LF.
  static const std::u16string_view kNotes;

  // No window yet.
  CComTableWnd();
  ~CComTableWnd() override;

  // Makes the window a child of `parent` with its table and notes field (OnCreate), and shows it.
  void Create(QWidget* parent);

  CTableWindow& Table() { return table_; }
  const CTableWindow& Table() const { return table_; }
  CSimpleEdit& Notes() { return notes_; }

  // The table takes its content width plus kScrollRoom at full height and the notes the rest
  // of a client `width` × `height` pixels; where that rest is narrower than NotesLeastWidth
  // the notes are hidden and the client is all table.
  virtual void OnSize(int width, int height);
  // The notes field's width at which its longest word fits beside its scroll bar, pixels.
  int NotesLeastWidth() const;

 protected:
  // Creates the table and the notes field and sets the grid up.
  virtual void OnCreate();

  void resizeEvent(QResizeEvent* event) override;

 private:
  CTableWindow table_;
  CSimpleEdit notes_;
};
