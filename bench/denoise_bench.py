# SPDX-License-Identifier: BSD-3-Clause
"""Denoising side by side: dydenoise2 in GNU Octave against scikit-image's
denoise_wavelet (BayesShrink, soft thresholding, noise level estimated) on
its own, and with cycle_spin over 16 shifts (max_shifts=3), on the same
noisy images in one run.

The images are scikit-image's photographs in grey levels, written as PNG
(colour ones through rgb2gray, rounded to 8 bits), scaled to [0, 1]; white
Gaussian noise of standard deviation 0.05, 0.1 and 0.2 is added with fixed
seeds and the noisy doubles are written raw for Octave, so that both sides
see the same bits. PSNR is over the range 1, against the clean PNG. Times
are medians of whole calls, one thread on both sides (cycle_spin with
num_workers=1, OMP_NUM_THREADS=1).

    python3 bench/denoise_bench.py [--reps N] [--out out/denoise] [--toolbox FOLDER]

Without --toolbox the plug-ins are built with Octave's own mex into
OUT/toolbox and the toolbox's M-files are copied beside them. Needs
Debian's octave, liboctave-dev, python3-skimage and python3-pywt."""
import os

os.environ.setdefault("OMP_NUM_THREADS", "1")  # before numpy starts its threads

import argparse
import shutil
import statistics
import subprocess
import sys
import time

import numpy as np
from skimage import data, io
from skimage.color import rgb2gray
from skimage.metrics import peak_signal_noise_ratio
from skimage.restoration import cycle_spin, denoise_wavelet

IMAGES = ["camera", "astronaut", "coffee", "chelsea", "rocket", "moon"]
SIGMAS = [0.05, 0.1, 0.2]
PEER = dict(method="BayesShrink", mode="soft", rescale_sigma=True, channel_axis=None)
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_cases(folder):
    os.makedirs(folder, exist_ok=True)
    lines = []
    for i, name in enumerate(IMAGES):
        image = getattr(data, name)()
        if image.ndim == 3:
            image = np.round(rgb2gray(image) * 255).astype(np.uint8)
        io.imsave(os.path.join(folder, name + ".png"), image, check_contrast=False)
        clean = image.astype(np.float64) / 255
        rows, columns = clean.shape
        for k, sigma in enumerate(SIGMAS):
            rng = np.random.default_rng(1000 + 10 * i + k)
            noisy = clean + sigma * rng.standard_normal(clean.shape)
            file = "%s_%g.bin" % (name, sigma)
            # Column order, as Octave reads a matrix.
            noisy.T.astype("<f8").tofile(os.path.join(folder, file))
            lines.append("%s,%g,%d,%d,%s.png,%s" % (name, sigma, rows, columns, name, file))
    manifest = os.path.join(folder, "manifest.csv")
    with open(manifest, "w") as f:
        f.write("\n".join(lines) + "\n")
    return manifest


def read_case(folder, line):
    name, sigma, rows, columns, png, file = line.strip().split(",")
    clean = io.imread(os.path.join(folder, png)).astype(np.float64) / 255
    noisy = np.fromfile(os.path.join(folder, file), "<f8").reshape(int(columns), int(rows)).T
    return name, float(sigma), clean, noisy


def timed(call, reps):
    call()
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - start)
    return result, statistics.median(times)


def run_peer(manifest, reps):
    folder = os.path.dirname(manifest)
    results = {}
    with open(manifest) as f:
        for line in f:
            name, sigma, clean, noisy = read_case(folder, line)
            plain = denoise_wavelet(noisy, **PEER)
            spun, seconds = timed(
                lambda: cycle_spin(noisy, func=denoise_wavelet, max_shifts=3, func_kw=PEER,
                                   channel_axis=None, num_workers=1), reps)
            results[(name, sigma)] = (peak_signal_noise_ratio(clean, spun, data_range=1),
                                      peak_signal_noise_ratio(clean, plain, data_range=1), seconds)
            print("  %-10s %.2f cycle_spin %6.2f dB %7.3f s" % (name, sigma, results[(name, sigma)][0], seconds))
    return results


def build_toolbox(folder):
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["bash", os.path.join(TOP, "tools", "build-octave"), folder], check=True)
    source = os.path.join(TOP, "toolbox")
    for entry in os.listdir(source):
        if entry.endswith(".m"):
            shutil.copy(os.path.join(source, entry), folder)
    shutil.copytree(os.path.join(source, "private"), os.path.join(folder, "private"), dirs_exist_ok=True)


def run_octave(toolbox, manifest, result_file, reps):
    call = "addpath('%s'); addpath('%s'); denoise_octave('%s', '%s', %d);" % (
        os.path.join(TOP, "bench"), toolbox, manifest, result_file, reps)
    # From the manifest's folder, so that no folder holding the toolbox's
    # help-only M-files shadows the plug-ins.
    subprocess.run(["octave", "--no-gui", "--no-history", "--quiet", "--no-window-system", "--eval", call],
                   check=True, cwd=os.path.dirname(manifest))
    ours = {}
    with open(result_file) as f:
        for line in f:
            name, sigma, method, psnr, seconds = line.strip().split(",")
            ours[(name, float(sigma), method)] = (float(psnr), float(seconds))
    return ours


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--out", default=os.path.join(TOP, "out", "denoise"))
    parser.add_argument("--toolbox", help="a folder with the plug-ins and M-files (default: build one)")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    toolbox = os.path.abspath(args.toolbox) if args.toolbox else os.path.join(out, "toolbox")
    if not args.toolbox:
        print("== plug-ins, built with Octave's own mex, and the M-files beside them")
        build_toolbox(toolbox)
    print("== data")
    manifest = write_cases(os.path.join(out, "data"))
    print("== Octave: dydenoise2 (median of %d)" % args.reps)
    ours = run_octave(toolbox, manifest, os.path.join(out, "octave.csv"), args.reps)
    print("== scikit-image: denoise_wavelet with cycle_spin over 16 shifts (median of %d)" % args.reps)
    peer = run_peer(manifest, args.reps)

    header = ("| image | size | sigma | dydenoise2 | cycle_spin 16 | plain denoise_wavelet | dydenoise2 'lsq' "
              "| dydenoise2 s | 'lsq' s | cycle_spin s | time / peer | target |")
    rows = [header, "|" + "---|" * 12]
    missed = 0
    with open(manifest) as f:
        for line in f:
            name, sigma, clean, _ = read_case(os.path.dirname(manifest), line)
            psnr, seconds = ours[(name, sigma, "exact")]
            lsq, lsq_seconds = ours[(name, sigma, "lsq")]
            spun, plain, peer_seconds = peer[(name, sigma)]
            met = psnr >= spun and seconds <= peer_seconds
            missed += 0 if met else 1
            rows.append("| %s | %dx%d | %g | %.2f | %.2f | %.2f | %.2f | %.3f | %.3f | %.3f | %.2f | %s |" % (
                name, clean.shape[0], clean.shape[1], sigma, psnr, spun, plain, lsq, seconds, lsq_seconds,
                peer_seconds, seconds / peer_seconds, "met" if met else "missed"))
    table = "\n".join(rows)
    print(table)
    print("%d of %d cases met (PSNR at least cycle_spin's, time at most its)" % (len(rows) - 2 - missed, len(rows) - 2))
    with open(os.path.join(out, "table.md"), "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    sys.exit(main())
