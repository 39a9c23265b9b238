// The time chart: the value of one rule sampled at a fixed period and drawn over time, the
// visible window moving on page by page.
#pragma once

#include "instruments/uPXChart.h"
#include "instruments/uPXClass.h"

class TPXTimeChart : public TPXClass<TPXTimeChart, TPXChart> {
public:
  static constexpr const char* Tag = "PXTIMECHART";

  /// While sampling runs every refresh draws what was sampled, whether or not the rule
  /// delivered a value.
  explicit TPXTimeChart(TSheet* sheet);

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);
};
