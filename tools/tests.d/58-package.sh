#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The release files as a user gets them. tools/make-package writes the Octave
# package and the MATLAB zip into a scratch folder; the zip must hold the
# toolbox, build_plugins, plugins.tsv, every source its rows name, the
# version line and the getting-started text, and no compiled file, and
# build_plugins builds from it (under Octave). The package is installed by
# pkg -local into prefixes of its own (pkg prefix, its compiled files'
# apart as in a global install, and local_list in the scratch folder; the
# machine's own lists must stay as they were); then
# pkg load dywave, pkg test dywave (no failure, and every test block of the
# package's M-files and of the build's test file run); installed again
# without make (the same bits, the same tests passed);
# every demo block runs off screen and those of dyedges2 draw; and the
# suites of an installed copy (tests/octave.cmake, label package) run on
# the package installed again with its MEX files. The scratch folder, the
# prefix with it, goes at the end. About two minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/tests.d/lib/leftovers.sh"
stage=58-package
skip() { echo "$stage: skipped: $*"; exit 0; }
fail() { echo "$stage: FAILED: $*" >&2; exit 1; }
octave=$(command -v octave-cli || true)
[ -n "$octave" ] || skip "no octave-cli"
command -v mkoctfile >/dev/null || skip "no mkoctfile (Debian: liboctave-dev)"
for tool in make zip unzip; do command -v "$tool" >/dev/null || skip "no $tool"; done
jobs=$(nproc 2>/dev/null || echo 2)

before=$(dy_leftovers)
# The machine's own package lists, which nothing here may change: pkg
# installs as root into the global list unless told -local.
machine_lists() {
  "$octave" --no-gui --norc --no-history --quiet --eval "printf('%s\n', pkg('global_list'), pkg('local_list'))" 2>/dev/null |
    while read -r list; do printf '%s %s\n' "$list" "$( [ -e "$list" ] && md5sum <"$list" | cut -d' ' -f1 || echo none)"; done
}
lists_before=$(machine_lists)
scratch=$top/build-package
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
trap 'rm -rf "$scratch"' EXIT
# pkg unpacks into the temporary folder, make-package stages there: both in
# the scratch folder.
export TMPDIR=$scratch/tmp
run_octave() { (cd "$scratch" && "$octave" --no-gui --norc --no-history --quiet --eval "$1"); }

echo "$stage: make-package"
bash "$top/tools/make-package" "$scratch/dist" >"$scratch/make-package.log" 2>&1 ||
  { cat "$scratch/make-package.log"; fail "make-package"; }
version=$(sed -n 's/^% Version \([0-9.]*\) .*/\1/p' "$top/toolbox/Contents.m")
tarball=$scratch/dist/dywave-$version.tar.gz
zipfile=$scratch/dist/dywave-$version-matlab.zip
[ -f "$tarball" ] && [ -f "$zipfile" ] || fail "make-package made no $tarball and $zipfile"

# The package's own files and the DESCRIPTION fields pkg and users read.
listing=$(tar tzf "$tarball")
for f in DESCRIPTION COPYING INDEX NEWS inst/Contents.m inst/private/ src/Makefile src/plugins.tsv; do
  grep -qx "dywave-$version/$f" <<<"$listing" || fail "the package lacks $f"
done
description=$(tar xzf "$tarball" -O "dywave-$version/DESCRIPTION")
for field in Name Version Date Author Maintainer Title Description Categories Depends License Url; do
  grep -q "^$field: ." <<<"$description" || fail "DESCRIPTION has no $field"
done
grep -qx "Version: $version" <<<"$description" || fail "DESCRIPTION's version is not $version"

