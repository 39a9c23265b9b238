// Decoding messages into the channel store: validation, filter, console, readers.
#include "CoreWorld.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// A console whose Active flag decides whether it accepts messages; each message it gets is
// appended to Lines.
class TTestConsole : public TConsoleSink {
public:
  bool ConsoleActive() const override { return Active; }
  void ConsoleMessage(std::string_view text) override { Lines.emplace_back(text); }
  bool Active = true;
  std::vector<std::string> Lines;
};

// A port list that records "channel:message" for each send and returns Result.
class TTestPorts : public TPortSender {
public:
  bool SendAll(int channel, const std::string& msg) override {
    Sent.push_back(std::to_string(channel) + ":" + msg);
    return Result;
  }
  bool Result = true;
  std::vector<std::string> Sent;
};
} // namespace

// Every channel gets a reader, so Handled tells whether the message was accepted.
struct DecodeCase {
  const char* msg;
  bool handled;
  int channel;
  const char* stored; // number as text ("F12.3") or text ("SEins"); "" when rejected
};

// A message is accepted when it has '#', one to three digits (leading zeros allowed), an
// upper-case 'F' or 'S', a payload and ';'. An S payload is kept as given, even empty or holding
// 'F', '#' or blanks. An F payload must parse as a number, with comma or point and outer blanks
// allowed.
TEST(Decode, AcceptsAndRejectsMessages) {
  const DecodeCase cases[] = {{"#1F10;", true, 1, "F10"},
                              {"#05F1;", true, 5, "F1"},
                              {"#999S;", true, 999, "S"},
                              {"#12SF;", true, 12, "SF"},
                              {"#1S2F3;", true, 1, "S2F3"},
                              {"#1F 5;", true, 1, "F5"},
                              {"#1F5,5;", true, 1, "F5.5"},
                              {"#1F5.5;", true, 1, "F5.5"},
                              {"#7F-1.5e3;", true, 7, "F-1500"},
                              {"#25STest;", true, 25, "STest"},
                              {"#5Sa b#c;", true, 5, "Sa b#c"},
                              {"#1000F1;", false, 0, ""},
                              {"#1f1;", false, 0, ""},
                              {"#1F;", false, 0, ""},
                              {"#1Fabc;", false, 0, ""},
                              {"#1F1,5.5;", false, 0, ""},
                              {"# 1F5;", false, 0, ""},
                              {"#+1F5;", false, 0, ""},
                              {"1F5;", false, 0, ""},
                              {"#1F5", false, 0, ""},
                              {"#F5;", false, 0, ""},
                              {"#;", false, 0, ""},
                              {"", false, 0, ""},
                              {";", false, 0, ""},
                              {"#", false, 0, ""},
                              {"#12;", false, 0, ""},
                              {"#1234F1;", false, 0, ""},
                              {"#aF1;", false, 0, ""}};
  for (const DecodeCase& c : cases) {
    TCoreWorld world;
    std::vector<TRecordingElement*> readers;
    // Channels 1 up to ChannelCount-1 each get one reader of kind 4, so an accepted message logs
    // exactly one reader, and that reader is readers[channel-1].
    for (int ch = 1; ch < ChannelCount; ++ch) {
      readers.push_back(world.Add("#" + std::to_string(ch), 4));
    }
    CompileAll();
    EXPECT_EQ(world.Decode(c.msg), c.handled) << c.msg;
    if (!c.handled) {
      EXPECT_TRUE(world.log.empty()) << c.msg;
      continue;
    }
    ASSERT_EQ(world.log.size(), 1u) << c.msg;
    EXPECT_EQ(world.log[0], readers[static_cast<size_t>(c.channel - 1)]) << c.msg;
    const TKanal& k = world.terminal.Kanal[c.channel];
    // The expected text starts with the type letter: F cases compare the stored number, S cases
    // compare the text after the letter.
    if (c.stored[0] == 'F') {
      EXPECT_DOUBLE_EQ(k.Value, std::stod(c.stored + 1)) << c.msg;
    } else {
      EXPECT_EQ(k.Text, c.stored + 1) << c.msg;
    }
  }
}

