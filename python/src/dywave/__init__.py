# SPDX-License-Identifier: BSD-3-Clause
"""dywave: the undecimated dyadic wavelet transform of the dywave toolbox from NumPy.

The functions carry the toolbox's names and give its bits: each runs the
same compiled gateway and step as the Octave function of that name, served
from one extension module (every row of the toolbox's plugins.tsv). Arrays
come in as NumPy sees them (any real dtype, C or Fortran order, strided
views) and are read as Octave reads the same value: float64 as double,
float32 as single, a 1-D array as a row. Results are float64 arrays (for the
cascades, float32 for float32 input, as Octave gives single for single).
A refusal raises RefusalError, a ValueError whose text is the one Octave
shows and whose ``identifier`` is the toolbox's (empty where the toolbox's
published plug-ins give none); the cascades' refusals of an argument's
class (NAME:badClass, NAME:complexInput) are RefusalTypeError, a TypeError
as well; a value that is no array of numbers raises TypeError. The GIL is released during compiled work.
"""

import numpy as _np

from . import _dywave
from ._dywave import RefusalError

try:  # the toolbox's version, which the build reads from toolbox/Contents.m
    from importlib import metadata as _metadata
    __version__ = _metadata.version("dywave")
except Exception:  # not installed as a distribution
    __version__ = "unknown"

__all__ = ["RefusalError", "RefusalTypeError", "call", "functions", "dyfwd1", "dyfwd2", "dyinv1", "dyinv2", "dyrec1", "dyrec2",
           "dycascade1", "dycascade2", "dyicascade1", "dyicascade2", "dyfwd3", "dyrec3", "dycascade3", "dyicascade3",
           "dythreads", "dydenoise1", "dydenoise2", "dydenoise3", "dymaxima1", "dymaxima2", "dylipschitz1", "dyfrommaxima1", "dyfrommaxima2", "dyedges2"]

LARGEST_SCALE = _dywave.LARGEST_SCALE  # the core's largest scale


def call(name, nargout, *args):
    """The compiled function ``name`` (a row of plugins.tsv) with ``nargout`` outputs: a tuple of them."""
    return _dywave.call(name, nargout, *args)


def functions():
    """The (name, most outputs, most inputs) of every compiled function, in the table's order."""
    return _dywave.functions()


def _is_vector(x):
    return isinstance(x, _np.ndarray) and x.ndim == 1


def _flat(outputs, vector):
    """The outputs of a 1-D step as 1-D arrays when its signal came as one."""
    return tuple(o.reshape(-1) if vector else o for o in outputs)


def dyfwd1(array_in, scale):
    """LOWPASS, DETAIL = dyfwd1(ARRAY_IN, SCALE): one forward scale of a signal (its first N elements, N its columns)."""
    return _flat(call("dyfwd1", 2, array_in, scale), _is_vector(array_in))


def dyfwd2(array_in, scale):
    """LOWPASS, HOR_DETAIL, VER_DETAIL = dyfwd2(ARRAY_IN, SCALE): one forward scale of a matrix."""
    return call("dyfwd2", 3, array_in, scale)


def dyinv1(lowpass, detail, scale):
    """ARRAY_OUT = dyinv1(LOWPASS, DETAIL, SCALE): one published inverse scale of a signal."""
    return _flat(call("dyinv1", 1, lowpass, detail, scale), _is_vector(lowpass))[0]


def dyinv2(lowpass, hor_detail, ver_detail, scale):
    """ARRAY_OUT = dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE): one published inverse scale of a matrix."""
    return call("dyinv2", 1, lowpass, hor_detail, ver_detail, scale)[0]


def dyrec1(lowpass, detail, scale):
    """ARRAY_OUT = dyrec1(LOWPASS, DETAIL, SCALE): the exact inverse of dyfwd1 at one scale."""
    return _flat(call("dyrec1", 1, lowpass, detail, scale), _is_vector(lowpass))[0]


def dyrec2(lowpass, hor_detail, ver_detail, scale):
    """ARRAY_OUT = dyrec2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE): the exact inverse of dyfwd2 at one scale."""
    return call("dyrec2", 1, lowpass, hor_detail, ver_detail, scale)[0]


def dyfwd3(array_in, scale, nargout=4):
    """LOWPASS, DETAIL1, DETAIL2, DETAIL3 = dyfwd3(ARRAY_IN, SCALE, nargout=4): one forward scale of an M x N x P volume.

    DETAILk is the difference along axis k-1; nargout (1 to 4) says how many are made."""
    return call("dyfwd3", nargout, array_in, scale)


def dyrec3(lowpass, detail1, detail2, detail3, scale):
    """ARRAY_OUT = dyrec3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, SCALE): the exact inverse of dyfwd3 at one scale."""
    return call("dyrec3", 1, lowpass, detail1, detail2, detail3, scale)[0]


from ._cascades import (RefusalTypeError, dycascade1, dycascade2, dycascade3, dyicascade1, dyicascade2,  # noqa: E402
                        dyicascade3)
from ._denoise import dydenoise1, dydenoise2, dydenoise3, dythreads  # noqa: E402
from ._maxima import dylipschitz1, dymaxima1, dymaxima2  # noqa: E402
from ._rebuild import dyfrommaxima1, dyfrommaxima2  # noqa: E402
from ._edges import dyedges2  # noqa: E402