# The MATLAB zip: the project folder build_plugins builds from.
echo "$stage: the MATLAB zip"
zipped=$(unzip -Z1 "$zipfile")
root=dywave-$version
want=(toolbox/build_plugins.m toolbox/Contents.m plugins.tsv LICENSE NEWS.md GETTING_STARTED.txt host/exports.map)
while read -r f; do want+=("$f"); done < <(cd "$top" && ls toolbox/*.m toolbox/private/*.m core/*.cpp core/*.h)
while read -r f; do want+=("$f"); done < <(awk -F '\t' '!/^#/ && NF == 9 { print $3 "/" $5; n = split($9, s, " "); for (i = 1; i <= n; i++) print s[i] }' \
                                             "$top/plugins.tsv" | sort -u)
for f in "${want[@]}"; do
  grep -qx "$root/$f" <<<"$zipped" || fail "the MATLAB zip lacks $f"
done
! grep -qE '\.(oct|mex[a-z0-9]*|o)$' <<<"$zipped" || fail "the MATLAB zip holds compiled files: $(grep -E '\.(oct|mex[a-z0-9]*|o)$' <<<"$zipped" | head -3)"
unzip -q "$zipfile" -d "$scratch/matlab"
grep -qx "% Version $version .*" "$scratch/matlab/$root/toolbox/Contents.m" || fail "the zip's Contents.m has no Version $version line"
grep -q "No MATLAB was available" "$scratch/matlab/$root/GETTING_STARTED.txt" || fail "GETTING_STARTED.txt does not say that no MATLAB built it"
DY_ZIP=$scratch/matlab/$root run_octave \
  "addpath(fullfile(getenv('DY_ZIP'), 'toolbox')); build_plugins(); [L, H, V] = dycascade2(magic(64), 3); assert(isequal(size(H), [64 64 3]))" \
  >"$scratch/zip-build.log" 2>&1 || { tail -20 "$scratch/zip-build.log"; fail "build_plugins from the MATLAB zip"; }

# The package into a prefix of its own.
echo "$stage: pkg install, load, test"
prefix=$scratch/prefix
mkdir -p "$prefix"
# The compiled files' prefix apart from the M-files', as in a global install.
arch=$scratch/arch
mkdir -p "$arch"
use_prefix="pkg('prefix', '$prefix', '$arch'); pkg('local_list', '$prefix/octave_packages');"
run_octave "$use_prefix pkg('install', '-local', '$tarball'); pkg('load', 'dywave'); assert(strcmp(fileparts(which('dycascade2')), '$prefix/dywave-$version'))" \
  >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "pkg install"; }
[ -z "$(find "$prefix/dywave-$version" -name '*.mex')" ] || fail "pkg install built MEX files unasked"
run_octave "$use_prefix pkg('test', 'dywave')" >"$scratch/pkg-test.log" 2>&1 || { cat "$scratch/pkg-test.log"; fail "pkg test"; }
passed=$(awk '$1 == "PASS" { print $2 }' "$scratch/pkg-test.log")
failed=$(awk '$1 == "FAIL" { print $2 }' "$scratch/pkg-test.log")
[ -n "$passed" ] && [ "$failed" = 0 ] || { cat "$scratch/pkg-test.log"; fail "pkg test dywave: PASS ${passed:-?} FAIL ${failed:-?}"; }
# Every test block of the package's public M-files and of the build's test
# file ran (private/ has none that pkg test reads).
tests_of_build=$(find "$arch/dywave-$version" -name '*-tst')
[ -n "$tests_of_build" ] || fail "no test file of the build in $arch/dywave-$version"
blocks=$(cat "$prefix/dywave-$version"/*.m $tests_of_build | grep -cE '^%!(test|testif|assert|error|fail|warning)\b' || true)
[ "$passed" -eq "$blocks" ] || { cat "$scratch/pkg-test.log"; fail "pkg test dywave passed $passed tests of $blocks test blocks"; }
echo "$stage: pkg test dywave: $passed of $blocks test blocks passed"

# Where make is missing, pre_install.m builds with build_plugins instead:
# the same entry points, and the same bits as the Makefile's on every
# compiled function (a PATH without make, set inside Octave, which adds its
# own folder to it otherwise).
echo "$stage: pkg install without make"
nomake=$scratch/no-make-bin
mkdir -p "$nomake"
for tool in /usr/bin/* /bin/*; do
  [ "$(basename "$tool")" = make ] || [ -e "$nomake/$(basename "$tool")" ] || ln -s "$tool" "$nomake/"
done
prefix_b=$scratch/prefix-no-make
mkdir -p "$prefix_b"
run_octave "setenv('PATH', '$nomake'); pkg('prefix', '$prefix_b', '$prefix_b'); pkg('local_list', '$prefix_b/octave_packages');
            pkg('install', '-local', '$tarball')" >"$scratch/install-no-make.log" 2>&1 ||
  { cat "$scratch/install-no-make.log"; fail "pkg install without make"; }
grep -q 'no make on the PATH' "$scratch/install-no-make.log" || fail "pkg install without make did not take build_plugins' route"
run_octave "pkg('local_list', '$prefix_b/octave_packages'); pkg('test', 'dywave')" >"$scratch/pkg-test-no-make.log" 2>&1 ||
  { cat "$scratch/pkg-test-no-make.log"; fail "pkg test of the package built without make"; }
[ "$(awk '$1 == "PASS" { print $2 }' "$scratch/pkg-test-no-make.log")" = "$passed" ] &&
  [ "$(awk '$1 == "FAIL" { print $2 }' "$scratch/pkg-test-no-make.log")" = 0 ] ||
  { cat "$scratch/pkg-test-no-make.log"; fail "pkg test of the package built without make: not the $passed passes of the Makefile's"; }
[ -z "$(find "$prefix_b/dywave-$version" -name '*.mex')" ] || fail "pkg install without make left MEX files"
outputs="rand('state', 5); X = 100 * rand(67, 59); x = rand(1, 301);
  [L, H, V] = dycascade2(X, 4); [l, d] = dycascade1(x, 5); [a, b, c] = dyfwd2(X, 2); [e, f] = dyfwd1(x, 3);
  [TL, TH, TV] = dycascade2(X, 3, 'TileSize', [24 20]);
  out = {L, H, V, l, d, dyicascade2(L, H, V), dyicascade1(l, d), dyicascade2(L, H, V, 'Method', 'published'), ...
         a, b, c, dyinv2(a, b, c, 2), dyrec2(a, b, c, 2), e, f, dyinv1(e, f, 3), dyrec1(e, f, 3), TL, TH, TV, ...
         dyicascade2(TL, TH, TV, 'TileSize', [24 20]), dyicascade2(TL, TH, TV, 'TileSize', [24 20], 'Method', 'published'), ...
         dyedges2(X)};
  bits = cellfun(@(v) typecast(double(v(:)), 'uint64'), out, 'UniformOutput', false);"
for p in "$prefix" "$prefix_b"; do
  run_octave "pkg('local_list', '$p/octave_packages'); pkg('load', 'dywave'); $outputs save('-binary', '$p/bits.bin', 'bits');" \
    >"$scratch/bits.log" 2>&1 || { cat "$scratch/bits.log"; fail "the calls on the package in $p"; }
done
run_octave "a = load('$prefix/bits.bin'); b = load('$prefix_b/bits.bin'); assert(isequal(a.bits, b.bits))" >"$scratch/bits.log" 2>&1 ||
  { cat "$scratch/bits.log"; fail "the package built without make gives other bits than with make"; }

# Every demo block runs off screen; those of dyedges2 draw: a figure with
# an axes that holds something, printed to PNG where gnuplot is there to draw.
run_octave "$use_prefix pkg('load', 'dywave');
  set(0, 'defaultfigurevisible', 'off'); warning('off', 'Octave:gnuplot-graphics');
  if any(strcmp(available_graphics_toolkits(), 'gnuplot')) graphics_toolkit('gnuplot'); end
  files = dir(fullfile(fileparts(which('dycascade2')), '*.m'));
  for k = 1:numel(files)
    [~, name] = fileparts(files(k).name);
    [~, idx] = test(name, 'grabdemo');
    if strcmp(name, 'dyedges2') && numel(idx) < 2 printf('dyedges2 has no demo block yet\\n'); end
    for d = 1:numel(idx) - 1
      close all;
      demo(name, d);
      figures = get(0, 'children');
      drawn = ~isempty(figures) && any(arrayfun(@(a) ~isempty(get(a, 'children')), findobj(figures, 'type', 'axes')));
      assert(drawn || ~strcmp(name, 'dyedges2'), 'demo %d of %s draws nothing', d, name);
      if drawn && strcmp(graphics_toolkit(), 'gnuplot')
        png = fullfile(pwd(), sprintf('%s-%d.png', name, d));
        print(figures(1), '-dpngcairo', png);
        listing = dir(png);
        assert(~isempty(listing) && listing.bytes > 1000, 'demo %d of %s: no picture printed', d, name);
      end
      printf('demo %d of %s runs%s\\n', d, name, repmat(' and draws', 1, drawn));
    end
  end" >"$scratch/demo.log" 2>&1 || { cat "$scratch/demo.log"; fail "the demos"; }
cat "$scratch/demo.log"

# The installed copy's suites on the package, installed again with its MEX
# files (DY_MEX=1 asks the package's Makefile for them), which the suite of
# the plug-ins compares with the native entry points.
echo "$stage: the suites on the installed package"
DY_MEX=1 run_octave "$use_prefix pkg('install', '-local', '$tarball')" >"$scratch/install-mex.log" 2>&1 ||
  { cat "$scratch/install-mex.log"; fail "pkg install with DY_MEX=1"; }
[ -f "$prefix/dywave-$version/dyfwd2.mex" ] && [ -f "$prefix/dywave-$version/private/cascade_dyfwd2.mex" ] ||
  fail "DY_MEX=1 pkg install built no MEX files"
cmake -S "$top" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDY_BUILD_BENCH=OFF \
  "-DDY_PACKAGE_PREFIX=$prefix" >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "cmake"; }
cmake --build "$scratch/build" -j"$jobs" --target dy_octave_reference >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; fail "building dy_octave_reference"; }
ctest --test-dir "$scratch/build" -L package --output-on-failure -j"$jobs" || fail "the suites on the installed package"

rm -rf "$scratch"
trap - EXIT
[ "$(machine_lists)" = "$lists_before" ] || fail "the machine's package lists changed: $(machine_lists)"
dy_check_leftovers "$before" "$stage" 'make-package.*' || exit 1
echo "$stage: passed"