// The value is stored even when no element reads the channel. Decode's result reports only whether
// some reader took it.
TEST(Decode, StoresWithoutReadersButReportsNotHandled) {
  TCoreWorld world;
  EXPECT_FALSE(world.Decode("#1F10;"));
  EXPECT_EQ(world.terminal.Kanal[1].Value, 10);
  EXPECT_FALSE(world.Decode("#2SHallo;"));
  EXPECT_EQ(world.terminal.Kanal[2].Text, "Hallo");
}

// In these cases Stored and Handled come apart. A bad number is not stored, but its channel and
// payload are still reported. Channel 70 is refused by the port's 50..60 filter and neither stored
// nor handled. Channel 0 is stored and handled only while the console is active. A malformed
// message reports channel -1, type 0 and no payload.
TEST(Decode, ReportsWhatItDid) {
  struct Case {
    const char* msg;
    bool filtered, consoleActive;
    bool stored, handled;
    int channel;
    char type;
    const char* payload;
  };
  // Channel 1 has a reader; 2 has none; the port admits channels 50..60 only.
  const Case cases[] = {
      {"#1F10;", false, true, true, true, 1, 'F', "10"},
      {"#2SHallo;", false, true, true, false, 2, 'S', "Hallo"},
      {"#2Fkaputt;", false, true, false, false, 2, 'F', "kaputt"},
      {"#70F1;", true, true, false, false, 70, 'F', "1"},
      {"#70F1;", false, true, true, false, 70, 'F', "1"},
      {"#0Shello;", false, true, true, true, 0, 'S', "hello"},
      {"#0Shello;", false, false, false, false, 0, 'S', "hello"},
      {"#1f1;", false, true, false, false, -1, 0, ""},
      {"#1000F1;", false, true, false, false, -1, 0, ""},
  };
  TTestConsole console;
  TChannelFilter port;
  port.FilterActive = true;
  port.FilterLow = 50;
  port.FilterHigh = 60;
  // Each case gets a new world, while the one console is shared and only its Active flag changes
  // between cases.
  for (const Case& c : cases) {
    TCoreWorld world;
    world.Add("#1");
    CompileAll();
    world.terminal.Console = &console;
    console.Active = c.consoleActive;
    const std::string msg = c.msg;
    // Only cases marked filtered pass the port; nullptr means Decode applies no filter.
    const TDecodeResult r = world.DecodeResult(msg, c.filtered ? &port : nullptr);
    EXPECT_EQ(r.Stored, c.stored) << c.msg;
    EXPECT_EQ(r.Handled, c.handled) << c.msg;
    EXPECT_EQ(r.Channel, c.channel) << c.msg;
    EXPECT_EQ(r.Type, c.type) << c.msg;
    EXPECT_EQ(r.Payload, c.payload) << c.msg;
  }
}

// Each channel keeps its number and its text in separate slots, so text does not replace the
// number.
TEST(Decode, NumberAndTextAreStoredSeparately) {
  TCoreWorld world;
  world.Decode("#3F7;");
  world.Decode("#3Ssieben;");
  EXPECT_EQ(world.terminal.Kanal[3].Value, 7);
  EXPECT_EQ(world.terminal.Kanal[3].Text, "sieben");
  world.Decode("#3Fkaputt;");
  EXPECT_EQ(world.terminal.Kanal[3].Value, 7) << "a bad number keeps the old value";
}

