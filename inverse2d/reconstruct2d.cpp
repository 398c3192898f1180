// SPDX-License-Identifier: BSD-3-Clause
#include "inverse2d/reconstruct2d.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/atrous_engine.h"
#include "core/parallel.h"
#include "core/scheme.h"

static_assert(kInverse2d.horDetail.alongRows.filters() && kInverse2d.horDetail.alongColumns.filters() &&
                  kInverse2d.verDetail.alongRows.filters() && kInverse2d.verDetail.alongColumns.filters() &&
                  kInverse2d.lowpass.alongRows.filters() && kInverse2d.lowpass.alongColumns.filters(),
              "reconstruct2d filters every plane along both axes");

namespace {

constexpr int kPlanes = 3;
// The order of the passes: the column filterings are summed as
// (HOR_DETAIL + LOWPASS) + VER_DETAIL.
enum Plane { kHor, kVer, kLow };

// One plane with its frames along the rows, then along the columns.
struct PlanePass {
  const double* plane;
  TapSet alongRows, alongColumns;
  NonFiniteColumns nonFinite;
};

std::int64_t doubleIndex(const double* x) {
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(x) / sizeof(double));
}

// Where the column frames reach at most one length past either end, each
// plane's row-filtered column is kept with its mirrored continuation on both
// sides, and the three column filterings and their sum are formed in one pass
// that reads every tap in place: the same products and sums, in the same
// order, as filtering each column on its own and adding. Room for the
// row-filtered columns of two output columns (sets 0 and 1), each placed so
// that its row 0 lies as the rows 0 of its plane's columns do within a
// 64-byte line.
class PaddedColumns {
 public:
  PaddedColumns(const PlanePass (&passes)[kPlanes], std::int64_t rows) {
    for (const PlanePass& pass : passes) reach_ = std::max(reach_, pass.alongColumns.reach);
    used_ = reach_ <= rows;
    if (!used_) return;
    length_ = (rows + 2 * reach_ + kLine - 1) / kLine * kLine + kLine;
    storage_.resize(2 * kPlanes * static_cast<std::size_t>(length_));
    for (int p = 0; p < kPlanes; ++p)
      placement_[p] = foldIntoPeriod(doubleIndex(passes[p].plane) - doubleIndex(storage_.data()) - reach_, kLine);
  }

  bool used() const { return used_; }
  std::int64_t reach() const { return reach_; }
  // The padded column of plane p in set 0 or 1: its row 0 at start(set, p) + reach().
  double* start(int set, int p) { return storage_.data() + (kPlanes * set + p) * length_ + placement_[p]; }
  double* rowZero(int set, int p) { return start(set, p) + reach_; }

 private:
  static constexpr std::int64_t kLine = 8;
  std::int64_t reach_ = 0, length_ = 0;
  bool used_ = false;
  std::int64_t placement_[kPlanes] = {0, 0, 0};
  std::vector<double> storage_;
};

// The step's state for one call: the passes, the padded columns and the
// scratch columns, with one function per phase.
class Reconstruction {
 public:
  // ARRAY_OUT holds the output columns outFirst ... outLast - 1. A range of
  // a split step checks only the plane columns it reads (inRange).
  Reconstruction(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, int j,
                 std::int64_t rows, std::int64_t columns, std::int64_t outFirst, std::int64_t outLast, bool inRange);

  // Every output column from the row filterings of the planes, then their
  // column filterings and sum.
  void formColumns();
  // The NaNs that the frames along the rows make off their taps.
  void restoreRowNaNs();
  // Whether a plane column that formColumns read holds an infinite or NaN
  // element.
  bool sawNonFinite() const {
    for (const PlanePass& pass : passes_)
      if (pass.nonFinite.any()) return true;
    return false;
  }

 private:
  bool filterRows(std::int64_t c, int set);
  void filterRowsOfPair(std::int64_t c, bool finite[2]);
  void filterColumns(std::int64_t c, int set, bool finite);
  void sumPaddedColumns(std::int64_t c, int set);

