// Colour-key transparency for the button pictures and pointer tracking of the buttons.
#include "widgets/uWidgetCommon.h"

#include "protocol/uLists.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterImages() {
  Q_INIT_RESOURCE(images);
}

void InitImageResources() {
  static const bool done = (RegisterImages(), true);
  (void)done;
}

namespace {

/// Turns every line break of an edit field's text into a blank, however the text arrives.
class TSingleLineValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& Input, int& Pos) const override {
    if (Input.contains(QLatin1Char('\n')) || Input.contains(QLatin1Char('\r'))) {
      Pos = static_cast<int>(OneLine(Input.left(Pos)).size());
      Input = OneLine(Input);
    }
    return Acceptable;
  }

private:
  static QString OneLine(const QString& Text) {
    return QString::fromStdString(SingleLine(Text.toStdString()));
  }
};

} // namespace

void KeepSingleLine(QLineEdit* Edit) {
  // The field's validator may rewrite what is typed, pasted, dropped or set, before anyone
  // sees it.
  Edit->setValidator(new TSingleLineValidator(Edit));
}

QImage ColorKeyed(const QImage& Source, const QColor& Key) {
  if (Source.isNull()) return {};
  QImage result = Source.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = Key.rgb() & 0x00FFFFFF;
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
  }
  return result;
}

void TPointerWidget::TrackPointer(const QPoint& Pos) {
  const bool inside = rect().contains(Pos);
  if (inside == FPointerInside) return;
  FPointerInside = inside;
  if (inside)
    MouseEnter();
  else
    MouseLeave();
}

void TPointerWidget::enterEvent(QEnterEvent* Event) {
  if (!FPointerInside) {
    FPointerInside = true;
    MouseEnter();
  }
  QWidget::enterEvent(Event);
}

void TPointerWidget::leaveEvent(QEvent* Event) {
  if (FPointerInside) {
    FPointerInside = false;
    MouseLeave();
  }
  QWidget::leaveEvent(Event);
}