// The port's range applies only from channel 50 up: 49 passes even though it lies outside
// 100..200. 50 and 201 are refused, and the refused 50 leaves the stored value at 0. Once
// FilterActive is false, 201 passes.
TEST(Decode, PortFilterAppliesFromChannel50) {
  TCoreWorld world;
  for (int ch : {49, 50, 150, 201})
    world.Add("#" + std::to_string(ch));
  CompileAll();
  TChannelFilter port;
  port.FilterActive = true;
  port.FilterLow = 100;
  port.FilterHigh = 200;
  EXPECT_TRUE(world.Decode("#49F1;", &port));
  EXPECT_FALSE(world.Decode("#50F1;", &port));
  EXPECT_EQ(world.terminal.Kanal[50].Value, 0) << "a filtered message is not stored";
  EXPECT_TRUE(world.Decode("#150F1;", &port));
  EXPECT_FALSE(world.Decode("#201F1;", &port));
  EXPECT_TRUE(world.Decode("#50F1;")) << "the simulation field is never filtered";
  port.FilterActive = false;
  EXPECT_TRUE(world.Decode("#201F1;", &port));
}

// "#000" is channel 0. The console gets the type letter and the payload as written, so "F1,5"
// keeps its comma. The message counts as handled only while a console is set and active.
TEST(Decode, ChannelZeroGoesToTheConsole) {
  TCoreWorld world;
  EXPECT_FALSE(world.Decode("#0Shello;")) << "no console";
  TTestConsole console;
  world.terminal.Console = &console;
  EXPECT_TRUE(world.Decode("#0Shello;"));
  EXPECT_TRUE(world.Decode("#000F1,5;"));
  console.Active = false;
  EXPECT_FALSE(world.Decode("#0Slost;"));
  EXPECT_EQ(console.Lines, (std::vector<std::string>{"Shello", "F1,5"}));
  EXPECT_EQ(world.terminal.Kanal[0].Text, "") << "channel 0 is not stored";
}

// Each accepted message recalculates its channel's readers in list order. a reads both channels,
// so it runs for each message and ends at 1+2=3.
TEST(Decode, ReadersAreRecalculatedInListOrder) {
  TCoreWorld world;
  TRecordingElement* a = world.Add("#1+#2");
  TRecordingElement* b = world.Add("#2");
  CompileAll();
  world.Decode("#1F1;");
  world.Decode("#2F2;");
  ASSERT_EQ(world.log.size(), 3u);
  EXPECT_EQ(world.log[0], a);
  EXPECT_EQ(world.log[1], a);
  EXPECT_EQ(world.log[2], b);
  EXPECT_EQ(a->Value, 3);
  EXPECT_EQ(b->Value, 2);
}

// Send does nothing until Connected is true and Ports is set. Its result is what the port list
// returns, and the port list is still called when it will report failure.
TEST(Send, OnlyWhenConnectedAndAPortWrote) {
  TCoreWorld world;
  TTestPorts ports;
  world.terminal.Ports = &ports;
  EXPECT_FALSE(world.terminal.Send(1, "#25STest;")) << "disconnected";
  EXPECT_TRUE(ports.Sent.empty());
  world.terminal.Connected = true;
  EXPECT_TRUE(world.terminal.Send(1, "#25STest;"));
  ports.Result = false;
  EXPECT_FALSE(world.terminal.Send(7, "#7F1;"));
  EXPECT_EQ(ports.Sent, (std::vector<std::string>{"1:#25STest;", "7:#7F1;"}));
  world.terminal.Ports = nullptr;
  EXPECT_FALSE(world.terminal.Send(1, "#1F1;")) << "no port list";
}

