# SPDX-License-Identifier: BSD-3-Clause
"""Scenes where smooth shading is no edge: four families of 256x256 images on
about [0, 1] with exactly known edges, apart from scenes.py's.

Every scene holds 16 anti-aliased regions (scenes.py's shapes: discs,
rotated rectangles, convex polygons, smooth blobs; each pixel the mean of
8x8 samples), each shaded inside by a linear ramp of its own, on a
background of one family:
  ramp      a steep shaded ramp (0.22 to 0.78 across the image in a random
            direction) with a quadratic bend;
  bumps     smooth Gaussian bumps and dents (amplitude 0.12 to 0.3, widths
            12 to 40 px) on a gentle slope;
  vignette  a flat field with a strong vignette: the whole scene, regions
            included, multiplied by a radial fall-off down to 0.45 at the
            corners, its centre off the middle;
  weak      gentle shading with low-contrast regions (0.08 to 0.16 where the
            other families have 0.2 to 0.4).
The truth is the region boundaries alone (the pixels they pass through,
thinned), never the shading. The tuning and held-out seeds are fixed in
shaded_seeds.txt; noise, scores and the match tolerance are scenes.py's.
"""
import os

import numpy as np
from skimage.morphology import thin

import scenes

SIZE = scenes.SIZE
SUPER = scenes.SUPER
GRID = 4
FAMILIES = ('ramp', 'bumps', 'vignette', 'weak')
SEEDS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'shaded_seeds.txt')


def seed_sets():
    """{'tuning': [...], 'heldout': [...]} from shaded_seeds.txt."""
    sets = {}
    with open(SEEDS_FILE) as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            name, _, values = line.partition(':')
            lo, _, hi = values.strip().partition('-')
            sets[name.strip()] = list(range(int(lo), int(hi or lo) + 1))
    return sets


def _background(family, rng):
    """A function (r, c) -> shading over the pixel grid, and a multiplier (or None)."""
    u = lambda r: r / SIZE - 0.5
    if family == 'ramp':
        ang = rng.uniform(0, 2 * np.pi)
        bend = rng.uniform(-0.25, 0.25)
        return (lambda r, c: 0.5 + 0.55 * (np.cos(ang) * u(r) + np.sin(ang) * u(c))
                + bend * (u(r) ** 2 + u(c) ** 2 - 1 / 6)), None
    if family in ('bumps', 'weak'):
        n = 7 if family == 'bumps' else 4
        amp = rng.uniform(0.12, 0.3, n) * rng.choice([-1, 1], n) * (1.0 if family == 'bumps' else 0.6)
        width = rng.uniform(12, 40, n)
        cy, cx = rng.uniform(0, SIZE, n), rng.uniform(0, SIZE, n)
        a, b = rng.uniform(-0.15, 0.15, 2)

        def shade(r, c):
            out = 0.45 + a * u(r) + b * u(c)
            for k in range(n):
                out = out + amp[k] * np.exp(-((r - cy[k]) ** 2 + (c - cx[k]) ** 2) / (2 * width[k] ** 2))
            return out
        return shade, None
    # vignette: a flat field, everything multiplied by the fall-off
    level = rng.uniform(0.55, 0.75)
    oy, ox = rng.uniform(-0.15, 0.15, 2) * SIZE
    reach = np.hypot(SIZE, SIZE) / 2
    falloff = lambda r, c: 1.0 - 0.55 * np.minimum(np.hypot(r - SIZE / 2 - oy, c - SIZE / 2 - ox) / reach, 1.0) ** 2
    return (lambda r, c: level + 0.0 * r), falloff


def make_scene(family, seed):
    """Returns (clean image, true edge map) of one scene of a family."""
    rng = np.random.default_rng([FAMILIES.index(family), seed])
    shade, multiply = _background(family, rng)
    sub = (np.arange(SUPER) + 0.5) / SUPER - 0.5
    rs = (np.arange(SIZE)[:, None] + sub[None, :]).ravel()
    R, C = np.meshgrid(rs, rs, indexing='ij')
    img = shade(R, C)
    truth = np.zeros((SIZE, SIZE), bool)
    cell = SIZE / GRID
    half = cell / 2 - 6
    contrast = (0.08, 0.16) if family == 'weak' else (0.2, 0.4)
    for i in range(GRID):
        for k in range(GRID):
            cy, cx = (i + 0.5) * cell, (k + 0.5) * cell
            inside, boundary = scenes._shape(rng, cy, cx, half)
            delta = rng.uniform(*contrast) * rng.choice([-1, 1])
            # the region's own shading, at most half its contrast across it
            ang = rng.uniform(0, 2 * np.pi)
            tilt = rng.uniform(0, 0.5) * abs(delta) / (2 * half)
            lo = int(SUPER * (cy - cell / 2)); hi = int(SUPER * (cy + cell / 2))
            lo2 = int(SUPER * (cx - cell / 2)); hi2 = int(SUPER * (cx + cell / 2))
            box = (slice(max(lo, 0), hi), slice(max(lo2, 0), hi2))
            rr, cc = R[box], C[box]
            own = delta + tilt * (np.cos(ang) * (rr - cy) + np.sin(ang) * (cc - cx))
            img[box] += own * inside(rr, cc)
            idx = np.rint(boundary).astype(int)
            truth[idx[:, 0], idx[:, 1]] = True
    if multiply is not None:
        img = img * multiply(R, C)
    img = img.reshape(SIZE, SUPER, SIZE, SUPER).mean(axis=(1, 3))
    return img, thin(truth)


def add_noise(img, psnr_db, family, seed):
    """White Gaussian noise of PSNR psnr_db against the peak 1 (None: clean)."""
    if psnr_db is None:
        return img.copy()
    sigma = 10.0 ** (-psnr_db / 20.0)
    return img + np.random.default_rng([20_000, FAMILIES.index(family), seed]).normal(0.0, sigma, img.shape)
