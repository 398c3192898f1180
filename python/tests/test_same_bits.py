# SPDX-License-Identifier: BSD-3-Clause
"""Both hosts on the same data: every call of the table made by dywave and
by Octave (conftest.py), the same outputs bit for bit, of the same class and
sizes, or the same refusal, identifier and text."""
import numpy as np
import pytest

import dywave

from conftest import CLASSES
from dywave._denoise import _cast_back


def awkward(rng, shape, dtype=np.float64):
    """Values with a few non-finite ones, as the Octave suites use."""
    a = rng.standard_normal(shape) * 10.0 ** rng.integers(-3, 4, size=shape)
    flat = a.reshape(-1)
    for k, v in zip(rng.integers(0, flat.size, size=3), (np.nan, np.inf, -np.inf)):
        flat[k] = v
    return a.astype(dtype)


rng = np.random.default_rng(20270102)
IMAGE = awkward(rng, (37, 29))
FINITE = rng.standard_normal((37, 29))
SIGNAL = awkward(rng, 50)
COLOUR = (rng.random((17, 13, 3)) * 255).astype(np.float32)
GREY8 = (rng.random((16, 21)) * 255).astype(np.uint8)
PLANES = [rng.standard_normal((23, 19)) for _ in range(3)]
ROWS = [rng.standard_normal((1, 40)) for _ in range(2)]
PAGES = [rng.standard_normal((23, 19, 4)) for _ in range(2)]
COLOUR_PAGES = [rng.standard_normal((11, 9, 3, 2)).astype(np.float32) for _ in range(2)]
DETAIL = rng.standard_normal((6, 40))
STACK = rng.standard_normal((13, 11, 4))
STACK_PAGES = rng.standard_normal((13, 11, 4, 3))
VOLUME = awkward(rng, (9, 7, 5))
VOLUMES = [rng.standard_normal((9, 7, 5)) for _ in range(4)]
VOLUME32 = rng.standard_normal((8, 6, 4)).astype(np.float32)
VOLUME8 = (rng.random((6, 5, 4)) * 255).astype(np.uint8)
VOLUME_PAGES = [rng.standard_normal((9, 7, 5, 3)) for _ in range(3)]
_r, _c = np.mgrid[0:40, 0:52]
SCENE = (np.hypot(_r - 18.3, _c - 25.6) < 12) + 0.05 * rng.standard_normal((40, 52))
HOLES = SCENE.copy()
HOLES[3:7, 40:45] = np.nan
HOLES[15:19, 10:14] = np.nan
HOLES[[0, 39], [0, 51]] = np.nan
HOLES[30, 5], HOLES[31, 5], HOLES[8, 30] = np.inf, -np.inf, np.inf
SCENE_COLOUR = np.stack([SCENE, HOLES, SCENE[::-1]], axis=2).astype(np.float32)


def edge_planes(made, channel=0):
    """dyedges2's E and the fields of S (of one channel), as dyedges2_planes.m gives them from Octave."""
    E, S = made
    s = S[channel] if isinstance(S, list) else S

    def octave_shape(v):
        v = np.asarray(v)
        v = v.reshape(1, -1) if v.ndim < 2 else v  # scalars and 1-D fields: Octave's rows
        while v.ndim > 2 and v.shape[-1] == 1:
            v = v.reshape(v.shape[:-1])
        return v
    return tuple(octave_shape(v) for v in [E] + [s[k] for k in ("scales", "noise", "thresholds", "modulus", "angle",
                                                                  "maxima", "kept", "parent", "alpha")])
NOISY = np.add.outer(np.arange(33.0), np.arange(40.0)) / 8 + rng.standard_normal((33, 40))
COLOUR8 = (rng.random((20, 18, 3)) * 255).astype(np.uint8)
TONE = (np.sin(np.arange(64) / 5) * 3 + rng.standard_normal(64))[None, :]
TONE16 = (rng.random(70) * 65535).astype(np.uint16)
TONE_INT16 = (rng.standard_normal((45, 1)) * 30000).astype(np.int16)
STEP8 = np.clip(np.where(np.arange(24)[None, :] < 12, 1.0, 254.0) + rng.standard_normal((20, 24)) * 4, 0, 255
                ).astype(np.uint8)  # its denoised values pass both ends of uint8
_T = np.arange(1.0, 513.0)
KINKS = ((_T > 150.5) + 2 * np.sqrt(np.abs(_T - 300.3)) / 32 + np.abs(_T - 420.2) / 200
         + 0.01 * rng.standard_normal(512))[None, :]
HALVES = np.array([[0.5, -0.5, 1.5, -2.5, 0.49999999999999994, -0.49999999999999994, 2.5000000000000004,
                    32766.5, 32767.5, -32768.5, -40000.0, 1e300, -1e300, 7.0]])

# The volumes of dydenoise3 and the arrays of 'Dim', from a generator of their own.
more = np.random.default_rng(20270103)
_grid = np.stack(np.meshgrid(*[np.linspace(-1, 1, n) for n in (14, 12, 10)], indexing="ij"))
NOISY3 = (np.sum(_grid ** 2, axis=0) < 0.5) + 0.5 * (_grid[0] > 0.2) + 0.2 * more.standard_normal((14, 12, 10))
NOISY3_8 = np.clip(120 + 60 * NOISY3, 0, 255).astype(np.uint8)
SIGNALS = more.standard_normal((6, 40, 3))
SIGNALS_PAGES = more.standard_normal((6, 40, 3, 4))


def with_info(result):
    """A call's (Y, INFO) with INFO as info_of.m gives it: a row per channel [Iterations RelativeResidual
    RelativeDistance]."""
    infos = result[1] if isinstance(result[1], list) else [result[1]]
    return result[0], np.array([[i["Iterations"], i["RelativeResidual"], i["RelativeDistance"]] for i in infos])


def with_sigma_row(result):
    """dydenoise1's (y, SIGMA) with SIGMA as the 1 x 1 array Octave gives."""
    return result[0], np.array([[result[1]]])

