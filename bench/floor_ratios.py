# SPDX-License-Identifier: BSD-3-Clause
"""Reads dy_bench's JSON output (--benchmark_format=json) on standard input
and prints, for every step and size, its time over the time of its job's
memory floor measured in the same run; then, for the 2D steps on a matrix
with one NaN, their time over that of the same step on the finite matrix."""
import json
import sys

FLOORS = {
    "atrousConvolve_H5": ["floor_atrousConvolve"],
    "atrousConvolve_L7": ["floor_atrousConvolve"],
    "decompose1d": ["floor_decompose1d"],
    "decompose2d": ["floor_decompose2d"],
    "reconstruct2d": ["floor_reconstruct2d"],
}

# Steps on a matrix with one NaN, and the finite run they are held against.
WITH_ONE_NAN = {
    "decompose2d_oneNaN_middle": "decompose2d",
    "decompose2d_oneNaN_border": "decompose2d",
    "reconstruct2d_oneNaN_middle": "reconstruct2d",
    "reconstruct2d_oneNaN_border": "reconstruct2d",
}


def main():
    runs = json.load(sys.stdin)["benchmarks"]
    times = {}
    for b in runs:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b["name"].replace("/real_time", "")
        # With --benchmark_repetitions, the fastest repetition: on a shared
        # machine the others carry the load of its neighbours.
        times[name] = min(times.get(name, b["real_time"]), b["real_time"])
    print("| step | size | j | ms | floor | floor ms | step / floor |")
    print("|---|---|---|---|---|---|---|")
    for name, ms in times.items():
        parts = name.split("/")
        job, size = parts[0], parts[1]
        j = parts[2].replace("j:", "") if len(parts) > 2 else "-"
        for floor in FLOORS.get(job, []):
            key = floor + "/" + size
            if key in times:
                print("| %s | %s | %s | %.2f | %s | %.2f | %.2f |" % (job, size, j, ms, floor, times[key],
                                                                      ms / times[key]))
    rows = []
    for name, ms in times.items():
        parts = name.split("/")
        finite = WITH_ONE_NAN.get(parts[0])
        key = "/".join([finite] + parts[1:]) if finite else None
        if key in times:
            rows.append("| %s | %s | %s | %.2f | %.2f | %.2f |" % (parts[0], parts[1], parts[2].replace("j:", ""), ms,
                                                                   times[key], ms / times[key]))
    if rows:
        print()
        print("| step with one NaN | size | j | ms | finite ms | NaN / finite |")
        print("|---|---|---|---|---|---|")
        print("\n".join(rows))


if __name__ == "__main__":
    main()
