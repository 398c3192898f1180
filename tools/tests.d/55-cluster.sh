#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The parallel package's cluster mode (pconnect), which dycascade2nc still
# accepts: a server with --no-auth (Debian's build has no TLS) and an Octave
# client that runs dycascade2nc on it (tests/octave/test_tiles_cluster.m).
# Such a server runs any command for whoever reaches its ports on every
# interface, so here it runs in a network namespace of its own, where the
# only network is a loopback no other program shares; the stage checks that
# nothing listens on the ports outside it. The server runs as an
# unprivileged user (it refuses root): as root a temporary user made here,
# else this user. The server, its processes, its pid file and log in /tmp,
# the user and the work folder go at the end, whatever happens, and the
# stage fails if any user, listening socket or /tmp entry is left. Skips
# when the parallel or netcdf package or unshare is missing, when no
# network namespace can be had, or when a server (or its leftovers) is
# already there. About 40 s, most of it the build. Where other programs
# write to /tmp meanwhile, DY_SHARED_TMP=1 (tools/tests.d/lib/leftovers.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/tests.d/lib/leftovers.sh"
source "$top/tools/tests.d/lib/toolbox.sh"
stage=55-cluster
server=/usr/libexec/octave-pserver
octave=$(command -v octave-cli || true)
skip() { echo "$stage: skipped: $*"; exit 0; }
fail() { echo "$stage: FAILED: $*" >&2; exit 1; }
[ -x "$server" ] || skip "no $server (Debian: apt-get install octave-parallel)"
[ -n "$octave" ] || skip "no octave-cli"
for tool in unshare ip ss; do command -v "$tool" >/dev/null || skip "no $tool (Debian: util-linux, iproute2)"; done
"$octave" --no-gui --norc --no-history --quiet --eval "pkg load netcdf" >/dev/null 2>&1 || skip "no octave-netcdf"
# The server's files: its process id, its log (a server of another user
# cannot write it, and then fails with exit status 0), and a log for each
# connection's process, octave_error-HOST_UUID.log.
host=$(hostname)
pidfile=/tmp/.octave-$host.pid
errlog=/tmp/octave_error-$host.log
[ -e "$pidfile" ] && skip "a server already runs here ($pidfile)"
[ -e "$errlog" ] && skip "a server's log is already there ($errlog)"
listening() { ss -ltnH '( sport = :12501 or sport = :12502 )' | grep -q .; }
listening && skip "the ports 12501 or 12502 are taken"
if [ "$(id -u)" -eq 0 ]; then
  for tool in useradd userdel runuser; do command -v "$tool" >/dev/null || skip "no $tool"; done
  confine=(unshare --net --)
else
  # A user namespace maps this user to root long enough to bring the
  # loopback up, and back to this user for the server.
  confine=(unshare --user --map-root-user --net --)
fi
"${confine[@]}" ip link set lo up 2>/dev/null || skip "no network namespace for this user (unshare --net)"

before=$(dy_leftovers)
work=""
made_user=""
finish() {
  local status=$?
  set +e
  local pid="" doomed=()
  [ -n "$work" ] && [ -s "$work/server.pid" ] && pid=$(cat "$work/server.pid")
  if [ -n "$made_user" ]; then
    mapfile -t doomed < <(ps -u "$made_user" -o pid= 2>/dev/null)
  elif [ -n "$pid" ]; then
    # The server and the processes it started for its connections.
    mapfile -t doomed < <(ps -e -o pid=,ppid= | awk -v root="$pid" '
      { parent[$1] = $2 } END { for (p in parent) for (q = p; q != ""; q = parent[q]) if (q == root) { print p; break } }')
  fi
  # TERM first: the server removes its pid file then.
  [ ${#doomed[@]} -gt 0 ] && kill "${doomed[@]}" 2>/dev/null
  for _ in $(seq 20); do
    alive=""
    for p in "${doomed[@]}"; do kill -0 "$p" 2>/dev/null && alive=yes; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  [ ${#doomed[@]} -gt 0 ] && kill -9 "${doomed[@]}" 2>/dev/null
  # Neither file was there at the start: both are this server's; so are the
  # logs of its connections' processes made since the start.
  rm -f "$pidfile" "$errlog"
  if [ -n "$work" ] && [ -e "$work/start" ]; then
    find /tmp -mindepth 1 -maxdepth 1 -name "octave_error-${host}_*.log" -user "${made_user:-$(id -u)}" \
      -newer "$work/start" -delete
  fi
  if [ -n "$made_user" ]; then userdel "$made_user" || status=1; fi
  [ -n "$work" ] && rm -rf "$work"
  dy_check_leftovers "$before" "$stage" 'dy-cluster.*' '.octave-*' 'octave_error-*' || status=1
  exit "$status"
}
trap finish EXIT

work=$(mktemp -d /tmp/dy-cluster.XXXXXX)
touch -d '-1 second' "$work/start"
chmod 711 "$work"
mkdir "$work/tmp" "$work/files" "$work/home"
export TMPDIR=$work/tmp
echo "$stage: building the toolbox"
dy_stage_toolbox "$top" "$work/toolbox" "$octave" "$work/build.log"
if [ "$(id -u)" -eq 0 ]; then
  user=dycluster$$
  useradd --home-dir "$work/home" --no-create-home --shell /usr/sbin/nologin --user-group "$user"
  made_user=$user
  chown -R "$user:" "$work/files" "$work/home" "$work/tmp"
  run_as=(runuser -u "$user" --)
else
  run_as=(unshare --user --map-user="$(id -u)" --map-group="$(id -g)" --)
fi
chmod -R a+rX "$work/toolbox"

# In the namespace: the loopback up, the server (it finds the toolbox
# through OCTAVE_PATH and leaves its process id in the pid file), then the
# client. Every folder reaches Octave through the environment.
inside() {
  ip link set lo up
  env HOME="$work/home" OCTAVE_PATH="$work/toolbox" "${run_as[@]}" "$server" --octave-binary="$octave" --no-auth
  for _ in $(seq 50); do [ -s "$pidfile" ] && break; sleep 0.1; done
  [ -s "$pidfile" ] || { echo "$stage: the server did not start" >&2; return 1; }
  cp "$pidfile" "$work/server.pid"
  for _ in $(seq 50); do listening && break; sleep 0.1; done
  listening || { echo "$stage: the server does not listen (exit status 0 all the same)" >&2; return 1; }
  env HOME="$work/home" OCTAVE_PATH="$work/toolbox" DY_TESTS="$top/tests/octave" DY_FILES="$work/files" \
    "${run_as[@]}" "$octave" --no-gui --norc --no-history --quiet \
    --eval "addpath(getenv('DY_TESTS')); test_tiles_cluster(getenv('DY_FILES'))"
}
export -f inside listening
export work octave server pidfile stage top
export run_as_words="${run_as[*]}"
# shellcheck disable=SC2016
"${confine[@]}" bash -c 'read -r -a run_as <<<"$run_as_words"; inside' || fail "the cluster run failed"
# The server still runs, in its namespace alone.
if ! kill -0 "$(cat "$work/server.pid")" 2>/dev/null; then fail "the server is gone before its end"; fi
if listening; then fail "the server listens outside its namespace"; fi
echo "$stage: passed: the server listened in its own network namespace only"