# (label, Octave's call (name, nargout, args), dywave's call)
CALLS = [
    ("dyfwd2 j=0", ("dyfwd2", 3, [IMAGE, 0]), lambda: dywave.dyfwd2(IMAGE, 0)),
    ("dyfwd2 j=3", ("dyfwd2", 3, [IMAGE, 3]), lambda: dywave.dyfwd2(IMAGE, 3)),
    ("dyfwd2 Fortran order", ("dyfwd2", 3, [IMAGE, 1]), lambda: dywave.dyfwd2(np.asfortranarray(IMAGE), 1)),
    ("dyfwd2 strided view", ("dyfwd2", 3, [np.ascontiguousarray(IMAGE[::2, 1::3]), 2]),
     lambda: dywave.dyfwd2(IMAGE[::2, 1::3], 2)),
    ("dyfwd2 every other row", ("dyfwd2", 3, [np.ascontiguousarray(IMAGE[::2, :]), 1]),
     lambda: dywave.dyfwd2(IMAGE[::2, :], 1)),
    ("dyfwd2 int32 scale", ("dyfwd2", 3, [FINITE, np.array(2, dtype=np.int32)]),
     lambda: dywave.dyfwd2(FINITE, np.int32(2))),
    ("dyfwd1 row", ("dyfwd1", 2, [SIGNAL[None, :], 2]), lambda: dywave.dyfwd1(SIGNAL[None, :], 2)),
    ("dyfwd1 1-D as a row", ("dyfwd1", 2, [SIGNAL[None, :], 4]), lambda: dywave.dyfwd1(SIGNAL, 4)),
    ("dyinv2", ("dyinv2", 1, PLANES + [2]), lambda: (dywave.dyinv2(*PLANES, 2),)),
    ("dyrec2", ("dyrec2", 1, PLANES + [2]), lambda: (dywave.dyrec2(*PLANES, 2),)),
    ("dyinv1", ("dyinv1", 1, ROWS + [3]), lambda: (dywave.dyinv1(*ROWS, 3),)),
    ("dyrec1", ("dyrec1", 1, ROWS + [3]), lambda: (dywave.dyrec1(*ROWS, 3),)),
    ("dycascade2 J=4", ("dycascade2", 4, [IMAGE, 4]), lambda: dywave.dycascade2(IMAGE, 4, nargout=4)),
    ("dycascade2 colour single", ("dycascade2", 4, [COLOUR, 3]), lambda: dywave.dycascade2(COLOUR, 3, nargout=4)),
    ("dycascade2 uint8", ("dycascade2", 3, [GREY8, 2]), lambda: dywave.dycascade2(GREY8, 2)),
    ("dycascade2 J=0", ("dycascade2", 2, [IMAGE, 0]), lambda: dywave.dycascade2(IMAGE, 0, nargout=2)),
    ("dycascade1 row", ("dycascade1", 3, [SIGNAL[None, :], 5]), lambda: dywave.dycascade1(SIGNAL[None, :], 5, 3)),
    ("dycascade1 1-D as a column", ("dycascade1", 2, [SIGNAL[:, None], 3]), lambda: dywave.dycascade1(SIGNAL, 3)),
    ("dyicascade2 exact", ("dyicascade2", 1, [PLANES[0]] + PAGES),
     lambda: (dywave.dyicascade2(PLANES[0], *PAGES),)),
    ("dyicascade2 published", ("dyicascade2", 1, [PLANES[0]] + PAGES + ["Method", "published"]),
     lambda: (dywave.dyicascade2(PLANES[0], *PAGES, method="published"),)),
    ("dyicascade2 colour", ("dyicascade2", 1, [COLOUR_PAGES[0][:, :, :, 0]] + COLOUR_PAGES),
     lambda: (dywave.dyicascade2(COLOUR_PAGES[0][:, :, :, 0], *COLOUR_PAGES),)),
    ("dyicascade1 exact", ("dyicascade1", 1, [ROWS[0], DETAIL]), lambda: (dywave.dyicascade1(ROWS[0], DETAIL),)),
    ("dyicascade1 published", ("dyicascade1", 1, [ROWS[0], DETAIL, "Method", "published"]),
     lambda: (dywave.dyicascade1(ROWS[0], DETAIL, method="published"),)),
    ("dyfwd3 volume", ("dyfwd3", 4, [VOLUME, 1]), lambda: dywave.dyfwd3(VOLUME, 1)),
    ("dyfwd3 a matrix, two outputs", ("dyfwd3", 2, [FINITE, 2]), lambda: dywave.dyfwd3(FINITE, 2, nargout=2)),
    ("dyrec3", ("dyrec3", 1, VOLUMES + [2]), lambda: (dywave.dyrec3(*VOLUMES, 2),)),
    ("dycascade3 J=3", ("dycascade3", 4, [VOLUME, 3]), lambda: dywave.dycascade3(VOLUME, 3)),
    ("dycascade3 single", ("dycascade3", 4, [VOLUME32, 2]), lambda: dywave.dycascade3(VOLUME32, 2)),
    ("dycascade3 uint8, two outputs", ("dycascade3", 2, [VOLUME8, 2]), lambda: dywave.dycascade3(VOLUME8, 2, 2)),
    ("dycascade3 a matrix", ("dycascade3", 4, [FINITE, 2]), lambda: dywave.dycascade3(FINITE, 2)),
    ("dycascade3 J=0", ("dycascade3", 3, [VOLUME, 0]), lambda: dywave.dycascade3(VOLUME, 0, 3)),
    ("dyicascade3", ("dyicascade3", 1, [VOLUMES[0]] + VOLUME_PAGES),
     lambda: (dywave.dyicascade3(VOLUMES[0], *VOLUME_PAGES),)),
    ("dyicascade3 one single", ("dyicascade3", 1, [VOLUMES[0].astype(np.float32)] + VOLUME_PAGES),
     lambda: (dywave.dyicascade3(VOLUMES[0].astype(np.float32), *VOLUME_PAGES),)),
    ("dyicascade3 of dycascade3 single", ("dyicascade3", 1, list(dywave.dycascade3(VOLUME32, 2))),
     lambda: (dywave.dyicascade3(*dywave.dycascade3(VOLUME32, 2)),)),
    ("dydenoise2", ("dydenoise2", 2, [NOISY]), lambda: dywave.dydenoise2(NOISY)),
    ("dydenoise2 options", ("dydenoise2", 2, [NOISY, 0.5, "Scales", 2, "Window", 7]),
     lambda: dywave.dydenoise2(NOISY, 0.5, scales=2, window=7)),
    ("dydenoise2 SIGMA [] estimates it", ("dydenoise2", 2, [NOISY, np.zeros((0, 0)), "Window", 9]),
     lambda: dywave.dydenoise2(NOISY, np.zeros((0, 0)), window=9)),
    ("dydenoise2 colour single", ("dydenoise2", 2, [COLOUR]), lambda: dywave.dydenoise2(COLOUR)),
    ("dydenoise2 uint8", ("dydenoise2", 2, [GREY8, 40]), lambda: dywave.dydenoise2(GREY8, 40)),
    ("dydenoise2 uint8 colour", ("dydenoise2", 2, [COLOUR8, "Method", "LSQ", "Iterations", 0]),
     lambda: dywave.dydenoise2(COLOUR8, method="LSQ", iterations=0)),
    ("dydenoise2 Model gsm", ("dydenoise2", 2, [NOISY, "Model", "gsm"]), lambda: dywave.dydenoise2(NOISY, model="gsm")),
    ("dydenoise2 Model GSM colour, SIGMA given", ("dydenoise2", 2, [COLOUR, 0.05, "Model", "GSM", "Scales", 3]),
     lambda: dywave.dydenoise2(COLOUR, 0.05, model="GSM", scales=3)),
    ("dydenoise2 uint8 past both ends", ("dydenoise2", 2, [STEP8]), lambda: dywave.dydenoise2(STEP8)),
    ("dyedges2 E", ("dyedges2", 1, [SCENE]), lambda: (dywave.dyedges2(SCENE),)),
    ("dyedges2 S", ("dyedges2_planes", 10, [1, SCENE]), lambda: edge_planes(dywave.dyedges2(SCENE, nargout=2))),
    ("dyedges2 S, NaN and Inf", ("dyedges2_planes", 10, [1, HOLES]),
     lambda: edge_planes(dywave.dyedges2(HOLES, nargout=2))),
    ("dyedges2 S, options", ("dyedges2_planes", 10, [1, HOLES, "Scales", np.array([1.0, 2, 3]), "OutputScale", 2,
                                                     "Threshold", np.array([2.0, 5]), "NoiseLevel", 0.05, "Radius", 1.5,
                                                     "AngleTolerance", 0.5, "MinStrength", 0, "MinLength", 2,
                                                     "FollowThreshold", 3]),
     lambda: edge_planes(dywave.dyedges2(HOLES, nargout=2, scales=[1, 2, 3], output_scale=2, threshold=[2, 5],
                                         noise_level=0.05, radius=1.5, angle_tolerance=0.5, min_strength=0,
                                         min_length=2, follow_threshold=3))),
    ("dyedges2 S, one scale", ("dyedges2_planes", 10, [1, SCENE, "Scales", 2]),
     lambda: edge_planes(dywave.dyedges2(SCENE, nargout=2, scales=2))),
    ("dyedges2 colour single, S of channel 2", ("dyedges2_planes", 10, [2, SCENE_COLOUR]),
     lambda: edge_planes(dywave.dyedges2(SCENE_COLOUR, nargout=2), 1)),
    ("dyedges2 S, CoarserRatio 1.2 and 0", ("dyedges2_planes", 10, [1, SCENE, "CoarserRatio", 1.2]),
     lambda: edge_planes(dywave.dyedges2(SCENE, nargout=2, coarser_ratio=1.2))),
    ("dyedges2 E, CoarserRatio 0", ("dyedges2", 1, [SCENE, "CoarserRatio", 0]),
     lambda: (dywave.dyedges2(SCENE, coarser_ratio=0),)),
    ("dyedges2 uint8", ("dyedges2_planes", 10, [1, GREY8]), lambda: edge_planes(dywave.dyedges2(GREY8, nargout=2))),
    ("dyedges2 all NaN", ("dyedges2_planes", 10, [1, np.full((6, 5), np.nan)]),
     lambda: edge_planes(dywave.dyedges2(np.full((6, 5), np.nan), nargout=2))),
    ("dyedges2 tiny", ("dyedges2_planes", 10, [1, np.array([[1.0, 2.0, 0.5]])]),
     lambda: edge_planes(dywave.dyedges2(np.array([[1.0, 2.0, 0.5]]), nargout=2))),
    ("dyedges2 far from unit size", ("dyedges2_planes", 10, [1, 1e300 * SCENE]),
     lambda: edge_planes(dywave.dyedges2(1e300 * SCENE, nargout=2))),
    ("int16 rounding as a cast", ("int16", 1, [HALVES]), lambda: (_cast_back(HALVES, "int16"),)),
    ("uint8 rounding as a cast", ("uint8", 1, [HALVES]), lambda: (_cast_back(HALVES, "uint8"),)),
    ("dydenoise2 empty", ("dydenoise2", 2, [np.zeros((0, 5))]), lambda: dywave.dydenoise2(np.zeros((0, 5)))),
    ("dydenoise2 empty colour uint8", ("dydenoise2", 2, [np.zeros((4, 0, 3), np.uint8), 2]),
     lambda: dywave.dydenoise2(np.zeros((4, 0, 3), np.uint8), 2)),
    ("dydenoise1 empty 0-by-0", ("dydenoise1", 2, [np.zeros((0, 0)), 2]),
     lambda: with_sigma_row(dywave.dydenoise1(np.zeros((0, 0)), 2))),
    ("dydenoise1 empty column single", ("dydenoise1", 2, [np.zeros((0, 1), np.float32)]),
     lambda: with_sigma_row(dywave.dydenoise1(np.zeros((0, 1), np.float32)))),
    ("dydenoise1 row", ("dydenoise1", 2, [TONE]), lambda: with_sigma_row(dywave.dydenoise1(TONE))),
    ("dydenoise1 1-D as a column", ("dydenoise1", 2, [TONE.T, "Window", 5]),
     lambda: with_sigma_row(dywave.dydenoise1(TONE.reshape(-1), window=5))),
    ("dydenoise1 uint16", ("dydenoise1", 2, [TONE16[None, :], 5000]),
     lambda: with_sigma_row(dywave.dydenoise1(TONE16[None, :], 5000))),
    ("dydenoise1 int16 column", ("dydenoise1", 2, [TONE_INT16, "Scales", 3]),
     lambda: with_sigma_row(dywave.dydenoise1(TONE_INT16, scales=3))),
    ("dydenoise2 lsq", ("dydenoise2", 2, [NOISY, "Method", "lsq"]), lambda: dywave.dydenoise2(NOISY, method="lsq")),
    ("dydenoise2 lsq colour uint8, 4 steps", ("dydenoise2", 2, [COLOUR8, 30, "Method", "LSQ", "Iterations", 4]),
     lambda: dywave.dydenoise2(COLOUR8, 30, method="LSQ", iterations=4)),
    ("dydenoise1 lsq, 3 steps", ("dydenoise1", 2, [TONE, "Method", "lsq", "Iterations", 3, "Scales", 4]),
     lambda: with_sigma_row(dywave.dydenoise1(TONE, method="lsq", iterations=3, scales=4))),
    ("dydenoise1 lsq column int16", ("dydenoise1", 2, [TONE_INT16, "Method", "lsq"]),
     lambda: with_sigma_row(dywave.dydenoise1(TONE_INT16, method="lsq"))),
    ("dydenoise2 lsq refused with gsm", ("dydenoise2", 2, [NOISY, "Model", "gsm", "Method", "lsq"]),
     lambda: dywave.dydenoise2(NOISY, model="gsm", method="lsq")),
    ("dydenoise1 lsq, Iterations 1.5 refused", ("dydenoise1", 2, [TONE, "Method", "lsq", "Iterations", 1.5]),
     lambda: dywave.dydenoise1(TONE, method="lsq", iterations=1.5)),
    ("dymaxima2", ("dymaxima2", 1, [NOISY, 3]), lambda: (dywave.dymaxima2(NOISY, 3),)),
    ("dymaxima2 threshold, Fortran order", ("dymaxima2", 1, [FINITE, 2, "Threshold", 0.2]),
     lambda: (dywave.dymaxima2(np.asfortranarray(FINITE), 2, threshold=0.2),)),
    ("dymaxima2 colour single", ("dymaxima2", 1, [COLOUR, 2]), lambda: (dywave.dymaxima2(COLOUR, 2),)),
    ("dymaxima2 uint8 J=0", ("dymaxima2", 1, [GREY8, 0]), lambda: (dywave.dymaxima2(GREY8, 0),)),
    ("dymaxima1 row", ("dymaxima1", 1, [TONE, 4]), lambda: (dywave.dymaxima1(TONE, 4),)),
    ("dymaxima1 1-D as a row, threshold 1", ("dymaxima1", 1, [TONE, 3, "Threshold", 1]),
     lambda: (dywave.dymaxima1(TONE.reshape(-1), 3, threshold=1),)),
    ("dymaxima1 int16 column", ("dymaxima1", 1, [TONE_INT16, 3]), lambda: (dywave.dymaxima1(TONE_INT16, 3),)),
    ("dylipschitz1", ("dylipschitz1", 3, [KINKS]), lambda: dywave.dylipschitz1(KINKS)),
    ("dylipschitz1 options", ("dylipschitz1", 3, [KINKS, "Scales", np.array([[2.0, 3.0, 4.0]]), "Threshold", 2,
                                                  "NoiseLevel", 0.01, "MinStrength", 0]),
     lambda: dywave.dylipschitz1(KINKS, scales=[2, 3, 4], threshold=2, noise_level=0.01, min_strength=0)),
    ("dylipschitz1 single column", ("dylipschitz1", 3, [KINKS.T.astype(np.float32)]),
     lambda: dywave.dylipschitz1(KINKS.T.astype(np.float32))),
    ("dylipschitz1 15 samples", ("dylipschitz1", 3, [KINKS[:, :15]]), lambda: dywave.dylipschitz1(KINKS[:, :15])),
    # Refusals.
    ("dymaxima2 not finite", ("dymaxima2", 1, [IMAGE, 1]), lambda: dywave.dymaxima2(IMAGE, 1)),
    ("dymaxima2 J too large", ("dymaxima2", 1, [FINITE, 6]), lambda: dywave.dymaxima2(FINITE, 6)),
    ("dymaxima2 threshold -1", ("dymaxima2", 1, [FINITE, 1, "Threshold", -1]),
     lambda: dywave.dymaxima2(FINITE, 1, threshold=-1)),
    ("dymaxima2 four channels", ("dymaxima2", 1, [np.zeros((5, 6, 4)), 1]), lambda: dywave.dymaxima2(np.zeros((5, 6, 4)), 1)),
    ("dymaxima1 not finite", ("dymaxima1", 1, [SIGNAL[None, :], 2]), lambda: dywave.dymaxima1(SIGNAL, 2)),
    ("dymaxima1 J too large", ("dymaxima1", 1, [TONE, 7]), lambda: dywave.dymaxima1(TONE, 7)),
    ("dymaxima1 a matrix", ("dymaxima1", 1, [FINITE, 1]), lambda: dywave.dymaxima1(FINITE, 1)),
    ("dylipschitz1 not finite", ("dylipschitz1", 2, [SIGNAL[None, :]]), lambda: dywave.dylipschitz1(SIGNAL)),
    ("dylipschitz1 Scales apart", ("dylipschitz1", 2, [KINKS, "Scales", np.array([[1.0, 3.0]])]),
     lambda: dywave.dylipschitz1(KINKS, scales=[1, 3])),
    ("dylipschitz1 Scales one", ("dylipschitz1", 2, [KINKS, "Scales", 3]), lambda: dywave.dylipschitz1(KINKS, scales=3)),
    ("dylipschitz1 Scales 2.5", ("dylipschitz1", 2, [KINKS, "Scales", np.array([[2.5, 3.5]])]),
     lambda: dywave.dylipschitz1(KINKS, scales=[2.5, 3.5])),
    ("dylipschitz1 Scales too large", ("dylipschitz1", 2, [KINKS, "Scales", np.array([[7.0, 8.0]])]),
     lambda: dywave.dylipschitz1(KINKS, scales=[7, 8])),
    ("dylipschitz1 NoiseLevel -1", ("dylipschitz1", 2, [KINKS, "NoiseLevel", -1]),
     lambda: dywave.dylipschitz1(KINKS, noise_level=-1)),
    ("dylipschitz1 Threshold text", ("dylipschitz1", 2, [KINKS, "Threshold", "high"]),
     lambda: dywave.dylipschitz1(KINKS, threshold="high")),
    ("dyicascade2 lsq", ("dyicascade2", 1, [PLANES[0]] + PAGES + ["Method", "lsq"]),
     lambda: (dywave.dyicascade2(PLANES[0], *PAGES, method="lsq"),)),
    ("dyicascade2 lsq INFO, capped", ("info_of", 2, ["dyicascade2", PLANES[0]] + PAGES + ["Method", "lsq",
                                                                                        "MaxIterations", 7]),
     lambda: with_info(dywave.dyicascade2(PLANES[0], *PAGES, method="lsq", max_iterations=7, nargout=2))),
    ("dyicascade2 lsq colour INFO", ("info_of", 2, ["dyicascade2", COLOUR_PAGES[0][:, :, :, 0]] + COLOUR_PAGES
                                     + ["Method", "lsq", "Tolerance", 1e-6]),
     lambda: with_info(dywave.dyicascade2(COLOUR_PAGES[0][:, :, :, 0], *COLOUR_PAGES, method="lsq", tolerance=1e-6,
                                          nargout=2))),
    ("dyicascade2 exact INFO", ("info_of", 2, ["dyicascade2", PLANES[0]] + PAGES),
     lambda: with_info(dywave.dyicascade2(PLANES[0], *PAGES, nargout=2))),
    ("dyicascade1 lsq INFO", ("info_of", 2, ["dyicascade1", ROWS[0], DETAIL, "Method", "LSQ", "Tolerance", 1e-8]),
     lambda: with_info(dywave.dyicascade1(ROWS[0], DETAIL, method="LSQ", tolerance=1e-8, nargout=2))),
    ("dyicascade1 lsq column", ("dyicascade1", 1, [ROWS[0].T, DETAIL.T, "Method", "lsq", "MaxIterations", 3]),
     lambda: (dywave.dyicascade1(ROWS[0].reshape(-1), DETAIL.T, method="lsq", max_iterations=3)[:, None],)),
    # Refusals.
    ("dyicascade2 lsq Tolerance 0", ("dyicascade2", 1, [PLANES[0]] + PAGES + ["Method", "lsq", "Tolerance", 0]),
     lambda: (dywave.dyicascade2(PLANES[0], *PAGES, method="lsq", tolerance=0),)),
    ("dyicascade1 lsq MaxIterations 2.5", ("dyicascade1", 1, [ROWS[0], DETAIL, "Method", "lsq", "MaxIterations", 2.5]),
     lambda: (dywave.dyicascade1(ROWS[0], DETAIL, method="lsq", max_iterations=2.5),)),
    ("dyicascade1 three outputs", ("dyicascade1", 3, [ROWS[0], DETAIL]), lambda: dywave.dyicascade1(ROWS[0], DETAIL,
                                                                                                    nargout=3)),
    ("dyfwd3 single", ("dyfwd3", 4, [VOLUME32, 0]), lambda: dywave.dyfwd3(VOLUME32, 0)),
    ("dyrec3 sizes differ", ("dyrec3", 1, VOLUMES[:3] + [VOLUME[:, :, :4], 1]),
     lambda: (dywave.dyrec3(*VOLUMES[:3], VOLUME[:, :, :4], 1),)),
    ("dycascade3 four dimensions", ("dycascade3", 1, [np.zeros((4, 5, 2, 2)), 1]),
     lambda: dywave.dycascade3(np.zeros((4, 5, 2, 2)), 1, 1)),
    ("dycascade3 J=-1", ("dycascade3", 1, [VOLUME, -1]), lambda: dywave.dycascade3(VOLUME, -1, 1)),
    ("dycascade3 five outputs", ("dycascade3", 5, [VOLUME, 1]), lambda: dywave.dycascade3(VOLUME, 1, 5)),
    ("dyicascade3 sizes differ", ("dyicascade3", 1, [VOLUMES[0]] + VOLUME_PAGES[:2] + [VOLUME_PAGES[2][:, :, :, :2]]),
     lambda: (dywave.dyicascade3(VOLUMES[0], *VOLUME_PAGES[:2], VOLUME_PAGES[2][:, :, :, :2]),)),
    ("dyicascade3 pages of another size", ("dyicascade3", 1, [VOLUMES[0][:, :, :4]] + VOLUME_PAGES),
     lambda: (dywave.dyicascade3(VOLUMES[0][:, :, :4], *VOLUME_PAGES),)),
    ("dyicascade3 int32", ("dyicascade3", 1, [np.zeros((2, 2, 2), np.int32)] + VOLUME_PAGES),
     lambda: (dywave.dyicascade3(np.zeros((2, 2, 2), np.int32), *VOLUME_PAGES),)),
    ("dydenoise2 not finite", ("dydenoise2", 2, [IMAGE]), lambda: dywave.dydenoise2(IMAGE)),
    ("dydenoise2 four channels", ("dydenoise2", 2, [np.zeros((5, 6, 4))]), lambda: dywave.dydenoise2(np.zeros((5, 6, 4)))),
    ("dydenoise2 SIGMA -1", ("dydenoise2", 2, [NOISY, -1]), lambda: dywave.dydenoise2(NOISY, -1)),
    ("dydenoise2 SIGMA two values", ("dydenoise2", 2, [NOISY, np.array([[1.0, 2.0]])]),
     lambda: dywave.dydenoise2(NOISY, np.array([[1.0, 2.0]]))),
    ("dydenoise2 Model wiener", ("dydenoise2", 2, [NOISY, "Model", "wiener"]),
     lambda: dywave.dydenoise2(NOISY, model="wiener")),
    ("dydenoise2 Model gsm with lsq", ("dydenoise2", 2, [NOISY, "Model", "gsm", "Method", "lsq"]),
     lambda: dywave.dydenoise2(NOISY, model="gsm", method="lsq")),
    ("dydenoise2 Scales 0", ("dydenoise2", 2, [NOISY, "Scales", 0]), lambda: dywave.dydenoise2(NOISY, scales=0)),
    ("dydenoise2 Scales 2.5", ("dydenoise2", 2, [NOISY, "Scales", 2.5]), lambda: dywave.dydenoise2(NOISY, scales=2.5)),
    ("dydenoise2 Window 4", ("dydenoise2", 2, [NOISY, "Window", 4]), lambda: dywave.dydenoise2(NOISY, window=4)),
    ("dydenoise2 Window text", ("dydenoise2", 2, [NOISY, "Window", "wide"]),
     lambda: dywave.dydenoise2(NOISY, window="wide")),
    ("dydenoise2 Method", ("dydenoise2", 2, [NOISY, "Method", "soft"]), lambda: dywave.dydenoise2(NOISY, method="soft")),
    ("dydenoise2 Iterations -1", ("dydenoise2", 2, [NOISY, "Iterations", -1]),
     lambda: dywave.dydenoise2(NOISY, iterations=-1)),
    ("dyedges2 Scales not consecutive", ("dyedges2", 1, [SCENE, "Scales", np.array([3.0, 1])]),
     lambda: (dywave.dyedges2(SCENE, scales=[3, 1]),)),
    ("dyedges2 Scales too large", ("dyedges2", 1, [SCENE, "Scales", np.array([4.0, 5])]),
     lambda: (dywave.dyedges2(SCENE, scales=[4, 5]),)),
    ("dyedges2 OutputScale not a scale", ("dyedges2", 1, [SCENE, "OutputScale", 5]),
     lambda: (dywave.dyedges2(SCENE, output_scale=5),)),
    ("dyedges2 Threshold reversed", ("dyedges2", 1, [SCENE, "Threshold", np.array([6.0, 3])]),
     lambda: (dywave.dyedges2(SCENE, threshold=[6, 3]),)),
    ("dyedges2 CoarserRatio -1", ("dyedges2", 1, [SCENE, "CoarserRatio", -1]),
     lambda: (dywave.dyedges2(SCENE, coarser_ratio=-1),)),
    ("dyedges2 Radius 0", ("dyedges2", 1, [SCENE, "Radius", 0]), lambda: (dywave.dyedges2(SCENE, radius=0),)),
    ("dyedges2 NoiseLevel text", ("dyedges2", 1, [SCENE, "NoiseLevel", "high"]),
     lambda: (dywave.dyedges2(SCENE, noise_level="high"),)),
    ("dyedges2 four channels", ("dyedges2", 1, [np.zeros((5, 6, 4))]), lambda: (dywave.dyedges2(np.zeros((5, 6, 4))),)),
    ("dyedges2 three outputs", ("dyedges2", 3, [SCENE]), lambda: dywave.dyedges2(SCENE, nargout=3)),
    ("dydenoise1 a matrix", ("dydenoise1", 2, [NOISY]), lambda: dywave.dydenoise1(NOISY)),
    ("dydenoise1 not finite", ("dydenoise1", 2, [SIGNAL[None, :]]), lambda: dywave.dydenoise1(SIGNAL)),
    ("dydenoise1 int32", ("dydenoise1", 2, [np.zeros((1, 8), np.int32)]),
     lambda: dywave.dydenoise1(np.zeros((1, 8), np.int32))),
    ("dyfwd2 single", ("dyfwd2", 3, [IMAGE.astype(np.float32), 0]),
     lambda: dywave.dyfwd2(IMAGE.astype(np.float32), 0)),
    ("dyfwd2 scale 31", ("dyfwd2", 3, [IMAGE, 31]), lambda: dywave.dyfwd2(IMAGE, 31)),
    ("dyfwd2 one output", ("dyfwd2", 1, [IMAGE, 0]), lambda: dywave.call("dyfwd2", 1, IMAGE, 0)),
    ("dyrec1 scale -1", ("dyrec1", 1, ROWS + [-1]), lambda: dywave.dyrec1(*ROWS, -1)),
    ("dycascade2 J=32", ("dycascade2", 1, [IMAGE, 32]), lambda: dywave.dycascade2(IMAGE, 32, 1)),
    ("dycascade2 J=2.5", ("dycascade2", 1, [IMAGE, 2.5]), lambda: dywave.dycascade2(IMAGE, 2.5, 1)),
    ("dycascade2 a stack of four", ("dycascade2", 3, [STACK, 2]), lambda: dywave.dycascade2(STACK, 2)),
    ("dycascade2 four dimensions", ("dycascade2", 1, [np.zeros((4, 5, 2, 2)), 1]),
     lambda: dywave.dycascade2(np.zeros((4, 5, 2, 2)), 1, 1)),
    ("dyicascade2 a stack of four", ("dyicascade2", 1, [STACK, STACK_PAGES, STACK_PAGES]),
     lambda: (dywave.dyicascade2(STACK, STACK_PAGES, STACK_PAGES),)),
    ("dycascade2 int32", ("dycascade2", 1, [np.zeros((4, 5), np.int32), 1]),
     lambda: dywave.dycascade2(np.zeros((4, 5), np.int32), 1, 1)),
    ("dyicascade1 DETAIL too short", ("dyicascade1", 1, [ROWS[0], DETAIL[:, :30]]),
     lambda: (dywave.dyicascade1(ROWS[0], DETAIL[:, :30]),)),
    ("dyicascade2 sizes differ", ("dyicascade2", 1, [PLANES[0], PAGES[0], PAGES[1][:, :, :3]]),
     lambda: (dywave.dyicascade2(PLANES[0], PAGES[0], PAGES[1][:, :, :3]),)),
    # dydenoise3, one compiled call per volume.
    ("dydenoise3", ("dydenoise3", 2, [NOISY3]), lambda: with_sigma_row(dywave.dydenoise3(NOISY3))),
    ("dydenoise3 options", ("dydenoise3", 2, [NOISY3, 0.3, "Scales", 2, "Window", 3]),
     lambda: with_sigma_row(dywave.dydenoise3(NOISY3, 0.3, scales=2, window=3))),
    ("dydenoise3 C order, single", ("dydenoise3", 2, [NOISY3.astype(np.float32), np.zeros((0, 0)), "Scales", 3]),
     lambda: with_sigma_row(dywave.dydenoise3(np.ascontiguousarray(NOISY3.astype(np.float32)), np.zeros((0, 0)),
                                               scales=3))),
    ("dydenoise3 uint8", ("dydenoise3", 2, [NOISY3_8, 30]), lambda: with_sigma_row(dywave.dydenoise3(NOISY3_8, 30))),
    ("dydenoise3 strided view", ("dydenoise3", 2, [np.ascontiguousarray(NOISY3[::2, :, 1::2])]),
     lambda: with_sigma_row(dywave.dydenoise3(NOISY3[::2, :, 1::2]))),
    ("dydenoise3 one page", ("dydenoise3", 2, [NOISY, 0.4]), lambda: with_sigma_row(dywave.dydenoise3(NOISY, 0.4))),
    ("dydenoise3 one page, SIGMA estimated", ("dydenoise3", 2, [NOISY]),
     lambda: with_sigma_row(dywave.dydenoise3(NOISY))),
    ("dydenoise3 empty uint8", ("dydenoise3", 2, [np.zeros((3, 0, 2), np.uint8), 2]),
     lambda: with_sigma_row(dywave.dydenoise3(np.zeros((3, 0, 2), np.uint8), 2))),
    ("dydenoise3 not finite", ("dydenoise3", 2, [VOLUME]), lambda: dywave.dydenoise3(VOLUME)),
    ("dydenoise3 four dimensions", ("dydenoise3", 2, [np.zeros((3, 3, 2, 2))]),
     lambda: dywave.dydenoise3(np.zeros((3, 3, 2, 2)))),
    ("dydenoise3 lsq", ("dydenoise3", 2, [NOISY3, "Method", "LSQ"]), lambda: dywave.dydenoise3(NOISY3, method="LSQ")),
    ("dydenoise3 Window 4", ("dydenoise3", 2, [NOISY3, "Window", 4]), lambda: dywave.dydenoise3(NOISY3, window=4)),
    ("dydenoise3 Scales 31", ("dydenoise3", 2, [NOISY3, "Scales", 31]), lambda: dywave.dydenoise3(NOISY3, scales=31)),
    ("dydenoise3 int32", ("dydenoise3", 2, [np.zeros((2, 2, 2), np.int32)]),
     lambda: dywave.dydenoise3(np.zeros((2, 2, 2), np.int32))),
    # 'Dim', k: every vector along dimension k (counted from 1, as in the toolbox).
    ("dycascade1 dim=1", ("dycascade1", 3, [SIGNALS, 3, "Dim", 1]), lambda: dywave.dycascade1(SIGNALS, 3, 3, dim=1)),
    ("dycascade1 dim=2", ("dycascade1", 2, [SIGNALS, 4, "Dim", 2]), lambda: dywave.dycascade1(SIGNALS, 4, dim=2)),
    ("dycascade1 dim=3 single", ("dycascade1", 2, [SIGNALS.astype(np.float32), 2, "Dim", 3]),
     lambda: dywave.dycascade1(SIGNALS.astype(np.float32), 2, dim=3)),
    ("dycascade1 dim=4, past the last", ("dycascade1", 2, [SIGNALS, 2, "Dim", 4]),
     lambda: dywave.dycascade1(SIGNALS, 2, dim=4)),
    ("dycascade1 dim=2 of a 1-D array, a column", ("dycascade1", 2, [SIGNAL[:, None], 3, "Dim", 2]),
     lambda: dywave.dycascade1(SIGNAL, 3, dim=2)),
    ("dycascade1 dim=1 of a row", ("dycascade1", 2, [SIGNAL[None, :], 3, "Dim", 1]),
     lambda: dywave.dycascade1(SIGNAL[None, :], 3, dim=1)),
    ("dycascade1 dim J=0 uint8", ("dycascade1", 2, [GREY8, 0, "Dim", 1]), lambda: dywave.dycascade1(GREY8, 0, dim=1)),
    ("dycascade1 dim empty", ("dycascade1", 2, [np.zeros((0, 4)), 2, "Dim", 2]),
     lambda: dywave.dycascade1(np.zeros((0, 4)), 2, dim=2)),
    ("dyicascade1 dim=2", ("dyicascade1", 1, [SIGNALS, SIGNALS_PAGES, "Dim", 2]),
     lambda: (dywave.dyicascade1(SIGNALS, SIGNALS_PAGES, dim=2),)),
    ("dyicascade1 dim=1 published", ("dyicascade1", 1, [SIGNALS, SIGNALS_PAGES, "Dim", 1, "Method", "published"]),
     lambda: (dywave.dyicascade1(SIGNALS, SIGNALS_PAGES, "published", dim=1),)),
    ("dyicascade1 dim=3 one single", ("dyicascade1", 1, [SIGNALS, SIGNALS_PAGES.astype(np.float32), "Dim", 3]),
     lambda: (dywave.dyicascade1(SIGNALS, SIGNALS_PAGES.astype(np.float32), dim=3),)),
    ("dyicascade1 of dycascade1 dim=2", ("dyicascade1", 1, list(dywave.dycascade1(SIGNALS, 3, dim=2)) + ["Dim", 2]),
     lambda: (dywave.dyicascade1(*dywave.dycascade1(SIGNALS, 3, dim=2), dim=2),)),
    ("dyicascade1 dim=2 lsq, INFO per vector", ("info_of", 2, ["dyicascade1", SIGNALS, SIGNALS_PAGES, "Dim", 2,
                                                              "Method", "lsq", "MaxIterations", 6]),
     lambda: with_info(dywave.dyicascade1(SIGNALS, SIGNALS_PAGES, "lsq", max_iterations=6, nargout=2, dim=2))),
    ("dycascade1 dim=0", ("dycascade1", 2, [SIGNALS, 2, "Dim", 0]), lambda: dywave.dycascade1(SIGNALS, 2, dim=0)),
    ("dycascade1 dim=2.5", ("dycascade1", 2, [SIGNALS, 2, "Dim", 2.5]), lambda: dywave.dycascade1(SIGNALS, 2, dim=2.5)),
    ("dycascade1 dim text", ("dycascade1", 2, [SIGNALS, 2, "Dim", "two"]),
     lambda: dywave.dycascade1(SIGNALS, 2, dim="two")),
    ("dycascade1 dim J=-1", ("dycascade1", 2, [SIGNALS, -1, "Dim", 1]), lambda: dywave.dycascade1(SIGNALS, -1, dim=1)),
    ("dycascade1 dim int32", ("dycascade1", 2, [np.zeros((3, 4), np.int32), 2, "Dim", 1]),
     lambda: dywave.dycascade1(np.zeros((3, 4), np.int32), 2, dim=1)),
    ("dyicascade1 dim DETAIL of another size", ("dyicascade1", 1, [SIGNALS, SIGNALS_PAGES[:, :30], "Dim", 2]),
     lambda: (dywave.dyicascade1(SIGNALS, SIGNALS_PAGES[:, :30], dim=2),)),
    ("dyicascade1 dim=-1", ("dyicascade1", 1, [SIGNALS, SIGNALS_PAGES, "Dim", -1]),
     lambda: (dywave.dyicascade1(SIGNALS, SIGNALS_PAGES, dim=-1),)),
]


