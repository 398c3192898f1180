# SPDX-License-Identifier: BSD-3-Clause
"""Writes the inputs of the end-to-end benchmark, shared by Octave and the
peers: fixed pseudo-random doubles in [-1, 1), raw little-endian, one file per
size, and a manifest (operation, rows, columns, file). The cascade rows
(casc2, icasc2) reuse the matrices."""
import os
import sys

import numpy as np

SIGNALS = [1 << 20, 1 << 22]
MATRICES = [(1024, 1024), (2048, 2048)]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(20261222)
    lines = []
    for n in SIGNALS:
        name = "signal_%d.bin" % n
        rng.uniform(-1.0, 1.0, n).astype("<f8").tofile(os.path.join(folder, name))
        lines.append("fwd1,1,%d,%s" % (n, name))
    for m, n in MATRICES:
        name = "matrix_%dx%d.bin" % (m, n)
        rng.uniform(-1.0, 1.0, m * n).astype("<f8").tofile(os.path.join(folder, name))
        lines.append("fwd2,%d,%d,%s" % (m, n, name))
        lines.append("inv2,%d,%d,%s" % (m, n, name))
        lines.append("casc2,%d,%d,%s" % (m, n, name))
        lines.append("icasc2,%d,%d,%s" % (m, n, name))
    with open(os.path.join(folder, "manifest.csv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
