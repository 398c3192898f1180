# SPDX-License-Identifier: BSD-3-Clause
"""dydenoise1 and dydenoise2 (the default method, 'exact'), dydenoise3, and
dythreads: the toolbox's M-files' checks and messages around the same
compiled chains (denoise_dydenoise1, denoise_dydenoise2 one chain per colour
channel, denoise_dydenoise3 one per volume)."""

import os as _os
import re as _re

import numpy as _np

from . import _dywave
from ._cascades import LARGEST_SCALE, _array, _describe, _give_back, _image_dims, _octave_dims, _refuse, _size_text

_INTEGER_CLASSES = {"uint8": _np.uint8, "uint16": _np.uint16, "int16": _np.int16}


def _shown(v):
    """A rejected option's value as the toolbox shows it (mat2str to 6 digits for a short numeric vector)."""
    if isinstance(v, str):
        return "'%s'" % v if len(v) <= 40 else "a 1-by-%d char" % len(v)
    a = _np.asarray(v)
    if a.dtype.kind in "fiu" and 0 < a.size <= 8 and sum(d != 1 for d in _octave_dims(a)) <= 1:
        def number(x):
            return "NaN" if _np.isnan(x) else ("Inf" if x > 0 else "-Inf") if _np.isinf(x) else "%.6g" % x
        words = [number(float(x)) for x in a.reshape(-1)]
        if len(words) == 1:
            return words[0]
        column = _octave_dims(a)[0] != 1
        return "[" + (";" if column else " ").join(words) + "]"
    return _describe(v)


def _option(caller, name, v, test, what, reason="badOption"):
    """One numeric option checked as the toolbox's dy_check_option checks it: a float."""
    a = None if isinstance(v, (str, bool)) or v is None else _np.asarray(v)
    ok = a is not None and a.dtype.kind in "fiu" and a.size == 1
    if ok:
        x = float(a.reshape(-1)[0])
        ok = _np.isfinite(x) and test(x)
    if not ok:
        _refuse("%s:%s" % (caller, reason), "%s requires '%s' to be %s, not %s" % (caller, name, what, _shown(v)))
    return x


def _options(caller, shortest, largest, sigma, scales, method, iterations, window, default_window, model=None,
             models=None, steps=False):
    if sigma is not None:
        a = None if isinstance(sigma, (str, bool)) else _np.asarray(sigma)
        if a is not None and a.size == 0:
            sigma = None  # [] asks for the estimate, as in the toolbox
        elif not (a is not None and a.dtype.kind in "fiu" and a.size == 1 and _np.isfinite(a.reshape(-1)[0])
                  and a.reshape(-1)[0] >= 0):
            given = "a 1-by-1 logical" if isinstance(sigma, bool) else (
                "a 1-by-%d char" % len(sigma) if isinstance(sigma, str) else _describe(sigma))
            _refuse(caller + ":badSigma", "%s requires SIGMA to be a finite real scalar >= 0, or [] to estimate it, "
                    "not %s" % (caller, given))
        else:
            sigma = float(a.reshape(-1)[0])
    if scales is None:
        scales = max(1, min(largest, int(_np.floor(_np.log2(max(shortest, 1)))) - 2))
    else:
        scales = _option(caller, "Scales", scales, lambda s: 1 <= s <= LARGEST_SCALE and s == int(s),
                         "a whole number from 1 to %d" % LARGEST_SCALE)
    if not (isinstance(method, str) and method.lower() in ("lsq", "exact")):
        _refuse(caller + ":badOption", "%s requires 'Method' to be 'exact' or 'lsq'" % caller)
    if models is not None and not (isinstance(model, str) and model.lower() in models):
        _refuse(caller + ":badOption", "%s requires 'Model' to be '%s'" % (caller, "' or '".join(models)))
    iterations = _option(caller, "Iterations", iterations, lambda n: n >= 0 and n == int(n),
                         "a finite whole number >= 0", "badIterations")
    if window is None:
        window = default_window
    else:
        window = _option(caller, "Window", window, lambda n: n >= 1 and n % 2 == 1, "an odd whole number >= 1")
    if models is not None and model.lower() == "gsm" and method.lower() == "lsq" and iterations > 0:
        _refuse(caller + ":badOption", "%s requires 'Method' to be 'exact' with 'Model' 'gsm'" % caller)
    settings = {"Scales": float(scales), "Window": float(window),
                "SIGMA": _np.zeros((0, 0)) if sigma is None else sigma}
    if models is not None:
        settings["Model"] = float(model.lower() == "gsm")
    if steps:  # the chain's conjugate gradients after the exact inverse, for 'lsq'
        settings["Iterations"] = float(iterations) if method.lower() == "lsq" else 0.0
    return settings


