# SPDX-License-Identifier: BSD-3-Clause
"""Test scenes with exactly known edges, and the scores of an edge map against them.

A scene is a 256x256 image on [0, 1]: a smoothly shaded background with 16
regions (discs, rotated rectangles, convex polygons and smooth star-shaped
blobs), one per cell of a 4x4 grid, placed at non-integer positions, each
brighter or darker than the background around it by 0.2 to 0.4. Each pixel
is the mean of 8x8 samples of its area, so the edges are anti-aliased. The
true edge pixels are the pixels that the region boundaries pass through
(boundaries walked in steps of 0.05 px), thinned to one-pixel lines.
Pixel (r, c) has its centre at (r, c) and covers [r - 1/2, r + 1/2] x [c - 1/2, c + 1/2].
"""
import numpy as np
from scipy import ndimage
from scipy.sparse import csr_matrix
from scipy.sparse.csgraph import maximum_bipartite_matching
from skimage.morphology import thin

SIZE = 256
SUPER = 8
ALPHA = 1.0 / 9.0
MATCH_RADIUS = 1.5
GRID = 4
CONTRAST = (0.2, 0.4)


def _background(rng):
    rr, cc = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    a, b = rng.uniform(-0.15, 0.15, 2)
    phase = rng.uniform(0, 2 * np.pi)
    return lambda r, c: 0.45 + a * (r / SIZE - 0.5) + b * (c / SIZE - 0.5) \
        + 0.08 * np.sin(2 * np.pi * (r + c) / (1.7 * SIZE) + phase)


def _shape(rng, cy, cx, half):
    """A region inside the square cell of centre (cy, cx), half-width half:
    returns (inside(r, c) -> bool array, boundary points (K, 2) as (r, c))."""
    kind = rng.integers(4)
    t = np.linspace(0, 2 * np.pi, 20000, endpoint=False)
    cy = cy + rng.uniform(-3, 3)
    cx = cx + rng.uniform(-3, 3)
    if kind == 0:  # disc
        rad = rng.uniform(0.45, 0.8) * half
        inside = lambda r, c: (r - cy) ** 2 + (c - cx) ** 2 < rad ** 2
        return inside, np.stack([cy + rad * np.sin(t), cx + rad * np.cos(t)], 1)
    if kind == 3:  # smooth blob r(theta)
        rad = rng.uniform(0.5, 0.65) * half
        k = rng.integers(2, 5)
        amp = rng.uniform(0.1, 0.25) * rad
        ph = rng.uniform(0, 2 * np.pi)
        radius = lambda th: rad + amp * np.sin(k * th + ph)
        inside = lambda r, c: np.hypot(r - cy, c - cx) < radius(np.arctan2(r - cy, c - cx))
        rt = radius(t)
        return inside, np.stack([cy + rt * np.sin(t), cx + rt * np.cos(t)], 1)
    # polygons: a rotated rectangle or a convex polygon of 3 to 6 sides
    if kind == 1:
        h, w = rng.uniform(0.35, 0.8, 2) * half
        ang = rng.uniform(0, np.pi)
        corners = np.array([[-h, -w], [-h, w], [h, w], [h, -w]])
        rot = np.array([[np.cos(ang), -np.sin(ang)], [np.sin(ang), np.cos(ang)]])
        verts = corners @ rot.T + [cy, cx]
    else:
        n = rng.integers(3, 7)
        angles = np.sort(rng.uniform(0, 2 * np.pi, n))
        while np.max(np.diff(np.concatenate([angles, [angles[0] + 2 * np.pi]]))) > 0.75 * np.pi:
            angles = np.sort(rng.uniform(0, 2 * np.pi, n))
        rad = rng.uniform(0.6, 0.85) * half
        verts = np.stack([cy + rad * np.sin(angles), cx + rad * np.cos(angles)], 1)
    # counter-clockwise in (c, r) so that inside is left of every edge
    area = np.sum(verts[:, 1] * np.roll(verts[:, 0], -1) - np.roll(verts[:, 1], -1) * verts[:, 0])
    if area < 0:
        verts = verts[::-1]

    def inside(r, c):
        ok = np.ones(np.broadcast(r, c).shape, bool)
        for i in range(len(verts)):
            (r0, c0), (r1, c1) = verts[i], verts[(i + 1) % len(verts)]
            ok &= (c1 - c0) * (r - r0) - (r1 - r0) * (c - c0) > 0
        return ok
    pts = []
    for i in range(len(verts)):
        p0, p1 = verts[i], verts[(i + 1) % len(verts)]
        m = int(np.ceil(np.hypot(*(p1 - p0)) / 0.05)) + 1
        s = np.linspace(0, 1, m)[:, None]
        pts.append(p0 + s * (p1 - p0))
    return inside, np.concatenate(pts)


