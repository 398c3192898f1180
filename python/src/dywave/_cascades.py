# SPDX-License-Identifier: BSD-3-Clause
"""The cascades: every scale 0 .. J-1 in one compiled call, as the toolbox's
dycascade1, dycascade2, dyicascade1 and dyicascade2 give them (untiled, one
machine). Their M-files check and convert the arguments, call the compiled
chain, reshape its pages and give single back for single; the same happens
here, with the same messages, around the same chains."""

import numpy as _np

from . import _dywave

LARGEST_SCALE = _dywave.LARGEST_SCALE

# NumPy dtypes by the Octave class that holds the same values.
_CLASSES = {"float64": "double", "float32": "single", "uint8": "uint8", "uint16": "uint16", "int16": "int16",
            "bool": "logical", "int8": "int8", "int32": "int32", "int64": "int64", "uint32": "uint32",
            "uint64": "uint64", "complex128": "double", "complex64": "single"}
_ACCEPTED = ("double", "single", "uint8", "uint16", "int16", "logical")



class RefusalTypeError(_dywave.RefusalError, TypeError):
    """A refusal of an argument's class: a RefusalError that is a TypeError as well."""


# The reasons whose refusal is of the argument's type.
_TYPE_REASONS = ("badClass", "complexInput")


def _refuse(identifier, text):
    kind = RefusalTypeError if identifier.rsplit(":", 1)[-1] in _TYPE_REASONS else _dywave.RefusalError
    error = kind(text)
    error.identifier = identifier
    raise error


def _octave_dims(x):
    """The sizes Octave gives the same value: a 1-D array a row, trailing 1s past the second dropped."""
    dims = list(x.shape)
    if len(dims) == 0:
        return [1, 1]
    if len(dims) == 1:
        return [1, dims[0]]
    while len(dims) > 2 and dims[-1] == 1:
        dims.pop()
    return dims


def _size_text(dims):
    return "-by-".join(str(d) for d in dims)


def _describe(value):
    a = _np.asarray(value)
    if a.size == 1 and a.dtype.kind in "fiu":
        return "%.17g" % float(a.reshape(-1)[0])
    kind = _CLASSES.get(a.dtype.name, "char" if a.dtype.kind in "US" else a.dtype.name)
    if a.dtype.kind == "c":
        kind = "complex " + kind
    return "a %s %s" % (_size_text(_octave_dims(a)), kind)


def _array(caller, arg_name, x, kind):
    """x as an array, its class checked as dy_check_class checks it; the output class."""
    if isinstance(x, (str, bytes)):
        hint = ("to read an image file, use X = imread(FILE)" if kind == "image" else
                "to read a sound file, use X = audioread(FILE)" if kind == "signal" else "pass the numeric array itself")
        _refuse(caller + ":badClass", "%s requires %s of class double, single, uint8, uint16, int16 or logical, "
                "not char: %s" % (caller, arg_name, hint))
    a = _np.asarray(x)
    if a.dtype.kind not in "fiubc" or a.dtype.name not in _CLASSES:
        raise TypeError("%s requires %s as an array of numbers, not of dtype %s" % (caller, arg_name, a.dtype))
    octave_class = _CLASSES[a.dtype.name]
    if octave_class not in _ACCEPTED:
        _refuse(caller + ":badClass", "%s requires %s of class double, single, uint8, uint16, int16 or logical, "
                "not %s: use double(X)" % (caller, arg_name, octave_class))
    if a.dtype.kind == "c":
        _refuse(caller + ":complexInput",
                "%s requires a real %s, not a complex one: use real(X) or abs(X)" % (caller, arg_name))
    return a, ("single" if octave_class == "single" else "double")



def _image_dims(caller, a):
    """The sizes of X as dy_read_image takes them: an M-by-N matrix or an M-by-N-by-3 colour image, or the refusal."""
    dims = _octave_dims(a)
    if len(dims) > 3 or (len(dims) == 3 and dims[2] != 3):
        hint = ("use X(:, :, 1:3) for colour with a fourth channel, or one channel X(:, :, k)"
                if len(dims) == 3 and dims[2] == 4 else "use rgb2gray(X) or one channel X(:, :, k)")
        _refuse(caller + ":badShape", "%s requires X to be an M-by-N matrix or an M-by-N-by-3 colour image, not %s: %s"
                % (caller, _size_text(dims), hint))
    return dims

