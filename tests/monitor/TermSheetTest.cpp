// The terminal page's logic: the double buffer between receive threads and the GUI, the
// message list, clearing, the port choice and the indicator.
#include "TestSupport.h"

#include "monitor/uTermBox.h"
#include "monitor/uTermSheet.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uDebugLog.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace {

class TermTest : public ::testing::Test {
protected:
  void SetUp() override {
    Store = std::make_unique<TTerminal>();
    Terminal = Store.get();
    Sheet = std::make_unique<TTerminalSheet>();
    Sheet->resize(954, 389);
    Sheet->show();
    T = new TTerm(Sheet.get(), &ActiveBox, &PortChoice); // owned by the sheet
  }
  void TearDown() override {
    PortList.FreeAll();
    Sheet.reset();
    Terminal = nullptr;
  }

  /// Waits until a clear or a port selection has continued.
  bool Settle() {
    return QTest::qWaitFor([this] { return !T->Waiting(); });
  }
  /// Lets the queued messages arrive.
  bool WaitForCounter(int64_t counter) {
    return QTest::qWaitFor([&] { return T->MessageCounter == counter; });
  }
  void Log(const std::string& bytes) {
    for (char c : bytes)
      T->LogChar(c);
  }
  /// The codes in the box, oldest first.
  std::string Shown() const {
    std::string s;
    for (int i = 0; i < Sheet->TermBox->CharCount(); ++i)
      s += static_cast<char>(Sheet->TermBox->CharAt(i).Code);
    return s;
  }
  /// The rows of the message list as "column 1|column 2".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const QTableWidget* list = Sheet->CommandList;
    for (int r = 0; r < list->rowCount(); ++r)
      rows.push_back((list->item(r, 0)->text() + "|" + list->item(r, 1)->text()).toStdString());
    return rows;
  }
  /// Two ports on loopback addresses (never opened here).
  void AddTwoPorts() {
    TComPort::Factory()->PortName = "/dev/ttyUSB0";
    TUDPPort* udp = TUDPPort::Factory();
    udp->LocalIp = udp->ClientIp = "127.0.0.1";
    udp->ClientPort = "15006";
  }

  std::unique_ptr<TTerminal> Store;
  QCheckBox ActiveBox;
  QComboBox PortChoice;
  std::unique_ptr<TTerminalSheet> Sheet;
  TTerm* T = nullptr;
};

} // namespace

TEST_F(TermTest, FlushShowsBytesInOrderWithControlPictures) {
  struct TCase {
    uint8_t Byte;
    bool Special;
    char16_t Picture;
  };
  const TCase cases[] = {
      {0x00, true, 0x2400}, {0x0A, true, 0x240A}, {0x0D, true, 0x240D}, {0x1F, true, 0x241F},
      {' ', false, 0},      {'A', false, 0},      {0x7E, false, 0},     {0x7F, true, 0x2421},
      {0x80, false, 0},     {0xC3, false, 0},     {0xFF, false, 0},
  };
  for (const TCase& c : cases)
    T->LogChar(static_cast<char>(c.Byte));
  EXPECT_EQ(Sheet->TermBox->CharCount(), 0); // nothing is shown before the flush
  T->Flush();
  ASSERT_EQ(Sheet->TermBox->CharCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < Sheet->TermBox->CharCount(); ++i) {
    const TTermChar& shown = Sheet->TermBox->CharAt(i);
    EXPECT_EQ(shown.Code, cases[i].Byte) << i;
    EXPECT_EQ(shown.Special, cases[i].Special) << i;
    EXPECT_EQ(shown.Picture, cases[i].Picture) << i;
  }
}

TEST_F(TermTest, AtMostAThousandBytesWaitBetweenTwoFlushes) {
  Log(std::string(1200, 'a'));
  T->Flush();
  EXPECT_EQ(Sheet->TermBox->CharCount(), 1000);
  T->Flush(); // nothing new: nothing shown twice
  EXPECT_EQ(Sheet->TermBox->CharCount(), 1000);
  Log("bc");
  T->Flush();
  EXPECT_EQ(Sheet->TermBox->CharCount(), 1002);
  EXPECT_EQ(Shown().substr(998), "aabc");
}

