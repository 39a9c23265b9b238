// The channel list: the channels the project's rules read and send to, each row selecting the
// instruments of its channel.
#include "editing/uChannelTable.h"

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "editing/uEditMode.h"
#include "protocol/uCompile.h"
#include "protocol/uTerminal.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>

// The program's one list; the row handlers test it for nullptr before forwarding, so rows outside
// a table ignore the mouse.
TChannelTable* ChannelTable = nullptr;

namespace {

constexpr int RowWidth = 400;
constexpr int RowHeight = 25;
// The fill of a row that is neither hovered nor selected; SetMouseLeave and MouseClick restore it.
constexpr int32_t RowColor = 0x00E0E0E0;

// Without setAutoFillBackground the Window colour set here would not be painted behind the frame.
void Fill(QWidget* w, int32_t color) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ColorToQColor(color));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QLabel* RowLabel(QWidget* row, const QString& text, int width) {
  auto* label = new QLabel(text, row);
  label->setGeometry(10, 2, width, 20);
  return label;
}

} // namespace

TChTitel::TChTitel(QWidget* parent, const QString& caption) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setGeometry(0, 0, RowWidth, RowHeight);
  Fill(this, RowColor);
  LblTitel = RowLabel(this, caption, 350);
  QFont f = LblTitel->font();
  f.setBold(true);
  LblTitel->setFont(f);
}

TChannelSet::TChannelSet(QWidget* parent, int listKind, int channelNo)
    : QFrame(parent), ListKind(listKind), ChannelNo(channelNo) {
  setFrameShape(QFrame::NoFrame);
  resize(RowWidth, RowHeight);
  Fill(this, RowColor);
  // The filter sends a release on the label to the table, as a release on the row itself does.
  LblChannel = RowLabel(this, QStringLiteral("#%1").arg(channelNo), 150);
  LblChannel->installEventFilter(this);
  show();
}

void TChannelSet::SetColor(int32_t color) {
  Fill(this, color);
}

// The label's click, enter and leave go to its row.
bool TChannelSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LblChannel && event->type() == QEvent::MouseButtonRelease) {
    if (ChannelTable) ChannelTable->MouseClick(this);
    // Returning true ends the label's handling of the release here.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void TChannelSet::mouseReleaseEvent(QMouseEvent*) {
  if (ChannelTable) ChannelTable->MouseClick(this);
}

void TChannelSet::enterEvent(QEnterEvent*) {
  if (ChannelTable) ChannelTable->SetMouseEnter(this);
}

void TChannelSet::leaveEvent(QEvent*) {
  if (ChannelTable) ChannelTable->SetMouseLeave(this);
}

void TChSetList::ClearSets() {
  for (TChannelSet* row : Sets) {
    row->hide();
    row->deleteLater();
  }
  Sets.clear();
}

void TChSetList::AddChannel(QWidget* parent, int channel) {
  // A linear scan keeps one row per channel, even when several instruments read or send to it;
  // order is fixed later by SortSets.
  for (const TChannelSet* row : Sets)
    if (row->ChannelNo == channel) return;
  Sets.push_back(new TChannelSet(parent, ListKind, channel));
}

void TChSetList::SortSets() {
  std::sort(Sets.begin(), Sets.end(),
            [](const TChannelSet* a, const TChannelSet* b) { return a->ChannelNo < b->ChannelNo; });
}

void TChSetList::ArrangeSets(int top) {
  for (TChannelSet* row : Sets) {
    row->move(0, top);
    // Each row starts 1 pixel below the previous one: from top 26 with height 25, rows lie at 26,
    // 52, 78.
    top += row->height() + 1;
  }
}