def _give_back(y, output_class):
    return y.astype(_np.float32) if output_class == "single" else y


def _scale_count(caller, J, largest=LARGEST_SCALE + 1):
    a = _np.asarray(J) if not isinstance(J, (str, bool)) else None
    if a is not None and a.size == 1 and a.dtype.kind in "fiu":
        count = float(a.reshape(-1)[0])
        if 0 <= count <= largest and count == int(count):
            return int(count)
    given = _describe(J) if not isinstance(J, str) else "a 1-by-%d char" % len(J)
    if isinstance(J, bool):
        given = "a 1-by-1 logical"
    _refuse(caller + ":badScaleCount", "%s requires the number of scales J to be a whole number from 0 to %d "
            "(the scales 0 .. J-1), not %s" % (caller, largest, given))


def _fortran(a):
    return _np.asfortranarray(a, dtype=_np.float64)


def _check_outputs(caller, nargout, names):
    words = ["one output", "two outputs", "three outputs", "four outputs"]
    if nargout > len(names):
        _refuse(caller + ":badOutput", "%s gives at most %s [%s], not %d" % (caller, words[len(names) - 1],
                                                                             " ".join(names), nargout))


def _dim(caller, dim):
    """dim= checked as the toolbox's dy_take_dim checks 'Dim': a whole number >= 1, real and finite."""
    a = None if isinstance(dim, (str, bytes, bool, _np.bool_)) else _np.asarray(dim)
    ok = a is not None and a.dtype.kind in "fiu" and a.size == 1 and a.ndim <= 2
    if ok:
        value = float(a.reshape(-1)[0])
        ok = _np.isfinite(value) and value >= 1 and value == int(value)
    if not ok:
        if isinstance(dim, (bool, _np.bool_)):
            given = "a 1-by-1 logical"
        elif isinstance(dim, str):
            given = "a 1-by-%d char" % len(dim)
        elif a is not None and a.dtype.kind in "fiu" and a.size == 1:
            given = "%.17g" % float(a.reshape(-1)[0])
        else:
            given = _describe(dim)
        _refuse(caller + ":badInput", "%s requires 'Dim' to be a whole number of 1 or more, not %s" % (caller, given))
    return int(value)


def _dims_to(dims, k):
    return dims + [1] * (k - len(dims))


def _dim_sizes(a, k):
    """The sizes that 'Dim', k sees: Octave's for the same value (trailing 1s dropped), but a 1-D array is
    one axis, a column (dim=1 runs along it, as the cascades take a 1-D array as a column); at least k."""
    return _dims_to([a.shape[0]] if a.ndim == 1 else _octave_dims(a), k)


def _size_text_of(a):
    return _size_text([a.shape[0], 1] if a.ndim == 1 else _octave_dims(a))


def _vectors(a, dims, k):
    """The vectors along dimension k (1-based) of a, seen with Octave's sizes dims, as the columns of an
    L x R float64 array, in the order of the other dimensions (the first fastest), as dy_along_dim takes them."""
    x = _np.moveaxis(_np.reshape(_np.asarray(a, dtype=_np.float64), dims), k - 1, 0)
    return _np.reshape(x, (dims[k - 1], -1), order="F")


def _from_vectors(columns, dims, k, pages=None):
    """The inverse of _vectors: the L x R (x pages) results back in an array of sizes dims (-by-pages)."""
    others = [d for i, d in enumerate(dims) if i != k - 1]
    shape = [dims[k - 1]] + others + ([] if pages is None else [pages])
    return _np.moveaxis(_np.reshape(columns, shape, order="F"), 0, k - 1)


