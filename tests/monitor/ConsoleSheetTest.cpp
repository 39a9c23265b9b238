// The console page: how channel 0 texts become lines, the line limit, and texts decoded on a
// receive thread reaching the view in order.
#include "TestSupport.h"

#include "monitor/uConsoleSheet.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Sheet = std::make_unique<TConsoleSheet>();
    Sheet->resize(954, 389);
    Sheet->show();
    C = new TCons(Sheet.get()); // owned by the sheet
    C->Clear();
    C->SetActive(true);
  }
  void TearDown() override { Sheet.reset(); }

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
  const TCase cases[] = {
      {"one text", {"SHello"}, {"Hello"}},
      {"texts join on the last line", {"SHello", "SWorld\\n"}, {"HelloWorld", ""}},
      {"numbers too", {"F12,3", "f4", "s5"}, {"12,345"}},
      {"carriage return and line feed", {"SHallo\r\nWelt"}, {"Hallo", "Welt"}},
      {"carriage return alone", {"Sa\rb"}, {"a", "b"}},
      {"line feed alone", {"Sa\nb"}, {"a", "b"}},
      {"line feed before a carriage return is one break", {"Sa\n\rb"}, {"a", "b"}},
      {"two breaks", {"Sa\r\n\r\nb"}, {"a", "", "b"}},
      {"backslash n goes first", {"Sa\\nb\rc"}, {"a", "b", "c"}},
      {"empty lines", {"S\\n\\n"}, {"", "", ""}},
      {"other type letters are ignored", {"Xabc", "#0Sa", "1"}, {""}},
      {"only the type letter", {"S", ""}, {""}},
  };
  for (const TCase& c : cases) {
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
  EXPECT_EQ(Lines(), QStringList{QString()});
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
      handled.push_back(store.Decode(msg, nullptr).Handled);
    }
  });
  receiver.join();
  EXPECT_EQ(handled, std::vector<bool>(4, true));
  EXPECT_EQ(Lines(), QStringList{QString()}); // applied on the GUI thread only
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Lines() == QStringList({"AB", "12,5C", ""});
  })) << Lines().join('|').toStdString();

  C->SetActive(false);
  std::lock_guard<std::mutex> lock(store.DecoderLock);
  EXPECT_FALSE(store.Decode("#0SD;", nullptr).Handled);
}
