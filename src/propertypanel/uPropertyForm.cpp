// The borderless form that hosts the property panel's listings inside the main window's panel.
#include "propertypanel/uPropertyForm.h"

#include <QEvent>
#include <QScrollArea>

TPropertyForm* PropertyForm = nullptr;

static void InitPanelResources() {
  Q_INIT_RESOURCE(panel);
}

TPropertyForm::TPropertyForm(QWidget* panelProperties) : QWidget(panelProperties) {
  InitPanelResources();
  setObjectName(QStringLiteral("PropertyForm"));
  if (panelProperties) {
    panelProperties->installEventFilter(this);
    setGeometry(panelProperties->rect());
  }
  setVisible(true);
}

QWidget* TPropertyForm::Host() {
  return parentWidget() ? parentWidget() : this;
}

bool TPropertyForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void TPropertyForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitChildren();
}

// Every listing's scroll area is aligned to fill the form.
void TPropertyForm::FitChildren() {
  for (QObject* child : children())
    if (auto* area = qobject_cast<QScrollArea*>(child)) area->setGeometry(rect());
}
