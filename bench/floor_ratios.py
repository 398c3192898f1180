"""Reads dy_bench's JSON output (--benchmark_format=json) on standard input
and prints, for every step and size, its time over the time of its job's
memory floor measured in the same run."""
import json
import sys

FLOORS = {
    "atrousConvolve_H5": ["floor_atrousConvolve"],
    "atrousConvolve_L7": ["floor_atrousConvolve"],
    "decompose1d": ["floor_decompose1d"],
    "decompose2d": ["floor_decompose2d"],
    "decompose2dColumnMajor": ["floor_decompose2d"],
    "reconstruct2d": ["floor_reconstruct2d", "floor_reconstruct2d_with_planes"],
    "reconstruct2dColumnMajor": ["floor_reconstruct2d"],
    "rowTableFill": ["floor_rowTableFill"],
    "rowTableBlockFill": ["floor_rowTableFill"],
    "rowTableRefill": ["floor_rowTableFill"],
}


def main():
    runs = json.load(sys.stdin)["benchmarks"]
    times = {}
    for b in runs:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b["name"].replace("/real_time", "")
        times[name] = b["real_time"]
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


if __name__ == "__main__":
    main()
