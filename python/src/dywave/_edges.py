# SPDX-License-Identifier: BSD-3-Clause
"""dyedges2: the toolbox's M-file's checks and messages around the same
compiled chain (edges_dyedges2), one call per colour channel, which does
the whole of a plane: its units, infinities and NaN, the edge map and S."""

import math as _math

import numpy as _np

from . import _dywave
from ._cascades import LARGEST_SCALE, _array, _check_outputs, _image_dims, _octave_dims, _refuse
from ._denoise import _shown

_CALLER = "dyedges2"


def _is_vector(dims):
    return len(dims) == 2 and (dims[0] == 1 or dims[1] == 1)


def _checked(name, v, count, test, what, reason="badInput"):
    """One option as dy_check_option checks it: numeric, real, COUNT values (0: a nonempty vector), finite, TEST."""
    a = None if isinstance(v, (str, bool)) or v is None else _np.asarray(v)
    ok = a is not None and a.dtype.kind in "fiu" and _is_vector(_octave_dims(a)) and \
        (a.size > 0 if count == 0 else a.size == count)
    if ok:
        values = a.astype(_np.float64).reshape(-1)
        ok = bool(_np.all(_np.isfinite(values))) and bool(test(values))
    if not ok:
        _refuse("%s:%s" % (_CALLER, reason), "%s requires '%s' to be %s, not %s" % (_CALLER, name, what, _shown(v)))
    return values


def _given(v):
    """An option given: anything but None and an empty numeric array ([] leaves the default)."""
    if v is None:
        return False
    a = None if isinstance(v, (str, bool)) else _np.asarray(v)
    return not (a is not None and a.dtype.kind in "fiu" and a.size == 0)


def _mat2str(values, column):
    words = ["%.15g" % x for x in values]
    if len(words) == 1:
        return words[0]
    return "[" + (";" if column else " ").join(words) + "]"


def _options(M, N, scales, output_scale, threshold, min_strength, noise_level, follow_threshold, min_length, radius,
             angle_tolerance, coarser_ratio):
    """The options as dy_edges_options checks them, in its order: the settings of the chain, and the scales."""
    if _given(scales):
        column = _octave_dims(_np.asarray(scales))[0] != 1 if not isinstance(scales, (str, bool)) else False
        listed = _checked("Scales", scales, 0, lambda v: _np.all((v >= 0) & (v <= LARGEST_SCALE) & (v == _np.fix(v))),
                          "whole numbers from 0 to %d" % LARGEST_SCALE)
        if _np.any(_np.diff(listed) != 1):
            _refuse(_CALLER + ":badScales", "%s requires 'Scales' to be consecutive whole numbers in increasing order, "
                    "as 1:3, not %s: each scale's edges are followed from the next coarser one"
                    % (_CALLER, _mat2str(listed, column)))
    else:
        listed = None
    out = None
    if _given(output_scale):
        out = _checked("OutputScale", output_scale, 1, lambda v: v[0] == _np.fix(v[0]), "one of the Scales")[0]
    low, high = _checked("Threshold", threshold, 2, lambda v: v[0] >= 0 and v[0] <= v[1],
                         "two finite numbers [LOW HIGH], 0 <= LOW <= HIGH")
    strength = _checked("MinStrength", min_strength, 1, lambda v: v[0] >= 0, "a finite real number >= 0")[0]
    noise = None
    if _given(noise_level):
        noise = _checked("NoiseLevel", noise_level, 1, lambda v: v[0] >= 0,
                         "a finite real number >= 0, or [] to estimate it")[0]
    follow = _checked("FollowThreshold", follow_threshold, 1, lambda v: v[0] >= 0, "a finite real number >= 0")[0]
    length = _checked("MinLength", min_length, 1, lambda v: v[0] >= 0, "a finite real number >= 0")[0]
    reach = _checked("Radius", radius, 1, lambda v: 1 <= v[0] <= 64, "a finite real number from 1 to 64")[0]
    tolerance = _checked("AngleTolerance", angle_tolerance, 1, lambda v: v[0] > 0,
                         "a finite real number > 0 (radians)")[0]
    ratio = _checked("CoarserRatio", coarser_ratio, 1, lambda v: v[0] >= 0, "a finite real number >= 0 (0: no test)")[0]
    if listed is None:
        # 0:3, or as many as the size allows (scale j needs 2*2^j rows and columns)
        shortest = min(M, N)
        top = min(3, _math.floor(_math.log2(shortest / 2))) if shortest > 0 else -1
        listed = _np.arange(0, top + 1, dtype=_np.float64)
    if out is None:
        out = listed[:1]
    elif not _np.any(listed == out):
        _refuse(_CALLER + ":badScale", "%s: OutputScale %g is not one of the Scales" % (_CALLER, out))
    if listed.size and 2 * 2 ** listed[-1] > min(M, N):
        _refuse(_CALLER + ":scaleTooLarge", "%s: scale %d needs at least %d rows and columns, X is %d-by-%d"
                % (_CALLER, listed[-1], 2 * 2 ** listed[-1], M, N))
    settings = {"Threshold": _np.array([[low, high]]), "FollowThreshold": follow, "MinStrength": strength,
                "NoiseLevel": _np.zeros((0, 0)) if noise is None else noise, "Radius": reach,
                "AngleTolerance": tolerance, "MinLength": length, "CoarserRatio": ratio,
                "OutputScale": _np.zeros((0, 0)) if _np.size(out) == 0 else float(_np.reshape(out, -1)[0])}
    return settings, listed


