# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=bash
# A toolbox folder of its own for a stage: the plug-ins built with
# build_plugins from this checkout, the M-files beside them (private/ holds
# the compiled chains and the private M-files). About half a minute.
#   source tools/tests.d/lib/toolbox.sh
#   dy_stage_toolbox TOP DEST OCTAVE LOG || exit 1
dy_stage_toolbox() {
  local top=$1 dest=$2 octave=$3 log=$4
  mkdir -p "$dest/private"
  # The folders reach Octave as data, through the environment.
  if ! DY_STAGE_SOURCE=$top/toolbox DY_STAGE_DEST=$dest "$octave" --no-gui --norc --no-history --quiet --eval \
      "addpath(getenv('DY_STAGE_SOURCE')); build_plugins(getenv('DY_STAGE_DEST'));" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
  cp "$top"/toolbox/*.m "$dest/"
  cp "$top"/toolbox/private/*.m "$dest/private/"
  rm -f "$dest/build_plugins.m"
}
