#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# What tools/run-demo installs and builds. Its packages are Octave's, make's
# and the figures' (tools/packages.d/octave.txt and demo.txt), none of the
# test toolchain. Its build (tools/package/Makefile, on a copy of it, the
# sources and the M-files in a scratch folder) makes the native entry point
# NAME.oct of every row of plugins.tsv (plug-ins beside their help files,
# chains in private/) and no MEX file; run again it has nothing to do; a
# newer numeric source rebuilds the entry points linked from it and no
# other, a newer core header every entry point, a newer help file that
# one entry point alone.
#   check_demo_build.sh PROJECT SCRATCH
set -euo pipefail
project=$1
scratch=$2
fail() { echo "check_demo_build: $*" >&2; exit 1; }

packages=$(timeout 60 bash "$project/tools/run-demo" --packages) || fail "tools/run-demo --packages failed"
for p in octave liboctave-dev make gnuplot-nox; do
  grep -qx "$p" <<<"$packages" || fail "run-demo does not install $p"
done
for p in cmake libgtest-dev libbenchmark-dev clang libclang-rt-14-dev valgrind; do
  ! grep -qx "$p" <<<"$packages" || fail "run-demo installs $p, of the test toolchain"
done

rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/inst/private"
trap 'rm -rf "$scratch"' EXIT
cp -r "$project/plugins.tsv" "$project/core" "$project/host" "$scratch/root/"
awk -F '\t' '!/^#/ && NF == 9 { print $3; n = split($9, s, " "); for (i = 1; i <= n; i++) { sub(/\/[^\/]*$/, "", s[i]); print s[i] } }' \
  "$project/plugins.tsv" | sort -u | while read -r dir; do cp -r "$project/$dir" "$scratch/root/"; done
mkdir -p "$scratch/root/toolbox"
cp "$project/toolbox/build_plugins.m" "$scratch/root/toolbox/"
cp "$project/tools/package/Makefile" "$project/tools/package/rows.sh" "$scratch/root/"
cp "$project"/toolbox/*.m "$scratch/inst/"
cp "$project"/toolbox/private/*.m "$scratch/inst/private/"
build() { make -f "$scratch/root/Makefile" ROOT="$scratch/root" INST="$scratch/inst" OBJ="$scratch/obj" \
               PKG_TESTS= OCTAVE=octave-cli "$@"; }
build -j3 >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "the build failed"; }

rows() { awk -F '\t' -v kind="$1" '!/^#/ && NF == 9 && $2 == kind { print $1 }' "$project/plugins.tsv"; }
for name in $(rows plugin); do [ -f "$scratch/inst/$name.oct" ] || fail "no $name.oct beside $name.m"; done
for name in $(rows chain); do [ -f "$scratch/inst/private/$name.oct" ] || fail "no private/$name.oct"; done
[ -z "$(find "$scratch/inst" -name '*.mex')" ] || fail "MEX files built unasked"

build -q || fail "a second run would build again: $(build -n | head -3)"

# Which entry points a dry run would link: the targets of its mv lines.
relinked() { build -n | sed -n 's/^mv -f .* \([^ ]*\)$/\1/p' | xargs -rn1 basename | sort | tr '\n' ' '; }
# Everything an hour old, then one file new.
age() { find "$scratch" -exec touch -h -d '-1 hour' {} +; }
age
touch "$scratch/root/inverse1d/reconstruct1d.cpp"
want=$(awk -F '\t' '!/^#/ && NF == 9 && $9 ~ /inverse1d\/reconstruct1d\.cpp/ { print $1 ".oct" }' "$project/plugins.tsv" | sort | tr '\n' ' ')
got=$(relinked)
[ "$got" = "$want" ] || fail "a newer inverse1d/reconstruct1d.cpp relinks [$got], want [$want]"
build -j3 >>"$scratch/build.log" 2>&1 || fail "the rebuild failed"
age
touch "$scratch/root/core/filters.h"
want=$(awk -F '\t' '!/^#/ && NF == 9 { print $1 ".oct" }' "$project/plugins.tsv" | sort | tr '\n' ' ')
got=$(relinked)
[ "$got" = "$want" ] || fail "a newer core/filters.h relinks [$got], want every entry point [$want]"
build -j3 >>"$scratch/build.log" 2>&1 || fail "the rebuild failed"
age
touch "$scratch/inst/dyfwd2.m"
got=$(relinked)
[ "$got" = "dyfwd2.oct " ] || fail "a newer dyfwd2.m relinks [$got], want [dyfwd2.oct]"
echo "check_demo_build: passed"
