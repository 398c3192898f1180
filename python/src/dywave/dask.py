# SPDX-License-Identifier: BSD-3-Clause
"""The cascades over a dask array, tile by tile: dycascade2 and dyicascade2
of an image too large for one call, or spread over a dask.distributed
cluster. Each chunk of the image is one tile: the compiled tile functions
(dytile2, and dyitile2 or dyrectile2 for the published or the exact
inverse) name the window of the data that the tile depends on (its halo,
cut at the borders of the whole image, which they treat as the whole call
does), and compute the tile from that window alone, with the bits of the
single call. Needs dask (Debian python3-dask; python3-distributed for a
cluster)."""

import dask
import dask.array as da
import numpy as np

from . import _dywave
from ._cascades import _method, _refuse, _scale_count


def _tiles(chunks):
    """The tiles of a grid of chunks: (first, last) rows and columns, from 1, inclusive."""
    def bounds(sizes):
        out, start = [], 1
        for size in sizes:
            out.append((start, start + size - 1))
            start += size
        return out
    return bounds(chunks[0]), bounds(chunks[1])


def _window(name, J, tile, size):
    w = _dywave.call(name, 1, float(J), np.array(tile, float), np.array(size, float))[0].reshape(-1)
    return [int(v) for v in w]


def _forward_tile(data, J, tile, size, origin, count):
    outputs = _dywave.call("dytile2", count, np.asarray(data, dtype=np.float64), float(J), np.array(tile, float),
                           np.array(size, float), np.array(origin, float))
    rows, columns = tile[1] - tile[0] + 1, tile[3] - tile[2] + 1
    return (outputs[0],) + tuple(p.reshape((rows, columns, J), order="F") for p in outputs[1:])


def _inverse_tile(name, lowpass, hor, ver, tile, size, origin):
    return _dywave.call(name, 1, np.asarray(lowpass, dtype=np.float64), np.asarray(hor, dtype=np.float64),
                        np.asarray(ver, dtype=np.float64), np.array(tile, float), np.array(size, float),
                        np.array(origin, float))[0]


def _checked_image(caller, array, name):
    X = da.asarray(array)
    if X.ndim != 2:
        _refuse(caller + ":badShape", "%s requires %s to be an M-by-N matrix (one channel), not %s" % (
            caller, name, "-by-".join(str(d) for d in X.shape)))
    if X.dtype.kind not in "fiub":
        raise TypeError("%s requires %s as an array of real numbers, not of dtype %s" % (caller, name, X.dtype))
    return X


def dycascade2(array, J, nargout=3):
    """LOWPASS, HOR_DETAIL, VER_DETAIL[, LOWPASSES] = dywave.dask.dycascade2(ARRAY, J, nargout=3)

    dywave.dycascade2 of an M x N dask array (or one made of any array),
    tile by tile, one task per chunk: dask arrays of the same bits, the
    pages M x N x J (chunked as ARRAY along the first two axes). float32
    input gives float32."""
    caller = "dycascade2"
    if nargout < 1 or nargout > 4:
        _refuse(caller + ":badOutput", "%s gives one to four outputs [LOWPASS HOR_DETAIL VER_DETAIL LOWPASSES], "
                "not %d" % (caller, nargout))
    J = _scale_count(caller, J)
    X = _checked_image(caller, array, "ARRAY")
    single = X.dtype == np.float32
    M, N = X.shape
    if J == 0 or M == 0 or N == 0:
        pages = da.zeros((M, N, J), chunks=X.chunks + ((J,),))
        X = X.astype(np.float64)
        outputs = [X] + [pages] * (nargout - 1)
    else:
        rows, columns = _tiles(X.chunks)
        grid = [[None] * len(columns) for _ in rows]
        for a, (r0, r1) in enumerate(rows):
            for b, (c0, c1) in enumerate(columns):
                tile = [r0, r1, c0, c1]
                w = _window("dytile2", J, tile, [M, N])
                data = X[w[0] - 1:w[1], w[2] - 1:w[3]]
                made = dask.delayed(_forward_tile, nout=nargout, pure=True)(data, J, tile, [M, N], [w[0], w[2]],
                                                                             nargout)
                shape = (r1 - r0 + 1, c1 - c0 + 1)
                grid[a][b] = [da.from_delayed(made[0], shape, dtype=np.float64)] + [
                    da.from_delayed(made[k], shape + (J,), dtype=np.float64) for k in range(1, nargout)]
        # da.block joins its innermost lists along the last axis: a page
        # stack's blocks go one list deeper, the pages' axis holding one.
        outputs = [da.block([[grid[a][b][k] if k == 0 else [grid[a][b][k]] for b in range(len(columns))]
                             for a in range(len(rows))]) for k in range(nargout)]
    return tuple(o.astype(np.float32) if single else o for o in outputs)


def dyicascade2(lowpass, hor_detail, ver_detail, method="exact"):
    """ARRAY_OUT = dywave.dask.dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL, method='exact')

    dywave.dyicascade2 of M x N LOWPASS and M x N x J pages as dask arrays,
    tile by tile over the chunks of LOWPASS: a dask array of the same bits.
    method 'exact' (dyrectile2) or 'published' (dyitile2)."""
    caller = "dyicascade2"
    method = _method(caller, method)
    low = _checked_image(caller, lowpass, "LOWPASS")
    hor, ver = da.asarray(hor_detail), da.asarray(ver_detail)
    M, N = low.shape
    if hor.shape != ver.shape or hor.ndim != 3 or hor.shape[:2] != (M, N):
        _refuse(caller + ":badInput", "%s requires detail planes of M-by-N-by-J for an M-by-N LOWPASS, not %s and "
                "%s for %s" % (caller, "-by-".join(map(str, hor.shape)), "-by-".join(map(str, ver.shape)),
                               "-by-".join(map(str, low.shape))))
    J = hor.shape[2]
    single = np.float32 in (low.dtype, hor.dtype, ver.dtype)
    if J == 0 or M == 0 or N == 0:
        out = low.astype(np.float64)
    else:
        name = "dyitile2" if method == "published" else "dyrectile2"
        rows, columns = _tiles(low.chunks)
        grid = [[None] * len(columns) for _ in rows]
        for a, (r0, r1) in enumerate(rows):
            for b, (c0, c1) in enumerate(columns):
                tile = [r0, r1, c0, c1]
                w = _window(name, J, tile, [M, N])
                window = (slice(w[0] - 1, w[1]), slice(w[2] - 1, w[3]))
                made = dask.delayed(_inverse_tile, pure=True)(name, low[window], hor[window], ver[window], tile,
                                                              [M, N], [w[0], w[2]])
                grid[a][b] = da.from_delayed(made, (r1 - r0 + 1, c1 - c0 + 1), dtype=np.float64)
        out = da.block(grid)
    return out.astype(np.float32) if single else out