def _cast_back(y, input_class):
    """y in the input's integer class: rounded to the nearest (halves away from zero) and saturated, as a cast does."""
    kind = _INTEGER_CLASSES[input_class]
    whole = _np.trunc(y)
    whole += _np.where(_np.abs(y - whole) >= 0.5, _np.sign(y), 0.0)
    info = _np.iinfo(kind)
    return _np.clip(whole, info.min, info.max).astype(kind)


def _finish(caller, y, output_class, input_class):
    if input_class in _INTEGER_CLASSES:
        return _cast_back(y, input_class)
    return _give_back(y, output_class)


def dydenoise2(X, sigma=None, *, scales=None, method="exact", iterations=1, window=None, model="bivariate"):
    """Y, SIGMA = dydenoise2(X, sigma=None, scales=None, method='exact', iterations=1, window=None, model='bivariate')

    The denoised image of an M x N image or an M x N x 3 colour image (each
    channel alone) and the noise level SIGMA of each channel (a 1-D array).
    sigma None estimates it; scales None takes the toolbox's default
    (log2 of the shorter side less 2, 1 to 5); window None 15. Y is float64,
    float32 for float32 input, and uint8, uint16 or int16 input gives its
    class back (rounded to the nearest, saturated). model 'bivariate' (the
    default) shrinks each coefficient with its parent over the window;
    'gsm' is the Gaussian scale mixture over 3x3 neighbourhoods of both
    planes and their parents (keeps fine texture, several times slower).
    method 'exact' (the default) rebuilds with the exact inverse; 'lsq'
    follows it with `iterations` steps of conjugate gradients towards the
    image whose coefficients are nearest to the shrunk ones (0: the exact
    inverse; refused with model 'gsm')."""
    caller = "dydenoise2"
    a, output_class = _array(caller, "X", X, "image")
    dims = _image_dims(caller, a)
    x = _np.asfortranarray(a, dtype=_np.float64)
    if not _np.all(_np.isfinite(x)):
        _refuse(caller + ":badInput", "%s requires X to be finite: the noise level and the thresholds need it" % caller)
    M, N = (dims + [1])[:2]
    C = dims[2] if len(dims) == 3 else 1
    settings = _options(caller, min(M, N), 5, sigma, scales, method, iterations, window, 15, model, ("bivariate", "gsm"),
                        steps=True)
    planes = x.reshape((M, N, C), order="F")
    if planes.size == 0:  # nothing to denoise: X back, SIGMA as given or 0
        given = 0.0 if isinstance(settings["SIGMA"], _np.ndarray) else settings["SIGMA"]
        return _finish(caller, x, output_class, a.dtype.name), _np.full(C, given)
    made = [_dywave.call("denoise_dydenoise2", 2, _np.asfortranarray(planes[:, :, c]), settings) for c in range(C)]
    y = _np.stack([m[0] for m in made], axis=2).reshape(x.shape, order="F")
    SIGMA = _np.array([float(m[1].reshape(-1)[0]) for m in made])
    return _finish(caller, y, output_class, a.dtype.name), SIGMA


def dydenoise1(x, sigma=None, *, scales=None, method="exact", iterations=1, window=None):
    """y, SIGMA = dydenoise1(x, sigma=None, scales=None, method='exact', iterations=1, window=None)

    The denoised signal (a 1-D array, a row or a column; y of its shape) and
    its noise level SIGMA (a float). sigma None estimates it; scales None
    takes the toolbox's default (log2 of the length less 2, 1 to 6); window
    None 31. Classes and method ('exact', or 'lsq' with `iterations` steps
    of conjugate gradients after the exact inverse) as in dydenoise2."""
    caller = "dydenoise1"
    a, output_class = _array(caller, "X", x, "signal")
    dims = [a.shape[0], 1] if a.ndim == 1 else _octave_dims(a)
    if len(dims) > 2 or (dims[0] != 1 and dims[1] != 1 and dims != [0, 0]):
        _refuse(caller + ":badShape", "%s requires X to be a row or a column vector, not %s: use one channel X(:, k), "
                "or mean(X, 2) for a mix of them" % (caller, _size_text(dims)))
    row = _np.asfortranarray(a, dtype=_np.float64).reshape((1, a.size), order="F")
    if not _np.all(_np.isfinite(row)):
        _refuse(caller + ":badInput", "%s requires X to be finite: the noise level and the thresholds need it" % caller)
    settings = _options(caller, row.size, 6, sigma, scales, method, iterations, window, 31, steps=True)
    if row.size == 0:  # nothing to denoise: X back, SIGMA as given or 0
        y, SIGMA = row, (_np.zeros(1) if isinstance(settings["SIGMA"], _np.ndarray) else _np.array(settings["SIGMA"]))
    else:
        y, SIGMA = _dywave.call("denoise_dydenoise1", 2, row, settings)
    column = a.ndim == 2 and dims[1] == 1 and dims[0] != 1
    shape = a.shape if a.ndim == 1 else (row.size, 1) if column else (1, row.size)
    return _finish(caller, y.reshape(shape, order="F"), output_class, a.dtype.name), float(SIGMA.reshape(-1)[0])