def dyedges2(X, *, nargout=1, scales=None, output_scale=None, threshold=(3, 6), min_strength=0.1, noise_level=None,
             follow_threshold=4.5, min_length=5, radius=2, angle_tolerance=_math.pi / 4, coarser_ratio=1.6):
    """E = dyedges2(X, ...), or E, S = dyedges2(X, nargout=2, ...)

    The multiscale edges of an M x N image (or of each channel of an
    M x N x 3 colour image) from the modulus maxima of its wavelet
    transform, as the toolbox's dyedges2 finds them (its help tells the
    steps): the same compiled chain, the same bits. NaN pixels are filled
    from their finite neighbours and are never edges; an infinite pixel
    counts as the brightest (or darkest) finite one.

    Options (the toolbox's of the same names): scales (consecutive whole
    numbers in increasing order; None: 0..3, or those the size allows),
    output_scale (the finest scale the edges are followed to; None:
    min(scales)), threshold ([LOW HIGH] in units of the noise of the
    modulus at the detection scale), min_strength, noise_level (None:
    estimated), radius, angle_tolerance (radians), follow_threshold,
    min_length and coarser_ratio (a chain of the detection scale is dropped
    where the modulus one scale coarser sums to more than this times its
    own, as smooth shading does; 0 turns the test off).

    E is a bool array of X's shape. S (nargout=2) is a dict, a list of
    three for a colour X (one per channel): 'scales' (1-D), 'noise' (a
    scalar), 'thresholds' (1-D [LOW HIGH]), 'modulus' and 'angle' (M x N x K,
    K scales, the scale the last axis), 'maxima' and 'kept' (M x N x K
    bool), 'parent' (M x N x K float64, the 1-based column-major linear
    index of the kept maximum one scale coarser that a kept maximum
    continues, else 0) and 'alpha' (M x N, the Lipschitz exponent on the
    edges, NaN elsewhere); noise, thresholds, modulus, angle and alpha are
    float32 for a float32 X, float64 otherwise."""
    _check_outputs(_CALLER, nargout, ["E", "S"])
    a, output_class = _array(_CALLER, "X", X, "image")
    dims = _image_dims(_CALLER, a)
    M, N = dims[0], dims[1]
    C = dims[2] if len(dims) == 3 else 1
    settings, listed = _options(M, N, scales, output_scale, threshold, min_strength, noise_level, follow_threshold,
                                min_length, radius, angle_tolerance, coarser_ratio)
    planes = _np.asfortranarray(a, dtype=_np.float64).reshape((M, N, C), order="F")
    K = listed.size
    scale_row = listed.reshape(1, K)
    want_s = nargout > 1
    E = _np.zeros((M, N, C), dtype=bool)
    structures = []
    for c in range(C):
        made = _dywave.call("edges_dyedges2", 8 if want_s else 1, _np.asfortranarray(planes[:, :, c]), scale_row,
                            settings)
        E[:, :, c] = made[0].reshape((M, N), order="F") != 0
        if not want_s:
            continue
        levels = made[1].reshape(-1)
        kind = _np.float32 if output_class == "single" else _np.float64

        def pages(values):
            return _np.reshape(values, (M, N, K), order="F")
        structures.append({
            "scales": listed.copy(), "noise": kind(levels[0]), "thresholds": levels[1:3].astype(kind),
            "modulus": pages(made[2]).astype(kind, copy=False), "angle": pages(made[3]).astype(kind, copy=False),
            "maxima": pages(made[4]) != 0, "kept": pages(made[5]) != 0, "parent": pages(made[6]),
            "alpha": _np.reshape(made[7], (M, N), order="F").astype(kind, copy=False)})
    E = E.reshape(a.shape, order="F")
    if not want_s:
        return E
    return E, (structures if C > 1 else structures[0])
