// SPDX-License-Identifier: BSD-3-Clause
// The tile cascades against the whole-matrix cascades, bit for bit.
//
// Input: J, rows, columns, tile rows, tile columns (5 bytes), then the
// samples of the matrix in column-major order (fuzz_input.h). J gives
// 0 ... 11, the sizes 1 ... 48 and the tile sizes 1 ... the size. Every tile
// of the grid is computed from its own window, copied apart, with the
// forward cascade; and with the published and the exact inverse on the
// planes of that cascade, HOR_DETAIL shifted by the first sample so that the
// inverses see planes no forward cascade gives.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "exact/reconstruct_exact.h"
#include "forward2d/decompose2d.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/kernel_paths.h"
#include "inverse2d/reconstruct2d.h"
#include "tiles/exact_tile.h"
#include "tiles/tile_cascade.h"

namespace {

using Matrix = std::vector<double>;

// Ranges are half-open, in coordinates of the whole plane, whose leading dimension is M. The copy
// is packed, so its leading dimension is rows.length(): with M = 5, rows 1 to 3 and columns 2 to 3
// it holds elements 11 and 12.
Matrix part(const Matrix& A, std::int64_t M, AxisRange rows, AxisRange columns) {
  Matrix p;
  for (std::int64_t c = columns.first; c < columns.last; ++c)
    for (std::int64_t r = rows.first; r < rows.last; ++r) p.push_back(A[r + c * M]);
  return p;
}

// The J pages of each detail plane over the window's first rows and columns.
void pageBlocks(const Matrix& horPages, const Matrix& verPages, std::int64_t M, std::size_t count, int J,
                const TileWindow& w, Matrix& horBlock, Matrix& verBlock) {
  // One window serves all J pages, so they share a size and page j of a block starts at j times
  // the window's area.
  const AxisRange wr = w.rows.window[0], wc = w.columns.window[0];
  for (int j = 0; j < J; ++j) {
    const Matrix h = part(Matrix(horPages.begin() + j * count, horPages.begin() + (j + 1) * count), M, wr, wc);
    const Matrix v = part(Matrix(verPages.begin() + j * count, verPages.begin() + (j + 1) * count), M, wr, wc);
    horBlock.insert(horBlock.end(), h.begin(), h.end());
    verBlock.insert(verBlock.end(), v.begin(), v.end());
  }
}

TileGeometry geometryOf(int M, int N, AxisRange rows, AxisRange columns, const TileWindow& w) {
  TileGeometry g;
  g.imageRows = M;
  g.imageColumns = N;
  g.tileRows = rows;
  g.tileColumns = columns;
  g.dataRows = w.rows.window[0];
  g.dataColumns = w.columns.window[0];
  // part() packs its copies, so the distance between columns is the window's row count, not M.
  g.dataLeading = w.rows.window[0].length();
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  // J = 0 is a valid case: the scale loops do not run, the detail planes stay empty and both
  // inverses are expected to return X itself.
  const int J = in.byte() % 12;
  const int M = 1 + in.byte() % 48, N = 1 + in.byte() % 48;
  const int TM = 1 + in.byte() % M, TN = 1 + in.byte() % N;
  const Matrix X = fuzz::readSamples(in, static_cast<std::size_t>(M) * N);
  const std::size_t count = X.size();
  const std::string what = std::to_string(M) + "x" + std::to_string(N) + " J=" + std::to_string(J) + " tiles " +
                           std::to_string(TM) + "x" + std::to_string(TN);

  // The whole-matrix references are recomputed for every path, so a tile is compared with results
  // of the same kernels.
  fuzz::onEveryKernelPath([&](const std::string& path) {
    std::vector<Matrix> hor, ver, lowpasses;
    Matrix lowpass = X;
    for (int j = 0; j < J; ++j) {
      Matrix L(count), H(count), V(count);
      decompose2d(lowpass.data(), L.data(), H.data(), V.data(), j, M, N);
      // Each scale smooths the lowpass of the scale before it; after the loop this is the coarsest
      // one, where the inverses start.
      lowpass = L;
      hor.push_back(H);
      ver.push_back(V);
      lowpasses.push_back(L);
    }
    Matrix horPages, verPages;
    for (int j = 0; j < J; ++j) {
      // Only the pages fed to the inverses are shifted; hor keeps the true planes, which the
      // forward tiles are compared with.
      for (double v : hor[j]) horPages.push_back(v + X[0]);
      verPages.insert(verPages.end(), ver[j].begin(), ver[j].end());
    }
    Matrix inverse = lowpass, exact = lowpass;
    // Coarsest scale first, since scale j takes the result of scale j + 1 as its lowpass. The two
    // inverses run on separate planes, so a difference between them never carries over.
    for (int j = J - 1; j >= 0; --j) {
      Matrix next(count), nextExact(count);
      reconstruct2d(next.data(), inverse.data(), horPages.data() + j * count, verPages.data() + j * count, j, M, N);
      reconstructExact2d(nextExact.data(), exact.data(), horPages.data() + j * count, verPages.data() + j * count, j, M,
                         N);
      inverse = next;
      exact = nextExact;
    }

    for (int r0 = 0; r0 < M; r0 += TM)
      for (int c0 = 0; c0 < N; c0 += TN) {
        // The last tile of an axis is cut at the edge: M = 10 with TM = 4 gives rows 0 to 4, 4 to
        // 8 and 8 to 10.
        const AxisRange rows{r0, std::min(M, r0 + TM)}, columns{c0, std::min(N, c0 + TN)};
        const std::size_t page = static_cast<std::size_t>(rows.length() * columns.length());
        const std::string where = what + path + ", tile at (" + std::to_string(r0) + ", " + std::to_string(c0) + ")";

        const TileWindow w = forwardWindow(M, N, rows, columns, J);
        const Matrix block = part(X, M, w.rows.window[0], w.columns.window[0]);
        // The fill makes an element that forwardTile leaves unwritten show up as a difference.
        Matrix L(page, -12345.678), H(page * J, -12345.678), V(page * J, -12345.678), LS(page * J, -12345.678);
        forwardTile(block.data(), geometryOf(M, N, rows, columns, w), J, L.data(), H.data(), V.data(), LS.data());
        // L holds the lowpass of the last scale only; LS holds that of every scale, one page each.
        fuzz::requireSame(L, part(lowpass, M, rows, columns), where + " LOWPASS");
        for (int j = 0; j < J; ++j) {
          const std::string scale = " scale " + std::to_string(j);
          fuzz::requireSame(H.data() + j * page, part(hor[j], M, rows, columns).data(), page,
                            where + " HOR_DETAIL" + scale);
          fuzz::requireSame(V.data() + j * page, part(ver[j], M, rows, columns).data(), page,
                            where + " VER_DETAIL" + scale);
          fuzz::requireSame(LS.data() + j * page, part(lowpasses[j], M, rows, columns).data(), page,
                            where + " LOWPASSES" + scale);
        }

        // The inverse asks for its own window, so its input planes are cut anew rather than taken
        // from the forward tile.
        const TileWindow iw = inverseWindow(M, N, rows, columns, J);
        const Matrix lowBlock = part(lowpass, M, iw.rows.window[0], iw.columns.window[0]);
        Matrix horBlock, verBlock;
        pageBlocks(horPages, verPages, M, count, J, iw, horBlock, verBlock);
        Matrix out(page, -12345.678);
        // The size of lowBlock is also the distance between detail pages, as they are cut over the
        // same window.
        inverseTile(lowBlock.data(), horBlock.data(), verBlock.data(), static_cast<std::int64_t>(lowBlock.size()),
                    geometryOf(M, N, rows, columns, iw), J, out.data());
        fuzz::requireSame(out, part(inverse, M, rows, columns), where + " inverse");

        // The exact inverse has a window function of its own, so its blocks and geometry must come
        // from ew, not iw. It reads the same shifted planes, but its reference is the whole-matrix
        // exact result.
        const TileWindow ew = exactInverseWindow(M, N, rows, columns, J);
        const Matrix exactLow = part(lowpass, M, ew.rows.window[0], ew.columns.window[0]);
        Matrix exactHor, exactVer;
        pageBlocks(horPages, verPages, M, count, J, ew, exactHor, exactVer);
        Matrix exactOut(page, -12345.678);
        exactInverseTile(exactLow.data(), exactHor.data(), exactVer.data(), static_cast<std::int64_t>(exactLow.size()),
                         geometryOf(M, N, rows, columns, ew), J, exactOut.data());
        fuzz::requireSame(exactOut, part(exact, M, rows, columns), where + " exact inverse");
      }
  });
  return 0;
}