  KernelPath path_;
  double* out_;
  std::int64_t rows_, columns_, outFirst_, outLast_, spacing_;
  PlanePass passes_[kPlanes];
  std::vector<double> scratchColumns_;
  double* rowFiltered_;
  double* filtered_[kPlanes];
  ConvolutionScratch scratch_;
  PaddedColumns padded_;
  bool inPairs_;
  // The newest plane columns of the next pair, one for each set and plane,
  // fetched into the cache by the column filtering of that set.
  const double* fetchNext_[2][kPlanes] = {};
};

Reconstruction::Reconstruction(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                               const double* VER_DETAIL, int j, std::int64_t rows, std::int64_t columns,
                               std::int64_t outFirst, std::int64_t outLast, bool inRange)
    : path_(activeKernelPath()),
      out_(ARRAY_OUT),
      rows_(rows),
      columns_(columns),
      outFirst_(outFirst),
      outLast_(outLast),
      spacing_(std::max(1, tapSpacing(j))),
      passes_{{HOR_DETAIL, tapSetOf(kInverse2d.horDetail.alongRows, j), tapSetOf(kInverse2d.horDetail.alongColumns, j),
               NonFiniteColumns(path_, HOR_DETAIL, rows, columns, !inRange)},
              {VER_DETAIL, tapSetOf(kInverse2d.verDetail.alongRows, j), tapSetOf(kInverse2d.verDetail.alongColumns, j),
               NonFiniteColumns(path_, VER_DETAIL, rows, columns, !inRange)},
              {LOWPASS, tapSetOf(kInverse2d.lowpass.alongRows, j), tapSetOf(kInverse2d.lowpass.alongColumns, j),
               NonFiniteColumns(path_, LOWPASS, rows, columns, !inRange)}},
      scratchColumns_((kPlanes + 1) * static_cast<std::size_t>(rows)),
      rowFiltered_(scratchColumns_.data()),
      filtered_{rowFiltered_ + rows, rowFiltered_ + 2 * rows, rowFiltered_ + 3 * rows},
      padded_(passes_, rows) {
  for (PlanePass& pass : passes_) pass.nonFinite.trackAhead();
  // Where the taps of every plane lie one spacing apart, two output columns
  // one spacing apart are formed at a time, from one read of their plane
  // columns.
  inPairs_ = padded_.used() && tapSpacing(j) >= 1;
  for (const PlanePass& pass : passes_) {
    inPairs_ = inPairs_ && pass.alongRows.count >= 1;
    for (int t = 0; t < pass.alongRows.count; ++t)
      inPairs_ = inPairs_ && pass.alongRows.offset[t] == pass.alongRows.offset[0] - t * spacing_;
  }
}

// Along the rows, a whole column of outputs is the weighted sum of the
// plane's columns that its taps reach. Output columns one tap spacing apart
// read the same plane columns but one, so they are formed in that order,
// each spacing class in turn, while those columns are still in cache. Every
// output column is independent.
void Reconstruction::formColumns() {
  for (std::int64_t first = outFirst_; first < std::min(outFirst_ + spacing_, outLast_); ++first)
    for (std::int64_t c = first; c < outLast_;) {
      if (inPairs_ && c + spacing_ < outLast_) {
        bool finite[2];
        filterRowsOfPair(c, finite);
        filterColumns(c, 0, finite[0]);
        filterColumns(c + spacing_, 1, finite[1]);
        c += 2 * spacing_;
      } else {
        filterColumns(c, 0, filterRows(c, 0));
        c += spacing_;
      }
    }
}

// The row filtering of output column c into set `set` of the padded columns
// (or, where the columns are not padded, each plane's filtered column at
// once). Returns whether every row-filtered column is padded and finite.
bool Reconstruction::filterRows(std::int64_t c, int set) {
  bool finite = padded_.used();
  const double* sources[kMaxTaps];
  for (int p = 0; p < kPlanes; ++p) {
    PlanePass& pass = passes_[p];
    for (int t = 0; t < pass.alongRows.count; ++t)
      sources[t] = pass.plane + mirroredIndex(c + pass.alongRows.offset[t], columns_) * rows_;
    double* into = padded_.used() ? padded_.rowZero(set, p) : rowFiltered_;
    // The newest plane column the taps reach is checked for infinite and NaN
    // elements by the row filtering that first reads it, from the same
    // loads. Meanwhile the newest column of the next output column's taps is
    // fetched into the cache.
    const std::int64_t lead = c + pass.alongRows.offset[0];
    const std::int64_t next = lead + spacing_;
    const double* ahead = next >= 0 && next < columns_ ? pass.plane + next * rows_ : nullptr;
    if (pass.alongRows.count > 0 && lead >= 0 && lead < columns_ && pass.nonFinite.wantsAhead(lead))
      pass.nonFinite.noteAhead(lead, weightedSumFirstFinite(path_, sources, pass.alongRows.coefficient,
                                                            pass.alongRows.count, into, rows_, ahead));
    else
      weightedSum(path_, sources, pass.alongRows.coefficient, pass.alongRows.count, into, rows_, ahead);
    if (padded_.used())
      finite = finite && allFinite(path_, into, rows_);
    else
      convolveSignal(path_, rowFiltered_, rows_, &pass.alongColumns, &filtered_[p], 1, scratch_);
    pass.nonFinite.checkOnce(c);
  }
  return finite;
}