@pytest.fixture(scope="module")
def octave_results(octave, tmp_path_factory):
    return octave.run([c[1] for c in CALLS], tmp_path_factory.mktemp("octave"))


def flatten(outputs):
    """The outputs as octave_side.m writes them: a dict (a struct) as its values in order, a list (a cell or a
    struct array) as its elements, each in turn so; a Python number as Octave's 1 x 1 double."""
    flat = []
    for out in outputs:
        if isinstance(out, dict):
            flat += flatten(list(out.values()))
        elif isinstance(out, list):
            flat += flatten(out)
        elif isinstance(out, (int, float)):
            flat.append(np.array([[float(out)]]))
        else:
            flat.append(out)
    return flat


def bits(values):
    return np.ascontiguousarray(values, dtype=np.float64).view(np.uint64)


@pytest.mark.parametrize("index", range(len(CALLS)), ids=[c[0] for c in CALLS])
def test_the_same_bits_or_refusal_as_octave(octave_results, index):
    label, _, python_call = CALLS[index]
    expected = octave_results[index]
    if expected[0] == "error":
        _, identifier, message = expected
        with pytest.raises(dywave.RefusalError) as refusal:
            python_call()
        assert str(refusal.value) == message
        assert refusal.value.identifier == identifier
        return
    outputs = flatten(python_call())
    assert len(outputs) == len(expected[1])
    for out, (octave_class, dims, values) in zip(outputs, expected[1]):
        if isinstance(out, str):  # a struct's text field
            assert octave_class == "char" and dims == [1, len(out)]
            assert [ord(ch) for ch in out] == values.tolist()
            continue
        assert CLASSES[out.dtype.name] == octave_class
        if out.ndim == 1:  # a 1-D result stands for Octave's row or column
            assert sorted(dims) == sorted([1, out.size])
        else:
            assert list(out.shape) == dims
        assert np.array_equal(bits(out.reshape(-1, order="F")), bits(values))


