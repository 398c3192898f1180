# SPDX-License-Identifier: BSD-3-Clause
"""The peers a user would pick instead, on the inputs that make_data.py wrote:
PyWavelets' swt, swt2 and iswt2 with our filter taps as a custom filter bank,
one level at start_level = j, and SciPy's ndimage.correlate1d with
mode='reflect' formulating the same separable filtering; for the cascade
rows, swt2 of 5 levels and iswt2 of 5 levels. Writes one line per
system, operation, size and scale with the median of the timed calls (ms)."""
import os
import statistics
import sys
import time

import numpy as np
import pywt
from scipy import ndimage

# The nonzero slots of our frames (filterH5 / filterG5 forward; filterH7,
# filterK7 and filterL7 inverse), padded to the equal lengths PyWavelets asks of
# a filter bank.
H = [0.125, 0.375, 0.375, 0.125]
G = [0.0, 2.0, -2.0, 0.0]
H7 = [0.0, 0.125, 0.375, 0.375, 0.125, 0.0]
K7 = [-0.0078125, -0.054685, -0.171875, 0.171875, 0.054685, 0.0078125]
FORWARD = pywt.Wavelet("dy_forward", filter_bank=(H, G, H, G))
INVERSE = pywt.Wavelet("dy_inverse", filter_bank=(H7, K7, H7, K7))

FRAMES = {
    "H5": [0.125, 0.375, 0.375, 0.125, 0.0],
    "G5": [0.0, 2.0, -2.0, 0.0, 0.0],
    "H7": [0.0, 0.0, 0.125, 0.375, 0.375, 0.125, 0.0],
    "K7": [0.0, -0.0078125, -0.054685, -0.171875, 0.171875, 0.054685, 0.0078125],
    "L7": [0.0078125, 0.046875, 0.1171875, 0.65625, 0.1171875, 0.046875, 0.0078125],
}


def dilated(frame, j):
    """Correlation weights of a frame at scale j: slot i reads the sample
    (centre - i) * 2^j places after the output, so the weights are the
    dilated frame reversed, centred."""
    d = 1 << j
    n = len(frame)
    w = np.zeros((n - 1) * d + 1)
    for i, f in enumerate(frame):
        w[(n - 1 - i) * d] = f
    return w


def scipy_fwd1(x, j):
    return (ndimage.correlate1d(x, dilated(FRAMES["H5"], j), mode="reflect"),
            ndimage.correlate1d(x, dilated(FRAMES["G5"], j), mode="reflect"))


def scipy_fwd2(X, j):
    h, g = dilated(FRAMES["H5"], j), dilated(FRAMES["G5"], j)
    hor = ndimage.correlate1d(X, g, axis=1, mode="reflect")
    smooth = ndimage.correlate1d(X, h, axis=1, mode="reflect")
    ver = ndimage.correlate1d(X, g, axis=0, mode="reflect")
    low = ndimage.correlate1d(smooth, h, axis=0, mode="reflect")
    return low, hor, ver


def scipy_inv2(L, Hd, Vd, j):
    h7, k7, l7 = dilated(FRAMES["H7"], j), dilated(FRAMES["K7"], j), dilated(FRAMES["L7"], j)
    hor = ndimage.correlate1d(ndimage.correlate1d(Hd, k7, axis=1, mode="reflect"), l7, axis=0, mode="reflect")
    ver = ndimage.correlate1d(ndimage.correlate1d(Vd, l7, axis=1, mode="reflect"), k7, axis=0, mode="reflect")
    low = ndimage.correlate1d(ndimage.correlate1d(L, h7, axis=1, mode="reflect"), h7, axis=0, mode="reflect")
    return (hor + low) + ver


def median_ms(call, reps):
    start = time.perf_counter()
    call()
    if time.perf_counter() - start > 1.0:
        reps = min(reps, 3)  # calls of seconds: three are enough for a median
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return 1000.0 * statistics.median(times)


