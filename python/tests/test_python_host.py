# SPDX-License-Identifier: BSD-3-Clause
"""What the Python host adds around the compiled functions: every row of the
table served, values that are no numbers refused as TypeError, the GIL
released while a compiled call runs."""
import _thread
import threading
import time

import numpy as np
import pytest

import dywave

from conftest import ROOT


def table_names():
    names = []
    for line in (ROOT / "plugins.tsv").read_text().splitlines():
        if line and not line.startswith("#"):
            names.append(line.split("\t")[0])
    return names


def test_serves_every_row_of_the_table_in_its_order():
    assert [name for name, _, _ in dywave.functions()] == table_names()


def test_an_unknown_function_is_a_value_error():
    with pytest.raises(ValueError, match="no compiled function dyfwd4"):
        dywave.call("dyfwd4", 1, 1.0)


@pytest.mark.parametrize("value", [None, np.array([object(), 1]), {1: 2.0}], ids=["None", "objects", "dict of a number key"])
def test_values_that_are_no_numbers_are_type_errors(value):
    with pytest.raises(TypeError, match="argument 1"):
        dywave.dyfwd2(value, 0)


def test_a_refusal_is_a_value_error_with_the_identifier():
    with pytest.raises(ValueError) as refusal:
        dywave.dyfwd2(np.zeros((2, 2, 2)), 0)
    assert isinstance(refusal.value, dywave.RefusalError)
    assert refusal.value.identifier == "dyfwd2:badInput"


@pytest.mark.parametrize("value,reason", [(np.zeros((4, 4), np.int32), "badClass"),
                                          (np.zeros((4, 4), np.complex128), "complexInput")],
                         ids=["int32", "complex"])
def test_a_cascades_refusal_of_a_class_is_a_type_error_too(value, reason):
    with pytest.raises(TypeError) as refusal:
        dywave.dycascade2(value, 1)
    assert isinstance(refusal.value, dywave.RefusalError)
    assert refusal.value.identifier == "dycascade2:" + reason


def test_another_thread_runs_while_a_compiled_call_does():
    image = np.random.default_rng(1).standard_normal((1536, 1536))
    alone = float("inf")
    for _ in range(3):  # the first call's fresh pages cost more than a call's work
        start = time.perf_counter()
        dywave.dycascade2(image, 5, nargout=4)
        alone = min(alone, time.perf_counter() - start)
    worker = threading.Thread(target=lambda: [dywave.dycascade2(image, 5, nargout=4) for _ in range(3)])
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
    worker.join()
    # Holding the GIL, each call would stop this loop for all of its time.
    gaps = np.diff(ticks) if len(ticks) > 1 else np.array([alone])
    assert gaps.max() < alone * 0.8, "the loop waited %.3f s during a %.3f s call" % (gaps.max(), alone)


def test_ctrl_c_stops_a_compiled_chain_between_its_scales():
    # Fortran order: the call goes straight to the chain, no copy before it.
    image = np.asfortranarray(np.random.default_rng(2).standard_normal((2048, 2048)))
    chain = lambda: dywave.call("cascade_dyfwd2", 1, image, 24, 1)  # noqa: E731
    alone = float("inf")
    for _ in range(3):  # the first call's fresh pages cost more than a call's work
        start = time.perf_counter()
        chain()
        alone = min(alone, time.perf_counter() - start)
    timer = threading.Timer(alone / 8, _thread.interrupt_main)
    start = time.perf_counter()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        chain()
    stopped = time.perf_counter() - start
    timer.join()
    # Not polled, the call would run to its end before Python saw the signal.
    assert stopped < alone * 0.8, "stopped after %.3f s of a %.3f s call" % (stopped, alone)


def test_the_version_is_the_toolboxs():
    # One version: the Version line of Contents.m, which ver and the Octave package read too.
    line = next(l for l in (ROOT / "toolbox" / "Contents.m").read_text().splitlines() if l.startswith("% Version "))
    assert dywave.__version__ == line.split()[2]


def test_dim_1_runs_along_a_1d_array_as_along_its_column():
    """dim counts from 1 (the toolbox's 'Dim'): dim=1 of a 1-D array is axis 0, the pages N x J as without
    dim, the bits of the call on the column; dyicascade1 with the same dim gives it back."""
    x = np.random.default_rng(5).standard_normal(70)
    low, detail = dywave.dycascade1(x, 4, dim=1)
    column = dywave.dycascade1(x[:, None], 4, dim=1)
    plain = dywave.dycascade1(x, 4)
    assert low.shape == (70,) and detail.shape == (70, 4)
    assert np.array_equal(detail, column[1].reshape(70, 4)) and np.array_equal(detail, plain[1])
    assert np.array_equal(low, plain[0])
    back = dywave.dyicascade1(low, detail, dim=1)
    assert back.shape == (70,) and np.array_equal(back, dywave.dyicascade1(low, detail))
