#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# tools/make-package reads the version from one place and the package's
# INDEX from Contents.m. On a copy of the project in SCRATCH whose
# Contents.m says another version, the file names, the DESCRIPTION and the
# zip's text say that version; INDEX lists every public function of
# toolbox/ (Contents and build_plugins aside) once, under a heading of
# Contents.m; a public M-file that Contents.m does not list is refused by name.
#   check_make_package.sh PROJECT SCRATCH
set -euo pipefail
project=$1
scratch=$2
fail() { echo "check_make_package: $*" >&2; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch/copy/tools"
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/copy
for item in LICENSE NEWS.md plugins.tsv toolbox core host; do cp -r "$project/$item" "$copy/"; done
awk -F '\t' '!/^#/ && NF == 9 { print $3; n = split($9, s, " "); for (i = 1; i <= n; i++) { sub(/\/[^\/]*$/, "", s[i]); print s[i] } }' \
  "$project/plugins.tsv" | sort -u | while read -r dir; do [ -e "$copy/$dir" ] || cp -r "$project/$dir" "$copy/"; done
cp -r "$project/tools/make-package" "$project/tools/package" "$copy/tools/"
rm -f "$copy"/toolbox/*.oct "$copy"/toolbox/*.mex "$copy"/toolbox/private/*.oct "$copy"/toolbox/private/*.mex

sed -i 's/^% Version [0-9.]* \(.*\)$/% Version 9.8.7 \1/' "$copy/toolbox/Contents.m"
grep -q '^% Version 9.8.7 ' "$copy/toolbox/Contents.m" || fail "no Version line in Contents.m to change"
DYWAVE_URL=https://example.org/dywave bash "$copy/tools/make-package" "$scratch/dist" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "make-package failed"; }
[ -f "$scratch/dist/dywave-9.8.7.tar.gz" ] && [ -f "$scratch/dist/dywave-9.8.7-matlab.zip" ] ||
  fail "the files are not named after the version of Contents.m: $(ls "$scratch/dist")"
tar xzf "$scratch/dist/dywave-9.8.7.tar.gz" -C "$scratch"
grep -qx 'Version: 9.8.7' "$scratch/dywave-9.8.7/DESCRIPTION" || fail "DESCRIPTION's Version is not 9.8.7"
grep -qx 'Url: https://example.org/dywave' "$scratch/dywave-9.8.7/DESCRIPTION" || fail "DESCRIPTION's Url is not DYWAVE_URL"
unzip -p "$scratch/dist/dywave-9.8.7-matlab.zip" dywave-9.8.7/GETTING_STARTED.txt | grep -q '^dywave 9.8.7 for MATLAB' ||
  fail "GETTING_STARTED.txt does not name 9.8.7"

# INDEX: the first line names the package; then headings, each followed by
# its functions, one a line with a leading blank.
index=$scratch/dywave-9.8.7/INDEX
head -1 "$index" | grep -q '^dywave >> ' || fail "INDEX's first line: $(head -1 "$index")"
awk 'NR > 1 && !/^ / { heading = $0 } NR > 1 && /^ / && heading == "" { exit 1 }' "$index" || fail "a function of INDEX under no heading"
indexed=$(awk 'NR > 1 && /^ / { print $1 }' "$index" | sort)
public=$(cd "$project/toolbox" && ls *.m | sed 's/\.m$//' | grep -vx -e Contents -e build_plugins | sort)
[ "$indexed" = "$public" ] || fail "INDEX lists [$(echo $indexed)], the toolbox has [$(echo $public)]"
while read -r heading; do
  grep -qx "% $heading" "$copy/toolbox/Contents.m" || fail "INDEX heading '$heading' is no heading of Contents.m"
done < <(awk 'NR > 1 && !/^ /' "$index")

printf 'function dyunlisted()\nend\n' > "$copy/toolbox/dyunlisted.m"
if bash "$copy/tools/make-package" "$scratch/dist2" >"$scratch/log" 2>&1; then
  fail "make-package took a public M-file that Contents.m does not list"
fi
grep -q 'dyunlisted' "$scratch/log" || fail "make-package's refusal does not name dyunlisted: $(cat "$scratch/log")"
echo "check_make_package: passed"
