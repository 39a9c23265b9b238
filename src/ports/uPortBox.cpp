// A port's box on the interface page, and the building blocks of the page.
#include "ports/uPortBox.h"

#include "ports/uComPort.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uUDPPort.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
const QColor BoxColor(0xDE, 0xDE, 0xDE);
const QColor SelectedColor(0xC4, 0xDE, 0xE1);  // $E1DEC4
const QColor ConnectedColor(0x00, 0x80, 0x00); // $008000
const QColor FailedColor(0xFF, 0x00, 0x00);    // $0000FF
const QColor ReasonColor(0xC0, 0x00, 0x00);
const QColor HealthColor(0x40, 0x40, 0x40);
} // namespace

// Sets the palette's Window role and turns on auto-fill, because a QWidget does not paint its
// Window color without it. Calling it again with another color repaints the same widget, as
// SetSelected does.
void FillBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The label is moved, then sized to its text by adjustSize. A later setText does not resize it by
// itself, which is why FitLabels adjusts the labels again.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, bool bold) {
  auto* label = new QLabel(text, parent);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  label->move(x, y);
  label->adjustSize();
  return label;
}

// Every combo gets the same 140 x 24 size; only its position differs.
QComboBox* AddCombo(QWidget* parent, const QStringList& items, bool editable, int x, int y) {
  auto* combo = new QComboBox(parent);
  combo->addItems(items);
  combo->setEditable(editable);
  combo->setGeometry(x, y, 140, 24);
  return combo;
}

// The icon is drawn at run time. Any name other than the serial and MQTT names gets the UDP color
// and text.
QPixmap PortIcon(const QString& name) {
  QPixmap pixmap(44, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const bool serial = name == "44x12_COM";
  const bool mqtt = name == "44x12_MQTT";
  painter.setPen(Qt::NoPen);
  painter.setBrush(serial ? QColor(0x30, 0x60, 0xA0)
                   : mqtt ? QColor(0x70, 0x40, 0x90)
                          : QColor(0x20, 0x80, 0x60));
  painter.drawRoundedRect(QRectF(0, 0, 44, 12), 3, 3);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 44, 12), Qt::AlignCenter, serial ? "COM" : mqtt ? "MQTT" : "UDP");
  return pixmap;
}

// ---- TPortBox ----

TPortBox::TPortBox(TPXPort* port, int portKind, const QString& iconName, const QString& title)
    : PortKind(portKind), Port(port) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  FillBackground(this, BoxColor);
  // The box starts 300 wide until the page sizes it; resizeEvent then places the indicator and
  // fits the labels.
  resize(300, BoxHeight);
  Icon = new QLabel(this);
  Icon->setPixmap(PortIcon(iconName));
  Icon->setGeometry(5, 20, 44, 12);
  TitleLabel = AddLabel(this, title, 55, 5);
  SettingsLabel = AddLabel(this, QString(), 55, 30);
  // The filter label starts with the same range TPXPort sets by default (50 to 999). UpdateDisplay
  // rewrites it, or clears it when the port's filter is off.
  FilterLabel = new QLabel("50 - 999", this);
  FilterLabel->setGeometry(200, 5, 140, TitleLabel->height());
  StatusLine = new QLabel(this);
  StatusLine->move(55, 50);
  // A little smaller than the lines above, so the figures fit the box.
  QFont small = StatusLine->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  StatusLine->setFont(small);
  // The indicator has no geometry until resizeEvent places it at the right edge, and it stays
  // hidden until ShowIndicator.
  Indicator = new QFrame(this);
  Indicator->hide();
}

// The width runs from the settings label's left edge to the indicator strip, less a 4 pixel gap,
// and is never negative. For example, a 300 wide box gives 300 - 55 - 6 - 4 = 235.
int TPortBox::LineRoom() const {
  return std::max(0, width() - SettingsLabel->x() - IndicatorWidth - 4);
}

