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
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, prepare] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog && ++*tries < 500) return;
    timer->stop();
    timer->deleteLater();
    if (!dialog) return;
    prepare(dialog);
    dialog->accept();
  });
  timer->start(10);
}
