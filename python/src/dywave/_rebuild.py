# SPDX-License-Identifier: BSD-3-Clause
"""dyfrommaxima1 and dyfrommaxima2: a signal or an image rebuilt from its
wavelet modulus maxima by conjugate gradients, the toolbox's M-files' checks
and messages around the same compiled rows (solve_dyfrommaxima1,
solve_dyfrommaxima2), one row per colour channel. R is what dymaxima1/2
return: a dict with the struct's field names ('kind', 'size', 'J',
'lowpass', 'index', 'hor', 'ver' for an image; 'position', 'detail' for a
signal), the cells as lists of arrays; a list of three dicts for colour."""

import numpy as _np

from . import _dywave
from ._cascades import LARGEST_SCALE, _check_outputs, _refuse
from ._denoise import _option

_STARTS = ("shift", "inverse", "maxima")


def _options(caller, iterations, start, tolerance):
    iterations = _option(caller, "Iterations", iterations, lambda n: n >= 0 and n == int(n),
                         "a finite whole number >= 0", "badIterations")
    if not (isinstance(start, str) and start in _STARTS):
        _refuse(caller + ":badInput", "%s requires 'Start' to be 'shift', 'inverse' or 'maxima'" % caller)
    tolerance = _option(caller, "Tolerance", tolerance, lambda v: v >= 0, "a finite real number >= 0", "badInput")
    return iterations, _STARTS.index(start), tolerance


def _floating(v):
    return isinstance(v, _np.ndarray) and v.dtype in (_np.float64, _np.float32)


def _check(R, kind, caller):
    """dy_maxima_check: refuses, naming the field, maxima that dymaxima1/2 did not make."""
    def bad(field, what):
        _refuse(caller + ":badMaxima", "%s: field '%s' of R %s" % (caller, field, what))
    if not isinstance(R, dict):
        _refuse(caller + ":badMaxima", "%s: R must be the struct that %s returns" % (caller, kind))
    image = kind.endswith("2")
    need = ("kind", "size", "J", "lowpass", "index", "hor", "ver") if image else \
        ("kind", "size", "J", "lowpass", "position", "detail")
    for field in need:
        if field not in R:
            bad(field, "is missing")
    if not (isinstance(R["kind"], str) and R["kind"] == kind):
        bad("kind", "is not '%s'" % kind)
    size = _np.asarray(R["size"], dtype=float).reshape(-1) if _np.asarray(R["size"]).dtype.kind in "fiu" else None
    if size is None or size.size != 2 or _np.any(size < 1) or _np.any(size != _np.fix(size)) or \
            (not image and min(size) != 1):
        bad("size", "is not a size [M N] (for a signal [1 N] or [N 1])")
    size = [int(s) for s in size]
    J = _np.asarray(R["J"])
    ok = J.dtype.kind in "fiu" and J.size == 1
    if ok:
        J = float(J.reshape(-1)[0])
        ok = J >= 0 and J == int(J) and J <= LARGEST_SCALE + 1 and 2 * 2 ** (J - 1) <= max(size) and \
            (not image or 2 * 2 ** (J - 1) <= min(size))
    if not ok:
        bad("J", "is not a number of scales that fits the size")
    J = int(J)
    low = R["lowpass"]
    shape = list(low.shape) if _floating(low) and low.ndim != 1 else [1, low.size] if _floating(low) else None
    if shape is None or shape != size or not _np.all(_np.isfinite(low)):
        bad("lowpass", "is not a finite real double or single array of the size")
    where, values = ("index", ("hor", "ver")) if image else ("position", ("detail",))
    count = size[0] * size[1]
    for field in (where,) + values:
        if not isinstance(R[field], (list, tuple)) or len(R[field]) != J:
            bad(field, "is not a cell of %d scales" % J)
    lists = {where: [], "values": {v: [] for v in values}}
    for j in range(J):
        w = _np.asarray(R[where][j])
        if w.dtype.kind not in "fiu":
            bad(where, "holds at scale %d what is not a set of positions inside the size" % j)
        w = w.astype(float).reshape(-1, order="F")
        s = w - 2.0 ** j + 0.5 if not image else w
        if _np.any(s < 1) or _np.any(s > count) or _np.any(s != _np.fix(s)) or _np.unique(s).size != s.size:
            bad(where, "holds at scale %d what is not a set of positions inside the size" % j)
        lists[where].append(w)
        for v in values:
            u = R[v][j]
            if not _floating(u) or u.size != w.size or not _np.all(_np.isfinite(u)):
                bad(v, "at scale %d does not give one finite value per position" % j)
            lists["values"][v].append(_np.asarray(u, dtype=_np.float64).reshape(-1, order="F"))
    return size, J, lists