// RefreshTick updates only elements that are on RefreshList and Dirty, and clears Dirty when it
// does. Each tick calls OnAlive, with true and then false in this run.
TEST(RefreshTick, UpdatesDirtyElementsAndBlinks) {
  TCoreWorld world;
  TRecordingElement* timed = world.Add("#1");
  timed->TimedRefresh = true;
  TRecordingElement* untimed = world.Add("#1");
  CompileAll();
  ASSERT_EQ(RefreshList.Count(), 1);

  std::vector<bool> alive;
  world.terminal.OnAlive = [&](bool on) { alive.push_back(on); };
  world.terminal.RefreshTick();
  EXPECT_EQ(timed->Updates, 0) << "nothing delivered yet";
  world.Decode("#1F4;");
  world.terminal.RefreshTick();
  EXPECT_EQ(timed->Updates, 1);
  EXPECT_FALSE(timed->Dirty);
  EXPECT_EQ(untimed->Updates, 0);
  EXPECT_EQ(alive, (std::vector<bool>{true, false}));
}

// During the first update a second thread decodes 99. If RefreshTick held the decoder lock while
// drawing, that thread would block and the 5000 ms wait would end with false.
TEST(RefreshTick, DrawsWithTheDecoderLockReleased) {
  TCoreWorld world;
  TRecordingElement* e = world.Add("#1");
  e->TimedRefresh = true;
  CompileAll();
  world.Decode("#1F4;");

  // While the element draws, a receive thread delivers the next value: it must not wait for the
  // drawing, and the drawing keeps showing what the tick took.
  std::atomic<bool> delivered{false};
  bool deliveredWhileDrawing = false;
  e->OnUpdate = [&] {
    // Only the first update starts the thread, so the second tick draws without waiting.
    if (e->Updates > 1) return;
    std::thread([&] {
      world.Decode("#1F99;");
      delivered = true;
    }).detach();
    deliveredWhileDrawing = WaitFor([&] { return delivered.load(); }, 5000);
  };
  world.terminal.RefreshTick();
  ASSERT_TRUE(WaitFor([&] { return delivered.load(); }));
  EXPECT_TRUE(deliveredWhileDrawing);
  EXPECT_TRUE(e->Dirty) << "the value delivered meanwhile waits for the next tick";
  world.terminal.RefreshTick();
  // The first tick draws the 4 it took, even though 99 arrived while it drew; the next tick draws
  // 99.
  EXPECT_EQ(e->Drawn, (std::vector<double>{4, 99}));
  EXPECT_FALSE(e->Dirty);
}

// An input's value goes stale when its rule's channels store nothing for the set time, and is
// fresh again with the next value; 0 switches it off.
TEST(RefreshTick, StaleInputsAfterTheirChannelsFellSilent) {
  TCoreWorld world;
  TRecordingElement* sum = world.Add("#1+#2");
  sum->StaleCheck = true;
  TRecordingElement* other = world.Add("#3");
  CompileAll();
  ASSERT_EQ(StaleList.Count(), 1);
  world.terminal.StaleAfterMs = 2000;
  using namespace std::chrono_literals;
  // A fixed time point makes CheckStale use the times below instead of the real clock.
  const auto t0 = std::chrono::steady_clock::time_point(100s);
  struct TStep {
    std::chrono::milliseconds At;
    const char* Message; // decoded just before the check; "" for none
    bool Stale;
  } steps[] = {
      {0ms, "", false},         {1999ms, "", false}, {2000ms, "", true},
      {2400ms, "#3F1;", true}, // another channel does not count
      {2800ms, "#2F5;", false}, {4700ms, "", false}, {4800ms, "", true},
  };
  // Stale starts once 2000 ms pass without a store on channel 1 or 2: at 1999 it is not stale, at
  // 2000 it is. Channel 2's value at 2800 makes it fresh until 4800.
  for (const TStep& step : steps) {
    if (*step.Message) world.Decode(step.Message);
    world.terminal.CheckStale(t0 + step.At);
    EXPECT_EQ(sum->Stale, step.Stale) << step.At.count() << " ms";
  }
  EXPECT_FALSE(other->Stale);
  // 0 turns the check off and clears Stale even 60 s later.
  world.terminal.StaleAfterMs = 0;
  world.terminal.CheckStale(t0 + 60s);
  EXPECT_FALSE(sum->Stale);
}