def dycascade2(array_in, J, nargout=3):
    """LOWPASS, HOR_DETAIL, VER_DETAIL[, LOWPASSES] = dycascade2(ARRAY_IN, J, nargout=3)

    The scales 0 .. J-1 of an M x N image, an M x N x 3 colour image or an
    M x N x K stack of K images: LOWPASS of its size, the pages M x N x J
    (M x N x K x J for colour and stacks; J the last axis). nargout (1 to 4) says how many outputs are made and
    returned. float64 results, float32 for float32 input."""
    caller = "dycascade2"
    _check_outputs(caller, nargout, ["LOWPASS", "HOR_DETAIL", "VER_DETAIL", "LOWPASSES"])
    J = _scale_count(caller, J)
    a, output_class = _array(caller, "ARRAY_IN", array_in, "image")
    dims = _octave_dims(a)
    if len(dims) > 3:
        _refuse(caller + ":badShape", "%s requires ARRAY_IN to be an M-by-N matrix or an M-by-N-by-K stack of images, "
                "not %s" % (caller, _size_text(dims)))
    M, N = dims[0], dims[1]
    C = dims[2] if len(dims) == 3 else 1
    X = _fortran(a.reshape(dims, order="A") if a.ndim < 2 else a)
    page_shape = (M, N, C, J) if C > 1 else (M, N, J)
    count = max(nargout, 1)
    if J == 0:
        outputs = [X.reshape((M, N, C) if C > 1 else (M, N), order="F")]
        outputs += [_np.zeros((M, N, C, 0) if C > 1 else (M, N, 0)) for _ in range(count - 1)]
    else:
        made = _dywave.call("cascade_dyfwd2", count, X, J, C)
        outputs = [made[0].reshape((M, N, C) if C > 1 else (M, N), order="F")]
        outputs += [p.reshape(page_shape, order="F") for p in made[1:]]
    return tuple(_give_back(o, output_class) for o in outputs)


def dycascade1(array_in, J, nargout=2, *, dim=None):
    """LOWPASS, DETAIL[, LOWPASSES] = dycascade1(ARRAY_IN, J, nargout=2, dim=None)

    The scales 0 .. J-1 of a signal. A 1-D array or an N x 1 column gives
    LOWPASS of its shape and N x J pages (J the last axis); a 1 x N row, as
    in the toolbox, J x N pages.

    dim=k is the toolbox's 'Dim', k: ARRAY_IN any array and every vector
    along dimension k transformed, each bit for bit the call on it alone;
    LOWPASS has ARRAY_IN's shape and the pages its sizes (padded with 1s to
    k of them) then J. k counts from 1, as in the toolbox, not from 0 as
    NumPy's axis does: dim=k is axis k-1. The same number then means the
    same vectors in both hosts and the refusals quote it as the toolbox
    does. A 1-D array is one axis (dim=1 runs along it, giving N x J pages
    as without dim); trailing axes of length 1 count as in Octave, which
    drops them."""
    caller = "dycascade1"
    _check_outputs(caller, nargout, ["LOWPASS", "DETAIL", "LOWPASSES"])
    J = _scale_count(caller, J)
    if dim is not None:
        k = _dim(caller, dim)
        a, output_class = _array(caller, "ARRAY_IN", array_in, "signal")
        dims = _dim_sizes(a, k)
        columns = _vectors(a, dims, k)
        L, R = columns.shape
        count = max(nargout, 1)
        gathered = [_np.zeros((L, R))] + [_np.zeros((L, R, J)) for _ in range(count - 1)]
        for r in range(R if L > 0 else 0):
            if J == 0:
                gathered[0][:, r] = columns[:, r]
                continue
            made = _dywave.call("cascade_dyfwd1", count, _np.asfortranarray(columns[:, r:r + 1]), J)
            gathered[0][:, r] = made[0].reshape(-1, order="F")
            for o in range(1, count):
                gathered[o][:, r, :] = made[o].reshape((L, J), order="F")
        outputs = [_from_vectors(gathered[0], dims, k).reshape(a.shape)]
        outputs += [_from_vectors(g, dims, k, J) for g in gathered[1:]]
        return tuple(_give_back(_np.asfortranarray(o), output_class) for o in outputs)
    a, output_class = _array(caller, "ARRAY_IN", array_in, "signal")
    vector = a.ndim == 1
    dims = [a.shape[0], 1] if vector else _octave_dims(a)
    if len(dims) > 2 or (dims[0] != 1 and dims[1] != 1 and dims != [0, 0]):
        _refuse(caller + ":badShape", "%s requires ARRAY_IN to be a row or a column vector, not %s: use one channel "
                "X(:, k), or mean(X, 2) for a mix of them" % (caller, _size_text(dims)))
    column = dims[1] == 1 and dims[0] != 1
    N = a.size
    x = _fortran(a.reshape((N, 1) if column else (1, N), order="F"))
    count = max(nargout, 1)
    if J == 0:
        outputs = [x] + [_np.zeros((N, 0) if column else (0, N)) for _ in range(count - 1)]
    else:
        outputs = list(_dywave.call("cascade_dyfwd1", count, x, J))
    if vector:
        outputs[0] = outputs[0].reshape(-1)
        outputs[1:] = [p.reshape((N, J), order="F") if not column else p for p in outputs[1:]]
    return tuple(_give_back(o, output_class) for o in outputs)


