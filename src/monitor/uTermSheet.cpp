// The terminal page: double-buffered raw bytes, the message list, the port choice.
#include "monitor/uTermSheet.h"

#include "monitor/uPageIndicator.h"
#include "monitor/uTermBox.h"
#include "protocol/uTerminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

// Null until start-up creates the page and its logic.
TTerminalSheet* TerminalSheet = nullptr;
TTerm* Term = nullptr;

namespace {

constexpr int Margin = 16;
constexpr int CaptionHeight = 20;
constexpr int TextColumnWidth = 300;
constexpr int MarkColumnWidth = 24;

/// The picture of a control byte: the Unicode control pictures from U+2400, U+2421 for DEL.
bool ControlPicture(uint8_t b, char16_t& picture) {
  if (b < 32) {
    picture = static_cast<char16_t>(0x2400 + b);
    return true;
  }
  if (b == 127) {
    picture = 0x2421;
    return true;
  }
  return false;
}

// The list needs both columns, the vertical scroll bar and the frame on each side. The bar is
// always on, so its width is always reserved. For example, 300 + 24 + bar + 2 × frame.
int CommandListWidth(const QTableWidget* list) {
  return TextColumnWidth + MarkColumnWidth + list->verticalScrollBar()->sizeHint().width() +
         2 * list->frameWidth();
}

} // namespace

// ---- TTerminalSheet ----

TTerminalSheet::TTerminalSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TerminalSheet"));
  TermBox = new TTermBox(this);
  // Provisional only; resizeEvent sets the real geometry on every resize.
  TermBox->setGeometry(Margin, Margin, 278, 265);

  CommandList = new QTableWidget(0, 2, this);
  CommandList->setObjectName(QStringLiteral("CommandList"));
  CommandList->horizontalHeader()->hide();
  CommandList->verticalHeader()->hide();
  CommandList->setColumnWidth(0, TextColumnWidth);
  CommandList->setColumnWidth(1, MarkColumnWidth);
  CommandList->verticalHeader()->setDefaultSectionSize(20);
  CommandList->setShowGrid(false); // horizontal lines only, drawn by the items
  CommandList->setStyleSheet(
      QStringLiteral("QTableWidget::item { border-bottom: 1px solid #c0c0c0; }"));
  // Always on, so the width from CommandListWidth stays correct and the columns never move when
  // rows overflow.
  CommandList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CommandList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CommandList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CommandList->setSelectionMode(QAbstractItemView::SingleSelection);

  LabelCommands = new QLabel(QStringLiteral("Gefilterte Befehle"), this);
  LabelHandled = new QLabel(QStringLiteral("verarbeitet"), this);
  LabelHandled->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  HealthLabel = new QLabel(this);
  HealthLabel->setObjectName(QStringLiteral("HealthLabel"));
}

void TTerminalSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The message list keeps its width at the right edge; the box takes the rest.
  const int listWidth = CommandListWidth(CommandList);
  const int listLeft = width() - Margin - listWidth;
  CommandList->setGeometry(listLeft, Margin + CaptionHeight, listWidth,
                           std::max(0, height() - 2 * Margin - CaptionHeight));
  // The caption is split over the list: "Gefilterte Befehle" gets 300 − 60 = 240 px. The
  // right-aligned "verarbeitet" gets the remaining 60 + 24 = 84 px, so it ends above the mark
  // column.
  LabelCommands->setGeometry(listLeft, Margin, TextColumnWidth - 60, CaptionHeight);
  LabelHandled->setGeometry(listLeft + TextColumnWidth - 60, Margin, 60 + MarkColumnWidth,
                            CaptionHeight);
  const int healthHeight = HealthLabel->fontMetrics().height();
  // The box width leaves three margins: left, between box and list, and right. Its height leaves
  // room for one text line of the health label plus a 4 px gap. std::max keeps sizes non-negative
  // in a small window.
  TermBox->setGeometry(Margin, Margin, std::max(0, width() - listWidth - 3 * Margin),
                       std::max(0, height() - 2 * Margin - healthHeight - 4));
  HealthLabel->setGeometry(Margin, TermBox->geometry().bottom() + 4, TermBox->width(),
                           healthHeight);
}

// ---- TTerm ----

TTerm::TTerm(TTerminalSheet* sheet, QCheckBox* activeBox, QComboBox* portChoice)
    : QObject(sheet), Sheet(sheet), ActiveBox(activeBox), PortChoice(portChoice),
      Messages(
          this, MaxListRows, ApplyMs, "Terminal",
          [this](std::deque<TLogged>& batch, uint64_t dropped) { ApplyMessages(batch, dropped); }) {
  ClearTimer.setSingleShot(true);
  ClearTimer.setInterval(WaitMs);
  connect(&ClearTimer, &QTimer::timeout, this, [this] {
    // The views are emptied before FClearing drops. Otherwise bytes arriving in between could be
    // shown and then wiped.
    ClearViews();
    FClearing = false;
  });
  SelectTimer.setSingleShot(true);
  SelectTimer.setInterval(WaitMs);
  connect(&SelectTimer, &QTimer::timeout, this, [this] {
    // SelectTerminalPort takes the 1-based port, and 0 deselects every port. The port is
    // reselected only if the terminal is still active when the wait ends.
    if (Active) PortList.SelectTerminalPort(SelectedPort + 1);
  });
}

TTerm::~TTerm() {
  TTermCollector* self = this;
  // The global collector is reset only if it still points at this object. A collector installed by
  // someone else stays.
  TermCollector.compare_exchange_strong(self, nullptr);
}

