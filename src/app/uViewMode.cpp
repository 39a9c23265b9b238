// Full-window and full-screen views of the main window.
#include "app/uViewMode.h"

#include "app/uAnchors.h"
#include "app/uMain.h"

#include <QApplication>
#include <QScreen>

int TViewMode::ViewMode = TViewMode::vmNormal;
bool TViewMode::SavedMaximized = false;
QRect TViewMode::SavedBounds;

namespace {

/// Moves the Alive indicator into another panel at (x, y).
void MoveAlive(QWidget* panel, int x, int y) {
  QFrame* alive = MainForm->Alive;
  Unanchor(alive);
  const bool visible = alive->isVisibleTo(alive->parentWidget());
  alive->setParent(panel);
  alive->move(x, y);
  alive->setVisible(visible);
  alive->raise();
}

/// Shows a view bar at the top right corner of the window, the link state left of it.
void ShowBar(QFrame* bar) {
  bar->move(MainForm->width() - bar->width(), 0);
  Reanchor(bar);
  bar->show();
  bar->raise();
  QFrame* status = MainForm->ViewStatus;
  status->move(bar->x() - status->width(), 0);
  Reanchor(status);
  status->show();
  status->raise();
}

void HideBar(QFrame* bar) {
  bar->hide();
  MainForm->ViewStatus->hide();
}

} // namespace

void TViewMode::HideRibbon() {
  MainForm->Menue->hide();
  MainForm->Panel1->setGeometry(0, 0, MainForm->width(), MainForm->height());
  Reanchor(MainForm->Panel1);
}

void TViewMode::ShowRibbon() {
  MainForm->Menue->show();
  const int h = MainForm->Menue->height();
  MainForm->Panel1->setGeometry(0, h, MainForm->width(), MainForm->height() - h);
  Reanchor(MainForm->Panel1);
}

void TViewMode::AliveBackToRibbon() {
  MoveAlive(MainForm->Menue, MainForm->Menue->width() - 36, 6);
  Anchor(MainForm->Alive, akTop | akRight);
}

void TViewMode::EnterFullWindow() {
  if (ViewMode != vmNormal) return;
  ViewMode = vmFullWindow;
  HideRibbon();
  ShowBar(MainForm->FullWindowMenu);
  MoveAlive(MainForm->FullWindowMenu, 22, 2);
}

void TViewMode::EnterFullScreen() {
  if (ViewMode != vmNormal) return;
  ViewMode = vmFullScreen;
  HideRibbon();
  ToggleFullScreen();
  ShowBar(MainForm->FullScreenMenu);
  MoveAlive(MainForm->FullScreenMenu, 22, 2);
}

void TViewMode::LeaveFullWindow() {
  // Each leave undoes only its own view: leaving full window must not toggle the border.
  if (ViewMode != vmFullWindow) return;
  ViewMode = vmNormal;
  ShowRibbon();
  HideBar(MainForm->FullWindowMenu);
  AliveBackToRibbon();
}

void TViewMode::LeaveFullScreen() {
  if (ViewMode != vmFullScreen) return;
  ViewMode = vmNormal;
  ToggleFullScreen();
  ShowRibbon();
  HideBar(MainForm->FullScreenMenu);
  AliveBackToRibbon();
}

void TViewMode::LeaveView() {
  LeaveFullWindow();
  LeaveFullScreen();
}

void TViewMode::ToggleFullScreen() {
  TMainForm* form = MainForm;
  const bool wasVisible = form->isVisible();
  if (!(form->windowFlags() & Qt::FramelessWindowHint)) {
    SavedMaximized = form->isMaximized();
    SavedBounds = form->geometry();
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
    if (screen) form->setGeometry(screen->geometry());
  } else {
    form->setWindowFlag(Qt::FramelessWindowHint, false);
    if (SavedMaximized) {
      form->setWindowState(form->windowState() | Qt::WindowMaximized);
    } else {
      form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
      form->setGeometry(SavedBounds);
    }
  }
  // Changing the window flags hides a top-level window; show it again as it was.
  if (wasVisible) form->show();
}