def _method(caller, method):
    methods = ("exact", "published", "lsq")
    if not isinstance(method, str) or method.lower() not in methods:
        given = "'%s'" % method if isinstance(method, str) else _describe(method)
        _refuse(caller + ":badOption", "%s: 'Method' must be 'exact', 'published' or 'lsq', not %s" % (caller, given))
    return method.lower()


def _fit_options(caller, tolerance, max_iterations):
    """'Tolerance' (a real number > 0) and 'MaxIterations' (a finite whole number >= 0), as dy_inverse_options
    checks them."""
    def real_scalar(v):
        a = None if isinstance(v, (str, bool)) or v is None else _np.asarray(v)
        return a if a is not None and a.dtype.kind in "fiu" and a.size == 1 else None
    t = real_scalar(tolerance)
    if t is None or not float(t.reshape(-1)[0]) > 0:
        _refuse(caller + ":badOption", "%s: 'Tolerance' must be a real number > 0, not %s" % (caller, _describe(tolerance)))
    n = real_scalar(max_iterations)
    x = float(n.reshape(-1)[0]) if n is not None else _np.nan
    if not (_np.isfinite(x) and x >= 0 and x == int(x)):
        _refuse(caller + ":badIterations", "%s: 'MaxIterations' must be a finite whole number >= 0, not %s"
                % (caller, _describe(max_iterations)))
    return float(t.reshape(-1)[0]), x


def _fit_info(method, raw=None):
    if raw is None:
        return {"Method": method, "Iterations": 0.0, "RelativeResidual": _np.nan, "RelativeDistance": _np.nan}
    raw = raw.reshape(-1)
    return {"Method": method, "Iterations": float(raw[0]), "RelativeResidual": float(raw[1]),
            "RelativeDistance": float(raw[2])}


