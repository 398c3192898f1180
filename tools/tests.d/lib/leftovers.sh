# SPDX-License-Identifier: BSD-3-Clause
# shellcheck shell=bash
# What a stage may leave behind outside its own temporary folders, listed one
# item a line: the users and groups, the listening TCP and UDP sockets, the
# entries of /tmp (names quoted, so that any name is one line) and /run/sshd.
#   source tools/tests.d/lib/leftovers.sh
#   before=$(dy_leftovers)          # at the start, before the stage makes anything
#   ...                             # the stage, its clean-up done
#   dy_check_leftovers "$before" STAGE 'GLOB'... || exit 1
# An item that went away meanwhile is no fault (another program's file).
# On a machine where other programs write to /tmp meanwhile, DY_SHARED_TMP=1
# looks only at the /tmp entries that match a GLOB (the names the stage and
# the programs it runs use, matched as printf %q quotes them); users, groups and sockets are looked at whole.
dy_leftovers() {
  cut -d: -f1 /etc/passwd | sed 's/^/user /'
  cut -d: -f1 /etc/group | sed 's/^/group /'
  if command -v ss >/dev/null; then
    ss -ltnuH | awk '{ print "listen " $1 " " $5 }'
  fi
  find /tmp -mindepth 1 -maxdepth 1 -printf '%P\0' | while IFS= read -r -d '' name; do
    printf 'tmp %q\n' "$name"
  done
  if [ -d /run/sshd ]; then echo "run /run/sshd"; fi
}

dy_check_leftovers() {
  local before=$1 stage=$2 left line name glob keep
  shift 2
  left=$(comm -13 <(printf '%s\n' "$before" | sort -u) <(dy_leftovers | sort -u))
  # What a process that is just ending still removes is no leftover: what
  # is new counts only when it is still there a moment later.
  if [ -n "$left" ]; then
    sleep 3
    left=$(comm -12 <(printf '%s\n' "$left" | sort -u) <(dy_leftovers | sort -u))
  fi
  if [ "${DY_SHARED_TMP:-0}" = 1 ]; then
    left=$(printf '%s\n' "$left" | while IFS= read -r line; do
      case "$line" in
        "tmp "*)
          name=${line#tmp }   # quoted as printf %q does: plain names are themselves
          keep=""
          for glob in "$@"; do
            # shellcheck disable=SC2053
            [[ $name == $glob ]] && keep=yes
          done
          [ -z "$keep" ] || printf '%s\n' "$line" ;;
        *) printf '%s\n' "$line" ;;
      esac
    done)
  fi
  if [ -n "$left" ]; then
    echo "$stage: left behind:" >&2
    printf '%s\n' "$left" | sed 's/^/  /' >&2
    return 1
  fi
}