def _joined(parts):
    return _np.concatenate(parts + [_np.zeros(0)]).reshape(-1, 1)


def _info(raw):
    raw = raw.reshape(-1)
    return {"Iterations": float(raw[0]), "RelativeResidual": float(raw[1]), "RelativeDistance": float(raw[2])}


def dyfrommaxima2(R, iterations=30, start="shift", tolerance=0.0, nargout=1):
    """Y = dyfrommaxima2(R, iterations=30, start='shift', tolerance=0.0); (Y, INFO) with nargout=2

    The image whose transform has, at every maximum of R (what dymaxima2
    returns: a dict, or a list of three for colour), the two detail values
    R records and whose last LOWPASS is R's: the least squares solution by
    conjugate gradients (CGLS) over the cascade and its transpose.
    iterations: the number of steps (0: the start itself); start 'shift'
    (the LOWPASS moved onto the pixels), 'inverse' (the exact inverse of the
    LOWPASS with zero details) or 'maxima' (with the recorded details on
    their samples); tolerance: stop once the gradient of the normal
    equations falls to this fraction of its value at Y = 0 (0: never).
    Y is M x N (M x N x 3 for colour), float32 when R's values are; INFO a
    dict (a list of three for colour): Iterations, RelativeResidual,
    RelativeDistance."""
    caller = "dyfrommaxima2"
    _check_outputs(caller, nargout, ["Y", "INFO"])
    iterations, code, tolerance = _options(caller, iterations, start, tolerance)
    channels = R if isinstance(R, (list, tuple)) else [R]
    if not (len(channels) in (1, 3) and all(isinstance(c, dict) for c in channels)):
        _refuse(caller + ":badMaxima", "%s: R must be the struct that dymaxima2 returns, or its 1-by-3 array for a "
                "colour image" % caller)
    checked = [_check(c, "dymaxima2", caller) for c in channels]
    if len(checked) == 3 and not all(c[0] == checked[0][0] and c[1] == checked[0][1] for c in checked):
        _refuse(caller + ":badMaxima", "%s: the channels of R differ in size or J" % caller)
    planes, infos = [], []
    for c, (size, J, lists) in zip(channels, checked):
        Y, raw = _dywave.call("solve_dyfrommaxima2", 2, _np.asfortranarray(c["lowpass"], dtype=_np.float64),
                              _joined(lists["index"]), _np.array([[float(w.size) for w in lists["index"]]]),
                              _joined(lists["values"]["hor"]), _joined(lists["values"]["ver"]), float(code),
                              tolerance, iterations, 1.0)
        planes.append(Y)
        infos.append(_info(raw))
    Y = planes[0] if len(planes) == 1 else _np.asfortranarray(_np.stack(planes, axis=2))
    if channels[0]["lowpass"].dtype == _np.float32:
        Y = Y.astype(_np.float32)
    if nargout < 2:
        return Y
    return Y, (infos[0] if len(infos) == 1 else infos)


def dyfrommaxima1(R, iterations=50, start="shift", tolerance=0.0, nargout=1):
    """y = dyfrommaxima1(R, iterations=50, start='shift', tolerance=0.0); (y, INFO) with nargout=2

    The least squares signal whose transform has R's DETAIL at every maximum
    of R (what dymaxima1 returns, a dict) and R's last LOWPASS, by conjugate
    gradients over the cascade and its transpose, as dyfrommaxima2 does for
    an image. y has the shape R['size'] ((1, N) or (N, 1)), float32 when
    R's values are; INFO a dict: Iterations, RelativeResidual,
    RelativeDistance."""
    caller = "dyfrommaxima1"
    _check_outputs(caller, nargout, ["y", "INFO"])
    iterations, code, tolerance = _options(caller, iterations, start, tolerance)
    size, J, lists = _check(R, "dymaxima1", caller)
    y, raw = _dywave.call("solve_dyfrommaxima1", 2, _np.asarray(R["lowpass"], dtype=_np.float64).reshape(-1, 1),
                          _joined(lists["position"]), _np.array([[float(w.size) for w in lists["position"]]]),
                          _joined(lists["values"]["detail"]), float(code), tolerance, iterations, 1.0)
    y = _np.asfortranarray(y.reshape(size, order="F"))
    if R["lowpass"].dtype == _np.float32:
        y = y.astype(_np.float32)
    if nargout < 2:
        return y
    return y, _info(raw)