def dyicascade2(lowpass, hor_detail, ver_detail, method="exact", tolerance=1e-10, max_iterations=1000, nargout=1):
    """ARRAY_OUT = dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL, method='exact'); (ARRAY_OUT, INFO) with nargout=2

    The image from the scales of dycascade2: LOWPASS M x N (or M x N x 3),
    the pages M x N x J (M x N x 3 x J). method 'exact' (the exact inverse),
    'published' (the published one) or 'lsq' (the matrix whose forward
    cascade is nearest to the coefficients in the sum of squares, by
    conjugate gradients from the exact inverse, until the gradient of the
    normal equations falls to tolerance times its value at 0 or after
    max_iterations steps). INFO: a dict (a list, one per channel, for
    colour) of Method, Iterations, RelativeResidual and RelativeDistance
    (NaN but for 'lsq')."""
    caller = "dyicascade2"
    _check_outputs(caller, nargout, ["ARRAY_OUT", "INFO"])
    method = _method(caller, method)
    tolerance, max_iterations = _fit_options(caller, tolerance, max_iterations)
    arrays, classes = [], []
    for name, value in (("LOWPASS", lowpass), ("HOR_DETAIL", hor_detail), ("VER_DETAIL", ver_detail)):
        a, c = _array(caller, name, value, "planes")
        arrays.append(a)
        classes.append(c)
    low, hor, ver = arrays
    dims = _octave_dims(low)
    if len(dims) > 3:
        _refuse(caller + ":badShape", "%s requires LOWPASS to be an M-by-N matrix or an M-by-N-by-K stack of images, "
                "not %s" % (caller, _size_text(dims)))
    C = dims[2] if len(dims) == 3 else 1
    hdims, vdims = _octave_dims(hor), _octave_dims(ver)
    if hdims != vdims:
        _refuse(caller + ":badInput", "%s requires HOR_DETAIL and VER_DETAIL of one size, not %s and %s"
                % (caller, _size_text(hdims), _size_text(vdims)))
    pages = hdims + [1] * (4 - len(hdims))
    if C == 1:
        fits, J = len(hdims) <= 3 and pages[:2] == dims[:2], pages[2]
    else:
        fits, J = len(hdims) <= 4 and pages[:3] == dims[:3], pages[3]
    if not fits and C > 1 and C != 3:
        _refuse(caller + ":badInput", "%s requires detail planes of M-by-N-by-K-by-J for an M-by-N-by-K LOWPASS "
                "(image before scale), not %s for %s" % (caller, _size_text(hdims), _size_text(dims)))
    if not fits:
        _refuse(caller + ":badInput", "%s requires detail planes of M-by-N-by-J for an M-by-N LOWPASS, M-by-N-by-3-by-J "
                "for an M-by-N-by-3 one (colour before scale), not %s for %s" % (caller, _size_text(hdims),
                                                                                 _size_text(dims)))
    if J > LARGEST_SCALE + 1:
        _refuse(caller + ":badScaleCount", "%s serves at most %d scales (0 .. %d), not the %d pages of HOR_DETAIL"
                % (caller, LARGEST_SCALE + 1, LARGEST_SCALE, J))
    output_class = "single" if "single" in classes else "double"
    M, N = dims[0], dims[1]
    low = _fortran(low.reshape(dims, order="A") if low.ndim < 2 else low).reshape((M, N, C), order="F")
    hor = _fortran(hor).reshape((M, N, C, J), order="F")
    ver = _fortran(ver).reshape((M, N, C, J), order="F")
    rebuilt, infos = [], []
    for c in range(C):
        if J == 0:
            rebuilt.append(low[:, :, c])
            infos.append(_fit_info(method))
            continue
        planes = (_fortran(low[:, :, c]), _fortran(hor[:, :, c, :]), _fortran(ver[:, :, c, :]))
        x = _dywave.call("cascade_dyinv2", 1, *planes, J, float(method != "published"))[0]
        if method == "lsq":
            x, raw = _dywave.call("solve_dyicascade2", 2, x, *planes, tolerance, max_iterations, 1.0)
            infos.append(_fit_info(method, raw))
        else:
            infos.append(_fit_info(method))
        rebuilt.append(x)
    out = _give_back(_np.asfortranarray(rebuilt[0] if C == 1 else _np.stack(rebuilt, axis=2)), output_class)
    return out if nargout < 2 else (out, infos[0] if C == 1 else infos)