@pytest.mark.parametrize("omp", [{}, {"OMP_NUM_THREADS": "3"}, {"OMP_NUM_THREADS": " 6,2", "OMP_THREAD_LIMIT": "2"}],
                         ids=["processors", "OMP_NUM_THREADS", "OMP_THREAD_LIMIT"])
def test_dythreads_as_octave(octave, tmp_path, monkeypatch, omp):
    """A run of dythreads calls from the same start: the same counts returned, the same refusals."""
    for name in ("DY_NUM_THREADS", "OMP_NUM_THREADS", "OMP_THREAD_LIMIT"):
        monkeypatch.delenv(name, raising=False)
    for name, value in omp.items():
        monkeypatch.setenv(name, value)
    calls = [("dythreads", 1, [3]), ("dythreads", 1, [np.int16(7)]), ("dythreads", 1, []), ("dythreads", 1, [0]),
             ("dythreads", 1, []), ("dythreads", 1, [-1]), ("dythreads", 1, [2.5]), ("dythreads", 1, [np.inf]),
             ("dythreads", 1, [1025]), ("dythreads", 1, ["4"]), ("dythreads", 1, [np.array([True])]),
             ("dythreads", 1, [1, 2])]
    expected = octave.run(calls, tmp_path)
    for (_, _, args), result in zip(calls, expected):
        args = [a[0] if isinstance(a, np.ndarray) else a for a in args]
        if result[0] == "error":
            with pytest.raises(dywave.RefusalError) as refusal:
                dywave.dythreads(*args)
            assert (refusal.value.identifier, str(refusal.value)) == result[1:]
        else:
            assert dywave.dythreads(*args) == result[1][0][2][0]
    assert "DY_NUM_THREADS" not in __import__("os").environ


