# SPDX-License-Identifier: BSD-3-Clause
"""Denoising quality on tuning and held-out images (bench/denoise/sets.txt),
dydenoise2 in GNU Octave beside scikit-image's NL-means and cycle-spun
BayesShrink (db1 and sym4, 16 shifts), in one run, one thread on both sides.

    /usr/bin/python3 bench/denoise/quality.py --toolbox build/octave-toolbox [--out out/quality]

Every case is an image of sets.txt with white Gaussian noise of standard
deviation 0.05, 0.1 and 0.2 (fixed seeds); the noisy doubles are written raw
for Octave so both sides see the same bits. PSNR over the range 1. Every
method estimates the noise level itself (dydenoise2 its own estimate; the
peers skimage's estimate_sigma). NL-means (fast mode, 5x5 patches, distance
6) takes h = K * sigma, K chosen on the tuning set only, the value with the
best mean PSNR there. The time row is one 512x512 photograph (camera),
medians of --reps calls. Needs Debian's octave, python3-skimage and
python3-pywt."""
import os

os.environ.setdefault("OMP_NUM_THREADS", "1")

import argparse
import statistics
import subprocess
import sys
import time

import numpy as np
from scipy import ndimage
from skimage import io
from skimage.color import rgb2gray
from skimage.metrics import peak_signal_noise_ratio
from skimage.restoration import cycle_spin, denoise_nl_means, denoise_wavelet, estimate_sigma

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
SIGMAS = [0.05, 0.1, 0.2]
NLM_K = [0.6, 0.7, 0.8, 0.9, 1.0]
SKIMAGE_DATA = os.path.join(os.path.dirname(__import__("skimage").__file__), "data")


def grey(image):
    image = np.asarray(image)
    if image.ndim == 3:
        image = rgb2gray(image[..., :3])
    elif image.dtype == bool:
        image = image.astype(np.float64)
    elif image.dtype.kind in "ui":
        image = image / float(np.iinfo(image.dtype).max)
    return np.round(np.clip(image, 0, 1) * 255) / 255  # 8 bits, as a photograph is held