def dyicascade1(lowpass, detail, method="exact", tolerance=1e-10, max_iterations=1000, nargout=1, *, dim=None):
    """ARRAY_OUT = dyicascade1(LOWPASS, DETAIL, method='exact', dim=None); (ARRAY_OUT, INFO) with nargout=2

    The signal from the scales of dycascade1: LOWPASS a row, a column or a
    1-D array, DETAIL one row per scale for a row, one column per scale for
    a column or a 1-D array (J the last axis). method 'exact', 'published'
    or 'lsq' (conjugate gradients from the exact inverse, tolerance and
    max_iterations as for dyicascade2); INFO a dict of Method, Iterations,
    RelativeResidual and RelativeDistance (NaN but for 'lsq').

    dim=k is the toolbox's 'Dim', k, counted from 1 as there (dycascade1's
    dim): LOWPASS any array and DETAIL its sizes (padded with 1s to k of
    them) then J, as dycascade1(X, J, dim=k) gives them; every vector along
    dimension k undone, each bit for bit the call on it alone, and INFO a
    list of one dict per vector."""
    caller = "dyicascade1"
    _check_outputs(caller, nargout, ["ARRAY_OUT", "INFO"])
    if dim is not None:
        return _icascade1_along(caller, lowpass, detail, method, _dim(caller, dim), tolerance, max_iterations,
                                nargout)
    method = _method(caller, method)
    tolerance, max_iterations = _fit_options(caller, tolerance, max_iterations)
    low, low_class = _array(caller, "LOWPASS", lowpass, "planes")
    det, detail_class = _array(caller, "DETAIL", detail, "planes")
    vector = low.ndim == 1
    dims = [low.shape[0], 1] if vector else _octave_dims(low)
    if len(dims) > 2 or (dims[0] != 1 and dims[1] != 1 and dims != [0, 0]):
        _refuse(caller + ":badShape", "%s requires LOWPASS to be a row or a column vector, not %s"
                % (caller, _size_text(dims)))
    column = dims[1] == 1 and dims[0] != 1
    N = low.size
    along, what = (0, "column") if column else (1, "row")
    ddims = _octave_dims(det)
    if len(ddims) > 2 or ddims[along] != N:
        _refuse(caller + ":badInput", "%s requires one DETAIL %s of the length of LOWPASS (%d) per scale, not a %s "
                "DETAIL" % (caller, what, N, _size_text(ddims)))
    J = ddims[1 - along]
    if J > 31:
        _refuse(caller + ":badScaleCount", "%s serves at most 31 scales (0 .. 30), not the %d of DETAIL" % (caller, J))
    output_class = "single" if "single" in (low_class, detail_class) else "double"
    x = _fortran(low.reshape((1, N), order="F"))
    d = _fortran(det.reshape(ddims, order="F"))
    if column:
        d = _fortran(d.T)
    out, info = x, _fit_info(method)
    if J > 0:
        out = _dywave.call("cascade_dyinv1", 1, x, d, float(method != "published"))[0]
        if method == "lsq":
            out, raw = _dywave.call("solve_dyicascade1", 2, out, x, d, tolerance, max_iterations, 1.0)
            info = _fit_info(method, raw)
    out = out.reshape(-1) if vector else out.reshape((N, 1) if column else (1, N), order="F")
    out = _give_back(out, output_class)
    return out if nargout < 2 else (out, info)


def _icascade1_along(caller, lowpass, detail, method, k, tolerance, max_iterations, nargout):
    """dyicascade1 with 'Dim', k: the checks of its alongDim, then each vector's own call."""
    low, detail = _np.asarray(lowpass), _np.asarray(detail)
    dims = _dim_sizes(low, k)
    pages = _dims_to([detail.shape[0]] if detail.ndim == 1 else _octave_dims(detail), len(dims) + 1)
    if len(pages) > len(dims) + 1 or pages[:len(dims)] != dims:
        _refuse(caller + ":badInput", "%s with 'Dim' requires DETAIL of size(LOWPASS)-by-J, not %s for %s"
                % (caller, _size_text_of(detail), _size_text_of(low)))
    low, low_class = _array(caller, "LOWPASS", low, "planes")
    detail, detail_class = _array(caller, "DETAIL", detail, "planes")
    output_class = "single" if "single" in (low_class, detail_class) else "double"
    J = pages[-1]
    columns = _vectors(low, dims, k)
    L, R = columns.shape
    # DETAIL's vectors: L x R x J, scale j+1 of vector r at [:, r, j]
    stacked = _np.moveaxis(_np.reshape(_np.asarray(detail, dtype=_np.float64), dims + [J]), k - 1, 0)
    scales = _np.reshape(stacked, (L, R, J), order="F")
    rebuilt = _np.zeros((L, R))
    infos = []
    for r in range(R if L > 0 else 0):
        # each vector as the call on it alone (a row), 'lsq' and its INFO included
        out, info = dyicascade1(_np.asfortranarray(columns[:, r].reshape((1, L))),
                                _np.asfortranarray(scales[:, r, :].T), method, tolerance, max_iterations, nargout=2)
        rebuilt[:, r] = _np.asarray(out, dtype=_np.float64).reshape(-1)
        infos.append(info)
    out = _give_back(_np.asfortranarray(_from_vectors(rebuilt, dims, k).reshape(low.shape)), output_class)
    return out if nargout < 2 else (out, infos)


