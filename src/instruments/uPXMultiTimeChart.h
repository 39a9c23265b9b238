// The multi time chart: four rules sampled together and drawn as four curves over a common
// time axis, each of which can be hidden.
#pragma once

#include "instruments/uPXChart.h"
#include "instruments/uPXClass.h"

#include <array>
#include <string>

class TPXMultiTimeChart : public TPXClass<TPXMultiTimeChart, TPXChart> {
public:
  static constexpr const char* Tag = "PXMULTITIMECHART";

  /// Curve 1 is the element's own rule, curves 2 to 4 those of three input sub-elements; the
  /// rules start as "#5", "#5+2", "#5+4", "#5+6". While sampling runs, every refresh draws
  /// what was sampled, whichever curves received values.
  explicit TPXMultiTimeChart(TSheet* sheet);

  /// Compile-state colour over the four rules.
  void ShowValidity() override;

  /// Rule of curve i (0-based; 0 is the element's own rule).
  std::string CurveSource(int i) const;
  /// Cut to 255 characters; takes effect at the next compilation.
  void SetCurveSource(int i, const std::string& text);
  bool CurveActive(int i) const { return Active[i]; }
  /// Shows or hides curve i at once; hidden curves are still sampled.
  void SetCurveActive(int i, bool active);

  /// Curves 2 to 4 (InElement2 .. InElement4).
  std::array<TPXElement*, 3> InElements{};
  std::array<bool, 4> Active{true, true, true, true};

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);
};
