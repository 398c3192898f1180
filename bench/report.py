# SPDX-License-Identifier: BSD-3-Clause
"""Joins the Octave and the peer measurements of one run of tools/run-bench:
prints a table of medians and ratios per size and scale, writes it as CSV, and
plots time against scale, one line per system."""
import csv
import os
import sys
from collections import defaultdict

PLUGIN = {"fwd1": "dyfwd1", "fwd2": "dyfwd2", "inv2": "dyinv2", "casc2": "dycascade2", "icasc2": "dyicascade2"}
PYWT = {"fwd1": "PyWavelets swt", "fwd2": "PyWavelets swt2", "inv2": "PyWavelets iswt2", "casc2": "PyWavelets swt2",
        "icasc2": "PyWavelets iswt2"}
# The rows of the targets: whole calls over the peer's whole calls, and over
# the host's floor, at the largest sizes, over the scales measured.
TARGETS = [
    ("`dyfwd2` / `pywt.swt2(level=1, start_level=j)`", "fwd2", "2048x2048", "peer", 0.2),
    ("`dyinv2` / `pywt.iswt2` of one level", "inv2", "2048x2048", "peer", 0.08),
    ("`dyfwd1` / `pywt.swt(level=1, start_level=j)`", "fwd1", "1x4194304", "peer", 0.6),
    # The cascades timed back to back, as the peer is (octave_bench.m says
    # why); the interleaved calls follow as lines of their own.
    ("`dycascade2(X, 5)` / `pywt.swt2(level=5)`", "casc2", "2048x2048", "peer", 0.2, "dycascade2 back to back"),
    ("`dyicascade2` of 5 scales (exact, the default) / `pywt.iswt2` of 5 levels", "icasc2", "2048x2048", "peer", 0.07,
     "dyicascade2 back to back"),
    ("`dyicascade2(..., 'Method', 'published')` of 5 scales / `pywt.iswt2` of 5 levels", "icasc2", "2048x2048",
     "peer", 0.07, "dyicascade2 published back to back"),
    ("`dyfwd2` / its host floor", "fwd2", "2048x2048", "host floor", 1.3),
    ("`dyfwd1` / its host floor", "fwd1", "1x4194304", "host floor", 1.3),
    ("`dyinv2` / its host floor", "inv2", "2048x2048", "host floor", 2.5),
]
# Beside the targets: the cascades interleaved with their floors and the MEX
# chains, and the whole calls over the floor of outputs made as the native
# adapter makes them (no zero fill, huge pages advised), which leaves the
# numeric step's own cost in full view.
DIAGNOSTICS = [
    ("`dycascade2(X, 5)` interleaved with its floors and the MEX chain / `pywt.swt2(level=5)`", "casc2", "2048x2048",
     "peer"),
    ("`dyicascade2` of 5 scales interleaved likewise / `pywt.iswt2` of 5 levels", "icasc2", "2048x2048", "peer"),
    ("`dyfwd2` / the floor of outputs made as the adapter makes them", "fwd2", "2048x2048", "adapter floor"),
    ("`dyfwd1` / the floor of outputs made as the adapter makes them", "fwd1", "1x4194304", "adapter floor"),
    ("`dyinv2` / the floor of outputs made as the adapter makes them", "inv2", "2048x2048", "adapter floor"),
]
SCIPY = "SciPy correlate1d"


def load(*files):
    t = {}
    for name in files:
        with open(name) as f:
            for row in csv.DictReader(f):
                t[(row["system"], row["operation"], row["size"], int(row["j"]))] = float(row["median_ms"])
    return t


