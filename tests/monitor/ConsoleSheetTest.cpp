// The console page: how channel 0 texts become lines, the line limit, and texts decoded on a
// receive thread reaching the view in order.
#include "TestSupport.h"

#include "monitor/uConsoleSheet.h"
#include "protocol/uDebugLog.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each test gets a console sheet that is shown at 954 by 389 pixels and holds one cleared, active
// TCons, so that texts given to C reach the sheet's Memo1.
class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Sheet = std::make_unique<TConsoleSheet>();
    Sheet->resize(954, 389);
    Sheet->show();
    C = new TCons(Sheet.get()); // owned by the sheet
    C->Clear();
    // Switched on here because an inactive console takes no text (see
    // InactiveConsoleTakesNothing).
    C->SetActive(true);
  }
  // Resetting the sheet also destroys C, so C must not be used after this.
  void TearDown() override { Sheet.reset(); }

  // An empty view gives one empty string, and a text ending in a break gives an empty last entry.
  QStringList Lines() const { return Sheet->Memo1->toPlainText().split(QLatin1Char('\n')); }

  std::unique_ptr<TConsoleSheet> Sheet;
  TCons* C = nullptr;
};

} // namespace

TEST_F(ConsoleTest, TextsAreSplitIntoLines) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Texts;
    QStringList Lines;
  };
  // Each text starts with a type letter; a written backslash-n and real carriage returns or line
  // feeds all break lines.
  const TCase cases[] = {
      {"one text", {"SHello"}, {"Hello"}},
      {"texts join on the last line", {"SHello", "SWorld\\n"}, {"HelloWorld", ""}},
      {"numbers too", {"F12,3", "f4", "s5"}, {"12,345"}},
      {"carriage return and line feed", {"SHallo\r\nWelt"}, {"Hallo", "Welt"}},
      {"carriage return alone", {"Sa\rb"}, {"a", "b"}},
      {"line feed alone", {"Sa\nb"}, {"a", "b"}},
      {"line feed before a carriage return is one break", {"Sa\n\rb"}, {"a", "b"}},
      {"also in the part before a written \\n", {"Sy4\n\ry5\\n"}, {"y4", "y5", ""}},
      {"line feeds before a written \\n", {"Sa\nb\n\nc\\nd"}, {"a", "b", "", "c", "d"}},
      {"two breaks", {"Sa\r\n\r\nb"}, {"a", "", "b"}},
      {"backslash n goes first", {"Sa\\nb\rc"}, {"a", "b", "c"}},
      {"empty lines", {"S\\n\\n"}, {"", "", ""}},
      {"other type letters are ignored", {"Xabc", "#0Sa", "1"}, {""}},
      {"only the type letter", {"S", ""}, {""}},
  };
  for (const TCase& c : cases) {
    // Cleared per case so that lines from earlier cases do not carry over.
    C->Clear();
    for (const std::string& text : c.Texts)
      C->AddText(text);
    EXPECT_EQ(Lines(), c.Lines) << c.Name;
  }
}

TEST_F(ConsoleTest, KeepsAtMost201Lines) {
  for (int i = 1; i <= 205; ++i)
    C->AddText("S" + std::to_string(i) + "\\n");
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 201);
  EXPECT_EQ(lines.front(), QStringLiteral("6")); // 206 lines were started
  EXPECT_EQ(lines[199], QStringLiteral("205"));
  EXPECT_EQ(lines.back(), QString());

  C->Clear();
  // After Clear the view still has one empty line.
  EXPECT_EQ(Lines(), QStringList{QString()});
}

// A line without a break is cut into lines of at most 4096 bytes, never inside a character
// (a device printing progress dots would make every append slower).
TEST_F(ConsoleTest, ALineWithoutABreakIsBounded) {
  const std::string dots(10000, '.');
  // The cut runs across text boundaries: 4000 plus 6000 dots give lines of 4096, 4096 and 1808.
  C->AddText("S" + dots.substr(0, 4000));
  C->AddText("S" + dots.substr(4000));
  QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].size(), 4096);
  EXPECT_EQ(lines[1].size(), 4096);
  EXPECT_EQ(lines[2].size(), 10000 - 2 * 4096);
  C->Clear();
  // ä still fits on the first line, making 4096 characters, and ö begins the second.
  C->AddText("S" + std::string(4095, 'x') + "\xC3\xA4\xC3\xB6"); // "xx...xäö"
  lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QString(4095, 'x') + QString::fromUtf8("\xC3\xA4"));
  EXPECT_EQ(lines[1], QString::fromUtf8("\xC3\xB6"));
}

// A flood from the receive thread while the GUI thread is busy: what waits for the view is
// what its 201 lines will show, and the view shows exactly that.
TEST_F(ConsoleTest, AFloodWaitsOnlyAsFarAsTheViewShows) {
  TTerminal store;
  store.Console = C;
  std::vector<std::string> trace;
  // Collects the debug trace messages, and noSink removes the sink again when the test leaves.
  SetDebugTraceSink([&trace](std::string_view text) { trace.emplace_back(text); });
  const TScopeExit noSink([] { SetDebugTraceSink(nullptr); });
  constexpr int Count = 100000;
  std::thread receiver([&] {
    for (int i = 1; i <= Count; ++i) {
      // Each Decode runs under DecoderLock, as a receive thread would call it.
      std::lock_guard<std::mutex> lock(store.DecoderLock);
      store.Decode("#0SZeile " + std::to_string(i) + "\r\n;", nullptr);
    }
  });
  // Joined before the event loop runs, so all 100000 texts are decoded while the GUI thread has
  // not yet shown any.
  receiver.join();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Lines().size() == 201 && Lines()[199] == "Zeile 100000"; }));
  const QStringList lines = Lines();
  EXPECT_EQ(lines.front(), QStringLiteral("Zeile 99801"));
  EXPECT_EQ(lines.back(), QString());
  // Exactly one trace message reports the dropped lines, rather than one message per line.
  EXPECT_EQ(trace, std::vector<std::string>{"Konsole: " + std::to_string(Count - 201) +
                                            " Zeilen verdrängt, bevor sie angezeigt wurden"});
}

TEST_F(ConsoleTest, InactiveConsoleTakesNothing) {
  C->SetActive(false);
  EXPECT_FALSE(C->ConsoleActive());
  C->AddText("Sa\\n");
  EXPECT_EQ(Lines(), QStringList{QString()});
}

TEST_F(ConsoleTest, ChannelZeroFromAReceiveThreadArrivesInOrder) {
  TTerminal store;
  store.Console = C;
  std::vector<bool> handled;
  std::thread receiver([&] {
    for (const char* msg : {"#0SA;", "#0SB\\n;", "#0F12,5;", "#0SC\\n;"}) {
      std::lock_guard<std::mutex> lock(store.DecoderLock);
      // Handled is recorded for each message, and all four must report true.
      handled.push_back(store.Decode(msg, nullptr).Handled);
    }
  });
  receiver.join();
  EXPECT_EQ(handled, std::vector<bool>(4, true));
  EXPECT_EQ(Lines(), QStringList{QString()}); // applied on the GUI thread only
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // The float joins the line that the written break opened after B.
    return Lines() == QStringList({"AB", "12,5C", ""});
  })) << Lines().join('|').toStdString();

  C->SetActive(false);
  // While the console is inactive, Decode reports channel 0 texts as not handled.
  std::lock_guard<std::mutex> lock(store.DecoderLock);
  EXPECT_FALSE(store.Decode("#0SD;", nullptr).Handled);
}