def test_dythreads_refuses_a_bad_variable_as_octave(octave, tmp_path, monkeypatch):
    monkeypatch.setenv("DY_NUM_THREADS", "4x")
    expected = octave.run([("dythreads", 1, [2])], tmp_path)[0]
    assert expected[0] == "error"
    with pytest.raises(dywave.RefusalError) as refusal:
        dywave.dythreads(2)
    assert (refusal.value.identifier, str(refusal.value)) == expected[1:]
    assert __import__("os").environ["DY_NUM_THREADS"] == "4x"


# dyfrommaxima1/2 on maxima that Octave made (maxima_side.m): the same bits
# of y and INFO from R rebuilt as dywave takes it, and the same refusals.
EDGES = np.zeros((48, 40)) + (np.arange(40) > 17) + 0.05 * rng.standard_normal((48, 40))
STEPS = (np.arange(200) > 60) - 0.5 * (np.arange(200) > 140) + 0.02 * rng.standard_normal(200)
MAXIMA = [  # (label, kind, X, J, Octave's options, dywave's options)
    ("image", 2, EDGES, 3, [], {}),
    ("image, maxima start, 7 steps", 2, EDGES, 3, ["Start", "maxima", "Iterations", 7],
     {"start": "maxima", "iterations": 7}),
    ("image, tolerance", 2, EDGES, 2, ["Tolerance", 1e-2, "Iterations", 400], {"tolerance": 1e-2, "iterations": 400}),
    ("colour single", 2, (rng.random((24, 20, 3)) * 255).astype(np.float32), 2, ["Iterations", 4], {"iterations": 4}),
    ("signal", 1, STEPS[None, :], 4, [], {}),
    ("signal column, inverse start", 1, STEPS[:, None], 3, ["Start", "inverse", "Iterations", 9],
     {"start": "inverse", "iterations": 9}),
    ("signal single, 0 steps", 1, STEPS[None, :].astype(np.float32), 4, ["Iterations", 0], {"iterations": 0}),
]
MAXIMA_REFUSALS = [  # (label, index into MAXIMA of the maxima, Octave's options, dywave's options)
    ("Iterations -1", 0, ["Iterations", -1], {"iterations": -1}),
    ("Start", 4, ["Start", "middle"], {"start": "middle"}),
    ("Tolerance NaN", 0, ["Tolerance", np.nan], {"tolerance": np.nan}),
]