TEST_F(TermTest, BytesFromAReceiveThreadArriveOnceAndInOrder) {
  // Wide enough to keep every byte: 200 cells per row.
  Sheet->TermBox->resize(200 * TTermBox::CellWidth + Sheet->TermBox->ScrollBar->width(), 100);
  constexpr int Rounds = 30;
  std::string expected;
  for (int i = 0; i < Rounds * TTerm::RawBufferSize; ++i)
    expected += static_cast<char>(32 + i % 95);

  // Each round fills a whole buffer while the GUI flushes; the next round starts once a flush
  // that began after the round's end has taken its bytes, so no byte may be dropped.
  std::atomic<int> flushes{0};
  std::atomic<bool> done{false}, timedOut{false};
  std::thread receiver([&] {
    for (int r = 0; r < Rounds && !timedOut; ++r) {
      for (int i = 0; i < TTerm::RawBufferSize; ++i)
        T->LogChar(expected[static_cast<size_t>(r * TTerm::RawBufferSize + i)]);
      const int seen = flushes;
      if (!WaitFor([&] { return flushes >= seen + 2; })) timedOut = true;
    }
    done = true;
  });
  const bool finished = QTest::qWaitFor(
      [&] {
        T->Flush();
        ++flushes;
        return done.load();
      },
      20000);
  receiver.join();
  T->Flush();
  ASSERT_TRUE(finished);
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(TermTest, MessageListKeepsTheLast51WithCounterAndMark) {
  // Listed on the GUI thread, in the order a receive thread reported them.
  std::thread receiver([this] {
    for (int i = 1; i <= 52; ++i)
      T->LogMessage("'#" + std::to_string(i) + "F1;'", i % 2 == 0);
    T->LogMessage("", true); // an empty text is not listed
  });
  receiver.join();
  ASSERT_TRUE(WaitForCounter(52));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows.front(), "2 | '#2F1;'|x");
  EXPECT_EQ(rows[1], "3 | '#3F1;'|");
  EXPECT_EQ(rows.back(), "52 | '#52F1;'|x");

  // One by one, the counter goes on and the oldest row leaves.
  for (int i = 53; i <= 60; ++i) {
    T->LogMessage("'m" + std::to_string(i) + "'", false);
    ASSERT_TRUE(WaitForCounter(i));
  }
  const std::vector<std::string> later = Rows();
  ASSERT_EQ(later.size(), 51u);
  for (size_t r = 0; r < later.size(); ++r)
    EXPECT_EQ(later[r].substr(0, later[r].find(' ')), std::to_string(10 + r)) << later[r];
}

// A flood while the GUI thread is busy: only the rows the list can show wait for it, the
// others are counted (and the debug log says so); the counter goes on past any int.
TEST_F(TermTest, AFloodKeepsOnlyWhatTheListShowsWaitingAndCountsTheRest) {
  std::vector<std::string> trace;
  SetDebugTraceSink([&trace](std::string_view text) { trace.emplace_back(text); });
  const TScopeExit noSink([] { SetDebugTraceSink(nullptr); });
  constexpr int Count = 200000;
  std::thread receiver([this] {
    for (int i = 1; i <= Count; ++i)
      T->LogMessage("'#" + std::to_string(i) + "F1;'", true);
  });
  receiver.join();
  ASSERT_TRUE(WaitForCounter(Count));
  EXPECT_EQ(trace, std::vector<std::string>{"Terminal: " + std::to_string(Count - 51) +
                                            " Einträge verworfen, bevor sie angezeigt wurden"});
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows.front(), "199950 | '#199950F1;'|x");
  EXPECT_EQ(rows.back(), "200000 | '#200000F1;'|x");

  T->MessageCounter = std::numeric_limits<int32_t>::max();
  T->LogMessage("'#1F1;'", true);
  ASSERT_TRUE(WaitForCounter(int64_t{std::numeric_limits<int32_t>::max()} + 1));
  EXPECT_EQ(Rows().back(), "2147483648 | '#1F1;'|x");
}