def median_difference_ms(upper, lower, reps):
    """The median over pairs of calls made in turn of upper's time less
    lower's: both calls of a pair meet the same load of a shared machine,
    where a difference of two separate medians can come out below zero.
    Where a change of load swamps the difference all the same, more pairs
    are timed (three rounds at most); None if the median stays at or below
    zero, which measures nothing."""
    upper()
    lower()
    differences = []
    for _ in range(3):
        for _ in range(max(reps, 5)):
            start = time.perf_counter()
            upper()
            middle = time.perf_counter()
            lower()
            differences.append((middle - start) - (time.perf_counter() - middle))
        if statistics.median(differences) > 0:
            return 1000.0 * statistics.median(differences)
    return None


def main(data_dir, out_file, reps, scales):
    rows = []
    with open(os.path.join(data_dir, "manifest.csv")) as f:
        manifest = [line.strip().split(",") for line in f if line.strip()]
    for operation, m, n, name in manifest:
        m, n = int(m), int(n)
        # The file holds the matrix column after column, as Octave reads it.
        data = np.fromfile(os.path.join(data_dir, name), dtype="<f8").reshape(n, m).T
        size = "%dx%d" % (m, n)
        for j in (scales if operation not in ("casc2", "icasc2") else [5]):
            if operation == "fwd1":
                x = np.ascontiguousarray(data.ravel())
                peers = {
                    "PyWavelets swt": lambda: pywt.swt(x, FORWARD, level=1, start_level=j),
                    "SciPy correlate1d": lambda: scipy_fwd1(x, j),
                }
            elif operation == "fwd2":
                X = data
                peers = {
                    "PyWavelets swt2": lambda: pywt.swt2(X, FORWARD, level=1, start_level=j),
                    "SciPy correlate1d": lambda: scipy_fwd2(X, j),
                }
            elif operation == "casc2":
                X = data
                peers = {"PyWavelets swt2": lambda: pywt.swt2(X, FORWARD, level=j)}
            elif operation == "icasc2":
                # The levels of a forward transform of as many levels, its
                # diagonal planes zero (the cascade has none).
                levels = [(a, (h, v, np.zeros_like(data))) for a, (h, v, _) in pywt.swt2(data, FORWARD, level=j)]
                peers = {"PyWavelets iswt2": lambda: pywt.iswt2(levels, INVERSE)}
            else:
                planes = scipy_fwd2(data, j)
                zero = np.zeros_like(data)
                # iswt2 has no start_level: its level with step 2^j is the
                # first of j + 1 levels, timed as (j + 1 levels) - (j levels),
                # the two called in turn.
                def iswt2_levels(count):
                    coeffs = [(planes[0], (planes[1], planes[2], zero))] * count
                    return lambda: pywt.iswt2(coeffs, INVERSE)
                peers = {"SciPy correlate1d": lambda: scipy_inv2(planes[0], planes[1], planes[2], j)}
                if j > 0:
                    one_level = median_difference_ms(iswt2_levels(j + 1), iswt2_levels(j), reps)
                else:
                    one_level = median_ms(iswt2_levels(1), reps)
                if one_level is None:
                    print("%-20s %-4s %-10s j=%d unmeasured: j + 1 levels took no longer than j" %
                          ("PyWavelets iswt2", operation, size, j), flush=True)
                else:
                    rows.append(("PyWavelets iswt2", operation, size, j, one_level))
                    print("%-20s %-4s %-10s j=%d %9.2f ms" % ("PyWavelets iswt2", operation, size, j, one_level),
                          flush=True)
            for system, call in peers.items():
                ms = median_ms(call, reps)
                rows.append((system, operation, size, j, ms))
                print("%-20s %-4s %-10s j=%d %9.2f ms" % (system, operation, size, j, ms), flush=True)
    with open(out_file, "w") as f:
        f.write("system,operation,size,j,median_ms\n")
        for r in rows:
            f.write("%s,%s,%s,%d,%.6f\n" % r)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), [int(s) for s in sys.argv[4].split(",")])