def centre(image, side=256):
    r0 = max(0, (image.shape[0] - side) // 2)
    c0 = max(0, (image.shape[1] - side) // 2)
    return image[r0:r0 + side, c0:c0 + side]


def synthetic(seed, side=256):
    rng = np.random.default_rng(seed)
    r, c = np.mgrid[0:side, 0:side] / side
    image = 0.3 + 0.3 * (rng.uniform() * r + rng.uniform() * c)          # smooth shading
    image *= 1 - 0.5 * ((r - 0.5) ** 2 + (c - 0.5) ** 2)                   # vignetting
    for _ in range(6):                                                      # shapes, some of weak contrast
        cr, cc, radius = rng.uniform(0.15, 0.85), rng.uniform(0.15, 0.85), rng.uniform(0.05, 0.15)
        inside = np.clip((radius - np.hypot(r - cr, c - cc)) * side + 0.5, 0, 1)  # anti-aliased
        image += rng.choice([-1, 1]) * rng.uniform(0.03, 0.25) * inside
    r0, c0 = rng.integers(0, side // 2, 2)                                  # fine texture
    patch = (slice(r0, r0 + side // 4), slice(c0, c0 + side // 4))
    image[patch] += 0.08 * np.sin(2 * np.pi * (r[patch] * 37 + c[patch] * 23))
    return np.round(np.clip(image, 0, 1) * 255) / 255


def clean_image(source):
    kind, value = source.split(":", 1)
    if kind == "synthetic":
        return synthetic(int(value))
    image = centre(grey(io.imread(os.path.join(SKIMAGE_DATA, value))))
    if kind == "scanned":
        kernel = np.outer([1, 2, 1], [1, 2, 1]) / 16.0
        image = np.round(ndimage.convolve(image, kernel, mode="reflect") * 255) / 255
    return image


def read_sets():
    rows = []
    with open(os.path.join(HERE, "sets.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                rows.append(line.split())
    return rows


def write_cases(folder):
    os.makedirs(folder, exist_ok=True)
    cases = []
    for i, (group, name, source) in enumerate(read_sets()):
        clean = clean_image(source)
        clean.T.astype("<f8").tofile(os.path.join(folder, "%s_clean.bin" % name))
        for k, sigma in enumerate(SIGMAS):
            rng = np.random.default_rng(5000 + 10 * i + k)
            noisy = clean + sigma * rng.standard_normal(clean.shape)
            file = "%s_%g.bin" % (name, sigma)
            noisy.T.astype("<f8").tofile(os.path.join(folder, file))
            cases.append((group, name, sigma, clean, noisy, file))
    with open(os.path.join(folder, "manifest.csv"), "w") as f:
        for group, name, sigma, clean, noisy, file in cases:
            f.write("%s,%g,%d,%d,%s\n" % (name, sigma, clean.shape[0], clean.shape[1], file))
    return cases


def psnr(clean, image):
    return peak_signal_noise_ratio(clean, image, data_range=1)


def spun(noisy, wavelet):
    kw = dict(method="BayesShrink", mode="soft", rescale_sigma=True, channel_axis=None, wavelet=wavelet)
    return cycle_spin(noisy, func=denoise_wavelet, max_shifts=3, func_kw=kw, channel_axis=None, num_workers=1)


def nlm(noisy, k):
    sigma = estimate_sigma(noisy)
    return denoise_nl_means(noisy, h=k * sigma, sigma=sigma, patch_size=5, patch_distance=6, fast_mode=True)


def run_octave(toolbox, folder, reps):
    result = os.path.join(folder, "octave.csv")
    call = "addpath('%s'); addpath('%s'); quality_octave('%s', '%s', %d);" % (
        HERE, os.path.abspath(toolbox), os.path.join(folder, "manifest.csv"), result, reps)
    subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--eval", call], check=True, cwd=folder)
    ours = {}
    with open(result) as f:
        for line in f:
            name, sigma, value = line.strip().split(",")
            ours[(name, float(sigma))] = float(value)
    return ours


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--toolbox", required=True, help="the toolbox folder (build/octave-toolbox)")
    parser.add_argument("--out", default=os.path.join(TOP, "out", "quality"))
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--ours-only", action="store_true", help="dydenoise2 only (tuning)")
    args = parser.parse_args()
    folder = os.path.abspath(args.out)
    cases = write_cases(folder)
    ours = run_octave(args.toolbox, folder, args.reps)
    if args.ours_only:
        for group in ("tuning", "heldout"):
            values = [ours[(n, s)] for g, n, s, *_ in cases if g == group]
            print("%s: mean %.3f dB over %d cases" % (group, statistics.mean(values), len(values)))
        return 0
    # NL-means: K from the tuning cases only.
    nlm_psnr = {}
    for group, name, sigma, clean, noisy, _ in cases:
        for k in NLM_K:
            nlm_psnr[(name, sigma, k)] = psnr(clean, nlm(noisy, k))
    tuning = [c for c in cases if c[0] == "tuning"]
    best_k = max(NLM_K, key=lambda k: statistics.mean(nlm_psnr[(c[1], c[2], k)] for c in tuning))
    rows = []
    for group, name, sigma, clean, noisy, _ in cases:
        db1 = psnr(clean, spun(noisy, "db1"))
        sym4 = psnr(clean, spun(noisy, "sym4"))
        rows.append((group, name, sigma, ours[(name, sigma)], nlm_psnr[(name, sigma, best_k)], db1, sym4))
    out = ["NL-means h = %.1f sigma (chosen on the tuning set from %s)" % (best_k, NLM_K), ""]
    for group in ("heldout", "tuning"):
        out += ["### %s" % group, "",
                "| image | sigma | dydenoise2 | NL-means | cycle spin db1 | cycle spin sym4 | dydenoise2 - best spin | met |",
                "|---|---|---|---|---|---|---|---|"]
        chosen = [r for r in rows if r[0] == group]
        for _, name, sigma, our, nl, db1, sym4 in chosen:
            margin = our - max(db1, sym4)
            out.append("| %s | %g | %.2f | %.2f | %.2f | %.2f | %+.2f | %s |" % (
                name, sigma, our, nl, db1, sym4, margin, "met" if margin >= -0.1 else "missed"))
        mean_ours = statistics.mean(r[3] for r in chosen)
        mean_nlm = statistics.mean(r[4] for r in chosen)
        out += ["", "mean: dydenoise2 %.2f dB, NL-means %.2f dB (difference %+.2f, target +0.5: %s); "
                "cases within 0.1 dB of the better spin: %d of %d" % (
                    mean_ours, mean_nlm, mean_ours - mean_nlm, "met" if mean_ours - mean_nlm >= 0.5 else "missed",
                    sum(1 for r in chosen if r[3] - max(r[5], r[6]) >= -0.1), len(chosen)), ""]
    # Time: one 512x512 photograph, one thread each.
    clean = grey(io.imread(os.path.join(SKIMAGE_DATA, "camera.png")))
    noisy = clean + 0.1 * np.random.default_rng(7).standard_normal(clean.shape)
    times = []
    spin_times = []
    for wavelet in ("db1", "sym4"):
        spun(noisy, wavelet)
    for _ in range(args.reps):
        start = time.perf_counter()
        spun(noisy, "sym4")
        spin_times.append(time.perf_counter() - start)
    noisy.T.astype("<f8").tofile(os.path.join(folder, "time.bin"))
    # The model of DY_QUALITY_MODEL, as quality_octave.m takes it; one thread.
    model = os.environ.get("DY_QUALITY_MODEL") or "bivariate"
    call = ("addpath('%s'); dythreads(1); fid = fopen('time.bin', 'r', 'ieee-le');"
            "X = reshape(fread(fid, Inf, 'double'), 512, 512); fclose(fid); m = {'Model', '%s'};"
            "dydenoise2(X, [], m{:}); t = zeros(1, %d); for r = 1:numel(t), tic; dydenoise2(X, [], m{:}); t(r) = toc;"
            "end; printf('%%.6f\\n', median(t));") % (os.path.abspath(args.toolbox), model, args.reps)
    ours_time = float(subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--eval", call], check=True,
                                     cwd=folder, capture_output=True, text=True).stdout.split()[-1])
    spin = statistics.median(spin_times)
    out.append("time per 512x512 (camera, sigma 0.1, median of %d): dydenoise2 %.3f s, cycle spin sym4 16 shifts "
               "%.3f s, ratio %.2f (target 0.3: %s)" % (args.reps, ours_time, spin, ours_time / spin,
                                                          "met" if ours_time <= 0.3 * spin else "missed"))
    text = "\n".join(out)
    print(text)
    with open(os.path.join(folder, "table.md"), "w") as f:
        f.write(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
