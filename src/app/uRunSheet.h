// The form that holds the sheets and the sheet tab bar, with the two context menus of
// edit mode and the keys Ctrl+S and Ctrl+O.
#pragma once

#include <QMenu>
#include <QWidget>

#include <functional>

class TRunSheet : public QWidget {
  Q_OBJECT
public:
  explicit TRunSheet(QWidget* parent = nullptr);

  /// Sees every key pressed inside the run sheet before the focused control does.
  void SetKeyPreview(bool on);
  /// Key handling of the run sheet: first the edit panel's, then Ctrl+S saves and Ctrl+O
  /// opens. key is the virtual key code (S = 83, O = 79).
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);

  /// The edit panel's key handling (installed by edit mode).
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnEditKey;

  QMenu* PopupMenu1; ///< on an element
  QMenu* PopupMenu2; ///< on the empty sheet area

  void MenuItem_ToFrontClick();
  void MenuItem_ToBackClick();
  void MenuItem_CopyClick();
  void MenuItem_PasteClick();
  void MenuItem_DelClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool FKeyPreview = false;
};

/// The run sheet; created at start-up inside Panel1.
extern TRunSheet* RunSheet;

class TTabLeiste;
/// The sheet tab bar along the bottom edge of the run sheet; created at start-up.
extern TTabLeiste* SheetTabBar;
