// The form that holds the sheets and the sheet tab bar.
#include "app/uRunSheet.h"

#include "app/uMain.h"
#include "editing/uCopyPaste.h"
#include "editing/uEditMode.h"

#include <QApplication>
#include <QKeyEvent>

// Lets the run sheet preview keys and builds its two context menus. With SetKeyPreview on, an
// application-wide event filter passes each key press meant for the run sheet, or for a control
// inside it, to FormKeyDown. FormKeyDown hands the key to the edit panel's OnEditKey first and
// then handles Ctrl+S and Ctrl+O through MainForm. The constructor builds the two menus, whose
// items call the editing actions.
TRunSheet* RunSheet = nullptr;
TTabLeiste* SheetTabBar = nullptr;

namespace {

// The object name lets findChild look the action up by name.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QAction* AddLine(QMenu* menu, const char* name) {
  QAction* a = menu->addSeparator();
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

} // namespace

TRunSheet::TRunSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RunSheet"));
  // The window colour shows only because autoFillBackground is switched on; without it the parent
  // would show through.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 234, 210));
  setPalette(pal);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);

  // Neither menu opens by itself: edit mode opens them on a right click.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  connect(AddItem(PopupMenu1, "MenuItem_ToFront", QStringLiteral("Nach Vorne")),
          &QAction::triggered, this, &TRunSheet::MenuItem_ToFrontClick);
  connect(AddItem(PopupMenu1, "MenuItem_ToBack", QStringLiteral("Nach Hinten")),
          &QAction::triggered, this, &TRunSheet::MenuItem_ToBackClick);
  AddLine(PopupMenu1, "MenuItem_Line1");
  connect(AddItem(PopupMenu1, "MenuItem_Copy", QStringLiteral("Kopieren")), &QAction::triggered,
          this, &TRunSheet::MenuItem_CopyClick);
  connect(AddItem(PopupMenu1, "MenuItem_Paste", QStringLiteral("Einfügen")), &QAction::triggered,
          this, &TRunSheet::MenuItem_PasteClick);
  AddLine(PopupMenu1, "MenuItem_Line2");
  connect(AddItem(PopupMenu1, "MenuItem_Del", QStringLiteral("Löschen")), &QAction::triggered, this,
          &TRunSheet::MenuItem_DelClick);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  connect(AddItem(PopupMenu2, "MenuItem_Paste1", QStringLiteral("Einfügen")), &QAction::triggered,
          this, &TRunSheet::MenuItem_PasteClick);
}

void TRunSheet::SetKeyPreview(bool on) {
  // Returning early on an unchanged value keeps each install matched by exactly one removal.
  if (on == FKeyPreview) return;
  FKeyPreview = on;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool TRunSheet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
    return QWidget::eventFilter(watched, event);
  // A key event travels from the focused control up to its parents; take it once, at the
  // control that receives it first, and only when that control lies on the run sheet.
  auto* target = static_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget, any target passes the first test. For example, a key typed into an edit
  // on the sheet reaches this filter once for the edit and again for each of its parents, and only
  // the edit's turn matches focusWidget.
  if (target != (focus ? focus : target) || (target != this && !isAncestorOf(target)))
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  FormKeyDown(key->key(), key->modifiers());
  // Returning false lets the key go on to the focused control as well.
  return false;
}

void TRunSheet::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // The edit panel sees every key, Ctrl+S and Ctrl+O included, before a save or an open runs.
  if (OnEditKey) OnEditKey(key, shift);
  if (!(shift & Qt::ControlModifier) || !MainForm) return;
  if (key == Qt::Key_S) MainForm->SaveClick();
  if (key == Qt::Key_O) MainForm->OpenClick();
}

void TRunSheet::MenuItem_ToFrontClick() {
  BringToFront();
}
void TRunSheet::MenuItem_ToBackClick() {
  SendToBack();
}
void TRunSheet::MenuItem_CopyClick() {
  CopyPopupElement();
}
void TRunSheet::MenuItem_PasteClick() {
  PasteElement();
}
void TRunSheet::MenuItem_DelClick() {
  DeleteMarked();
}