def make_scene(seed):
    """Returns (clean image, true edge map) of one scene."""
    rng = np.random.default_rng(seed)
    bg = _background(rng)
    sub = (np.arange(SUPER) + 0.5) / SUPER - 0.5
    rs = (np.arange(SIZE)[:, None] + sub[None, :]).ravel()
    R, C = np.meshgrid(rs, rs, indexing='ij')
    img = bg(R, C)
    truth = np.zeros((SIZE, SIZE), bool)
    cell = SIZE / GRID
    half = cell / 2 - 6
    for i in range(GRID):
        for k in range(GRID):
            cy, cx = (i + 0.5) * cell, (k + 0.5) * cell
            inside, boundary = _shape(rng, cy, cx, half)
            delta = rng.uniform(*CONTRAST) * rng.choice([-1, 1])
            lo = int(SUPER * (cy - cell / 2)); hi = int(SUPER * (cy + cell / 2))
            lo2 = int(SUPER * (cx - cell / 2)); hi2 = int(SUPER * (cx + cell / 2))
            box = (slice(max(lo, 0), hi), slice(max(lo2, 0), hi2))
            img[box] += delta * inside(R[box], C[box])
            idx = np.rint(boundary).astype(int)
            truth[idx[:, 0], idx[:, 1]] = True
    img = img.reshape(SIZE, SUPER, SIZE, SUPER).mean(axis=(1, 3))
    return img, thin(truth)


def add_noise(img, psnr_db, seed):
    """White Gaussian noise of PSNR psnr_db against the peak 1 (None: clean)."""
    if psnr_db is None:
        return img.copy()
    sigma = 10.0 ** (-psnr_db / 20.0)
    return img + np.random.default_rng(10_000 + seed).normal(0.0, sigma, img.shape)


def scores(edges, truth):
    """(Pratt's FOM, F-measure, precision, recall) of an edge map, both maps thinned."""
    det = thin(np.asarray(edges, bool))
    n_det, n_true = int(det.sum()), int(truth.sum())
    if n_det == 0:
        return 0.0, 0.0, 0.0, 0.0
    dist = ndimage.distance_transform_edt(~truth)
    fom = np.sum(1.0 / (1.0 + ALPHA * dist[det] ** 2)) / max(n_det, n_true)
    # one-to-one matching within MATCH_RADIUS: maximum bipartite matching
    dr, dc = np.nonzero(det)
    tr, tc = np.nonzero(truth)
    tindex = -np.ones(truth.shape, int)
    tindex[tr, tc] = np.arange(len(tr))
    rows, cols = [], []
    reach = int(np.floor(MATCH_RADIUS))
    for oy in range(-reach, reach + 1):
        for ox in range(-reach, reach + 1):
            if oy * oy + ox * ox > MATCH_RADIUS ** 2:
                continue
            yy, xx = dr + oy, dc + ox
            ok = (yy >= 0) & (yy < truth.shape[0]) & (xx >= 0) & (xx < truth.shape[1])
            hit = np.zeros(len(dr), bool)
            hit[ok] = tindex[yy[ok], xx[ok]] >= 0
            rows.append(np.nonzero(hit)[0])
            cols.append(tindex[yy[hit], xx[hit]])
    rows, cols = np.concatenate(rows), np.concatenate(cols)
    graph = csr_matrix((np.ones(len(rows)), (rows, cols)), shape=(n_det, n_true))
    matched = int(np.sum(maximum_bipartite_matching(graph, perm_type='column') >= 0))
    precision, recall = matched / n_det, matched / n_true
    f = 0.0 if matched == 0 else 2 * precision * recall / (precision + recall)
    return fom, f, precision, recall
