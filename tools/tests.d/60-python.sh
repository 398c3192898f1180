#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The Python package: installed with pip from python/ into a virtual
# environment of Debian's Python (its NumPy, pybind11 and pytest seen
# through --system-site-packages, nothing fetched), then its suite, which
# holds every call of its table against the same call in Octave on the
# toolbox folder that the main build's ctest made (build/octave-toolbox).
# Under a minute.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
python=${DY_PYTHON:-/usr/bin/python3}
out=$top/build-python
toolbox=$top/build/octave-toolbox
[ -e "$toolbox/dyfwd2.m" ] || { echo "60-python: no toolbox folder $toolbox (run ctest on build first)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
"$python" -m venv --system-site-packages "$out/venv"
"$out/venv/bin/python" -m pip install -q --no-build-isolation --no-index ./python >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; exit 1; }
# From the build folder, so that the installed package is the one imported.
cd "$out"
DYWAVE_REQUIRE_OCTAVE=1 DYWAVE_REQUIRE_DASK=1 DYWAVE_OCTAVE_TOOLBOX=$toolbox \
  "$out/venv/bin/python" -m pytest -q -p no:cacheprovider --basetemp="$out/pytest" "$top/python/tests"
