// Test fixture of the property panel: one window with the panel host and the form.
#include "PanelFixture.h"

#include "TestSupport.h"

#include <QTest>

QWidget* PanelWindow() {
  static QWidget* window = nullptr;
  if (window) return window;
  window = new QWidget;
  window->resize(960, 520);
  auto* host = new QWidget(window);
  host->setObjectName(QStringLiteral("PanelProperties"));
  host->setGeometry(554, 120, 400, 390);
  PropertyForm = new TPropertyForm(host);
  TPropertyEditor::EEInit();
  window->show();
  return window;
}

void PanelTest::Activate() {
  QWidget* w = PanelWindow();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

void AcceptNextDialog(std::function<void(QDialog*)> prepare) {
  // Polls every 10 ms: first for the dialog (up to 10 s), then until it has closed. A dialog
  // that refuses the accept (or opens a message box of its own) is closed with a test failure
  // after 2 s, so a test never waits forever inside a modal loop.
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  auto accepted = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, accepted, prepare] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!*accepted) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (!dialog && ++*tries < 1000) return;
      if (!dialog) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no dialog opened";
        return;
      }
      prepare(dialog);
      dialog->accept();
      *accepted = true;
      *tries = 0;
      return;
    }
    if (!modal) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (++*tries < 200) return;
    ADD_FAILURE() << "a dialog stayed open after the accept: "
                  << modal->windowTitle().toStdString();
    if (auto* d = qobject_cast<QDialog*>(modal))
      d->reject();
    else
      modal->close();
  });
  timer->start(10);
}
