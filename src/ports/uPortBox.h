// A port's box on the interface page, and the building blocks the page and its settings pages
// are made of.
#pragma once

#include "ports/uPorts.h"

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QColor;
class QComboBox;
class QLabel;
class TComPort;
class TUDPPort;

/// A port's box on the interface page: icon, title, settings line, filter range and the
/// connect indicator. Owned by its port.
class TPortBox : public QFrame {
  Q_OBJECT
public:
  TPortBox(TPXPort* port, int portKind, const QString& iconName, const QString& title);
  /// Rewrites the settings line and the filter label from the port.
  virtual void UpdateDisplay();
  /// The box's height in the stack; a box with more to say is taller.
  virtual int Height() const { return BoxHeight; }
  /// Shows the connect indicator green or red; now: painted at once, for a connection test,
  /// during which the event loop does not run between the ports.
  void ShowIndicator(bool connected, bool now = false);
  void HideIndicator(bool now = false);
  void SetSelected(bool selected);
  /// Rewrites the status line: why the port failed or was lost (red), or, while connected,
  /// its health figures.
  void UpdateStatus();

  const int PortKind; ///< 1 serial, 2 UDP, 3 MQTT
  TPXPort* const Port;
  QLabel* Icon;
  QLabel* TitleLabel;
  QLabel* SettingsLabel;
  QLabel* FilterLabel;
  QLabel* StatusLine; ///< the reason of a failure, or the health figures while connected
  QFrame* Indicator;

  /// Three lines: title, settings, status.
  static constexpr int BoxHeight = 72;
  /// The connect indicator's strip at the right edge.
  static constexpr int IndicatorWidth = 6;

protected:
  virtual QString SettingsLine() const = 0;
  /// The room of a line beside the icon, up to the indicator.
  int LineRoom() const;
  /// The settings line as the port gives it; the label shows it cut with "…" where a long name
  /// or path does not fit the box, and the box's tool tip shows it whole.
  QString FullSettings;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  /// The box takes the page's font only once it is placed there: its labels are measured again.
  void changeEvent(QEvent* event) override;

private:
  void FitLabels();
};

class TPBCom : public TPortBox {
  Q_OBJECT
public:
  explicit TPBCom(TComPort* port);

protected:
  QString SettingsLine() const override;
};

class TPBUDP : public TPortBox {
  Q_OBJECT
public:
  explicit TPBUDP(TUDPPort* port);

protected:
  QString SettingsLine() const override;
};

/// The 44 x 12 port pictures "44x12_COM", "44x12_UDP" and "44x12_MQTT".
QPixmap PortIcon(const QString& name);

// Building blocks of the settings pages.
/// A label at x, y, sized to its text.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false);
/// A combo box of the pages' width at x, y.
QComboBox* AddCombo(QWidget* parent, const QStringList& items, bool editable, int x, int y);
/// Paints widget's background in color.
void FillBackground(QWidget* widget, const QColor& color);