TChannelTable::TChannelTable(QScrollArea* scrollBox, QWidget* panelChannelArea)
    : ScrollBox(scrollBox), PanelChannelArea(panelChannelArea) {
  // The scroll box's existing widget is reused; only without one is a content widget of one row's
  // size made.
  Content = scrollBox->widget();
  if (!Content) {
    Content = new QWidget;
    Content->resize(RowWidth, RowHeight);
    scrollBox->setWidget(Content);
  }
  InputTitle = new TChTitel(Content, QStringLiteral("Verwendete Eingangskanäle"));
  OutputTitle = new TChTitel(Content, QStringLiteral("Verwendete Ausgangskanäle"));
}

void TChannelTable::ShowChannelList() {
  InputSets.ClearSets();
  OutputSets.ClearSets();
  // The old rows are being deleted, so the selection must not keep pointing at one of them.
  SelectedSet = nullptr;
  // Compiling first makes RuleOk, RuleChannels and OutputChannel match the current rules before
  // the rows are built.
  CompileAll();
  for (TSheet* sheet : SheetList)
    for (TPXElement* e : sheet->Elements)
      if (e->RuleOk)
        for (int32_t channel : e->RuleChannels.Items)
          InputSets.AddChannel(Content, channel);
  for (TSheet* sheet : SheetList)
    for (TPXElement* e : sheet->Elements)
      if (e->RuleOk && e->OutputChannel != 0) OutputSets.AddChannel(Content, e->OutputChannel);
  InputSets.SortSets();
  // Input rows start at 26, just below the input title that fills 0 to 25.
  InputSets.ArrangeSets(26);
  // y is the bottom of the last input row, or RowHeight with none; two rows at 26 and 52 give y =
  // 77, the output title at 79 and its rows from 105.
  const int y = InputSets.Sets.empty()
                    ? RowHeight
                    : InputSets.Sets.back()->y() + InputSets.Sets.back()->height();
  OutputTitle->move(0, y + 2);
  OutputSets.SortSets();
  OutputSets.ArrangeSets(y + 28);
  const int bottom = OutputSets.Sets.empty()
                         ? OutputTitle->y() + OutputTitle->height()
                         : OutputSets.Sets.back()->y() + OutputSets.Sets.back()->height();
  // The content's height is the last row's bottom, so the scroll box can reach every row.
  Content->resize(RowWidth, bottom);
  PanelChannelArea->show();
}

void TChannelTable::HideChannelList() {
  PanelChannelArea->hide();
  SelectedSet = nullptr;
}

void TChannelTable::MouseClick(TChannelSet* row) {
  if (SelectedSet) SelectedSet->SetColor(RowColor);
  SelectedSet = row;
  row->SetColor(row->SelectColor);
  // Without a terminal, or for a channel outside 0 to 999, the row is only highlighted and no
  // instrument is marked.
  if (!Terminal || row->ChannelNo < 0 || row->ChannelNo > 999) return;
  const TKanal& kanal = Terminal->Kanal[row->ChannelNo];
  // An input row marks the instruments reading its channel, an output row those writing to it.
  const TPtrList<TElementBase>& elements = row->ListKind == lkInput ? kanal.Readers : kanal.Writers;
  ClearMarks();
  for (TElementBase* base : elements) {
    auto* e = dynamic_cast<TPXElement*>(base);
    if (!e) continue;
    // A sub-instrument's parent is marked in its place; a parent that is no TPXElement is skipped.
    if (e->IsSubElement) e = dynamic_cast<TPXElement*>(e->parentWidget());
    if (e) MarkElement(e);
  }
  // The click gave the focus to the list; the selection's keys (cursor, Delete, Ctrl+C) belong
  // to the sheet, as after a click on an overlay.
  if (CurrentSheet) CurrentSheet->setFocus();
}

void TChannelTable::SetMouseEnter(TChannelSet* row) {
  // The selected row keeps its selection colour while hovered and when left.
  if (row != SelectedSet) row->SetColor(row->HoverColor);
}

void TChannelTable::SetMouseLeave(TChannelSet* row) {
  if (row != SelectedSet) row->SetColor(RowColor);
}
