# SPDX-License-Identifier: BSD-3-Clause
"""Both hosts on the same data: every call of the table made by dywave and
by Octave (conftest.py), the same outputs bit for bit, of the same class and
sizes, or the same refusal, identifier and text."""
import numpy as np
import pytest

import dywave

from conftest import CLASSES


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
    # Refusals.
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
]


@pytest.fixture(scope="module")
def octave_results(octave, tmp_path_factory):
    return octave.run([c[1] for c in CALLS], tmp_path_factory.mktemp("octave"))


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
    outputs = python_call()
    assert len(outputs) == len(expected[1])
    for out, (octave_class, dims, values) in zip(outputs, expected[1]):
        assert CLASSES[out.dtype.name] == octave_class
        if out.ndim == 1:  # a 1-D result stands for Octave's row or column
            assert sorted(dims) == [1, out.size]
        else:
            assert list(out.shape) == dims
        assert np.array_equal(bits(out.reshape(-1, order="F")), bits(values))
