# SPDX-License-Identifier: BSD-3-Clause
"""dywave.dyfwd2 (the Python package) against PyWavelets' swt2 of one level
with our forward taps as a custom filter bank (as bench/peers.py builds it),
in the same run on the same float64 image, C order as NumPy users hold it,
for each size given (default 2048); then, in the same run, the cascades
against PyWavelets' whole transforms with the same bank: dycascade1 against
swt (5 levels, 2^20 samples), dycascade2 against swt2 and dyicascade2
against iswt2 (5 levels, 2048x2048), dycascade3 against swtn (3 levels,
128^3). Prints the median of the timed calls of each and their ratio.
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


def cascades():
    rng = np.random.default_rng(2)
    rows = []
    x = rng.standard_normal(2 ** 20)
    rows.append(("dycascade1 J=5 | pywt.swt level=5", "2^20",
                 lambda: dywave.dycascade1(x, 5), lambda: pywt.swt(x, FORWARD, level=5)))
    X = rng.standard_normal((2048, 2048))
    rows.append(("dycascade2 J=5 | pywt.swt2 level=5", "2048x2048",
                 lambda: dywave.dycascade2(X, 5), lambda: pywt.swt2(X, FORWARD, level=5)))
    L, H, V = dywave.dycascade2(X, 5)
    coefficients = pywt.swt2(X, FORWARD, level=5)
    rows.append(("dyicascade2 J=5 | pywt.iswt2 level=5", "2048x2048",
                 lambda: dywave.dyicascade2(L, H, V), lambda: pywt.iswt2(coefficients, FORWARD)))
    volume = rng.standard_normal((128, 128, 128))
    rows.append(("dycascade3 J=3 | pywt.swtn level=3", "128^3",
                 lambda: dywave.dycascade3(volume, 3), lambda: pywt.swtn(volume, FORWARD, level=3)))
    for label, size, ours_call, theirs_call in rows:
        ours = median_ms(ours_call, 5)
        theirs = median_ms(theirs_call, 5)
        print("%s  %s  dywave %8.1f ms  pywt %8.1f ms  ratio %.3f" % (label, size, ours, theirs, ours / theirs))


if __name__ == "__main__":
    print("dywave threads: %d" % dywave.dythreads())
    main([int(a) for a in sys.argv[1:]] or [2048])
    cascades()
