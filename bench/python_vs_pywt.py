# SPDX-License-Identifier: BSD-3-Clause
"""dywave.dyfwd2 (the Python package) against PyWavelets' swt2 of one level
with our forward taps as a custom filter bank (as bench/peers.py builds it),
in the same run on the same float64 image, C order as NumPy users hold it,
for each size given (default 2048). Prints the median of the timed calls of
each and their ratio.
    python3 bench/python_vs_pywt.py [SIZE ...]"""
import statistics
import sys
import time

import numpy as np
import pywt

import dywave

H = [0.125, 0.375, 0.375, 0.125]
G = [0.0, 2.0, -2.0, 0.0]
FORWARD = pywt.Wavelet("dy_forward", filter_bank=(H, G, H, G))


def median_ms(fn, reps=7):
    fn()
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        fn()
        times.append((time.perf_counter() - start) * 1e3)
    return statistics.median(times)


def main(sizes):
    rng = np.random.default_rng(1)
    for n in sizes:
        X = rng.standard_normal((n, n))
        for j in (0, 3):
            ours = median_ms(lambda: dywave.dyfwd2(X, j))
            theirs = median_ms(lambda: pywt.swt2(X, FORWARD, level=1, start_level=j))
            print("%dx%d j=%d  dywave.dyfwd2 %8.1f ms  pywt.swt2 %8.1f ms  ratio %.3f" % (n, n, j, ours, theirs,
                                                                                        ours / theirs))


if __name__ == "__main__":
    main([int(a) for a in sys.argv[1:]] or [2048])
