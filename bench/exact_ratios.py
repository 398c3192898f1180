#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Ratio table of dy_bench_exact's JSON output: each exact inverse beside the
published one on the same planes, from one run.

    dy_bench_exact --benchmark_format=json | python3 bench/exact_ratios.py
"""
import json
import re
import sys

PAIRS = {
    "call": [("dyinv1", "dyrec1"), ("dyinv2", "dyrec2")],
    "step": [("reconstruct1d", "reconstructExact1d"), ("reconstruct2d", "reconstructExact2d")],
}


def main():
    data = json.load(sys.stdin)
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        m = re.match(r"(call|step)/([^/]+)/([^/]+)/j:(\d+)", b["name"])
        if not m:
            continue
        kind, name, size, j = m.group(1), m.group(2), m.group(3), int(m.group(4))
        ms = b["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        times[(kind, name, size, j)] = ms
    print("| what | size | j | published (ms) | exact (ms) | exact / published |")
    print("|---|---|---|---|---|---|")
    for kind in ("call", "step"):
        for published, exact in PAIRS[kind]:
            keys = sorted({(s, j) for (k, n, s, j) in times if k == kind and n == exact})
            for size, j in keys:
                p = times.get((kind, published, size, j))
                e = times.get((kind, exact, size, j))
                if p is None or e is None:
                    continue
                label = f"{exact} vs {published}" + (" (whole call)" if kind == "call" else " (step)")
                print(f"| {label} | {size} | {j} | {p:.1f} | {e:.1f} | {e / p:.2f} |")


if __name__ == "__main__":
    main()
