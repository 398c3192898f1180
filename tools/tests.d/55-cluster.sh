#!/usr/bin/env bash
# The parallel package's cluster mode on one machine: a server on the
# loopback, started as an unprivileged user (the server program refuses to
# run as root) with --no-auth (Debian's build has no TLS; that is for a
# trusted network only), and an Octave client of the same user that runs
# dycascade2nc on it (tests/octave/test_tiles_cluster.m). Skips when the
# parallel or netcdf package is missing, when no unprivileged user can be
# had, or when a server already runs on this machine. A few seconds.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
server=/usr/libexec/octave-pserver
octave=$(command -v octave-cli || true)
skip() { echo "55-cluster: skipped: $*"; exit 0; }
[ -x "$server" ] || skip "no $server (Debian: apt-get install octave-parallel)"
[ -n "$octave" ] || skip "no octave-cli"
"$octave" --no-history --quiet --eval "pkg load netcdf" >/dev/null 2>&1 || skip "no octave-netcdf"
pidfile=/tmp/.octave-$(hostname).pid
[ -e "$pidfile" ] && skip "a server already runs here ($pidfile)"

# The user: this one when unprivileged, else a system user made for it.
if [ "$(id -u)" -ne 0 ]; then
  as_user=()
else
  user=dytiles
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null || skip "cannot create a user"
  fi
  command -v runuser >/dev/null || skip "no runuser"
  as_user=(runuser -u "$user" --)
fi

work=$(mktemp -d /tmp/dy-cluster.XXXXXX)
server_pid=""
finish() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/toolbox" "$work/files" "$work/home"
"$octave" --no-gui --norc --no-history --quiet --eval \
  "addpath('$top/toolbox'); build_plugins('$work/toolbox');" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
# The M-files beside the plug-ins; private/ already holds the compiled chains.
mkdir -p "$work/toolbox/private"
cp "$top"/toolbox/*.m "$work/toolbox/"
cp "$top"/toolbox/private/*.m "$work/toolbox/private/"
rm -f "$work/toolbox/build_plugins.m"
if [ ${#as_user[@]} -gt 0 ]; then chown -R "$user" "$work"; fi
chmod -R a+rX "$work"

# The server finds the toolbox through OCTAVE_PATH; it leaves its process
# id in the pidfile, which names what to stop afterwards.
env HOME="$work/home" OCTAVE_PATH="$work/toolbox" "${as_user[@]}" "$server" --octave-binary="$octave" --no-auth
for _ in $(seq 50); do [ -s "$pidfile" ] && break; sleep 0.1; done
[ -s "$pidfile" ] || { echo "55-cluster: the server did not start"; exit 1; }
server_pid=$(cat "$pidfile")
sleep 0.5

env HOME="$work/home" OCTAVE_PATH="$work/toolbox" "${as_user[@]}" "$octave" --no-gui --norc --no-history --quiet \
  --eval "addpath('$top/tests/octave'); test_tiles_cluster('$work/files')"
