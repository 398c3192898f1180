#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Edges where shading is no edge: dyedges2 beside tuned scikit-image canny on
the scene families of shaded_scenes.py, in one run.

    /usr/bin/python3 bench/edges/run_shaded.py [--set heldout|tuning] [--plugins build/octave-toolbox]
                                               [--dy-options "'Name', value" ...]

For each noise level (clean, 30, 20, 12 dB PSNR) prints Pratt's FOM, the
F-measure (one-to-one matches within scenes.py's 1.5 px), precision and
recall, means over the set's seeds and the four families; dyedges2 with one
fixed set of options for every level (each --dy-options given is one row),
canny with its sigma tuned per level on the very scenes scored (the best
mean FOM over scenes.py's grid of sigmas). Then dyedges2's precision per
family (the first option set). Writes the tables to out/bench/edges_shaded.md.
"""
import argparse, os, subprocess, sys, tempfile
import numpy as np
import scipy.io
from skimage.feature import canny

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scenes
import shaded_scenes
from run_edges import SIGMAS

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = [None, 30, 20, 12]


def level_name(lv):
    return 'clean' if lv is None else f'{lv} dB'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--set', default='heldout', choices=['heldout', 'tuning'])
    ap.add_argument('--plugins', default=os.path.join(ROOT, 'build', 'octave-toolbox'))
    ap.add_argument('--dy-options', action='append', default=None)
    ap.add_argument('--no-canny', action='store_true')
    ap.add_argument('--out', default=os.path.join(ROOT, 'out', 'bench', 'edges_shaded.md'))
    args = ap.parse_args()
    option_sets = args.dy_options or ['']
    seeds = shaded_scenes.seed_sets()[args.set]
    cases = [(f, s) for f in shaded_scenes.FAMILIES for s in seeds]
    made = {c: shaded_scenes.make_scene(*c) for c in cases}
    keys = [(lv, f, s) for lv in LEVELS for (f, s) in cases]
    images = np.stack([shaded_scenes.add_noise(made[(f, s)][0], lv, f, s) for lv, f, s in keys], 2)

    with tempfile.TemporaryDirectory() as tmp:
        scene_file, out_file = os.path.join(tmp, 'scenes.mat'), os.path.join(tmp, 'maps.mat')
        scipy.io.savemat(scene_file, {'images': images})
        sets = '{' + ', '.join('{' + o + '}' for o in option_sets) + '}'
        call = f"shaded_octave('{scene_file}', '{out_file}', '{args.plugins}', {sets})"
        subprocess.run(['octave-cli', '--no-gui', '--norc', '--no-history', '--quiet',
                        '--eval', f"addpath('{HERE}'); {call}"], check=True)
        maps = scipy.io.loadmat(out_file)['maps']
        if maps.ndim == 3:
            maps = maps[:, :, :, None]

    truth = [made[(f, s)][1] for lv, f, s in keys]
    score = {}  # (option index, i) -> (fom, f, p, r)
    for k in range(len(option_sets)):
        for i in range(len(keys)):
            score[k, i] = scenes.scores(maps[:, :, i, k], truth[i])
    lines = [f"Scenes: shaded_scenes.py, {args.set} seeds {seeds[0]}-{seeds[-1]} x {len(shaded_scenes.FAMILIES)} "
             f"families ({len(cases)} scenes per level), {scenes.SIZE}x{scenes.SIZE}", "",
             "| noise | dyedges2 options | FOM | F | precision | recall | canny (tuned) FOM | F | sigma |",
             "|---|---|---|---|---|---|---|---|---|"]
    for li, lv in enumerate(LEVELS):
        idx = [i for i, key in enumerate(keys) if key[0] == lv]
        if args.no_canny:
            sk = ((float('nan'), float('nan')), '-')
        else:
            sk = max((tuple(np.mean([scenes.scores(canny(images[:, :, i], sigma=s), truth[i])[:2] for i in idx], 0)), s)
                     for s in SIGMAS)
        for k, opts in enumerate(option_sets):
            dy = np.mean([score[k, i] for i in idx], 0)
            lines.append(f"| {level_name(lv)} | {{{opts}}} | {dy[0]:.3f} | {dy[1]:.3f} | {dy[2]:.3f} | {dy[3]:.3f} | "
                         f"{sk[0][0]:.3f} | {sk[0][1]:.3f} | {sk[1]} |")
        print(lines[-1], flush=True)
    lines += ["", "dyedges2 {%s} per family: FOM / F / precision" % option_sets[0], "",
              "| noise | " + " | ".join(shaded_scenes.FAMILIES) + " |", "|---" * (1 + len(shaded_scenes.FAMILIES)) + "|"]
    for lv in LEVELS:
        cells = []
        for fam in shaded_scenes.FAMILIES:
            idx = [i for i, key in enumerate(keys) if key[0] == lv and key[1] == fam]
            m = np.mean([score[0, i] for i in idx], 0)
            cells.append(f"{m[0]:.3f} / {m[1]:.3f} / {m[2]:.3f}")
        lines.append(f"| {level_name(lv)} | " + " | ".join(cells) + " |")
    text = "\n".join(lines)
    print(text)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, 'w') as f:
        f.write(text + "\n")


if __name__ == '__main__':
    main()
