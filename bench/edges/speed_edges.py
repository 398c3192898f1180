#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Speed of dyedges2 on a 2048x2048 image (or --size 4096) beside scikit-image's canny and the
Octave image package's edge(I, 'canny'), in one run.

    /usr/bin/python3 bench/edges/speed_edges.py [--plugins build/octave-toolbox] [--runs 5] [--size 2048]

The image: scenes.py's scene 1 scaled up by 8 (its regions, smooth
background and edges at non-integer positions) with white noise at 20 dB.
Every method is run once to warm up and then --runs times, turn by turn;
the medians of the wall times are printed with the ratios to dyedges2 and
written to out/bench/edges_speed.md. dyedges2 runs its compiled core
(dyedgemap2), which with 'S' gives the planes of the struct S in the same call.
"""
import argparse, os, statistics, subprocess, sys, tempfile, time
import numpy as np
import scipy.io
from scipy.ndimage import zoom
from skimage.feature import canny

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenes

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OCTAVE = r"""
addpath('%(toolbox)s'); addpath('%(plugins)s'); pkg load image
X = load('%(scene)s').image; runs = %(runs)d;
E = dyedges2(X); [E2, S] = dyedges2(X); same = isequal(E, E2); clear S E2
Xn = (X - min(X(:))) / (max(X(:)) - min(X(:))); edge(Xn, 'canny');
[dy, dyS, oct] = deal(zeros(1, runs));
for k = 1:runs
  tic; E = dyedges2(X); dy(k) = toc;
  tic; [E2, S] = dyedges2(X); dyS(k) = toc; clear S E2
  tic; edge(Xn, 'canny'); oct(k) = toc;
end
save('-v7', '%(out)s', 'dy', 'dyS', 'oct', 'same');
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--plugins', default=os.path.join(ROOT, 'build', 'octave-toolbox'))
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--size', type=int, default=2048, choices=(2048, 4096))
    ap.add_argument('--out', default=os.path.join(ROOT, 'out', 'bench', 'edges_speed.md'))
    args = ap.parse_args()
    img, _ = scenes.make_scene(1)
    big = scenes.add_noise(zoom(img, args.size // img.shape[0], order=1), 20, 1)
    assert big.shape == (args.size, args.size)
    sk = {1.0: [], 2.0: []}
    for s in sk:
        canny(big, sigma=s)
    with tempfile.TemporaryDirectory() as tmp:
        scene, out = os.path.join(tmp, 'scene.mat'), os.path.join(tmp, 'times.mat')
        scipy.io.savemat(scene, {'image': big})
        script = OCTAVE % dict(toolbox=os.path.join(ROOT, 'toolbox'), plugins=args.plugins, scene=scene,
                               out=out, runs=args.runs)
        # the Octave runs first, then scikit-image's, each on an idle machine
        subprocess.run(['octave-cli', '--no-gui', '--norc', '--no-history', '--quiet', '--eval', script], check=True)
        times = scipy.io.loadmat(out)
    for _ in range(args.runs):
        for s in sk:
            t = time.perf_counter()
            canny(big, sigma=s)
            sk[s].append(time.perf_counter() - t)
    dy = statistics.median(times['dy'].ravel())
    rows = [("dyedges2 (E alone)", dy),
            ("[E, S] = dyedges2 (every scale's planes)", statistics.median(times['dyS'].ravel())),
            ("skimage canny, sigma 1 (its default)", statistics.median(sk[1.0])),
            ("skimage canny, sigma 2", statistics.median(sk[2.0])),
            ("Octave edge(I, 'canny'), defaults", statistics.median(times['oct'].ravel()))]
    lines = ["%dx%d, noise at 20 dB, median of %d runs; E alone and E beside S equal: %s" %
             (args.size, args.size, args.runs, bool(times['same'].item())), "",
             "| method | seconds | time / dyedges2 |", "|---|---|---|"]
    lines += ["| %s | %.3f | %.2f |" % (name, t, t / dy) for name, t in rows]
    print("\n".join(lines))
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, 'w') as f:
        f.write("\n".join(lines) + "\n")


if __name__ == '__main__':
    main()
