# SPDX-License-Identifier: BSD-3-Clause
"""dywave.dask: the cascades tile by tile over dask arrays give the single
call's bits, with the scheduler in this process and on a dask.distributed
cluster of two worker processes that speaks TLS with certificates made for
the test (Security.temporary), which refuses a client whose certificate its
authority did not sign. Skipped without dask and distributed, unless
DYWAVE_REQUIRE_DASK=1 (the campaign's stage)."""
import os

import numpy as np
import pytest

import dywave

try:
    import dask.array as da
    import distributed

    import dywave.dask as dd
except ImportError as missing:  # pragma: no cover - depends on the machine
    if os.environ.get("DYWAVE_REQUIRE_DASK") == "1":
        raise
    pytest.skip("dask or distributed is missing: %s" % missing, allow_module_level=True)


def same_bits(a, b):
    """Same shape, dtype and bits, any NaN matching any NaN (as the toolbox's
    tile suites hold tiles against whole calls: the exact inverse over a tile
    may give a NaN of another sign where an infinity met its opposite)."""
    a, b = np.asarray(a), np.asarray(b)
    if a.shape != b.shape or a.dtype != b.dtype:
        return False
    unsigned = np.uint64 if a.dtype == np.float64 else np.uint32
    same = np.ascontiguousarray(a).view(unsigned) == np.ascontiguousarray(b).view(unsigned)
    return bool(np.all(same | (np.isnan(a) & np.isnan(b))))


rng = np.random.default_rng(29)
IMAGE = rng.standard_normal((61, 47)) * 100
IMAGE[3, 40] = np.nan
IMAGE[50, 2] = np.inf

# (label, chunks, J): tiles of every size against the border, one chunk,
# tiles smaller than the halo of the largest scale.
CASES = [("tiles 20 x 16", (20, 16), 3), ("one chunk", (61, 47), 2), ("tiles 7 x 9, J=5", (7, 9), 5),
         ("J=0", (30, 30), 0)]


@pytest.mark.parametrize("chunks,J", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_the_cascade_and_its_inverses_tile_by_tile_are_the_single_calls(chunks, J):
    want = dywave.dycascade2(IMAGE, J, nargout=4)
    got = [o.compute(scheduler="sync") for o in dd.dycascade2(da.from_array(IMAGE, chunks=chunks), J, nargout=4)]
    for k in range(4):
        assert same_bits(got[k], want[k]), "output %d" % (k + 1)
    planes = [da.from_array(want[0], chunks=chunks)] + [da.from_array(p, chunks=chunks + (max(J, 1),))
                                                        for p in want[1:3]]
    for method in ("exact", "published"):
        rebuilt = dd.dyicascade2(*planes, method=method).compute(scheduler="sync")
        assert same_bits(rebuilt, dywave.dyicascade2(*want[:3], method=method)), method


def test_float32_comes_back_float32_with_the_single_calls_bits():
    X = IMAGE.astype(np.float32)
    got = dd.dycascade2(da.from_array(X, chunks=(25, 25)), 2)
    for g, w in zip(got, dywave.dycascade2(X, 2)):
        assert same_bits(g.compute(scheduler="sync"), w)


def test_a_colour_image_is_refused_with_an_identifier():
    with pytest.raises(dywave.RefusalError) as refusal:
        dd.dycascade2(da.zeros((8, 8, 3)), 1)
    assert refusal.value.identifier == "dycascade2:badShape"


@pytest.fixture(scope="module")
def tls_cluster(tmp_path_factory):
    security = distributed.Security.temporary()
    # TLS on the loopback only, no dashboard (it would serve HTTP without
    # authentication), the workers' files in the test's own folder.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, protocol="tls",
                                  host="127.0.0.1", security=security, dashboard_address=None,
                                  local_directory=str(tmp_path_factory.mktemp("workers"))) as cluster:
        yield cluster, security


def test_a_tls_cluster_of_two_workers_gives_the_single_calls_bits(tls_cluster):
    cluster, security = tls_cluster
    assert cluster.scheduler_address.startswith("tls://")
    with distributed.Client(cluster, security=security) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        outputs = dd.dycascade2(da.from_array(IMAGE, chunks=(16, 16)), 4, nargout=4)
        got = client.compute(list(outputs), sync=True)
        for g, w in zip(got, dywave.dycascade2(IMAGE, 4, nargout=4)):
            assert same_bits(g, w)
        rebuilt = client.compute(dd.dyicascade2(*outputs[:3]), sync=True)
        assert same_bits(rebuilt, dywave.dyicascade2(*dywave.dycascade2(IMAGE, 4)))


def test_a_client_without_the_clusters_certificates_is_refused(tls_cluster):
    cluster, security = tls_cluster
    other = distributed.Security.temporary()
    # It trusts the cluster's authority, but its own certificate is signed by another.
    stranger = distributed.Security(tls_ca_file=security.tls_ca_file, tls_client_cert=other.tls_client_cert,
                                    tls_client_key=other.tls_client_key, require_encryption=True)
    for refused in (stranger, other, None):
        with pytest.raises((OSError, TypeError)):
            distributed.Client(cluster.scheduler_address, security=refused, timeout="5s")