def dydenoise3(X, sigma=None, *, scales=None, method="exact", iterations=1, window=None):
    """Y, SIGMA = dydenoise3(X, sigma=None, scales=None, method='exact', iterations=1, window=None)

    The denoised volume of an M x N x P array (a matrix is one page) and its
    noise level SIGMA (a float): bivariate shrinkage of every detail of
    dycascade3 with its parent over a box of neighbours in 3-D, and the
    exact inverse. sigma None estimates it; scales None takes the toolbox's
    default (log2 of the shortest side less 2, 1 to 4); window None 5.
    Classes as in dydenoise2. method 'lsq' is refused, as in the toolbox
    (the exact inverse only in 3-D)."""
    caller = "dydenoise3"
    a, output_class = _array(caller, "X", X, "image")
    dims = _octave_dims(a)
    if len(dims) > 3:
        _refuse(caller + ":badShape", "%s requires X to be an M-by-N-by-P array, not %s" % (caller, _size_text(dims)))
    x = _np.asfortranarray(a, dtype=_np.float64)
    if not _np.all(_np.isfinite(x)):
        _refuse(caller + ":badInput", "%s requires X to be finite: the noise level and the thresholds need it" % caller)
    M, N, P = (dims + [1])[:3]
    lsq = isinstance(method, str) and method.lower() == "lsq"
    settings = _options(caller, min(M, N, P), 4, sigma, scales, "exact" if lsq else method, iterations, window, 5)
    if lsq:
        _refuse(caller + ":badOption", "%s serves 'Method' 'exact' only, not 'lsq'" % caller)
    if x.size == 0:  # nothing to denoise: X back, SIGMA as given or 0
        given = 0.0 if isinstance(settings["SIGMA"], _np.ndarray) else settings["SIGMA"]
        return _finish(caller, x, output_class, a.dtype.name), given
    y, SIGMA = _dywave.call("denoise_dydenoise3", 2, _np.asfortranarray(x.reshape((M, N, P), order="F")), settings)
    return _finish(caller, y.reshape(x.shape, order="F"), output_class, a.dtype.name), float(SIGMA.reshape(-1)[0])


def _omp_count(name):
    """The leading whole number of an OpenMP variable (its first entry), 0 where it gives none."""
    found = _re.fullmatch(r"\s*([0-9]+)\s*(,.*)?", _os.environ.get(name, ""), _re.S)
    return int(found.group(1)) if found else 0


def _processors():
    """The processors as Octave's nproc() counts them: OMP_NUM_THREADS where set, else those this
    process may run on; at most OMP_THREAD_LIMIT where that is set."""
    count = _omp_count("OMP_NUM_THREADS")
    if count == 0:
        count = len(_os.sched_getaffinity(0)) if hasattr(_os, "sched_getaffinity") else (_os.cpu_count() or 1)
    limit = _omp_count("OMP_THREAD_LIMIT")
    return min(count, limit) if limit > 0 else count


def _count_in_force():
    text = _os.environ.get("DY_NUM_THREADS", "")
    if text == "":
        return min(max(1, _processors()), 1024)
    if not _re.fullmatch(r"[0-9]+", text) or not 1 <= int(text) <= 1024:
        _refuse("dythreads:badVariable", 'dythreads: DY_NUM_THREADS holds "%s", not a whole number from 1 to 1024; '
                "unset it, or call dythreads(N)" % text)
    return int(text)


def dythreads(*n):
    """PREVIOUS = dythreads(N=None): the number of threads the compiled steps use, as the toolbox's dythreads.

    Returns the count in force (DY_NUM_THREADS, or where it is unset the
    processors as Octave's nproc() counts them, OMP_NUM_THREADS and
    OMP_THREAD_LIMIT heeded); with N (a whole number from 0 to
    1024) it then sets DY_NUM_THREADS in os.environ to N, or unsets it for 0
    (the default)."""
    if len(n) > 1:
        _refuse("dythreads:badInput", "dythreads takes at most one argument, N")
    previous = _count_in_force()
    if not n:
        return previous
    a = None if isinstance(n[0], (str, bool, _np.bool_)) else _np.asarray(n[0])
    ok = a is not None and a.dtype.kind in "fiu" and a.size == 1 and a.ndim <= 2
    if ok:
        value = float(a.reshape(-1)[0])
        ok = _np.isfinite(value) and 0 <= value <= 1024 and value == int(value)
    if not ok:
        _refuse("dythreads:badCount", "dythreads requires N as a whole number from 0 to 1024 (0: the default)")
    if value == 0:
        _os.environ.pop("DY_NUM_THREADS", None)
    else:
        _os.environ["DY_NUM_THREADS"] = "%d" % value
    return previous
