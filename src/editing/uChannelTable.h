// The channel list: the channels the project's rules read and send to, each row selecting the
// instruments of its channel.
#pragma once

#include <QFrame>

#include <vector>

class QLabel;
class QScrollArea;

/// A heading of the list.
class TChTitel : public QFrame {
public:
  TChTitel(QWidget* parent, const QString& caption);
  QLabel* LblTitel;
};

/// The values of ListKind: the section a row belongs to.
constexpr int lkInput = 1;  ///< channels the rules read
constexpr int lkOutput = 2; ///< channels the output rules send to

/// One row: a channel of the input (lkInput) or output (lkOutput) section.
class TChannelSet : public QFrame {
public:
  TChannelSet(QWidget* parent, int listKind, int channelNo);
  void SetColor(int32_t color);
  QLabel* LblChannel;
  const int32_t HoverColor = 0x00FEEFE7;
  const int32_t SelectColor = 0x00FBC7AA;
  int ListKind = 0;
  int ChannelNo = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

/// The rows of one section, one per channel.
class TChSetList {
public:
  explicit TChSetList(int listKind) : ListKind(listKind) {}
  void ClearSets();
  /// Appends a row for channel unless it has one already.
  void AddChannel(QWidget* parent, int channel);
  void SortSets();
  /// Stacks the rows from top with 1 pixel between them.
  void ArrangeSets(int top);
  std::vector<TChannelSet*> Sets;
  const int ListKind;
};

class TChannelTable {
public:
  /// scrollBox is the host's scroll box; panelChannelArea the panel shown and hidden with it.
  TChannelTable(QScrollArea* scrollBox, QWidget* panelChannelArea);

  /// Compiles every rule, builds both sections from the rules that compiled and shows the list.
  void ShowChannelList();
  /// Hides the list; no row stays selected.
  void HideChannelList();

  /// Row handlers (the row's label forwards to its row).
  void MouseClick(TChannelSet* row);
  void SetMouseEnter(TChannelSet* row);
  void SetMouseLeave(TChannelSet* row);

  TChTitel* InputTitle;
  TChTitel* OutputTitle;
  TChSetList InputSets{lkInput};
  TChSetList OutputSets{lkOutput};
  /// The row selected last, or nullptr.
  TChannelSet* SelectedSet = nullptr;

private:
  QScrollArea* ScrollBox;
  QWidget* Content;
  QWidget* PanelChannelArea;
};

/// The program's channel list (created at start-up).
extern TChannelTable* ChannelTable;
