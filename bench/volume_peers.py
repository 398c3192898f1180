# SPDX-License-Identifier: BSD-3-Clause
"""PyWavelets' swtn of 3 levels on a 256^3 volume with our forward taps as a
custom 4-tap filter bank (filterH5 and filterG5 without their zero slot),
the peer of three scales of dyfwd3 (bench/octave_volume_bench.m). Prints the
median of the timed calls in ms. Run with Debian's interpreter, which has
python3-pywt:
    /usr/bin/python3 bench/volume_peers.py"""
import statistics
import sys
import time

import numpy as np
import pywt

H = [0.125, 0.375, 0.375, 0.125]
G = [0.0, 2.0, -2.0, 0.0]
FORWARD = pywt.Wavelet("dy_forward", filter_bank=(H, G, H, G))


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    rng = np.random.default_rng(1)
    volume = rng.uniform(-1.0, 1.0, (256, 256, 256))
    times = []
    for _ in range(reps + 1):
        start = time.perf_counter()
        coefficients = pywt.swtn(volume, FORWARD, level=3, axes=(0, 1, 2))
        times.append(time.perf_counter() - start)
        del coefficients
    median = statistics.median(times[1:])
    print(f"| pywt.swtn, 3 levels, custom 4-tap bank | 256^3 | {1e3 * median:.1f} ms | "
          f"{1e9 * median / volume.size:.2f} ns per element |")


if __name__ == "__main__":
    main()
