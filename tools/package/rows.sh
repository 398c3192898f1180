#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# The make fragment that tools/package/Makefile (the package's src/Makefile)
# builds from: a set of variables per row of ROOT/plugins.tsv, and the
# per-file instruction-set options of the core as ROOT/toolbox/build_plugins.m
# gives them (its table x86SourceFlags), so that both builds compile every
# source alike.
#   sh rows.sh ROOT > rows.mk
set -eu
root=$1
table=$root/plugins.tsv
[ -r "$table" ] || { echo "rows.sh: cannot read $table" >&2; exit 1; }
echo "# Made by rows.sh from $table and $root/toolbox/build_plugins.m."
awk -F '\t' '
  /^#/ || NF == 0 { next }
  NF != 9 { printf "rows.sh: %s:%d has %d fields, want 9\n", FILENAME, FNR, NF > "/dev/stderr"; bad = 1; exit 1 }
  {
    names = names " " $1
    n = split($7, help, "/")
    printf "DY_KIND_%s := %s\nDY_GATEWAY_%s := %s/%s\nDY_HELP_%s := %s\nDY_SOURCES_%s := %s\n", \
           $1, $2, $1, $3, $5, $1, help[n], $1, $9
    if ($2 == "plugin") printf "DY_ENTRY100_%s := %s\n", $1, $6
  }
  END { if (!bad) printf "DY_ROWS :=%s\n", names }
' "$table"
# The rows of x86SourceFlags: 'core/NAME.cpp', {'-mflag', ...}
flags=$(awk '
  /x86SourceFlags = \{/ { inside = 1; next }
  inside && /^ *\};/ { exit }
  inside && match($0, /'\''[^'\'']+'\'', *\{[^}]*\}/) {
    row = substr($0, RSTART, RLENGTH)
    split(row, parts, /'\''/)
    options = row; sub(/^[^{]*\{/, "", options); sub(/\}.*$/, "", options)
    gsub(/[ '\'']/, "", options); gsub(/,/, " ", options)
    key = parts[2]; gsub(/[\/.]/, "_", key)
    printf "DY_ISA_%s := %s\n", key, options
  }
' "$root/toolbox/build_plugins.m")
[ -n "$flags" ] || { echo "rows.sh: no x86SourceFlags rows in $root/toolbox/build_plugins.m" >&2; exit 1; }
printf '%s\n' "$flags"