def main(octave_csv, peers_csv, out_dir):
    t = load(octave_csv, peers_csv)
    keys = sorted({(op, size, j) for (_, op, size, j) in t}, key=lambda k: (k[0], int(k[1].split("x")[0]) *
                                                                             int(k[1].split("x")[1]), k[2]))
    header = ["operation", "size", "j", "whole_ms", "host_floor_ms", "own_ms", "pywt_ms", "scipy_ms",
              "own_over_pywt", "own_over_scipy", "whole_over_whole_j0"]
    table = []
    for op, size, j in keys:
        whole = t.get((PLUGIN[op], op, size, j))
        floor = t.get(("host floor", op, size, j))
        pywt_ms = t.get((PYWT[op], op, size, j))
        scipy_ms = t.get((SCIPY, op, size, j))
        whole0 = t.get((PLUGIN[op], op, size, 0))
        if whole is None or floor is None:
            continue
        own = t.get(("own cost", op, size, j), whole - floor)
        table.append([op, size, j, whole, floor, own, pywt_ms, scipy_ms,
                      own / pywt_ms if pywt_ms else None, own / scipy_ms if scipy_ms else None,
                      whole / whole0 if whole0 else None])

    def fmt(v):
        if v is None:
            return "-"
        return "%.3f" % v if isinstance(v, float) else str(v)

    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "results.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(header)
        for row in table:
            w.writerow([fmt(v) for v in row])

    print("| plug-in | size | j | whole call ms | host floor ms | own cost ms | PyWavelets ms | SciPy ms |"
          " own / PyWavelets | own / SciPy | whole / whole at j=0 |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for op, size, j, whole, floor, own, pw, sp, r_pw, r_sp, r_j in table:
        print("| %s | %s | %d | %.1f | %.1f | %.1f | %s | %s | %s | %s | %s |" % (
            PLUGIN[op], size, j, whole, floor, own, fmt1(pw), fmt1(sp), fmt2(r_pw), fmt2(r_sp), fmt2(r_j)))

    targets(t)

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is missing: no plot", file=sys.stderr)
        return
    sizes = defaultdict(set)
    for op, size, _ in keys:
        sizes[op].add(size)
    panels = [(op, size) for op in ("fwd1", "fwd2", "inv2") for size in sorted(sizes[op], key=area)]
    fig, axes = plt.subplots(1, len(panels), figsize=(4.2 * len(panels), 4.2), squeeze=False)
    for ax, (op, size) in zip(axes[0], panels):
        rows = [r for r in table if r[0] == op and r[1] == size]
        js = [r[2] for r in rows]
        for label, column, style in ((PLUGIN[op] + " whole call", 3, "o-"), ("host floor", 4, "k--"),
                                     (PLUGIN[op] + " own cost", 5, "s-"), (PYWT[op], 6, "^-"),
                                     (SCIPY, 7, "v-")):
            values = [r[column] if r[column] is not None and r[column] > 0 else float("nan") for r in rows]
            if any(v == v for v in values):
                ax.plot(js, values, style, label=label)
        ax.set_yscale("log")
        ax.set_xlabel("scale j")
        ax.set_ylabel("median time per call (ms)")
        ax.set_title("%s %s" % (PLUGIN[op], size))
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "bench.png"), dpi=110)
    print("wrote %s and %s" % (os.path.join(out_dir, "results.csv"), os.path.join(out_dir, "bench.png")))


def targets(t):
    """One line per target: the ratio of the whole call to the peer or to
    the floor, native entry points and (where measured) MEX plug-ins, as the
    range over the scales measured."""
    print()
    print("| call | native (.oct) | MEX (.mex), same run | target |")
    print("|---|---|---|---|")
    for row in TARGETS:
        label, op, size, against, target = row[:5]
        call = row[5] if len(row) > 5 else PLUGIN[op]
        cells = ratio_cells(t, op, size, against, call)
        print("| %s | %s | %s | at most %s |" % (label, cells[0], cells[1], target))
    print()
    print("| beside the targets | native (.oct) | MEX (.mex), same run |")
    print("|---|---|---|")
    for label, op, size, against in DIAGNOSTICS:
        cells = ratio_cells(t, op, size, against, PLUGIN[op])
        print("| %s | %s | %s |" % (label, cells[0], cells[1]))


def ratio_cells(t, op, size, against, call):
    """The range of the ratios over the scales, native and MEX."""
    cells = []
    for prefix in ("", "MEX "):
        ratios = []
        for (system, o, s, j), whole in sorted(t.items()):
            if system != prefix + call or o != op or s != size:
                continue
            if against == "peer":
                other = t.get((PYWT[op], op, size, j))
            else:
                other = t.get((prefix + against, op, size, j))
            if other:
                ratios.append(whole / other)
        cells.append(span(ratios))
    return cells


def span(ratios):
    if not ratios:
        return "-"
    low, high = min(ratios), max(ratios)
    return "%.2f" % low if abs(high - low) < 0.005 else "%.2f - %.2f" % (low, high)


def area(size):
    m, n = size.split("x")
    return int(m) * int(n)


def fmt1(v):
    return "-" if v is None else "%.1f" % v


def fmt2(v):
    return "-" if v is None else "%.2f" % v


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
