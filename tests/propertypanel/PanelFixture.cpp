// Test fixture of the property panel: one window with the panel host and the form.
#include "PanelFixture.h"

#include "TestSupport.h"

#include <QPointer>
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
  // after 2 s, so a test never waits forever inside a modal loop. The timer belongs to the
  // application, so one still polling when the program ends is freed with it.
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  auto accepted = std::make_shared<QPointer<QDialog>>();
  auto finish = [timer] {
    timer->stop();
    timer->deleteLater();
  };
  QObject::connect(timer, &QTimer::timeout, [finish, tries, accepted, prepare] {
    if (!*accepted) {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog && ++*tries < 1000) return;
      if (!dialog) {
        finish();
        ADD_FAILURE() << "no dialog opened";
        return;
      }
      prepare(dialog);
      *accepted = dialog;
      *tries = 0;
      dialog->accept();
      return;
    }
    QDialog* dialog = accepted->data();
    if (!dialog || !dialog->isVisible()) {
      finish();
      return;
    }
    if (++*tries < 200) return;
    QWidget* modal = QApplication::activeModalWidget();
    ADD_FAILURE() << "the dialog stayed open after the accept: "
                  << (modal ? modal->windowTitle() : dialog->windowTitle()).toStdString();
    if (modal && modal != dialog) modal->close(); // its message box
    dialog->reject();
  });
  timer->start(10);
}
