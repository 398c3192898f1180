#include "inverse2d/reconstruct2d.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/filters.h"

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
      {HOR_DETAIL, tapSetOf(filterK7, j, kSlots7), tapSetOf(filterL7, j, kSlots7),
       NonFiniteColumns(path, HOR_DETAIL, rows, columns)},
      {VER_DETAIL, tapSetOf(filterL7, j, kSlots7), tapSetOf(filterK7, j, kSlots7),
       NonFiniteColumns(path, VER_DETAIL, rows, columns)},
      {LOWPASS, tapSetOf(filterH7, j, kSlots7), tapSetOf(filterH7, j, kSlots7),
       NonFiniteColumns(path, LOWPASS, rows, columns)},
  };
  std::vector<double> scratchColumns(4 * static_cast<std::size_t>(rows));
  double* rowFiltered = scratchColumns.data();
  double* filtered[3] = {rowFiltered + rows, rowFiltered + 2 * rows, rowFiltered + 3 * rows};
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps];
  // Where the column frames reach at most one length past either end, each
  // plane's row-filtered column is kept with its mirrored continuation on
  // both sides, and the three column filterings and their sum are formed in
  // one pass that reads every tap in place: the same products and sums, in
  // the same order, as filtering each column on its own and adding.
  std::int64_t reach = 0;
  for (const PlanePass& pass : passes) reach = std::max(reach, pass.alongColumns.reach);
  const bool padded = reach <= rows;
  const std::int64_t paddedLength = rows + 2 * reach;
  std::vector<double> paddedColumns(padded ? 3 * static_cast<std::size_t>(paddedLength) : 0);
  for (PlanePass& pass : passes) pass.nonFinite.trackAhead();
  // Along the rows, a whole column of outputs is the weighted sum of the
  // plane's columns that its taps reach. Output columns one tap spacing
  // apart read the same plane columns but one, so they are formed in that
  // order, each spacing class in turn, while those columns are still in
  // cache. Every output column is independent.
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  for (std::int64_t first = 0; first < std::min(spacing, columns); ++first)
    for (std::int64_t c = first; c < columns; c += spacing) {
      double* outColumn = ARRAY_OUT + c * rows;
      bool finite = padded;
      for (int p = 0; p < 3; ++p) {
        PlanePass& pass = passes[p];
        for (int t = 0; t < pass.alongRows.count; ++t)
          sources[t] = pass.plane + mirroredIndex(c + pass.alongRows.offset[t], columns) * rows;
        double* into = padded ? paddedColumns.data() + p * paddedLength + reach : rowFiltered;
        // The newest plane column the taps reach is checked for infinite and
        // NaN elements by the row filtering that first reads it, from the
        // same loads. Meanwhile the newest column of the next output
        // column's taps is fetched into the cache.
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
      if (finite) {
        // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last.
        const double* taps[3][kMaxTaps];
        for (int p = 0; p < 3; ++p) {
          double* column = paddedColumns.data() + p * paddedLength;
          copyMirrored(column + reach, rows, -reach, reach, column);
          copyMirrored(column + reach, rows, rows, reach, column + reach + rows);
          for (int t = 0; t < passes[p].alongColumns.count; ++t)
            taps[p][t] = column + reach + passes[p].alongColumns.offset[t];
        }
        weightedSumOfThree(path, passes[0].alongColumns, taps[0], passes[2].alongColumns, taps[2],
                           passes[1].alongColumns, taps[1], outColumn, rows);
        continue;
      }
      if (padded) {
        // A row-filtered column with an infinite or NaN element: each filtered
        // on its own, as convolveSignal puts back the NaN it makes.
        for (int p = 0; p < 3; ++p)
          convolveSignal(path, paddedColumns.data() + p * paddedLength + reach, rows, &passes[p].alongColumns,
                         &filtered[p], 1, scratch);
      }
      // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last.
      const double* hor = filtered[0];
      const double* ver = filtered[1];
      const double* low = filtered[2];
      for (std::int64_t r = 0; r < rows; ++r) outColumn[r] = (hor[r] + low[r]) + ver[r];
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
