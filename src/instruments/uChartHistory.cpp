// The two-tier history of a chart curve.
#include "instruments/uChartHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// ---------------------------------------------------------------- one tier

qsizetype TChartData::Append(const QCPGraphData* points, qsizetype count) {
  if (count <= 0) return 0;
  // Only the newest MaxPoints of a huge append can stay.
  qsizetype dropped = 0;
  if (count > MaxPoints) {
    dropped = count - MaxPoints;
    points += dropped;
    count = MaxPoints;
  }
  if (size() + count > MaxPoints + DropStep) {
    const qsizetype old = size() + count - MaxPoints;
    DropFront(old);
    dropped += old;
  }
  const qsizetype old = mData.size(), need = old + count;
  // Growing by an eighth (at least 4096 points) instead of doubling keeps the slack small; the
  // bound caps it.
  if (need > mData.capacity())
    mData.reserve(std::min(need + std::max<qsizetype>(need / 8, 4096), MaxPoints + DropStep));
  mData.resize(need);
  std::copy(points, points + count, mData.begin() + old);
  return dropped;
}

void TChartData::DropFront(qsizetype count) {
  // The container's own removal leaves a gap at the front that it closes only now and then;
  // here it is closed at once, so the storage never holds more than the bound.
  count = std::min<qsizetype>(count, size());
  const auto first = mData.begin() + mPreallocSize;
  std::copy(first + count, mData.end(), first);
  mData.resize(mData.size() - count);
}

void TChartData::Release() {
  clear();
  mData.squeeze();
}

// ---------------------------------------------------------------- envelope

void TEnvelopeSteps::Add(const QCPGraphData& point) {
  // NaN values (gaps) count only when the whole step is NaN; the step then stays a gap.
  if (FFilled == 0) FFirst = FLow = FHigh = point;
  if (!std::isnan(point.value)) {
    if (std::isnan(FLow.value) || point.value < FLow.value) FLow = point;
    if (std::isnan(FHigh.value) || point.value > FHigh.value) FHigh = point;
  }
  if (++FFilled < Step) return;
  FFilled = 0;
  QCPGraphData pair[2] = {FLow, FHigh};
  if (std::isnan(FLow.value)) pair[0] = pair[1] = FFirst;
  if (pair[1].key < pair[0].key) std::swap(pair[0], pair[1]);
  Into->Append(pair, 2); // drops whole steps: the bounds are even
}

// ---------------------------------------------------------------- all tiers

namespace {
/// An even part of an even bound: whole steps only.
qsizetype EvenSixteenth(qsizetype points) {
  return points / 16 * 2;
}
} // namespace

TChartHistory::TChartHistory(qsizetype rawPoints, qsizetype envelopePoints)
    : Raw(QSharedPointer<TChartData>::create(rawPoints, rawPoints / 8)),
      Envelope(QSharedPointer<TChartData>::create(envelopePoints, EvenSixteenth(envelopePoints))),
      Coarse(QSharedPointer<TChartData>::create(envelopePoints / EnvelopeStep / 2 * 2,
                                                EvenSixteenth(envelopePoints / EnvelopeStep))),
      FEnvelopeSteps(EnvelopeStep, Envelope.get()), FCoarseSteps(CoarseStep, Coarse.get()) {}

void TChartHistory::Append(const QCPGraphData* points, qsizetype count) {
  if (Raw->Append(points, count) > 0) FRawDropped = true;
  for (qsizetype k = 0; k < count; ++k) {
    FEnvelopeSteps.Add(points[k]);
    FCoarseSteps.Add(points[k]);
  }
}

void TChartHistory::Clear() {
  for (TChartData* tier : {Raw.get(), Envelope.get(), Coarse.get()})
    tier->Release();
  FRawDropped = false;
  FEnvelopeSteps.Restart();
  FCoarseSteps.Restart();
}

TChartHistory::TDetail TChartHistory::DetailFor(double from, double to, qsizetype maxPoints) const {
  const auto inView = [&](const TChartData& d) { return d.findEnd(to) - d.findBegin(from); };
  if (from >= RawFrom() && inView(*Raw) <= maxPoints) return dtRaw;
  if (inView(*Envelope) <= maxPoints || Coarse->isEmpty()) return dtEnvelope;
  return dtCoarse;
}

double TChartHistory::RawFrom() const {
  if (!FRawDropped || Raw->isEmpty()) return -std::numeric_limits<double>::infinity();
  return Raw->First().key;
}

namespace {

/// The point of data nearest to t (the earlier one of two as near); data is not empty.
QCPGraphData NearestIn(const TChartData& data, double t) {
  const auto begin = data.constBegin(), end = data.constEnd();
  auto after = std::lower_bound(begin, end, t,
                                [](const QCPGraphData& p, double key) { return p.key < key; });
  if (after == end) return *(end - 1);
  if (after == begin) return *begin;
  const auto before = after - 1;
  return t - before->key <= after->key - t ? *before : *after;
}

} // namespace

bool TChartHistory::Nearest(double t, QCPGraphData& point) const {
  if (Raw->isEmpty()) return false; // the raw tier always holds the newest points
  point = NearestIn(*Raw, t);
  if (t >= RawFrom() || Envelope->isEmpty()) return true;
  // Before the raw tier only the envelope has points; the first raw one may still be nearer.
  const QCPGraphData old = NearestIn(*Envelope, t);
  if (std::abs(old.key - t) <= std::abs(point.key - t)) point = old;
  return true;
}

size_t TChartHistory::Bytes() const {
  return size_t(Raw->Capacity() + Envelope->Capacity() + Coarse->Capacity()) * sizeof(QCPGraphData);
}
