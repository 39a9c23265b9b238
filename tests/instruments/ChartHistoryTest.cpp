// The two-tier history of a chart curve on its own, without a chart: the envelope of every
// step of points, the bounds of both tiers, and finding the point nearest to a time.
#include "instruments/uChartHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using TPoints = std::vector<std::pair<double, double>>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int Step = TChartHistory::EnvelopeStep;

TPoints PointsOf(const TChartData& data) {
  TPoints points;
  for (auto it = data.constBegin(); it != data.constEnd(); ++it)
    points.emplace_back(it->key, it->value);
  return points;
}

/// count points from index first on, at 0.5 s each, with value(k).
template <class F> std::vector<QCPGraphData> Series(int first, int count, F value) {
  std::vector<QCPGraphData> points;
  for (int k = first; k < first + count; ++k)
    points.emplace_back(k * 0.5, value(k));
  return points;
}

void Append(TChartHistory& history, const std::vector<QCPGraphData>& points) {
  history.Append(points.data(), static_cast<qsizetype>(points.size()));
}

} // namespace

TEST(ChartHistory, EnvelopeKeepsTheLowestAndHighestOfEveryStepInTimeOrder) {
  TChartHistory history;
  // Step 0 rises, step 1 falls, step 2 is a gap, step 3 is not complete yet.
  Append(history, Series(0, 3 * Step + 5, [](int k) {
           return k < Step ? k : k < 2 * Step ? 1000.0 - k : NaN;
         }));
  const TPoints envelope = PointsOf(*history.Envelope);
  ASSERT_EQ(envelope.size(), 6u);
  EXPECT_EQ(envelope[0], std::make_pair(0.0, 0.0));
  EXPECT_EQ(envelope[1], std::make_pair((Step - 1) * 0.5, Step - 1.0));
  EXPECT_EQ(envelope[2], std::make_pair(Step * 0.5, 1000.0 - Step)) << "in time order";
  EXPECT_EQ(envelope[3], std::make_pair((2 * Step - 1) * 0.5, 1000.0 - (2 * Step - 1)));
  EXPECT_TRUE(std::isnan(envelope[4].second) && std::isnan(envelope[5].second));
  EXPECT_EQ(history.Raw->size(), 3 * Step + 5) << "every point stays raw while there is room";
}

// However long it runs, each tier holds its newest points within its bound (an eighth more for
// a moment), and the raw tier reports from when it keeps every point.
TEST(ChartHistory, BothTiersStayWithinTheirBoundsKeepingTheNewest) {
  constexpr qsizetype Raw = 640, Envelope = 32;
  TChartHistory history(Raw, Envelope);
  EXPECT_EQ(history.RawFrom(), -std::numeric_limits<double>::infinity());
  int next = 0;
  for (int chunk : {1, 40, 639, 7, 100, 3000, 13, 64, 500}) {
    Append(history, Series(next, chunk, [](int k) { return k; }));
    next += chunk;
    const TChartData& raw = *history.Raw;
    ASSERT_LE(raw.size(), Raw + Raw / 8) << next;
    ASSERT_LE(raw.Capacity(), Raw + Raw / 8) << next;
    ASSERT_LE(history.Envelope->size(), Envelope + Envelope / 8) << next;
    ASSERT_LE(history.Envelope->Capacity(), Envelope + Envelope / 8) << next;
    ASSERT_EQ((raw.constEnd() - 1)->key, (next - 1) * 0.5) << "the newest point is kept";
    ASSERT_EQ(history.Envelope->size() % 2, 0) << "whole steps only";
  }
  const TPoints raw = PointsOf(*history.Raw);
  for (size_t k = 1; k < raw.size(); ++k)
    ASSERT_EQ(raw[k].second, raw[k - 1].second + 1) << "no point missing inside the tier";
  EXPECT_EQ(history.RawFrom(), raw.front().first);
  const TPoints envelope = PointsOf(*history.Envelope);
  EXPECT_EQ(envelope.back().second, (next / Step * Step) - 1.0) << "the newest whole step";
  EXPECT_LT(envelope.front().first, raw.front().first) << "the envelope reaches further back";
  EXPECT_LE(history.Bytes(), (Raw + Raw / 8 + Envelope + Envelope / 8) * sizeof(QCPGraphData));
  history.Clear();
  EXPECT_EQ(history.Bytes(), 0u);
  EXPECT_EQ(history.RawFrom(), -std::numeric_limits<double>::infinity());
}

TEST(ChartHistory, NearestPointToATime) {
  TChartHistory empty;
  QCPGraphData p;
  EXPECT_FALSE(empty.Nearest(3, p));

  // 64 raw points from 200 s on (times 200, 200.5 ...); before them only the envelope.
  TChartHistory history(64, 64);
  Append(history, Series(0, 464, [](int k) { return k; }));
  ASSERT_EQ(history.RawFrom(), 200);
  struct TCase {
    double Time, Key;
  };
  const TCase cases[] = {
      {-5, 0},        // before everything: the first point of the envelope
      {260, 231.5},   // after the end: the last point
      {210.2, 210},   // inside the raw tier: every point is there
      {210.25, 210},  // as near to both: the earlier one
      {210.3, 210.5}, //
      {31.6, 31.5},   // in the envelope: the high of step 0 (31.5) or the low of step 1 (32)
      {31.9, 32},     //
      {40, 32},       // the envelope holds nothing between 32 and 63.5
      {199.9, 200},   // just before the raw tier: its first point is nearer
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(history.Nearest(c.Time, p)) << c.Time;
    EXPECT_EQ(p.key, c.Key) << c.Time;
    EXPECT_EQ(p.value, c.Key * 2) << c.Time;
  }
}

// A view draws every point where the raw tier holds its times and they are few enough; else the
// envelope, and for views over days its coarse summary.
TEST(ChartHistory, DetailOfAViewFollowsItsTimesAndItsPointCount) {
  TChartHistory history(640, 4096);
  Append(history, Series(0, 20000, [](int k) { return k % 300; }));
  const double rawFrom = history.RawFrom(), end = (20000 - 1) * 0.5;
  ASSERT_GT(rawFrom, 0);
  ASSERT_EQ(history.Coarse->size(), 2 * (20000 / TChartHistory::CoarseStep));
  struct TCase {
    const char* Name;
    double From, To;
    TChartHistory::TDetail Detail;
  };
  const TCase cases[] = {
      {"the newest 20 s", end - 20, end, TChartHistory::dtRaw},
      {"the raw tier's first 20 s", rawFrom, rawFrom + 20, TChartHistory::dtRaw},
      {"20 s before the raw tier", rawFrom - 20, rawFrom, TChartHistory::dtEnvelope},
      {"the whole raw tier: more points than asked for", rawFrom, end, TChartHistory::dtEnvelope},
      {"everything: the envelope too has more", 0, end, TChartHistory::dtCoarse},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(history.DetailFor(c.From, c.To, 100), c.Detail) << c.Name;
  const TPoints coarse = PointsOf(*history.Coarse);
  EXPECT_EQ(coarse[0], std::make_pair(0.0, 0.0)) << "the lowest of the first 4096";
  EXPECT_EQ(coarse[1], std::make_pair(299 * 0.5, 299.0)) << "and the highest, first reached";
}
