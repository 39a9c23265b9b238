// The simulator's waveforms.
#include "uSimWave.h"

#include "protocol/uLists.h"

#include <cmath>

// Compares name exactly against the six names; an unknown name leaves Kind as it was.
bool TWave::SetKind(const std::string& name) {
  const std::pair<const char*, TWaveKind> kinds[] = {
      {"sine", TWaveKind::Sine},     {"ramp", TWaveKind::Ramp},       {"square", TWaveKind::Square},
      {"random", TWaveKind::Random}, {"counter", TWaveKind::Counter}, {"text", TWaveKind::Text}};
  for (const auto& [text, kind] : kinds)
    if (name == text) {
      Kind = kind;
      return true;
    }
  return false;
}

double TWave::Value(double t, long long i) {
  // Fraction of the current period, e.g. t 23, PeriodS 10 gives 0.3; a non-positive period pins
  // the phase at 0.
  const double phase = PeriodS > 0 ? std::fmod(t, PeriodS) / PeriodS : 0;
  switch (Kind) {
  case TWaveKind::Sine:
    return Offset + Amplitude * std::sin(2 * M_PI * phase);
  case TWaveKind::Ramp:
    return Offset + Amplitude * phase;
  case TWaveKind::Square:
    // High for the first half of each period, low for the second.
    return Offset + (phase < 0.5 ? Amplitude : -Amplitude);
  case TWaveKind::Random:
    return Offset + Amplitude * std::uniform_real_distribution<double>(-1, 1)(Random);
  case TWaveKind::Counter:
    // Counter ignores Offset and Amplitude.
    return static_cast<double>(i);
  case TWaveKind::Text:
    // Text has no numeric value; Message never asks for one.
    break;
  }
  return 0;
}

std::string TWave::Message(int channel, double t, long long i) {
  const std::string head = "#" + std::to_string(channel);
  // Numbering starts at 1: message 0 on channel 2 with FixedText "a{n}" gives "#2Sa1;".
  if (Kind == TWaveKind::Text) return head + "S" + NumberedText(i + 1) + ";";
  return head + "F" + FormatDecimals(FloatToStr(Value(t, i)), 3, false) + ";";
}

std::string TWave::NumberedText(long long n) const {
  std::string text = FixedText;
  const std::string number = std::to_string(n);
  size_t at = 0;
  while ((at = text.find("{n}", at)) != std::string::npos) {
    text.replace(at, 3, number);
    // Searching resumes after the inserted digits, so each "{n}" is replaced once.
    at += number.size();
  }
  return text;
}