// The row filtering of output columns c and c + spacing into sets 0 and 1;
// finite[i] tells whether set i's row-filtered columns are.
void Reconstruction::filterRowsOfPair(std::int64_t c, bool finite[2]) {
  finite[0] = finite[1] = true;
  const std::int64_t later = c + spacing_;
  const double* sources[kMaxTaps + 1];
  for (int p = 0; p < kPlanes; ++p) {
    PlanePass& pass = passes_[p];
    const TapSet& taps = pass.alongRows;
    sources[0] = pass.plane + mirroredIndex(later + taps.offset[0], columns_) * rows_;
    for (int t = 0; t < taps.count; ++t)
      sources[t + 1] = pass.plane + mirroredIndex(c + taps.offset[t], columns_) * rows_;
    // Both newest plane columns are checked from the sums that read them (a
    // finite sum has finite sources). The pair's sums start from their first
    // products, so a zero may come out as -0.0 where the sum from +0.0 gives
    // +0.0: the row-filtered columns are only ever summed again from +0.0 (by
    // either column filtering), where the sign of a zero term cannot show.
    const std::int64_t lead[2] = {c + taps.offset[0], later + taps.offset[0]};
    for (int i = 0; i < 2; ++i) fetchNext_[i][p] = pass.plane + mirroredIndex(lead[i] + 2 * spacing_, columns_) * rows_;
    const unsigned finiteSources = weightedSumPair(path_, sources, taps.coefficient, taps.count, padded_.rowZero(0, p),
                                                   padded_.rowZero(1, p), rows_);
    // Bit 0 tells of sources[0], the later column's lead; bits 2 and 3 of
    // the row-filtered columns.
    const bool leadFinite[2] = {(finiteSources & 2u) != 0, (finiteSources & 1u) != 0};
    for (int i = 0; i < 2; ++i) {
      if (lead[i] >= 0 && lead[i] < columns_ && pass.nonFinite.wantsAhead(lead[i]))
        pass.nonFinite.noteAhead(lead[i], leadFinite[i]);
      finite[i] = finite[i] && (finiteSources >> (2 + i) & 1u) != 0;
    }
    pass.nonFinite.checkOnce(c);
    pass.nonFinite.checkOnce(later);
  }
}

// The column filtering of output column c from its row-filtered columns
// (set `set` of the padded columns, or the filtered columns already formed
// where the columns are not padded), and the sum of the three.
void Reconstruction::filterColumns(std::int64_t c, int set, bool finite) {
  if (finite) {
    sumPaddedColumns(c, set);
    return;
  }
  if (padded_.used()) {
    // A row-filtered column with an infinite or NaN element: each filtered
    // on its own, as convolveSignal puts back the NaN it makes.
    for (int p = 0; p < kPlanes; ++p)
      convolveSignal(path_, padded_.rowZero(set, p), rows_, &passes_[p].alongColumns, &filtered_[p], 1, scratch_);
  }
  double* outColumn = out_ + (c - outFirst_) * rows_;
  const double* hor = filtered_[kHor];
  const double* ver = filtered_[kVer];
  const double* low = filtered_[kLow];
  for (std::int64_t r = 0; r < rows_; ++r) outColumn[r] = (hor[r] + low[r]) + ver[r];
}

