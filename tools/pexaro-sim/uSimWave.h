// The waveforms the simulator sends: the value (or text) of message number i at time t.
#pragma once

#include <random>
#include <string>

enum class TWaveKind { Sine, Ramp, Square, Random, Counter, Text };

struct TWave {
  TWaveKind Kind = TWaveKind::Sine;
  double Amplitude = 100;
  double Offset = 0;
  double PeriodS = 10;
  std::string FixedText = "Hallo";

  /// Parses a wave name; false for an unknown one.
  bool SetKind(const std::string& name);
  /// The message for channel at time t (seconds) as the i-th message sent.
  std::string Message(int channel, double t, long long i);
  /// FixedText with every "{n}" replaced by n (the text wave's running number).
  std::string NumberedText(long long n) const;

private:
  double Value(double t, long long i);
  std::mt19937 Random{12345};
};