def dycascade3(array_in, J, nargout=4):
    """LOWPASS, DETAIL1, DETAIL2, DETAIL3 = dycascade3(ARRAY_IN, J, nargout=4)

    The scales 0 .. J-1 of an M x N x P volume (an M x N matrix is one
    page): LOWPASS of its size, each DETAILk M x N x P x J (J the last
    axis), the difference along axis k-1. nargout (1 to 4) says how many
    outputs are made and returned. float64 results, float32 for float32 input."""
    caller = "dycascade3"
    _check_outputs(caller, nargout, ["LOWPASS", "DETAIL1", "DETAIL2", "DETAIL3"])
    J = _scale_count(caller, J)
    a, output_class = _array(caller, "ARRAY_IN", array_in, "image")
    dims = _octave_dims(a)
    if len(dims) > 3:
        _refuse(caller + ":badShape", "%s requires ARRAY_IN to be an M-by-N-by-P array, not %s"
                % (caller, _size_text(dims)))
    M, N, P = (dims + [1])[:3]
    X = _fortran(a).reshape((M, N, P), order="F")
    low_shape = a.shape if a.ndim == 1 else tuple(dims)
    count = max(nargout, 1)
    if J == 0:
        outputs = [X.reshape(low_shape, order="F")] + [_np.zeros((M, N, P, 0)) for _ in range(count - 1)]
    else:
        made = _dywave.call("cascade_dyfwd3", count, X, J)
        outputs = [made[0].reshape(low_shape, order="F")] + [p.reshape((M, N, P, J), order="F") for p in made[1:]]
    return tuple(_give_back(o, output_class) for o in outputs)


def dyicascade3(lowpass, detail1, detail2, detail3):
    """ARRAY_OUT = dyicascade3(LOWPASS, DETAIL1, DETAIL2, DETAIL3)

    The volume from the scales of dycascade3 (the exact inverse): LOWPASS
    M x N x P, each DETAILk M x N x P x J. float64, float32 where any
    input is float32."""
    caller = "dyicascade3"
    names = ("LOWPASS", "DETAIL1", "DETAIL2", "DETAIL3")
    arrays, classes = [], []
    for name, value in zip(names, (lowpass, detail1, detail2, detail3)):
        a, c = _array(caller, name, value, "planes")
        arrays.append(a)
        classes.append(c)
    low = arrays[0]
    dims = _octave_dims(low)
    if len(dims) > 3:
        _refuse(caller + ":badShape", "%s requires LOWPASS to be an M-by-N-by-P array, not %s"
                % (caller, _size_text(dims)))
    M, N, P = (dims + [1])[:3]
    ddims = _octave_dims(arrays[1])
    for a in arrays[2:]:
        if _octave_dims(a) != ddims:
            _refuse(caller + ":badInput", "%s requires DETAIL1, DETAIL2 and DETAIL3 of one size, not %s and %s"
                    % (caller, _size_text(ddims), _size_text(_octave_dims(a))))
    pages = ddims + [1] * (4 - len(ddims))
    if len(ddims) > 4 or pages[:3] != [M, N, P]:
        _refuse(caller + ":badInput", "%s requires detail planes of M-by-N-by-P-by-J for an M-by-N-by-P LOWPASS, not %s "
                "for %s" % (caller, _size_text(ddims), _size_text(dims)))
    J = pages[3]
    if J > LARGEST_SCALE + 1:
        _refuse(caller + ":badScaleCount", "%s serves at most %d scales (0 .. %d), not the %d volumes of DETAIL1"
                % (caller, LARGEST_SCALE + 1, LARGEST_SCALE, J))
    out = _fortran(low)
    if J > 0 and M * N * P > 0:
        d = [_fortran(a).reshape((M, N, P * J), order="F") for a in arrays[1:]]
        out = _dywave.call("cascade_dyinv3", 1, out.reshape((M, N, P), order="F"), *d, J)[0]
        out = out.reshape(low.shape, order="F")
    return _give_back(out, "single" if "single" in classes else "double")
