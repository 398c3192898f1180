# SPDX-License-Identifier: BSD-3-Clause
"""Octave on the same data: the calls of a table run once through octave-cli
(octave_side.m) on the toolbox folder of a build, for the tests to compare
bits with. DYWAVE_OCTAVE_TOOLBOX names that folder (the CMake build's
build/octave-toolbox by default); where it or octave-cli is missing the
comparisons are skipped, unless DYWAVE_REQUIRE_OCTAVE=1 (the campaign's
stage), which fails them."""
import os
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

CLASSES = {"float64": "double", "float32": "single", "uint8": "uint8", "uint16": "uint16", "int16": "int16",
           "int32": "int32", "uint32": "uint32", "bool": "logical"}


def octave_dims(a):
    dims = list(a.shape)
    if len(dims) == 0:
        return [1, 1]
    if len(dims) == 1:
        return [1, dims[0]]
    return dims


def write_value(stem, value):
    if isinstance(value, str):
        stem.with_suffix(".txt").write_text("char 1 %d" % len(value))
        stem.with_suffix(".bin").write_bytes(value.encode())
        return
    a = np.asarray(value)
    if not isinstance(value, np.ndarray):
        a = a.astype(np.float64)  # a Python number is a double, as in Octave
    stem.with_suffix(".txt").write_text(CLASSES[a.dtype.name] + "".join(" %d" % d for d in octave_dims(a)))
    stem.with_suffix(".bin").write_bytes(np.asfortranarray(a, dtype=np.float64).tobytes(order="F"))


def read_value(stem):
    head = stem.with_suffix(".txt").read_text().split()
    dims = [int(d) for d in head[1:]]
    values = np.frombuffer(stem.with_suffix(".bin").read_bytes(), dtype=np.float64)
    return head[0], dims, values


class Octave:
    """The results of a table of calls, each (name, nargout, args), made by Octave."""

    def __init__(self, folder):
        self.folder = folder

    def run(self, calls, scratch):
        lines = []
        for i, (name, nargout, args) in enumerate(calls):
            stems = []
            for k, arg in enumerate(args):
                stem = "c%d_a%d" % (i, k)
                write_value(scratch / stem, arg)
                stems.append(stem)
            lines.append(" ".join(["c%d" % i, name, str(nargout)] + stems))
        (scratch / "cases.txt").write_text("\n".join(lines) + "\n")
        script = "addpath('%s'); addpath('%s'); octave_side('%s')" % (HERE, self.folder, scratch)
        subprocess.run(["octave-cli", "--no-gui", "--norc", "--no-history", "--quiet", "--eval", script], check=True, timeout=600)
        results = []
        for i, (name, nargout, args) in enumerate(calls):
            err = scratch / ("c%d.err" % i)
            if err.exists():
                identifier, _, message = err.read_text().partition("\n")
                results.append(("error", identifier, message))
            else:
                counted = scratch / ("c%d.count" % i)  # the values of struct and cell outputs one by one
                count = int(counted.read_text()) if counted.exists() else nargout
                results.append(("ok", [read_value(scratch / ("c%d_%d" % (i, k + 1))) for k in range(count)]))
        return results


@pytest.fixture(scope="session")
def octave():
    folder = pathlib.Path(os.environ.get("DYWAVE_OCTAVE_TOOLBOX", ROOT / "build" / "octave-toolbox"))
    missing = None
    if shutil.which("octave-cli") is None:
        missing = "octave-cli is not on the PATH"
    elif not (folder / "dyfwd2.m").exists():
        missing = "no toolbox folder %s (ctest -R octave_build makes it)" % folder
    if missing:
        if os.environ.get("DYWAVE_REQUIRE_OCTAVE") == "1":
            pytest.fail(missing)
        pytest.skip(missing)
    return Octave(folder)
