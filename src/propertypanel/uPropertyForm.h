// The borderless form that hosts the property panel's listings inside the main window's panel.
#pragma once

#include <QWidget>

/// Fills its parent (the main window's PanelProperties); every listing's scroll area fills it.
class TPropertyForm : public QWidget {
public:
  /// panelProperties is the host whose visibility is the panel's visibility.
  explicit TPropertyForm(QWidget* panelProperties);

  /// The widget that is shown and hidden with the panel: the host, or the form without one.
  QWidget* Host();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

public:
  /// Aligns every listing's scroll area to the whole form.
  void FitChildren();
};

/// The program's property form (created at start-up before any listing is built).
extern TPropertyForm* PropertyForm;