void TTerm::LogChar(char c) {
  // While clearing, bytes are dropped before the lock is taken. A full buffer drops the byte but
  // still marks new data.
  if (FClearing) return;
  std::lock_guard<std::mutex> lock(RawLock);
  int& count = RawCount[static_cast<size_t>(Filling)];
  if (count < RawBufferSize)
    RawBuffer[static_cast<size_t>(Filling)][static_cast<size_t>(count++)] = c;
  NewData = true;
}

void TTerm::Flush() {
  size_t shown = 0;
  {
    std::lock_guard<std::mutex> lock(RawLock);
    // With nothing new, or during a clear, the buffers stay as they are and Filling is not
    // swapped.
    if (!NewData || FClearing) return;
    NewData = false;
    shown = static_cast<size_t>(Filling);
    Filling = 1 - Filling;
  }
  // The receive threads now fill the other buffer; this one is ours until the next swap.
  const int count = RawCount[shown];
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<uint8_t>(RawBuffer[shown][static_cast<size_t>(i)]);
    char16_t picture = 0;
    if (ControlPicture(b, picture))
      Sheet->TermBox->AddSpecial(b, picture);
    else
      Sheet->TermBox->AddChar(b);
  }
  // The shown buffer is empty again when the next swap hands it back to the receive threads.
  RawCount[shown] = 0;
}

void TTerm::LogMessage(const std::string& text, bool handled) {
  // Empty texts are never listed. The others wait in Messages until ApplyMessages takes them, at
  // most once every ApplyMs.
  if (text.empty() || FClearing) return;
  Messages.Push(TLogged{text, handled});
}

void TTerm::ApplyMessages(std::deque<TLogged>& batch, uint64_t dropped) {
  if (FClearing) return;
  // Only the last MaxListRows stay in the list (the queue keeps no more); the others just count.
  const size_t first = batch.size() > MaxListRows ? batch.size() - MaxListRows : 0;
  MessageCounter += static_cast<int64_t>(first + dropped);
  for (size_t i = first; i < batch.size(); ++i)
    AddMessageRow(batch[i].Text, batch[i].Handled);
}

void TTerm::AddMessageRow(const std::string& text, bool handled) {
  QTableWidget* list = Sheet->CommandList;
  const QScrollBar* bar = list->verticalScrollBar();
  // This is taken before inserting, which raises the maximum. The list follows new rows only if
  // the user was already at the bottom.
  const bool followEnd = bar->value() == bar->maximum();
  ++MessageCounter;
  // Together with the insert, this keeps at most MaxListRows (51) rows.
  if (list->rowCount() >= MaxListRows) list->removeRow(0);
  const int row = list->rowCount();
  list->insertRow(row);
  list->setItem(row, 0,
                new QTableWidgetItem(QString::number(MessageCounter) + QStringLiteral(" | ") +
                                     QString::fromStdString(text)));
  list->setItem(row, 1, new QTableWidgetItem(handled ? QStringLiteral("x") : QString()));
  if (followEnd) list->scrollToBottom();
}

void TTerm::Clear() {
  // This is set first, so LogChar, LogMessage, Flush and ApplyMessages stop at once.
  FClearing = true;
  ClearTimer.start(); // a second clear meanwhile only moves the end
}

void TTerm::ClearViews() {
  Sheet->TermBox->Clear();
  Sheet->CommandList->setRowCount(0);
  MessageCounter = 0;
  // Nothing collected before the clear shows after it.
  {
    std::lock_guard<std::mutex> lock(RawLock);
    // Both buffers are emptied under the lock, since the receive threads may still be filling one.
    // Filling keeps its value.
    RawCount = {0, 0};
    NewData = false;
  }
  Messages.Discard();
}

void TTerm::ActiveChanged() {
  if (ActiveBox) Active = ActiveBox->isChecked();
  UpdateIndicator();
  // Port 0 deselects every port at once. Starting SelectTimer again restarts its 100 ms, so quick
  // toggles reselect only once.
  PortList.SelectTerminalPort(0);
  SelectTimer.start(); // the port is chosen again when the bytes in flight have landed
}

void TTerm::FillPortChoice() {
  {
    // Refilling is no choice of the user.
    const QSignalBlocker blocker(PortChoice);
    PortChoice->hide();
    PortChoice->clear();
    for (int i = 0; i < PortList.Count(); ++i)
      PortChoice->addItem(QString::number(i + 1) + QStringLiteral(": ") +
                          QString::fromStdString(PortList.At(i)->Description()));
    // If the list shrank, the choice falls back to the first port so the index stays valid.
    if (SelectedPort >= PortChoice->count()) SelectedPort = 0;
    PortChoice->setCurrentIndex(SelectedPort);
    PortChoice->show();
  }
  // This runs outside the blocker, so the refilled choice is deselected and reselected after the
  // wait.
  ActiveChanged();
}

void TTerm::PortChoiceChanged() {
  const int chosen = PortChoice->currentIndex();
  // Ignores an empty choice (-1) and the current port, so the views are cleared only on a real
  // change.
  if (chosen < 0 || chosen == SelectedPort) return;
  SelectedPort = chosen;
  ActiveChanged();
  Clear();
}

int32_t TTerm::IndicatorColor() const {
  return PageIndicatorColor(Active);
}

void TTerm::UpdateIndicator() {
  if (ShowIndicator) ShowIndicator(IndicatorColor());
}

void TTerm::ShowHealth() {
  std::string text;
  // The range check covers ports removed since the choice was filled. In that case, or when
  // inactive, the label is emptied.
  if (Active && SelectedPort >= 0 && SelectedPort < PortList.Count())
    text = HealthText(*PortList.At(SelectedPort));
  Sheet->HealthLabel->setText(QString::fromStdString(text));
}
