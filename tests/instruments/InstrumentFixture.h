// Shared set-up of the instrument tests: a run sheet form with its first sheet, the registry
// sets of sheets, settings and every instrument class, a channel store and a port
// list that records what was sent.
#pragma once

#include "instruments/uPXInstrument.h"
#include "protocol/uTerminal.h"

#include "TestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

/// Four rules and the compile-state colour of an instrument that reads all four.
struct TFourRulesCase {
  const char* Rules[4];
  int32_t Color;
};
/// All empty, valid with one empty, one faulty among empties, all valid.
extern const std::vector<TFourRulesCase> FourRulesCases;

/// Stands in for the port list: records every message handed to it; Accept says whether a
/// port wrote it.
class TRecordingPorts : public TPortSender {
public:
  bool SendAll(int channel, const std::string& msg) override {
    std::lock_guard<std::mutex> lock(Mutex);
    Sent.push_back("[" + std::to_string(channel) + "]" + msg);
    return Accept;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(Mutex);
    return Sent;
  }
  bool Accept = true;
  std::mutex Mutex;
  std::vector<std::string> Sent;
};

class InstrumentTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// A new instrument of class T on the current sheet, as the add command makes it.
  template <class T> T* Add() { return As<T>(T::FileSet->Factory()); }
  /// Opens the link towards the recording ports (accept: whether a port takes a message).
  void Connect(bool accept = true);
  /// Decodes msg as a receive thread does: under DecoderLock.
  bool Decode(const std::string& msg);
  /// Saves the project to a temporary file and returns its text.
  std::string SaveText(const std::string& name);
  /// text with the decimal separator of every real entry (a line "key number") as a point, so
  /// that one checked-in project file stands for what every locale writes.
  static std::string PointDecimals(const std::string& text);
  /// Saves, starts a new project and opens the file again.
  void SaveAndReopen(const std::string& name);
  /// Keeps a picture to look at, only when PEXARO_SCREENSHOT_DIR names a folder for it.
  static void KeepPicture(const QImage& picture, const QString& name);
  /// A file name in the test's own temporary directory.
  std::string Temp(const std::string& name) const { return TempDir.File(name); }

  static QWidget* MainWindow;
  static QWidget* RunSheet;
  TRecordingPorts Ports;
  TTempDir TempDir;
};
