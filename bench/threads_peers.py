# SPDX-License-Identifier: BSD-3-Clause
"""PyWavelets beside the threads' targets (bench/thread_scaling.m): the same
calls on the same sizes, with our filter taps as a custom filter bank
(bench/peers.py), median of the timed calls in ms. PyWavelets runs each
call on one thread (it releases the GIL and leaves threads to the caller),
so one figure serves every thread count.
    python3 bench/threads_peers.py OUT_CSV [REPS]"""
import csv
import statistics
import sys
import time

import numpy as np
import pywt

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from peers import FORWARD, INVERSE  # noqa: E402


def median_ms(call, reps):
    call()
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        call()
        times.append(1e3 * (time.perf_counter() - start))
    return statistics.median(times)


def main(out_file, reps):
    rng = np.random.default_rng(1)
    X = rng.random((2048, 2048))
    x = rng.random(2 ** 22)
    five = pywt.swt2(X, FORWARD, level=5)
    one = pywt.swt2(X, FORWARD, level=1, start_level=1)
    rows = [
        ("dyfwd2 2048x2048", "swt2, one level at j = 1", lambda: pywt.swt2(X, FORWARD, level=1, start_level=1)),
        ("dyinv2 2048x2048", "iswt2, one level", lambda: pywt.iswt2(one, INVERSE)),
        ("dycascade2(X, 5) 2048x2048", "swt2, 5 levels", lambda: pywt.swt2(X, FORWARD, level=5)),
        ("dyicascade2 5 scales 2048x2048", "iswt2, 5 levels", lambda: pywt.iswt2(five, INVERSE)),
        ("dyfwd1 2^22", "swt, one level at j = 1", lambda: pywt.swt(x, FORWARD, level=1, start_level=1)),
    ]
    with open(out_file, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["call", "peer", "median_ms"])
        for call, peer, fn in rows:
            ms = median_ms(fn, reps)
            out.writerow([call, "PyWavelets " + peer, "%.2f" % ms])
            print("| `%s` | PyWavelets %s | %.2f ms |" % (call, peer, ms), flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5)
