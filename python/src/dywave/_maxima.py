# SPDX-License-Identifier: BSD-3-Clause
"""dymaxima1, dymaxima2 and dylipschitz1: the toolbox's M-files' checks and
messages around the same compiled chains (maxima_dymaxima1, maxima_dymaxima2,
lipschitz_dylipschitz1), and the results in the fields of the toolbox's
structs: a dict (a list of dicts for colour, and for the lines of
dylipschitz1) with the struct's field names, its cells as lists."""

import numpy as _np

from . import _dywave
from ._cascades import LARGEST_SCALE, _array, _give_back, _image_dims, _octave_dims, _refuse, _scale_count, _size_text
from ._denoise import _option, _shown


def _threshold(caller, threshold):
    return _option(caller, "Threshold", threshold, lambda v: v >= 0, "a finite real number >= 0", "badInput")


def _signal(caller, x):
    """x as dy_read_signal reads it: the double row, the output class, whether it is a column, whether 1-D."""
    a, output_class = _array(caller, "x", x, "signal")
    vector = a.ndim == 1
    dims = [a.shape[0], 1] if vector else _octave_dims(a)
    if len(dims) > 2 or (dims[0] != 1 and dims[1] != 1 and dims != [0, 0]):
        _refuse(caller + ":badShape", "%s requires x to be a row or a column vector, not %s: use one channel X(:, k), "
                "or mean(X, 2) for a mix of them" % (caller, _size_text(_octave_dims(a))))
    column = not vector and dims[1] == 1 and dims[0] != 1
    row = _np.asfortranarray(a, dtype=_np.float64).reshape((1, a.size), order="F")
    return row, output_class, column, vector


def _shaped(values, column, vector):
    """A result row of the signal's orientation: 1-D for a 1-D signal, a column for a column."""
    values = values.reshape(-1)
    return values if vector else values.reshape((-1, 1) if column else (1, -1))


def _split(values, counts):
    """The columns of every scale one after the other, as a list of one 1-D array per scale."""
    ends = _np.cumsum(_np.asarray(counts, dtype=_np.int64).reshape(-1))
    return [part for part in _np.split(values.reshape(-1), ends[:-1])] if ends.size else []


def dymaxima2(X, J, *, threshold=0):
    """R = dymaxima2(X, J, threshold=0): the wavelet modulus maxima of an image, as the toolbox's dymaxima2.

    X is an M x N image or an M x N x 3 colour image (any real dtype, read as
    double); J a whole number of scales with 2*2^(J-1) <= min(M, N). R is a
    dict with the fields of the toolbox's struct: 'kind' ('dymaxima2'),
    'size' ([M, N]), 'J', 'lowpass' (M x N), and per scale j the lists
    'index' (uint32 1-based column-major indices of the maxima), 'hor' and
    'ver' (the derivatives there); a colour image gives a list of three
    dicts. threshold keeps only the maxima above that fraction of the
    largest modulus of their scale. Values are float32 for float32 X."""
    caller = "dymaxima2"
    a, output_class = _array(caller, "X", X, "image")
    dims = _image_dims(caller, a)
    J = _scale_count(caller, J)
    threshold = _threshold(caller, threshold)
    M, N = dims[0], dims[1]
    C = dims[2] if len(dims) == 3 else 1
    if 2 * 2 ** (J - 1) > min(M, N):
        _refuse(caller + ":scaleTooLarge", "dymaxima2: J = %d needs at least %d rows and columns, X is %d-by-%d"
                % (J, 2 * 2 ** (J - 1), M, N))
    planes = _np.asfortranarray(a, dtype=_np.float64).reshape((M, N, C), order="F")
    if not _np.all(_np.isfinite(planes)):
        _refuse(caller + ":notFinite", "dymaxima2: X must be finite")
    found = []
    for c in range(C):
        low, index, hor, ver, counts = _dywave.call("maxima_dymaxima2", 5, _np.asfortranarray(planes[:, :, c]),
                                                    float(J), threshold)
        found.append({"kind": "dymaxima2", "size": _np.array([float(M), float(N)]), "J": J,
                      "lowpass": _give_back(low, output_class),
                      "index": _split(index.astype(_np.uint32), counts),
                      "hor": _split(_give_back(hor, output_class), counts),
                      "ver": _split(_give_back(ver, output_class), counts)})
    return found[0] if C == 1 else found


def dymaxima1(x, J, *, threshold=0):
    """R = dymaxima1(x, J, threshold=0): the wavelet modulus maxima of a signal, as the toolbox's dymaxima1.

    x is a signal (1-D, a row or a column; any real dtype); J a whole number
    of scales with 2*2^(J-1) <= N. R is a dict with the fields of the
    toolbox's struct: 'kind' ('dymaxima1'), 'size' ([1, N], or [N, 1] for a
    column), 'J', 'lowpass' (of x's shape), and per scale j the lists
    'position' (the 1-based positions k + 2^j - 1/2 of the maxima) and
    'detail' (the DETAIL there). threshold as in dymaxima2. Values are
    float32 for float32 x."""
    caller = "dymaxima1"
    row, output_class, column, vector = _signal(caller, x)
    J = _scale_count(caller, J)
    threshold = _threshold(caller, threshold)
    N = row.size
    if 2 * 2 ** (J - 1) > N:
        _refuse(caller + ":scaleTooLarge", "dymaxima1: J = %d needs at least %d samples, x has %d"
                % (J, 2 * 2 ** (J - 1), N))
    if not _np.all(_np.isfinite(row)):
        _refuse(caller + ":notFinite", "dymaxima1: x must be finite")
    low, position, detail, counts = _dywave.call("maxima_dymaxima1", 4, row, float(J), threshold)
    return {"kind": "dymaxima1", "size": _np.array([float(N), 1.0] if column else [1.0, float(N)]), "J": J,
            "lowpass": _give_back(_shaped(low, column, vector), output_class),
            "position": _split(position, counts), "detail": _split(_give_back(detail, output_class), counts)}