// The three column filterings of finite padded columns and their sum in one
// pass, every tap read in place.
void Reconstruction::sumPaddedColumns(std::int64_t c, int set) {
  const std::int64_t reach = padded_.reach();
  const double* taps[kPlanes][kMaxTaps];
  for (int p = 0; p < kPlanes; ++p) {
    double* column = padded_.start(set, p);
    copyMirrored(path_, column + reach, rows_, -reach, reach, column);
    copyMirrored(path_, column + reach, rows_, rows_, reach, column + reach + rows_);
    for (int t = 0; t < passes_[p].alongColumns.count; ++t)
      taps[p][t] = column + reach + passes_[p].alongColumns.offset[t];
  }
  // The next pair's plane columns are fetched here, not by the row filtering
  // that reads the planes. Fetched by the pair's row filtering, all six came
  // from memory within a third of the pair's time, and those kernels ran at
  // about half the rate they reach with their columns in cache; fetched
  // here, they come over the column filterings, which read only what is in
  // cache already.
  const double* fetch[kPlanes] = {fetchNext_[set][kHor], fetchNext_[set][kLow], fetchNext_[set][kVer]};
  weightedSumOfThree(path_, passes_[kHor].alongColumns, taps[kHor], passes_[kLow].alongColumns, taps[kLow],
                     passes_[kVer].alongColumns, taps[kVer], out_ + (c - outFirst_) * rows_, rows_, fetch);
  for (const double*& next : fetchNext_[set]) next = nullptr;
}

// An infinite or NaN element also makes NaN where the frame of its row meets
// it off the taps. In the row-filtered plane such a NaN would make NaN of
// every element of the filtered plane whose column window holds it, and so
// of the output there; nothing else changes.
// Every plane column is checked here: the ranges that formed the output
// columns each checked only those they read.
void Reconstruction::restoreRowNaNs() {
  for (PlanePass& pass : passes_) {
    for (std::int64_t c = 0; c < columns_; ++c) pass.nonFinite.checkOnce(c);
    if (!pass.nonFinite.any()) continue;
    RowNaNMarks marks;
    RowNaNMarks::find(pass.plane, rows_, columns_, pass.nonFinite, &pass.alongRows, 1, &marks);
    for (std::int64_t c = outFirst_; c < outLast_; ++c)
      marks.spread(c, pass.alongColumns.reach, out_ + (c - outFirst_) * rows_, rowFiltered_);
  }
}

}  // namespace

void reconstruct2d(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, int j,
                   int M, int N) {
  reconstruct2dColumns(ARRAY_OUT, LOWPASS, HOR_DETAIL, VER_DETAIL, j, M, N, 0, N);
}

void reconstruct2dColumns(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                          int j, int M, int N, int first, int last) {
  if (M <= 0 || N <= 0 || first >= last) return;
  // Ranges of output columns on the threads that take them, each column
  // written by its range alone; the NaNs of the row frames, which reach
  // across the ranges, are put in once every column is written.
  const std::int64_t rows = M;
  std::atomic<bool> nonFinite{false};
  parallelFor(static_cast<std::size_t>(last - first), grainFor(4 * static_cast<std::size_t>(rows)),
              [&](std::size_t begin, std::size_t end) {
                const std::int64_t from = first + static_cast<std::int64_t>(begin);
                const std::int64_t to = first + static_cast<std::int64_t>(end);
                Reconstruction range(ARRAY_OUT + static_cast<std::int64_t>(begin) * rows, LOWPASS, HOR_DETAIL,
                                     VER_DETAIL, j, rows, N, from, to, true);
                range.formColumns();
                if (range.sawNonFinite()) nonFinite.store(true, std::memory_order_relaxed);
              });
  if (!nonFinite.load()) {
    // The plane columns that the ranges read need not be all of them.
    const KernelPath path = activeKernelPath();
    for (const double* plane : {HOR_DETAIL, VER_DETAIL, LOWPASS})
      for (int c = 0; c < N && !nonFinite.load(); ++c)
        if ((c < first || c >= last) && !allFinite(path, plane + static_cast<std::int64_t>(c) * rows, rows))
          nonFinite.store(true);
    if (!nonFinite.load()) return;
  }
  Reconstruction whole(ARRAY_OUT, LOWPASS, HOR_DETAIL, VER_DETAIL, j, rows, N, first, last, false);
  whole.restoreRowNaNs();
}