def maxima_dicts(kind, X, outputs):
    """R as dywave takes it, from maxima_side's outputs."""
    lowpass, counts, where, first, second = [np.asarray(v) for v in outputs[2:]]
    counts = counts.reshape(-1, counts.shape[-1]).astype(int)
    dtype = np.float32 if X.dtype == np.float32 else np.float64
    channels, at = [], 0
    for c in range(counts.shape[0]):
        parts = {"where": [], "first": [], "second": []}
        for n in counts[c]:
            parts["where"].append(where.reshape(-1)[at:at + n])
            parts["first"].append(first.reshape(-1)[at:at + n].astype(dtype))
            if kind == 2:
                parts["second"].append(second.reshape(-1)[at:at + n].astype(dtype))
            at += n
        low = lowpass.reshape(lowpass.shape[0], lowpass.shape[1], -1)[:, :, c].astype(dtype)
        size = list(X.shape[:2])
        R = {"kind": "dymaxima%d" % kind, "size": size, "J": counts.shape[1], "lowpass": low.reshape(size, order="F")}
        if kind == 2:
            R.update(index=parts["where"], hor=parts["first"], ver=parts["second"])
        else:
            R.update(position=parts["where"], detail=parts["first"])
        channels.append(R)
    return channels[0] if len(channels) == 1 else channels