TEST_F(TermTest, ClearEmptiesBothViewsAfterTheBytesInFlight) {
  Log("abc");
  T->Flush();
  T->LogMessage("'#1F1;'", true);
  ASSERT_TRUE(WaitForCounter(1));
  Log("old"); // collected before the clear: never shown after it

  T->Clear();
  EXPECT_TRUE(T->Clearing());
  Log("lost");
  T->LogMessage("'#2F2;'", true);
  T->Flush();
  EXPECT_EQ(Shown(), "abc"); // nothing changes until the wait is over
  ASSERT_TRUE(Settle());

  EXPECT_FALSE(T->Clearing());
  EXPECT_EQ(Sheet->TermBox->CharCount(), 0);
  EXPECT_EQ(Sheet->CommandList->rowCount(), 0);
  EXPECT_EQ(T->MessageCounter, 0);
  T->Flush();
  EXPECT_EQ(Sheet->TermBox->CharCount(), 0);
  QApplication::processEvents();
  EXPECT_EQ(Sheet->CommandList->rowCount(), 0);

  Log("new");
  T->Flush();
  EXPECT_EQ(Shown(), "new");
}

TEST_F(TermTest, ActiveChangedSelectsTheChosenPortAfterTheWait) {
  AddTwoPorts();
  T->SelectedPort = 1;
  PortList.At(0)->TerminalSelected = true;
  struct TCase {
    bool Ticked;
    bool FirstSelected, SecondSelected;
  };
  for (const TCase c : {TCase{true, false, true}, TCase{false, false, false}}) {
    ActiveBox.setChecked(c.Ticked);
    T->ActiveChanged();
    EXPECT_EQ(T->Active, c.Ticked);
    // At once no port collects; the chosen one again once the bytes in flight have landed.
    EXPECT_FALSE(PortList.At(0)->TerminalSelected);
    EXPECT_FALSE(PortList.At(1)->TerminalSelected);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PortList.At(0)->TerminalSelected, c.FirstSelected) << c.Ticked;
    EXPECT_EQ(PortList.At(1)->TerminalSelected, c.SecondSelected) << c.Ticked;
  }
}

TEST_F(TermTest, PortChoiceListsThePortsAndFollowsTheUser) {
  AddTwoPorts();
  ActiveBox.setChecked(true);
  T->SelectedPort = 5; // beyond the list: the first port
  bool userChange = false;
  QObject::connect(&PortChoice, &QComboBox::currentIndexChanged, [&] { userChange = true; });
  T->FillPortChoice();
  EXPECT_FALSE(userChange); // refilling is no choice of the user
  ASSERT_EQ(PortChoice.count(), 2);
  EXPECT_EQ(PortChoice.itemText(0), QStringLiteral("1: /dev/ttyUSB0 | 115200"));
  EXPECT_EQ(PortChoice.itemText(1), QStringLiteral("2: UDP 127.0.0.1 /15006"));
  EXPECT_EQ(T->SelectedPort, 0);
  EXPECT_EQ(PortChoice.currentIndex(), 0);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(PortList.At(0)->TerminalSelected);

  // Choosing the same port again changes nothing.
  Log("x");
  T->Flush();
  T->PortChoiceChanged();
  EXPECT_FALSE(T->Waiting());

  // Another port: both views are cleared and the new port collects.
  T->LogMessage("'#1F1;'", true);
  ASSERT_TRUE(WaitForCounter(1));
  PortChoice.setCurrentIndex(1);
  T->PortChoiceChanged();
  EXPECT_EQ(T->SelectedPort, 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Sheet->TermBox->CharCount(), 0);
  EXPECT_EQ(Sheet->CommandList->rowCount(), 0);
  EXPECT_FALSE(PortList.At(0)->TerminalSelected);
  EXPECT_TRUE(PortList.At(1)->TerminalSelected);
}

TEST_F(TermTest, IndicatorShowsActiveAndLinkState) {
  struct TCase {
    bool Active;
    bool Connected;
    int32_t Color;
  };
  const TCase cases[] = {
      {false, false, 0x00828282}, // grey
      {false, true, 0x00828282},
      {true, false, 0x0000FFFF}, // yellow
      {true, true, 0x0000FF00},  // green
  };
  int32_t shown = -1;
  T->ShowIndicator = [&](int32_t c) { shown = c; };
  for (const TCase& c : cases) {
    Store->Connected = c.Connected;
    ActiveBox.setChecked(c.Active);
    T->ActiveChanged();
    EXPECT_EQ(shown, c.Color) << c.Active << c.Connected;
  }
  Store->Connected = false;
}
