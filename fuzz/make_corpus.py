#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes the seed corpus of every harness into fuzz/corpus/<harness>/.

Each seed is one hand-picked case in the input layout that its harness
states at its top: the worked examples, the edges of the scales' limits,
infinities and NaN, empty shapes, wrong counts, classes and SCALE values,
and failed allocations. Run it after a harness changes its layout; the
fuzzer finds the rest.
"""
import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261222)

# Palette indices of fuzz_input.h and scale palette of fuzz_gateway.cpp.
ZERO, NEG_ZERO, ONE, MINUS_ONE, INF, NEG_INF, NAN, SNAN, DENORM = 0, 1, 2, 3, 6, 7, 8, 9, 10
SCALE = {"0": 0, "-0": 1, "1": 2, "1.9": 3, "-0.5": 4, "-1.5": 5, "2": 6, "5": 7, "29.999": 8, "30": 9,
         "30.99": 10, "31": 11, "31.5": 12, "2^31": 13, "-2^31": 14, "-2^31-1": 15, "2^32": 16, "1e300": 17,
         "-1e300": 18, "inf": 19, "-inf": 20, "nan": 21, "3": 22, "-40": 23, "denorm": 24}


def raw(v):
    return b"\x80" + struct.pack("<d", v)


def tags(*indices):
    return bytes(indices)


def randoms(count):
    return b"".join(raw(rng.uniform(-10, 10)) for _ in range(count))


def ramp(count):
    return b"".join(raw(float(i)) for i in range(count))


def scale_byte(j):
    return bytes([j + 40])


def u16(v):
    return struct.pack("<H", v)


# The folders written by this run: each is emptied before its first seed, and
# the seeds of harnesses written by hand or elsewhere are left as they are.
written = set()


def write(harness, name, data):
    folder = os.path.join(HERE, "corpus", harness)
    if harness not in written:
        shutil.rmtree(folder, ignore_errors=True)
        written.add(harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def impulse_with_inf(count, at):
    return b"".join(tags(INF) if i == at else tags(ZERO) for i in range(count))


def kernel():
    frames = ["h5", "g5", "h7", "k7", "l7"]
    for f, frame in enumerate(frames):
        write("fuzz_kernel", f"{frame}_worked_j0", bytes([f]) + scale_byte(0) + u16(4) +
              b"".join(raw(v) for v in (1.0, 2.0, 3.0, 4.0)))
        write("fuzz_kernel", f"{frame}_worked_j1", bytes([f]) + scale_byte(1) + u16(4) +
              b"".join(raw(v) for v in (1.0, 2.0, 3.0, 4.0)))
        write("fuzz_kernel", f"{frame}_inf_sample", bytes([f]) + scale_byte(0) + u16(10) + impulse_with_inf(10, 5))
        write("fuzz_kernel", f"{frame}_negative_scale", bytes([f]) + scale_byte(-1) + u16(3) +
              b"".join(raw(v) for v in (-1.0, -2.0, 3.0)))
        write("fuzz_kernel", f"{frame}_beyond_limit", bytes([f]) + scale_byte(4) + u16(5) + randoms(5))
        write("fuzz_kernel", f"{frame}_largest_scale", bytes([f]) + scale_byte(30) + u16(3) +
              tags(ONE, NAN, MINUS_ONE))
    write("fuzz_kernel", "h5_blocks_of_outputs", bytes([0]) + scale_byte(2) + u16(1100) + randoms(16))
    write("fuzz_kernel", "k7_nonfinite", bytes([3]) + scale_byte(1) + u16(12) +
          tags(ZERO, NEG_ZERO, DENORM, SNAN, 13, 14, 15, 16, NEG_INF, 18, 11, 12))
    write("fuzz_kernel", "h5_empty", bytes([0]) + scale_byte(0) + u16(0))
    write("fuzz_kernel", "h5_lowest_scale", bytes([0]) + scale_byte(-40) + u16(6) + randoms(6))
    # A chosen frame of 7 slots (selector 5 + 8 * 3) and one of a single slot.
    write("fuzz_kernel", "chosen_frame_7", bytes([5 + 24]) + tags(ONE, ZERO, NEG_ZERO, INF, ONE, 4, MINUS_ONE) +
          scale_byte(1) + u16(9) + randoms(9))
    write("fuzz_kernel", "chosen_frame_1", bytes([5]) + raw(0.5) + scale_byte(3) + u16(4) + randoms(4))


def decompose1d():
    write("fuzz_decompose1d", "worked_j0", scale_byte(0) + u16(4) + b"".join(raw(v) for v in (1.0, 2.0, 3.0, 4.0)))
    write("fuzz_decompose1d", "worked_j1", scale_byte(1) + u16(4) + b"".join(raw(v) for v in (1.0, 2.0, 3.0, 4.0)))
    write("fuzz_decompose1d", "ramp_j3", scale_byte(3) + u16(64) + ramp(64))
    write("fuzz_decompose1d", "inf_sample", scale_byte(0) + u16(10) + impulse_with_inf(10, 5))
    write("fuzz_decompose1d", "negative_scale", scale_byte(-2) + u16(5) + tags(ONE, INF, NAN, MINUS_ONE, NEG_ZERO))
    write("fuzz_decompose1d", "single_sample_scale_0", scale_byte(0) + u16(1) + raw(3.5))
    write("fuzz_decompose1d", "largest_scale", scale_byte(30) + u16(7) + randoms(7))
    write("fuzz_decompose1d", "empty", scale_byte(5) + u16(0))
    write("fuzz_decompose1d", "long", scale_byte(1) + u16(1300) + randoms(20))


def matrix_case(j, M, N, samples):
    return scale_byte(j) + bytes([M, N]) + samples


def decompose2d():
    product = b"".join(raw(float(r * c)) for c in (1, 2, 3, 4) for r in (1, 2, 3, 4))
    write("fuzz_decompose2d", "worked_j0", matrix_case(0, 4, 4, product))
    write("fuzz_decompose2d", "worked_j1", matrix_case(1, 4, 4, product))
    write("fuzz_decompose2d", "row_vector", matrix_case(2, 1, 9, randoms(9)))
    write("fuzz_decompose2d", "column_vector", matrix_case(2, 9, 1, randoms(9)))
    write("fuzz_decompose2d", "no_rows", matrix_case(30, 0, 7, b""))
    write("fuzz_decompose2d", "no_columns", matrix_case(30, 7, 0, b""))
    write("fuzz_decompose2d", "non_finite", matrix_case(0, 5, 6, tags(ZERO, INF, NAN, ONE, NEG_INF, DENORM)))
    write("fuzz_decompose2d", "negative_scale", matrix_case(-7, 3, 3, tags(ONE, INF, NAN, NEG_ZERO)))
    write("fuzz_decompose2d", "wide", matrix_case(3, 20, 79, randoms(30)))


def reconstruct2d():
    lowpass = b"".join(raw(float(v)) for v in (1, 4, 7, 2, 5, 8, 3, 6, 9))
    zeros = tags(*([ZERO] * 9))
    write("fuzz_reconstruct2d", "worked_j0", matrix_case(0, 3, 3, lowpass + zeros + zeros))
    write("fuzz_reconstruct2d", "ones_lowpass", matrix_case(1, 8, 8, tags(*([ONE] * 64)) + tags(*([ZERO] * 128))))
    write("fuzz_reconstruct2d", "impulse_hor_detail",
          matrix_case(0, 7, 7, tags(*([ZERO] * 49)) + tags(*([ZERO] * 24 + [ONE] + [ZERO] * 24)) +
                      tags(*([ZERO] * 49))))
    write("fuzz_reconstruct2d", "non_finite", matrix_case(1, 6, 5, tags(INF, ZERO, NAN, ONE, NEG_INF)))
    write("fuzz_reconstruct2d", "negative_scale", matrix_case(-1, 4, 3, randoms(36)))
    write("fuzz_reconstruct2d", "no_rows", matrix_case(30, 0, 5, b""))
    write("fuzz_reconstruct2d", "row_vector", matrix_case(2, 1, 12, randoms(36)))
    write("fuzz_reconstruct2d", "largest_affordable", matrix_case(12, 2, 2, randoms(12)))


# Gateway inputs: kind byte, dimension-count byte (0: two), dimension bytes, values.
def double_matrix(M, N, values):
    return bytes([0, 0, M, N]) + values


def scale_input(name):
    return bytes([0x80, 0, 1, 1, SCALE[name]])


def array_of(kind, dims, values=b""):
    dimension_byte = {2: 0, 3: 6, 4: 7}[len(dims)]
    return bytes([kind, dimension_byte] + list(dims)) + values


def call(nlhs, inputs, fail=0):
    return bytes([nlhs, len(inputs), fail]) + b"".join(inputs)


def gateways():
    shapes = {"dyfwd1": [(1, 8), (3, 4), (5, 1), (1, 0), (0, 0), (0, 5)],
              "dyfwd2": [(4, 4), (1, 8), (8, 1), (0, 5), (5, 0), (6, 9)],
              "dyinv2": [(3, 3), (6, 6), (1, 7), (7, 1), (0, 4), (4, 0)],
              "dyinv1": [(1, 8), (1, 30), (3, 4), (5, 1), (1, 0), (0, 5)]}
    counts = {"dyfwd1": (2, 2), "dyfwd2": (3, 2), "dyinv2": (1, 4), "dyinv1": (1, 3)}
    for plugin, (nlhs, nrhs) in counts.items():
        step_gateway(plugin, nlhs, nrhs, shapes[plugin])


def step_gateway(plugin, nlhs, nrhs, shapes):
    """Seeds of a plug-in whose arguments are planes and SCALE."""
    if True:
        harness = "fuzz_" + plugin
        planes = nrhs - 1

        def valid(M, N, scale="1", fail=0, values=None):
            data = values if values is not None else randoms(M * N)
            return call(nlhs, [double_matrix(M, N, data)] * planes + [scale_input(scale)], fail)

        for M, N in shapes:
            write(harness, f"valid_{M}x{N}", valid(M, N, "0" if min(M, N) <= 1 else "1"))
        for name in ("-0", "1.9", "-0.5", "-1.5", "30", "30.99", "31", "2^31", "-2^31", "-2^31-1", "1e300",
                     "-1e300", "inf", "-inf", "nan", "denorm"):
            write(harness, f"scale_{name}", valid(4, 4, name))
        write(harness, "non_finite_samples", valid(4, 6, "0", values=tags(INF, ZERO, NAN, ONE, NEG_INF, DENORM)))
        for wrong in (0, 1, 2, 3, 4, 5):
            if wrong != nlhs:
                write(harness, f"outputs_{wrong}", call(wrong, [double_matrix(2, 2, randoms(4))] * planes +
                                                          [scale_input("0")]))
        for wrong in (0, 1, 2, 3, 5, 6):
            if wrong != nrhs:
                inputs = ([double_matrix(2, 2, randoms(4))] * nrhs)[:wrong]
                write(harness, f"inputs_{wrong}", bytes([nlhs, wrong, 0]) + b"".join(inputs))
        write(harness, "both_counts_wrong", bytes([nlhs + 1, nrhs + 1, 0]))
        kinds = {"single": 4, "int32": 5, "logical": 6, "char": 7, "cell": 7 | 8, "struct": 7 | 16,
                 "complex": 0x20, "sparse": 0x40}
        for name, kind in kinds.items():
            values = b"" if name in ("cell", "struct") else randoms(4 * (2 if name == "complex" else 1))
            wrong_array = array_of(kind, (2, 2), values)
            write(harness, f"array_{name}", call(nlhs, [wrong_array] * planes + [scale_input("0")]))
            scale_values = b"" if name in ("cell", "struct") else raw(1.0) * (2 if name == "complex" else 1)
            write(harness, f"scale_{name}", call(nlhs, [double_matrix(4, 4, randoms(16))] * planes +
                                                 [array_of(kind, (1, 1), scale_values)]))
        write(harness, "array_3d", call(nlhs, [array_of(0, (2, 3, 2), randoms(12))] * planes + [scale_input("0")]))
        write(harness, "scale_not_scalar", call(nlhs, [double_matrix(4, 4, randoms(16))] * planes +
                                                [double_matrix(1, 2, raw(1.0) + raw(2.0))]))
        write(harness, "scale_empty", call(nlhs, [double_matrix(4, 4, randoms(16))] * planes +
                                           [double_matrix(0, 0, b"")]))
        if planes >= 2:
            differing = [double_matrix(3, 3, randoms(9)), double_matrix(3, 4, randoms(12)),
                         double_matrix(3, 3, randoms(9))][:planes]
            write(harness, "planes_differ", call(nlhs, differing + [scale_input("0")]))
        for k in (1, 2, 3, 5, 8):
            write(harness, f"fail_allocation_{k}", valid(6, 6, "1", fail=199 + k))
        for k in range(1, nlhs + 1):
            write(harness, f"fail_output_{k}", valid(6, 6, "1", fail=239 + k))


def tiles():
    # J, rows - 1, columns - 1, tile rows - 1, tile columns - 1, samples.
    def tile_case(J, M, N, TM, TN, samples):
        return bytes([J, M - 1, N - 1, TM - 1, TN - 1]) + samples
    write("fuzz_tiles", "small_tiles", tile_case(3, 30, 25, 4, 5, randoms(40)))
    write("fuzz_tiles", "one_tile", tile_case(2, 12, 9, 12, 9, randoms(20)))
    write("fuzz_tiles", "row", tile_case(4, 1, 40, 1, 7, randoms(40)))
    write("fuzz_tiles", "column", tile_case(4, 40, 1, 9, 1, randoms(40)))
    write("fuzz_tiles", "periodic_mirror", tile_case(11, 5, 7, 2, 3, randoms(35)))
    write("fuzz_tiles", "non_finite", tile_case(2, 20, 20, 6, 7, tags(ZERO, INF, NAN, ONE, NEG_INF, DENORM, NEG_ZERO)))


def edges():
    # rows - 1, columns - 1, scale bits, output index, 8 settings bytes, missing step, samples.
    def edge_case(M, N, scales, out, settings, every, samples):
        return bytes([M - 1, N - 1, scales, out] + settings + [every]) + samples
    defaults = [48, 48, 72, 25, 0, 32, 50, 5]   # [3 6], 4.5, 0.1, estimate, 2, pi/4, 5
    disc = b"".join(raw(1.0 if (r - 15.3) ** 2 + (c - 17.6) ** 2 < 100 else 0.0) for c in range(32) for r in range(32))
    write("fuzz_edges", "disc", edge_case(32, 32, 0b1111, 0, defaults, 0, disc))
    write("fuzz_edges", "disc_missing", edge_case(32, 32, 0b1111, 1, defaults, 7, disc))
    write("fuzz_edges", "noise", edge_case(40, 37, 0b111, 0, defaults, 0, randoms(60)))
    write("fuzz_edges", "huge", edge_case(20, 24, 0b11, 0, [0, 0, 0, 0, 0, 0, 255, 0], 0,
                                          raw(1.7e308) + raw(-1.7e308) + tags(ONE, ZERO)))
    write("fuzz_edges", "tiny", edge_case(16, 16, 0b111, 2, [16, 16, 16, 0, 1, 255, 0, 11], 3,
                                          tags(DENORM, ZERO, DENORM, ONE)))
    write("fuzz_edges", "two_rows", edge_case(2, 48, 0b1, 0, defaults, 0, randoms(10)))


def reconstruct1d():
    # LOWPASS, then DETAIL.
    four = b"".join(raw(v) for v in (1.0, 2.0, 3.0, 4.0))
    zeros = lambda count: tags(*([ZERO] * count))
    write("fuzz_reconstruct1d", "worked_j0", scale_byte(0) + u16(4) + four + zeros(4))
    write("fuzz_reconstruct1d", "worked_j1_detail", scale_byte(1) + u16(4) + zeros(4) + four)
    write("fuzz_reconstruct1d", "impulse_detail", scale_byte(2) + u16(15) + zeros(15) + zeros(7) + tags(ONE) +
          zeros(7))
    write("fuzz_reconstruct1d", "inf_lowpass", scale_byte(0) + u16(10) + impulse_with_inf(10, 5) + randoms(10))
    write("fuzz_reconstruct1d", "negative_scale", scale_byte(-2) + u16(5) + tags(ONE, INF, NAN, MINUS_ONE, NEG_ZERO) +
          tags(DENORM, ZERO, SNAN, ONE, NEG_INF))
    write("fuzz_reconstruct1d", "single_sample", scale_byte(0) + u16(1) + raw(3.5) + raw(-1.25))
    write("fuzz_reconstruct1d", "beyond_limit", scale_byte(3) + u16(5) + randoms(10))
    write("fuzz_reconstruct1d", "largest_scale", scale_byte(30) + u16(7) + randoms(14))
    write("fuzz_reconstruct1d", "empty", scale_byte(5) + u16(0))
    write("fuzz_reconstruct1d", "long", scale_byte(1) + u16(1300) + randoms(40))


def doubles(*values):
    return b"".join(raw(float(v)) for v in values)


def own_gateways():
    """Seeds of the plug-ins with suites of their own: the exact inverses
    take planes and SCALE; the tile plug-ins a window call and a tile call."""
    step_gateway("dyrec1", 1, 3, [(1, 8), (1, 30), (3, 4), (5, 1), (1, 0), (0, 5)])
    step_gateway("dyrec2", 1, 4, [(3, 3), (6, 6), (1, 7), (7, 1), (0, 4), (4, 0)])

    def row(*values):
        return double_matrix(1, len(values), doubles(*values))

    # dyrectile2 takes what dyitile2 takes.
    for plugin in ("dytile2", "dyitile2", "dyrectile2"):
        harness = "fuzz_" + plugin
        write(harness, "window", call(1, [row(2), row(2, 5, 3, 7), row(12, 11)]))
        write(harness, "window_whole_image", call(1, [row(3), row(1, 12, 1, 11), row(12, 11)]))
        write(harness, "window_tile_outside", call(1, [row(1), row(1, 13, 1, 4), row(12, 11)]))
        write(harness, "window_two_outputs", call(2, [row(1), row(1, 2, 1, 2), row(4, 4)]))
    image = randoms(12 * 11)
    for nlhs in (1, 2, 3, 4):
        write("fuzz_dytile2", f"tile_{nlhs}_outputs",
              call(nlhs, [double_matrix(12, 11, image), row(2), row(2, 5, 3, 7), row(12, 11), row(1, 1)]))
    write("fuzz_dytile2", "tile_part_of_image",
          call(1, [double_matrix(10, 9, randoms(90)), row(1), row(4, 6, 4, 6), row(12, 11), row(2, 2)]))
    write("fuzz_dytile2", "tile_data_short",
          call(1, [double_matrix(3, 3, randoms(9)), row(2), row(4, 6, 4, 6), row(12, 11), row(4, 4)]))
    write("fuzz_dytile2", "tile_fail_allocation",
          call(3, [double_matrix(12, 11, image), row(2), row(1, 12, 1, 11), row(12, 11), row(1, 1)], fail=201))
    planes = [double_matrix(12, 11, image), array_of(0, (12, 11, 2), randoms(40)), array_of(0, (12, 11, 2), randoms(40))]
    no_scales = [double_matrix(4, 4, randoms(16)), double_matrix(4, 0, b""), double_matrix(4, 0, b"")]
    for harness in ("fuzz_dyitile2", "fuzz_dyrectile2"):
        write(harness, "tile", call(1, planes + [row(2, 5, 3, 7), row(12, 11), row(1, 1)]))
        write(harness, "tile_whole_image", call(1, planes + [row(1, 12, 1, 11), row(12, 11), row(1, 1)]))
        write(harness, "tile_no_scales", call(1, no_scales + [row(1, 4, 1, 4), row(4, 4), row(1, 1)]))
        write(harness, "tile_fail_allocation", call(1, planes + [row(1, 12, 1, 11), row(12, 11), row(1, 1)], fail=201))

    # dyedgemap2(X, MISSING, SCALES, GAINS, SETTINGS): a disc, SETTINGS the
    # struct of dyedges2's defaults; then the same struct with one field
    # missing, renamed, added or holding a value its setting does not take.
    disc = b"".join(raw(1.0 if (r - 7.3) ** 2 + (c - 8.6) ** 2 < 25 else 0.0) for c in range(16) for r in range(16))
    X = double_matrix(16, 16, disc)
    none = double_matrix(0, 0, b"")
    defaults = [("Threshold", row(3, 6)), ("FollowThreshold", row(4.5)), ("MinStrength", row(0.1)),
                ("NoiseLevel", none), ("Radius", row(2)), ("AngleTolerance", row(0.785)), ("MinLength", row(5)),
                ("OutputScale", row(0))]
    settings = settings_struct(defaults)

    def changed(name, value=None, rename=None):
        """The defaults with the field `name` given another value, another
        name, or (both None) left out."""
        fields = []
        for field, v in defaults:
            if field != name:
                fields.append((field, v))
            elif rename is not None:
                fields.append((rename, v))
            elif value is not None:
                fields.append((field, value))
        return settings_struct(fields)

    edge = "fuzz_dyedgemap2"
    two = [X, none, row(0, 1), row(1, 1)]
    for nlhs in (1, 3):
        write(edge, f"disc_{nlhs}_outputs", call(nlhs, two + [settings]))
    given = {"NoiseLevel": row(0.5), "OutputScale": row(2)}
    write(edge, "disc_three_scales", call(1, [X, none, row(0, 1, 2), row(1, 1, 1),
                                              settings_struct([(f, given.get(f, v)) for f, v in defaults])]))
    mask = double_matrix(16, 16, b"".join(tags(ONE if (r + c) % 7 == 0 else ZERO) for c in range(16) for r in range(16)))
    write(edge, "disc_missing", call(1, [X, mask, row(0, 1), row(1, 1), settings]))
    write(edge, "noise", call(1, [double_matrix(12, 13, randoms(156)), none, row(0, 1), row(1, 1), settings]))
    write(edge, "scale_too_large", call(1, [X, none, row(0, 4), row(1, 1, 1, 1, 1), settings]))
    write(edge, "non_finite", call(1, [double_matrix(8, 8, tags(ZERO, INF, NAN, ONE)), none, row(0), row(1), settings]))
    write(edge, "fail_allocation", call(1, two + [settings], fail=202))
    write(edge, "fail_output", call(3, two + [settings], fail=241))
    # The fields in another order, and the settings as the numbers they once were.
    write(edge, "settings_reordered", call(1, two + [settings_struct(defaults[::-1])]))
    write(edge, "settings_vector", call(1, two + [row(3, 6, 4.5, 0.1, -1, 2, 0.785, 5, 0)]))
    write(edge, "settings_empty_struct", call(1, two + [settings_struct([])]))
    write(edge, "settings_1x2_struct", call(1, two + [settings_struct(defaults, dims=(1, 2))]))

    # dyshrink(CHILD, PARENT, NOISE, WINDOW, RULE): a plane with its parent,
    # one alone, a signal, and arguments out of their ranges.
    shrink = "fuzz_dyshrink"
    child = double_matrix(12, 13, randoms(156))
    parent = double_matrix(12, 13, randoms(156))
    write(shrink, "pair", call(1, [child, parent, row(0.5, 0.25), row(5), row(1.6, 1, 2)]))
    write(shrink, "alone", call(1, [child, none, row(0.5), row(3), row(1.414, 0, 0)]))
    write(shrink, "signal", call(1, [double_matrix(1, 40, randoms(40)), double_matrix(1, 40, randoms(40)),
                                     row(0.5, 0.25), row(31), row(1.732, 0, 4)]))
    write(shrink, "wide_window_far_parent", call(1, [child, parent, row(0.5, 0.25), row(99), row(1.6, 64, 64)]))
    write(shrink, "even_window", call(1, [child, parent, row(0.5, 0.25), row(4), row(1.6, 1, 2)]))
    write(shrink, "zero_noise", call(1, [child, parent, row(0.5, 0), row(5), row(1.6, 1, 2)]))
    write(shrink, "non_finite", call(1, [double_matrix(2, 2, tags(ZERO, INF, NAN, ONE)), none, row(1), row(1),
                                         row(1, 0, 0)]))
    write(shrink, "fail_allocation", call(1, [child, parent, row(0.5, 0.25), row(5), row(1.6, 1, 2)], fail=202))
    for name in ("Threshold", "NoiseLevel", "OutputScale"):
        write(edge, f"settings_missing_{name}", call(1, two + [changed(name)]))
    write(edge, "settings_renamed", call(1, two + [changed("Threshold", rename="threshold")]))
    write(edge, "settings_extra", call(1, two + [settings_struct(defaults + [("Sigma", row(1))])]))
    bad = {"Threshold_reversed": ("Threshold", row(6, 3)),
           "Threshold_one": ("Threshold", row(3)),
           "Threshold_single": ("Threshold", array_of(4, (1, 2), raw(3.0) + raw(6.0))),
           "FollowThreshold_nan": ("FollowThreshold", double_matrix(1, 1, tags(NAN))),
           "MinStrength_negative": ("MinStrength", row(-0.1)),
           "NoiseLevel_given": ("NoiseLevel", row(0.25)),
           "NoiseLevel_two": ("NoiseLevel", row(0.25, 0.5)),
           "Radius_65": ("Radius", row(65)),
           "Radius_int32": ("Radius", array_of(5, (1, 1), raw(2.0))),
           "AngleTolerance_0": ("AngleTolerance", row(0)),
           "MinLength_complex": ("MinLength", array_of(0x20, (1, 1), raw(5.0) + raw(1.0))),
           "OutputScale_not_in_scales": ("OutputScale", row(4)),
           "OutputScale_inf": ("OutputScale", double_matrix(1, 1, tags(INF)))}
    for case, (name, value) in bad.items():
        write(edge, f"settings_{case}", call(1, two + [changed(name, value)]))


# Field names of a struct input, as fuzz_gateway.cpp lists them (kFieldNames).
FIELD_NAMES = ["Threshold", "FollowThreshold", "MinStrength", "NoiseLevel", "Radius", "AngleTolerance", "MinLength",
               "OutputScale", "threshold", "OutputScales", "Sigma"]


def settings_struct(fields, dims=(1, 1)):
    """A struct with the given (name, input) fields, in that order."""
    return (array_of(7 | 24, dims) + bytes([len(fields)]) +
            b"".join(bytes([FIELD_NAMES.index(name)]) + value for name, value in fields))


def volumes():
    """Seeds of the 3-D plug-ins: a matrix is one page, so the matrix seeds
    of a step serve them too; then arrays of three dimensions, one of
    four."""
    step_gateway("dyfwd3", 4, 2, [(4, 4), (1, 8), (8, 1), (0, 5), (5, 0), (6, 9)])
    for dims in ((3, 4, 5), (1, 1, 6), (5, 1, 3), (2, 0, 3)):
        name = "x".join(str(d) for d in dims)
        count = dims[0] * dims[1] * dims[2]
        write("fuzz_dyfwd3", f"valid_{name}", call(4, [array_of(0, dims, randoms(count)), scale_input("1")]))
    write("fuzz_dyfwd3", "array_4d", call(4, [array_of(0, (2, 2, 2, 2), randoms(16)), scale_input("0")]))
    write("fuzz_dyfwd3", "volume_fail_allocation",
          call(4, [array_of(0, (4, 5, 6), randoms(120)), scale_input("2")], fail=201))
    step_gateway("dyrec3", 1, 5, [(3, 3), (6, 6), (1, 7), (7, 1), (0, 4), (4, 0)])
    for dims in ((3, 4, 5), (1, 1, 6), (5, 1, 3), (2, 0, 3), (12, 7, 9)):
        name = "x".join(str(d) for d in dims)
        count = dims[0] * dims[1] * dims[2]
        write("fuzz_dyrec3", f"valid_{name}", call(1, [array_of(0, dims, randoms(count))] * 4 + [scale_input("1")]))
    write("fuzz_dyrec3", "pages_differ", call(1, [array_of(0, (2, 3, 2), randoms(12))] * 3 +
                                              [array_of(0, (2, 2, 3), randoms(12)), scale_input("0")]))
    write("fuzz_dyrec3", "volume_fail_allocation",
          call(1, [array_of(0, (4, 5, 6), randoms(120))] * 4 + [scale_input("30")], fail=201))


def main():
    kernel()
    decompose1d()
    decompose2d()
    reconstruct2d()
    gateways()
    tiles()
    edges()
    # Last, so that the seeds drawn before them stay as they were.
    reconstruct1d()
    own_gateways()
    volumes()


if __name__ == "__main__":
    main()