def octave_values(result):
    return [np.asarray(values).reshape(dims, order="F") if dims else values for _, dims, values in result]


@pytest.fixture(scope="module")
def maxima_results(octave, tmp_path_factory):
    calls = [("maxima_side", 7, [float(kind), X, J] + options) for _, kind, X, J, options, _ in MAXIMA]
    calls += [("maxima_side", 7, [float(MAXIMA[m][1]), MAXIMA[m][2], MAXIMA[m][3]] + options)
              for _, m, options, _ in MAXIMA_REFUSALS]
    return octave.run(calls, tmp_path_factory.mktemp("maxima"))


@pytest.mark.parametrize("index", range(len(MAXIMA)), ids=[m[0] for m in MAXIMA])
def test_dyfrommaxima_the_same_bits_as_octave(maxima_results, index):
    _, kind, X, _, _, options = MAXIMA[index]
    status, outputs = maxima_results[index]
    assert status == "ok", outputs
    values = octave_values(outputs)
    R = maxima_dicts(kind, X, values)
    rebuild = dywave.dyfrommaxima2 if kind == 2 else dywave.dyfrommaxima1
    Y, info = with_info(rebuild(R, nargout=2, **options))
    octave_class, dims, y_bits = outputs[0]
    assert CLASSES[Y.dtype.name] == octave_class and list(Y.shape) == dims
    assert np.array_equal(bits(Y.reshape(-1, order="F")), bits(y_bits))
    assert np.array_equal(bits(info.reshape(-1, order="F")), bits(outputs[1][2]))


