#include "inverse2d/reconstruct2d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/atrous_engine.h"
#include "core/scheme.h"

static_assert(kInverse2d.horDetail.alongRows.filters() && kInverse2d.horDetail.alongColumns.filters() &&
                  kInverse2d.verDetail.alongRows.filters() && kInverse2d.verDetail.alongColumns.filters() &&
                  kInverse2d.lowpass.alongRows.filters() && kInverse2d.lowpass.alongColumns.filters(),
              "reconstruct2d filters every plane along both axes");

void reconstruct2d(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, int j,
                   int M, int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;

  // Frames along the rows, then along the columns, per plane.
  struct PlanePass {
    const double* plane;
    TapSet alongRows, alongColumns;
    NonFiniteColumns nonFinite;
  };
  PlanePass passes[3] = {
      {HOR_DETAIL, tapSetOf(kInverse2d.horDetail.alongRows, j), tapSetOf(kInverse2d.horDetail.alongColumns, j),
       NonFiniteColumns(path, HOR_DETAIL, rows, columns)},
      {VER_DETAIL, tapSetOf(kInverse2d.verDetail.alongRows, j), tapSetOf(kInverse2d.verDetail.alongColumns, j),
       NonFiniteColumns(path, VER_DETAIL, rows, columns)},
      {LOWPASS, tapSetOf(kInverse2d.lowpass.alongRows, j), tapSetOf(kInverse2d.lowpass.alongColumns, j),
       NonFiniteColumns(path, LOWPASS, rows, columns)},
  };
  std::vector<double> scratchColumns(4 * static_cast<std::size_t>(rows));
  double* rowFiltered = scratchColumns.data();
  double* filtered[3] = {rowFiltered + rows, rowFiltered + 2 * rows, rowFiltered + 3 * rows};
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps + 1];  // one more for a pair of output columns
  // Where the column frames reach at most one length past either end, each
  // plane's row-filtered column is kept with its mirrored continuation on
  // both sides, and the three column filterings and their sum are formed in
  // one pass that reads every tap in place: the same products and sums, in
  // the same order, as filtering each column on its own and adding.
  std::int64_t reach = 0;
  for (const PlanePass& pass : passes) reach = std::max(reach, pass.alongColumns.reach);
  const bool padded = reach <= rows;
  // Room for the row-filtered columns of two output columns, each placed so
  // that its row 0 lies as the rows 0 of its plane's columns do within a
  // 64-byte line.
  constexpr std::int64_t kLine = 8;
  const std::int64_t paddedLength = (rows + 2 * reach + kLine - 1) / kLine * kLine + kLine;
  std::vector<double> paddedColumns(padded ? 6 * static_cast<std::size_t>(paddedLength) : 0);
  std::int64_t placement[3] = {0, 0, 0};
  for (int p = 0; p < 3 && padded; ++p) {
    const auto doubleIndex = [](const double* x) {
      return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(x) / sizeof(double));
    };
    placement[p] = foldIntoPeriod(doubleIndex(passes[p].plane) - doubleIndex(paddedColumns.data()) - reach, kLine);
  }
  // The padded column of plane p in set 0 or 1.
  const auto paddedColumn = [&](int set, int p) {
    return paddedColumns.data() + (3 * set + p) * paddedLength + placement[p];
  };
  for (PlanePass& pass : passes) pass.nonFinite.trackAhead();
  // Along the rows, a whole column of outputs is the weighted sum of the
  // plane's columns that its taps reach. Output columns one tap spacing
  // apart read the same plane columns but one, so they are formed in that
  // order, each spacing class in turn, while those columns are still in
  // cache; where the taps of every plane lie one spacing apart, two such
  // output columns at a time, from one read of their plane columns. Every
  // output column is independent.
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  bool inPairs = padded && tapSpacing(j) >= 1;
  for (const PlanePass& pass : passes) {
    inPairs = inPairs && pass.alongRows.count >= 1;
    for (int t = 0; t < pass.alongRows.count; ++t)
      inPairs = inPairs && pass.alongRows.offset[t] == pass.alongRows.offset[0] - t * spacing;
  }
  // The row filtering of output column c into the first or second set of
  // padded columns (set 0 alone where the columns are not padded).
  const auto filterRows = [&](std::int64_t c, int set) {
    bool finite = padded;
    for (int p = 0; p < 3; ++p) {
      PlanePass& pass = passes[p];
      for (int t = 0; t < pass.alongRows.count; ++t)
        sources[t] = pass.plane + mirroredIndex(c + pass.alongRows.offset[t], columns) * rows;
      double* into = padded ? paddedColumn(set, p) + reach : rowFiltered;
      // The newest plane column the taps reach is checked for infinite and
      // NaN elements by the row filtering that first reads it, from the
      // same loads. Meanwhile the newest column of the next output column's
      // taps is fetched into the cache.
      const std::int64_t lead = c + pass.alongRows.offset[0];
      const std::int64_t next = lead + spacing;
      const double* ahead = next >= 0 && next < columns ? pass.plane + next * rows : nullptr;
      if (pass.alongRows.count > 0 && lead >= 0 && lead < columns && pass.nonFinite.wantsAhead(lead))
        pass.nonFinite.noteAhead(lead, weightedSumFirstFinite(path, sources, pass.alongRows.coefficient,
                                                              pass.alongRows.count, into, rows, ahead));
      else
        weightedSum(path, sources, pass.alongRows.coefficient, pass.alongRows.count, into, rows, ahead);
      if (padded) {
        finite = finite && allFinite(path, into, rows);
      } else {
        convolveSignal(path, rowFiltered, rows, &pass.alongColumns, &filtered[p], 1, scratch);
      }
      pass.nonFinite.checkOnce(c);
    }
    return finite;
  };
  // The newest plane columns of the next pair, one for each plane and set,
  // fetched into the cache by the column filtering of that set (below).
  const double* fetchNext[2][3] = {};
  // The same for output columns c and c + spacing, into sets 0 and 1.
  const auto filterRowsOfPair = [&](std::int64_t c, bool finite[2]) {
    finite[0] = finite[1] = true;
    const std::int64_t later = c + spacing;
    for (int p = 0; p < 3; ++p) {
      PlanePass& pass = passes[p];
      const TapSet& taps = pass.alongRows;
      sources[0] = pass.plane + mirroredIndex(later + taps.offset[0], columns) * rows;
      for (int t = 0; t < taps.count; ++t)
        sources[t + 1] = pass.plane + mirroredIndex(c + taps.offset[t], columns) * rows;
      double* into[2] = {paddedColumn(0, p) + reach, paddedColumn(1, p) + reach};
      // Both newest plane columns are checked from the sums that read them
      // (a finite sum has finite sources). The pair's sums start from their
      // first products, so a zero may come out as -0.0 where the sum from
      // +0.0 gives +0.0: the row-filtered columns are only ever summed again
      // from +0.0 (by either column filtering), where the sign of a zero
      // term cannot show.
      const std::int64_t lead[2] = {c + taps.offset[0], later + taps.offset[0]};
      for (int i = 0; i < 2; ++i) {
        const std::int64_t next = lead[i] + 2 * spacing;
        fetchNext[i][p] = pass.plane + mirroredIndex(next, columns) * rows;
      }
      const unsigned finiteSources =
          weightedSumPair(path, sources, taps.coefficient, taps.count, into[0], into[1], rows);
      // Bit 0 tells of sources[0], the later column's lead; bits 2 and 3 of
      // the row-filtered columns.
      const bool leadFinite[2] = {(finiteSources & 2u) != 0, (finiteSources & 1u) != 0};
      for (int i = 0; i < 2; ++i) {
        if (lead[i] >= 0 && lead[i] < columns && pass.nonFinite.wantsAhead(lead[i]))
          pass.nonFinite.noteAhead(lead[i], leadFinite[i]);
        finite[i] = finite[i] && (finiteSources >> (2 + i) & 1u) != 0;
      }
      pass.nonFinite.checkOnce(c);
      pass.nonFinite.checkOnce(later);
    }
  };
  // The column filtering of output column c from its row-filtered columns.
  const auto filterColumns = [&](std::int64_t c, int set, bool finite) {
    double* outColumn = ARRAY_OUT + c * rows;
    if (finite) {
      // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last.
      const double* taps[3][kMaxTaps];
      for (int p = 0; p < 3; ++p) {
        double* column = paddedColumn(set, p);
        copyMirrored(path, column + reach, rows, -reach, reach, column);
        copyMirrored(path, column + reach, rows, rows, reach, column + reach + rows);
        for (int t = 0; t < passes[p].alongColumns.count; ++t)
          taps[p][t] = column + reach + passes[p].alongColumns.offset[t];
      }
      // The next pair's plane columns are fetched here, not by the row
      // filtering that reads the planes. Fetched by the pair's row
      // filtering, all six came from memory within a third of the pair's
      // time, and those kernels ran at about half the rate they reach with
      // their columns in cache; fetched here, they come over the column
      // filterings, which read only what is in cache already.
      const double* fetch[3] = {fetchNext[set][0], fetchNext[set][2], fetchNext[set][1]};
      weightedSumOfThree(path, passes[0].alongColumns, taps[0], passes[2].alongColumns, taps[2], passes[1].alongColumns,
                         taps[1], outColumn, rows, fetch);
      for (const double*& next : fetchNext[set]) next = nullptr;
      return;
    }
    if (padded) {
      // A row-filtered column with an infinite or NaN element: each filtered
      // on its own, as convolveSignal puts back the NaN it makes.
      for (int p = 0; p < 3; ++p)
        convolveSignal(path, paddedColumn(set, p) + reach, rows, &passes[p].alongColumns, &filtered[p], 1, scratch);
    }
    // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last.
    const double* hor = filtered[0];
    const double* ver = filtered[1];
    const double* low = filtered[2];
    for (std::int64_t r = 0; r < rows; ++r) outColumn[r] = (hor[r] + low[r]) + ver[r];
  };
  for (std::int64_t first = 0; first < std::min(spacing, columns); ++first)
    for (std::int64_t c = first; c < columns;) {
      if (inPairs && c + spacing < columns) {
        bool finite[2];
        filterRowsOfPair(c, finite);
        filterColumns(c, 0, finite[0]);
        filterColumns(c + spacing, 1, finite[1]);
        c += 2 * spacing;
      } else {
        filterColumns(c, 0, filterRows(c, 0));
        c += spacing;
      }
    }

  // An infinite or NaN element also makes NaN where the frame of its row
  // meets it off the taps. In the row-filtered plane such a NaN would make
  // NaN of every element of the filtered plane whose column window holds
  // it, and so of the output there; nothing else changes.
  for (const PlanePass& pass : passes) {
    if (!pass.nonFinite.any()) continue;
    RowNaNMarks marks;
    RowNaNMarks::find(pass.plane, rows, columns, pass.nonFinite, &pass.alongRows, 1, &marks);
    for (std::int64_t c = 0; c < columns; ++c)
      marks.spread(c, pass.alongColumns.reach, ARRAY_OUT + c * rows, rowFiltered);
  }
}
