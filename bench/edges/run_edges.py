#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Edge localisation benchmark: dyedges2 beside scikit-image's canny and the
Octave image package's edge(I, 'canny'), on the scenes of scenes.py, in one run.

    /usr/bin/python3 bench/edges/run_edges.py [--seeds 1-8] [--dy-options "'Scales', 1:3"]

Prints Pratt's FOM and the F-measure per noise level: dyedges2 with one fixed
default for every level, each peer with its sigma tuned per level (best mean
FOM over a grid), and Octave's edge with its defaults. Writes the table to
out/bench/edges.md. Needs the plug-ins built into build-octave/ (tools/build-octave), or
--plugins naming another folder of them (a CMake build's octave-toolbox/).
"""
import argparse, os, subprocess, sys, tempfile, time
import numpy as np
import scipy.io
from skimage.feature import canny

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenes

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = [None, 30, 20, 12]
SIGMAS = [0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0]


def seed_list(text):
    lo, _, hi = text.partition('-')
    return list(range(int(lo), int(hi or lo) + 1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--seeds', default='1-8')
    ap.add_argument('--dy-options', default='')
    ap.add_argument('--plugins', default=os.path.join(ROOT, 'build-octave'))
    ap.add_argument('--out', default=os.path.join(ROOT, 'out', 'bench', 'edges.md'))
    args = ap.parse_args()
    seeds = seed_list(args.seeds)
    made = [scenes.make_scene(s) for s in seeds]
    truths = [t for _, t in made]
    images = np.stack([scenes.add_noise(img, lv, s) for lv in LEVELS for s, (img, _) in zip(seeds, made)], 2)
    truth_of = [t for lv in LEVELS for t in truths]

    with tempfile.TemporaryDirectory() as tmp:
        scene_file, out_file = os.path.join(tmp, 'scenes.mat'), os.path.join(tmp, 'maps.mat')
        scipy.io.savemat(scene_file, {'images': images})
        sig = '[' + ' '.join(str(s) for s in SIGMAS) + ']'
        call = (f"edges_octave('{scene_file}', '{out_file}', '{ROOT}/toolbox', '{args.plugins}', "
                f"{{{args.dy_options}}}, {sig})")
        subprocess.run(['octave-cli', '--no-gui', '--norc', '--no-history', '--quiet',
                        '--eval', f"addpath('{os.path.dirname(os.path.abspath(__file__))}'); {call}"],
                       check=True)
        maps = scipy.io.loadmat(out_file)

    n = len(seeds)
    rows = []
    for li, lv in enumerate(LEVELS):
        sl = range(li * n, (li + 1) * n)
        mean = lambda edges_of, k=2: np.mean([scenes.scores(edges_of(i), truth_of[i])[:k] for i in sl], 0)
        dy = mean(lambda i: maps['dy'][:, :, i], 4)
        od = mean(lambda i: maps['octDefault'][:, :, i])
        sk = max((tuple(mean(lambda i: canny(images[:, :, i], sigma=s))), s) for s in SIGMAS)
        oc = max((tuple(mean(lambda i: maps['octSigma'][:, :, i, k])), s) for k, s in enumerate(SIGMAS))
        rows.append((lv, dy, sk, oc, od))
        print(f"{'clean' if lv is None else str(lv) + ' dB'}: dy FOM {dy[0]:.3f} F {dy[1]:.3f} "
              f"(P {dy[2]:.3f} R {dy[3]:.3f}) | "
              f"skimage FOM {sk[0][0]:.3f} F {sk[0][1]:.3f} (sigma {sk[1]}) | "
              f"octave tuned FOM {oc[0][0]:.3f} F {oc[0][1]:.3f} (sigma {oc[1]}) | "
              f"octave default FOM {od[0]:.3f} F {od[1]:.3f}", flush=True)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, 'w') as f:
        f.write(f"Scenes: seeds {args.seeds}, {scenes.SIZE}x{scenes.SIZE}; dyedges2 options {{{args.dy_options}}}\n\n")
        f.write("| noise | dyedges2 FOM | F | precision | recall | skimage canny (tuned) FOM | F | sigma | "
                "Octave edge canny (tuned) FOM | F | sigma | Octave edge (defaults) FOM | F |\n")
        f.write("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n")
        for lv, dy, sk, oc, od in rows:
            f.write(f"| {'clean' if lv is None else str(lv) + ' dB'} | {dy[0]:.3f} | {dy[1]:.3f} | {dy[2]:.3f} | {dy[3]:.3f} | "
                    f"{sk[0][0]:.3f} | {sk[0][1]:.3f} | {sk[1]} | {oc[0][0]:.3f} | {oc[0][1]:.3f} | {oc[1]} | "
                    f"{od[0]:.3f} | {od[1]:.3f} |\n")


if __name__ == '__main__':
    main()
