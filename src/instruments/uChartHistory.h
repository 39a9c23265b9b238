// The history of one chart curve in two tiers with a stated bound: the most recent points
// every one, and for the whole history (up to a week at the fastest sampling period) the lowest
// and the highest point of every 64, which is summed up once more for views over days. It needs
// no widget and no application object: the chart draws from its containers, and tests and
// benchmarks use it on its own.
#pragma once

#include <qcustomplot.h>

#include <cstddef>

/// The points of one tier: the chart package's sorted container, appended to at its end only
/// (time runs forward). It holds at most MaxPoints + DropStep points: an append beyond that
/// first drops the oldest points down to MaxPoints, so the storage is moved down once per
/// DropStep appended points and never grows past its bound.
class TChartData : public QCPGraphDataContainer {
public:
  TChartData(qsizetype maxPoints, qsizetype dropStep) : MaxPoints(maxPoints), DropStep(dropStep) {}

  /// Appends count points whose keys are not below the last stored key; returns how many of
  /// the oldest points it dropped to stay within the bound.
  qsizetype Append(const QCPGraphData* points, qsizetype count);
  /// Removes every point and gives the memory back.
  void Release();
  /// Points the storage has room for.
  qsizetype Capacity() const { return mData.capacity(); }
  /// The first stored point (the container must not be empty).
  const QCPGraphData& First() const { return *constBegin(); }

  const qsizetype MaxPoints;
  const qsizetype DropStep;

private:
  void DropFront(qsizetype count);
};

/// Sums up every Step points of a series as its lowest and its highest point, in time order,
/// appended to Into.
class TEnvelopeSteps {
public:
  TEnvelopeSteps(int step, TChartData* into) : Step(step), Into(into) {}
  void Add(const QCPGraphData& point);
  /// Forgets the step begun.
  void Restart() { FFilled = 0; }

  const int Step;
  TChartData* const Into;

private:
  int FFilled = 0; ///< points of the current step seen so far
  QCPGraphData FLow, FHigh, FFirst;
};

class TChartHistory {
public:
  /// Points of the raw tier: 2^20, 2.9 hours at 0.01 s, 58 hours at the default 0.2 s.
  static constexpr qsizetype RawPoints = qsizetype(1) << 20;
  /// Points summed up by one pair of the envelope.
  static constexpr int EnvelopeStep = 64;
  /// Samples of a week at the fastest period (0.01 s).
  static constexpr qsizetype WeekAtFastest = 7LL * 24 * 3600 * 100;
  /// Points of the envelope: a week at the fastest period, two per step.
  static constexpr qsizetype EnvelopePoints = 2 * (WeekAtFastest / EnvelopeStep);
  /// The envelope summed up once more, for views over days: a pair per 64 x 64 points.
  static constexpr int CoarseStep = EnvelopeStep * EnvelopeStep;
  static constexpr qsizetype CoarsePoints = 2 * (WeekAtFastest / CoarseStep);
  /// The most each tier holds for a moment before it drops its oldest points.
  static constexpr qsizetype RawLimit = RawPoints + RawPoints / 8;
  static constexpr qsizetype EnvelopeLimit = EnvelopePoints + EnvelopePoints / 16 * 2;
  static constexpr qsizetype CoarseLimit = CoarsePoints + CoarsePoints / 16 * 2;
  /// Bytes of one curve's history at most: every tier full.
  static constexpr size_t MaxBytes =
      size_t(RawLimit + EnvelopeLimit + CoarseLimit) * sizeof(QCPGraphData);

  /// The tiers hold rawPoints and envelopePoints (an even number) each, and at most an
  /// eighth more for a moment (the coarse envelope a 64th of the envelope's); the chart's
  /// curves use the constants above.
  explicit TChartHistory(qsizetype rawPoints = RawPoints,
                         qsizetype envelopePoints = EnvelopePoints);
  TChartHistory(const TChartHistory&) = delete;
  TChartHistory& operator=(const TChartHistory&) = delete;

  /// Appends count points in time order to the raw tier and to the envelopes.
  void Append(const QCPGraphData* points, qsizetype count);
  /// Removes every point and gives the memory back.
  void Clear();

  /// The time from which every point is kept: the first raw point once older points went to
  /// the envelope only, minus infinity before.
  double RawFrom() const;
  /// Which container a view from..to draws so that it shows no more than maxPoints points of a
  /// curve: the raw tier where it holds the view's times (every point), else the envelope, else
  /// the coarse envelope.
  enum TDetail { dtRaw, dtEnvelope, dtCoarse };
  TDetail DetailFor(double from, double to, qsizetype maxPoints) const;
  /// The kept point whose time lies nearest to t (the earlier one of two as near): from the raw
  /// tier where it reaches, from the envelope before it. False while the history is empty.
  bool Nearest(double t, QCPGraphData& point) const;
  /// Bytes the tiers' storage takes.
  size_t Bytes() const;

  /// Shared with the chart's graphs, which draw them.
  QSharedPointer<TChartData> Raw;
  QSharedPointer<TChartData> Envelope;
  QSharedPointer<TChartData> Coarse;

private:
  bool FRawDropped = false;
  TEnvelopeSteps FEnvelopeSteps, FCoarseSteps;
};