void TPortBox::FitLabels() {
  TitleLabel->adjustSize();
  // The label is cut from FullSettings each time, not from its own shown text, so a widened box
  // can show more of the line again.
  SettingsLabel->setText(
      SettingsLabel->fontMetrics().elidedText(FullSettings, Qt::ElideRight, LineRoom()));
  SettingsLabel->adjustSize();
  // The status line spans from x 55 to 2 pixels before the indicator. It takes the title's height,
  // so its smaller font does not change the line height.
  StatusLine->resize(std::max(0, width() - 55 - IndicatorWidth - 2), TitleLabel->height());
  FilterLabel->resize(FilterLabel->width(), TitleLabel->height());
}

void TPortBox::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitLabels();
}

void TPortBox::UpdateDisplay() {
  FullSettings = SettingsLine();
  setToolTip(FullSettings);
  FitLabels();
  FilterLabel->setText(Port->FilterActive
                           ? QString("%1 - %2").arg(Port->FilterLow).arg(Port->FilterHigh)
                           : QString());
}

// A failure reason always wins over the health figures. The opening text shows only when neither
// gives any text and the port's thread has not finished opening.
void TPortBox::UpdateStatus() {
  const std::string reason = Port->ReasonText();
  QString text = QString::fromStdString(reason.empty() ? HealthText(*Port) : reason);
  if (reason.empty() && text.isEmpty() && Port->Opening())
    text = QString::fromUtf8("wird geöffnet ...");
  QPalette palette = StatusLine->palette();
  palette.setColor(QPalette::WindowText, reason.empty() ? HealthColor : ReasonColor);
  StatusLine->setPalette(palette);
  StatusLine->setText(text);
  StatusLine->setToolTip(text);
}

void TPortBox::ShowIndicator(bool connected, bool now) {
  FillBackground(Indicator, connected ? ConnectedColor : FailedColor);
  Indicator->show();
  // With now set, the strip is painted at once instead of at the next turn of the event loop.
  if (now) Indicator->repaint();
}

void TPortBox::HideIndicator(bool now) {
  Indicator->hide();
  // A hidden strip leaves its area to the box, so only that rectangle of the box is repainted.
  if (now) repaint(Indicator->geometry());
}

void TPortBox::SetSelected(bool selected) {
  FillBackground(this, selected ? SelectedColor : BoxColor);
}

void TPortBox::mousePressEvent(QMouseEvent* event) {
  // Taken here, so the click does not reach the background, which would deselect again.
  event->accept();
  if (InterfaceSheet) InterfaceSheet->SelectBox(this);
}

void TPortBox::keyPressEvent(QKeyEvent* event) {
  // Delete removes only the box the page has selected. Any other key, or Delete on an unselected
  // box, goes on to QFrame.
  if (event->key() == Qt::Key_Delete && InterfaceSheet && InterfaceSheet->SelectedBox == this) {
    InterfaceSheet->BitBtnEntfClick();
    return;
  }
  QFrame::keyPressEvent(event);
}

void TPortBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Indicator->setGeometry(width() - IndicatorWidth, 0, IndicatorWidth, height());
  FitLabels();
}

TPBCom::TPBCom(TComPort* port) : TPortBox(port, 1, "44x12_COM", "Serielle Schnittstelle") {}

QString TPBCom::SettingsLine() const {
  // The static_cast relies on the constructor, which takes only a TComPort.
  const auto* port = static_cast<const TComPort*>(Port);
  return QString::fromStdString(port->PortName + " | " + std::to_string(port->BaudRate) + " |");
}

TPBUDP::TPBUDP(TUDPPort* port) : TPortBox(port, 2, "44x12_UDP", "IP/UDP Socket") {}

QString TPBUDP::SettingsLine() const {
  // The static_cast relies on the constructor, which takes only a TUDPPort.
  const auto* port = static_cast<const TUDPPort*>(Port);
  return QString::fromStdString(port->LocalIp + " /" + port->LocalPort + " | " + port->ClientIp +
                                " /" + port->ClientPort + " |");
}
