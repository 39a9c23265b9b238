// The console page: channel 0 texts split into lines, at most 201 of them.
#include "monitor/uConsoleSheet.h"

#include "monitor/uPageIndicator.h"
#include "protocol/uDebugLog.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <mutex>

// Both are created at start-up; the TCons constructor reads the view of the sheet it is given, so
// the sheet must exist first.
TConsoleSheet* ConsoleSheet = nullptr;
TCons* Cons = nullptr;

namespace {

// Sets Window as well as Base, so both the automatic background fill and widgets that paint with
// Base show colour c.
void SetBackground(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Base, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// True when the view shows its last line; Apply checks this before it inserts text, so a user who
// has scrolled up keeps their place.
bool AtEnd(const QScrollBar* bar) {
  return bar->value() == bar->maximum();
}

} // namespace

// ---- TConsoleSheet ----

TConsoleSheet::TConsoleSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ConsoleSheet"));
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setWidgetResizable(true);
  formLayout->addWidget(ScrollBox1);

  Shape1 = new QFrame;
  Shape1->setObjectName(QStringLiteral("Shape1"));
  SetBackground(Shape1, QColor(0x6C, 0x6C, 0x6C));
  auto* frameLayout = new QVBoxLayout(Shape1);
  frameLayout->setContentsMargins(8, 8, 8, 8);

  Memo1 = new QPlainTextEdit(Shape1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view drops its oldest blocks beyond MaxLines (201). TConsoleText uses the same limit, so
  // it never hands over pending lines that the view would drop at once.
  Memo1->setMaximumBlockCount(TCons::MaxLines);
  Memo1->setUndoRedoEnabled(false); // a read-only view: an undo history would only grow
  QPalette pal = Memo1->palette();
  // All three groups get the colours, so the view looks the same when the window loses focus or is
  // disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, QColor(0x47, 0x47, 0x47));
    pal.setColor(group, QPalette::Text, QColor(0xFF, 0xFF, 0xEC));
  }
  Memo1->setPalette(pal);
  QFont f;
  f.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono")});
  f.setPixelSize(17);
  f.setFixedPitch(true);
  Memo1->setFont(f);
  // The TCons constructor counts this line's UTF-8 bytes as the length of the open line, so the
  // first text continues it under the MaxLineLength limit.
  Memo1->setPlainText(QStringLiteral("Konsole"));
  frameLayout->addWidget(Memo1);
  ScrollBox1->setWidget(Shape1);
}

// ---- TCons ----

TCons::TCons(TConsoleSheet* sheet)
    : QObject(sheet), Sheet(sheet),
      FText(static_cast<size_t>(sheet->Memo1->document()->lastBlock().text().toUtf8().size())) {
  FLater.setSingleShot(true);
  // FLater is single-shot; it runs one Apply for an update that Schedule put off.
  connect(&FLater, &QTimer::timeout, this, [this] { Apply(); });
}

TCons::~TCons() {
  // With no Terminal there is no console registration to undo.
  if (!Terminal) return;
  // Decode calls the console under this lock.
  std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
  // The registration is cleared only when it points at this object, so another installed console
  // stays hooked.
  if (Terminal->Console == this) Terminal->Console = nullptr;
}

void TCons::ConsoleMessage(std::string_view text) {
  if (Active && FText.Add(text)) Schedule();
}

void TCons::Schedule() {
  // The first caller sets the flag and posts a call; later callers return until Apply clears it.
  // For example, with the last Apply 15 ms ago, the queued call starts FLater for 25 ms.
  if (FScheduled.exchange(true)) return; // the call waiting takes this text too
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Before the first Apply, the elapsed time counts as ApplyMs, so the first update is shown
        // at once.
        const qint64 since = FSinceApply.isValid() ? FSinceApply.elapsed() : ApplyMs;
        if (since >= ApplyMs)
          Apply();
        else if (!FLater.isActive())
          FLater.start(static_cast<int>(ApplyMs - since));
      },
      Qt::QueuedConnection);
}

void TCons::AddText(const std::string& text) {
  if (!Active) return;
  // On the GUI thread the text is shown at once, without the ApplyMs throttle.
  if (FText.Add(text)) Apply();
}

void TCons::Apply() {
  // Cleared first: a text arriving from now on schedules a call of its own.
  FScheduled = false;
  FLater.stop();
  FSinceApply.start();
  FText.Take(FTaken);
  // Dropped() is a running total, so only the increase since the last trace is logged.
  if (const uint64_t dropped = FText.Dropped(); dropped > FDroppedTraced) {
    DebugTrace("Konsole: " + std::to_string(dropped - FDroppedTraced) +
               " Zeilen verdrängt, bevor sie angezeigt wurden");
    FDroppedTraced = dropped;
  }
  if (FTaken.Empty()) return;
  QPlainTextEdit* memo = Sheet->Memo1;
  const bool followEnd = AtEnd(memo->verticalScrollBar());
  // For example, Continued "ab" with Lines {"c", ""} gives "ab\nc\n". With Replace the text starts
  // empty, and its leading '\n' is removed below.
  QString text = FTaken.Replace ? QString() : QString::fromStdString(FTaken.Continued);
  for (const std::string& line : FTaken.Lines) {
    text += QLatin1Char('\n');
    text += QString::fromStdString(line);
  }
  QTextCursor cursor(memo->document());
  if (FTaken.Replace) {
    // Every line the view had is pushed out: it becomes the new lines alone.
    text.remove(0, 1);
    memo->setPlainText(text);
  } else {
    // The view's block limit drops the first lines beyond MaxLines.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
  }
  if (followEnd) ScrollToEnd();
}

void TCons::Clear() {
  // Pending text is cleared as well as the view, so a queued Apply finds nothing and returns.
  FText.Clear();
  Sheet->Memo1->clear();
}

void TCons::SetActive(bool active) {
  // Active is atomic because the decoding thread reads it through ConsoleActive.
  Active = active;
  UpdateIndicator();
}

int32_t TCons::IndicatorColor() const {
  return PageIndicatorColor(Active);
}

void TCons::UpdateIndicator() {
  if (ShowIndicator) ShowIndicator(IndicatorColor());
}

void TCons::ScrollToEnd() {
  QScrollBar* bar = Sheet->Memo1->verticalScrollBar();
  bar->setValue(bar->maximum());
}