def _scale_list(caller, scales):
    """'Scales' checked as dy_check_scale_list checks it: at least two consecutive whole numbers."""
    a = None if isinstance(scales, (str, bool)) else _np.asarray(scales)
    dims = _octave_dims(a) if a is not None else []
    ok = (a is not None and a.dtype.kind in "fiu" and a.size > 0 and len(dims) == 2 and min(dims) == 1)
    if ok:
        v = a.astype(_np.float64).reshape(-1)
        ok = bool(_np.all(_np.isfinite(v)) and _np.all((v >= 0) & (v <= LARGEST_SCALE) & (v == _np.trunc(v))))
    if not ok:
        _refuse(caller + ":badInput", "%s requires 'Scales' to be whole numbers from 0 to %d, not %s"
                % (caller, LARGEST_SCALE, _shown(scales)))
    if v.size < 2 or _np.any(_np.diff(v) != 1):
        shown = "%d" % v[0] if v.size == 1 else "[" + " ".join("%d" % s for s in v) + "]"
        if v.size > 1 and len(dims) == 2 and dims[1] == 1 and a.ndim == 2:
            shown = "[" + ";".join("%d" % s for s in v) + "]"
        _refuse(caller + ":badScales", "%s requires 'Scales' to be at least two consecutive whole numbers in increasing "
                "order, as 1:5, not %s: each maxima line is followed down scale by scale" % (caller, shown))
    return v


def dylipschitz1(x, *, scales=None, threshold=8, min_strength=0.02, noise_level=None):
    """POS, ALPHA, LINES = dylipschitz1(x, scales=None, threshold=8, min_strength=0.02, noise_level=None)

    The singularities of a signal (1-D, a row or a column; any real dtype)
    and their Lipschitz exponents, from its wavelet maxima lines, as the
    toolbox's dylipschitz1: POS the positions (1-based samples, in
    increasing order) and ALPHA the exponents, of the signal's orientation
    (float32 for float32 x); LINES a list of dicts with the fields
    'scales', 'position' and 'modulus', the points of each maxima line that
    the fit used. scales None takes 1:5 (fewer for a short signal);
    noise_level None estimates it; threshold and min_strength as the
    toolbox's 'Threshold' and 'MinStrength'."""
    caller = "dylipschitz1"
    row, output_class, column, vector = _signal(caller, x)
    if scales is not None:
        scales = _scale_list(caller, scales)
    threshold = _option(caller, "Threshold", threshold, lambda v: v >= 0, "a finite real number >= 0", "badInput")
    min_strength = _option(caller, "MinStrength", min_strength, lambda v: v >= 0, "a finite real number >= 0",
                           "badInput")
    given = noise_level is not None and not (isinstance(noise_level, _np.ndarray) and noise_level.size == 0 and
                                             noise_level.dtype.kind in "fiu")
    if given:
        noise_level = _option(caller, "NoiseLevel", noise_level, lambda v: v >= 0,
                              "a finite real number >= 0, or [] to estimate it", "badInput")
    N = row.size

    def result(pos, alpha, lines):
        return (_give_back(_shaped(pos, column, vector), output_class),
                _give_back(_shaped(alpha, column, vector), output_class), lines)

    empty = _np.zeros(0)
    if scales is None:
        top = min(5, int(_np.floor(_np.log2(N / 4)))) if N > 0 else 0
        scales = _np.arange(1.0, top + 1.0)
        if scales.size < 2:
            return result(empty, empty, [])  # too short for a fit: nothing found
    elif 4 * 2 ** scales[-1] > N:
        _refuse(caller + ":scaleTooLarge", "dylipschitz1: scale %d needs at least %d samples, x has %d"
                % (scales[-1], 4 * 2 ** scales[-1], N))
    if not _np.all(_np.isfinite(row)):
        _refuse(caller + ":notFinite", "dylipschitz1: x must be finite")
    pos, alpha, finest, where, modulus = _dywave.call("lipschitz_dylipschitz1", 5, row, scales[None, :], threshold,
                                                      min_strength,
                                                      float(noise_level) if given else _np.zeros((0, 0)))
    K = scales.size
    where = where.reshape((K, -1), order="F")
    modulus = modulus.reshape((K, -1), order="F")
    lines = []
    for i in range(pos.size):
        first = int(finest.reshape(-1)[i]) - 1
        lines.append({"scales": scales[first:].copy(), "position": where[first:, i].copy(),
                      "modulus": modulus[first:, i].copy()})
    return result(pos, alpha, lines)