@pytest.mark.parametrize("index", range(len(MAXIMA_REFUSALS)), ids=[m[0] for m in MAXIMA_REFUSALS])
def test_dyfrommaxima_refuses_as_octave(maxima_results, index):
    _, m, _, options = MAXIMA_REFUSALS[index]
    expected = maxima_results[len(MAXIMA) + index]
    assert expected[0] == "error"
    _, kind, X, _, _, _ = MAXIMA[m]
    R = maxima_dicts(kind, X, octave_values(maxima_results[m][1]))
    rebuild = dywave.dyfrommaxima2 if kind == 2 else dywave.dyfrommaxima1
    with pytest.raises(dywave.RefusalError) as refusal:
        rebuild(R, **options)
    assert (refusal.value.identifier, str(refusal.value)) == expected[1:]


def test_dyfrommaxima_refuses_damaged_maxima():
    """dy_maxima_check's refusals, naming the field (its texts as the M-file writes them)."""
    R = {"kind": "dymaxima2", "size": [8, 8], "J": 1, "lowpass": np.zeros((8, 8)), "index": [np.array([3.0])],
         "hor": [np.array([1.0])], "ver": [np.array([1.0])]}
    cases = [
        (dict(R, kind="dymaxima1"), "dyfrommaxima2: field 'kind' of R is not 'dymaxima2'"),
        ({k: v for k, v in R.items() if k != "hor"}, "dyfrommaxima2: field 'hor' of R is missing"),
        (dict(R, index=[np.array([65.0])]),
         "dyfrommaxima2: field 'index' of R holds at scale 0 what is not a set of positions inside the size"),
        (dict(R, ver=[np.array([np.inf])]),
         "dyfrommaxima2: field 'ver' of R at scale 0 does not give one finite value per position"),
        ([R, R], "dyfrommaxima2: R must be the struct that dymaxima2 returns, or its 1-by-3 array for a colour image"),
    ]
    for damaged, message in cases:
        with pytest.raises(dywave.RefusalError) as refusal:
            dywave.dyfrommaxima2(damaged)
        assert (refusal.value.identifier, str(refusal.value)) == ("dyfrommaxima2:badMaxima", message)
