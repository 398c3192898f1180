#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The route for several machines, tools/dycascade2nc-ssh, on the loopback:
# an sshd of its own (127.0.0.1, a free high port, its own host key and
# config, keys only) and a user who logs in with a key: as root a temporary
# user made here, else this user. A list of files with hostile names runs
# through the route; the outputs hold the bits of dycascade2 on the inputs,
# no name ran as a command, the jobs ran over SSH as that user, a file that
# fails is named and makes the exit status 1. A peer without the key (another
# key, or a password) is refused: no job runs, no output is written. The
# sshd, the user, their processes and every file go at the end, whatever
# happens, and the stage fails if any user, listening socket or /tmp entry
# is left. Skips when sshd, ssh, GNU parallel, Octave or its netcdf package
# is missing. About 40 s, most of it the build. Where other programs write
# to /tmp meanwhile, DY_SHARED_TMP=1 (tools/tests.d/lib/leftovers.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/tests.d/lib/leftovers.sh"
source "$top/tools/tests.d/lib/toolbox.sh"
stage=56-ssh
skip() { echo "$stage: skipped: $*"; exit 0; }
fail() { echo "$stage: FAILED: $*" >&2; exit 1; }
sshd=/usr/sbin/sshd
octave=$(command -v octave-cli || true)
[ -x "$sshd" ] || skip "no $sshd (Debian: apt-get install openssh-server)"
for tool in ssh ssh-keygen parallel ss; do
  command -v "$tool" >/dev/null || skip "no $tool (Debian: openssh-client, parallel, iproute2)"
done
[ -n "$octave" ] || skip "no octave-cli"
"$octave" --no-gui --norc --no-history --quiet --eval "pkg load netcdf" >/dev/null 2>&1 || skip "no octave-netcdf"
if [ "$(id -u)" -eq 0 ]; then
  for tool in useradd userdel; do command -v "$tool" >/dev/null || skip "no $tool"; done
fi

before=$(dy_leftovers)
work=""
user=""
made_user=""
made_run=""
sshd_pid=""
finish() {
  local status=$?
  set +e
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null
    wait "$sshd_pid" 2>/dev/null
  fi
  if [ -n "$made_user" ]; then
    # Whatever the user still runs (a job the sshd's end left behind).
    for pid in $(ps -u "$made_user" -o pid= 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    # What its jobs left in /tmp is a fault of the route; it goes too.
    left=$(find /tmp -mindepth 1 -maxdepth 1 -user "$made_user" -printf '%P\n')
    if [ -n "$left" ]; then
      echo "$stage: the jobs left in /tmp: $left" >&2
      status=1
      find /tmp -mindepth 1 -maxdepth 1 -user "$made_user" -exec rm -rf -- {} +
    fi
    userdel "$made_user" 2>/dev/null || { sleep 1; userdel "$made_user"; }
  fi
  if [ -n "$made_run" ]; then rmdir /run/sshd; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
  dy_check_leftovers "$before" "$stage" 'dy-ssh.*' 'dycascade2nc-ssh.*' || status=1
  exit "$status"
}
trap finish EXIT

work=$(mktemp -d /tmp/dy-ssh.XXXXXX)
chmod 711 "$work"
# What honours TMPDIR (Octave, the compiler, GNU parallel) keeps to the work folder.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
echo "$stage: building the toolbox"
dy_stage_toolbox "$top" "$work/toolbox" "$octave" "$work/build.log"
# The toolbox's folder is a word of the command each job runs: a hostile one.
toolbox="$work/tool box \$(touch P) 'q'"
mv "$work/toolbox" "$toolbox"
chmod -R a+rX "$toolbox"

# The user the jobs run as: a temporary one as root (a home of its own in
# the work folder; '*' is no password and no locked account), else this one.
if [ "$(id -u)" -eq 0 ]; then
  user=dyssh$$
  mkdir "$work/home"
  useradd --home-dir "$work/home" --no-create-home --shell /bin/sh --user-group --password '*' "$user"
  made_user=$user
  chown "$user:" "$work/home"
  chmod 700 "$work/home"
  remote_home=$work/home
  if [ ! -d /run/sshd ]; then
    mkdir -m 755 /run/sshd
    made_run=yes
  fi
else
  user=$(id -un)
  remote_home=$HOME
fi

# Keys: the host's, the user's, and a stranger's that is not authorized.
mkdir "$work/keys" "$work/client"
chmod 755 "$work/keys"
ssh-keygen -q -t ed25519 -N '' -C dy-host -f "$work/keys/host" </dev/null
ssh-keygen -q -t ed25519 -N '' -C dy-user -f "$work/keys/user" </dev/null
ssh-keygen -q -t ed25519 -N '' -C dy-stranger -f "$work/keys/stranger" </dev/null
cp "$work/keys/user.pub" "$work/keys/authorized"
chmod 644 "$work/keys/authorized"

start_sshd() {
  local port=$1
  cat >"$work/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/keys/host
PidFile none
AuthorizedKeysFile $work/keys/authorized
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
HostbasedAuthentication no
PermitRootLogin no
PermitEmptyPasswords no
UsePAM no
StrictModes no
AllowAgentForwarding no
AllowTcpForwarding no
X11Forwarding no
PermitTTY no
PermitUserRC no
PrintMotd no
Subsystem sftp internal-sftp
LogLevel VERBOSE
EOF
  "$sshd" -D -e -f "$work/sshd_config" 2>>"$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    if ! kill -0 "$sshd_pid" 2>/dev/null; then
      wait "$sshd_pid" 2>/dev/null || true
      sshd_pid=""
      return 1
    fi
    ss -ltnH "sport = :$port" | grep -q 127.0.0.1 && return 0
    sleep 0.1
  done
  return 1
}
port=""
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  ss -ltnuH "sport = :$candidate" | grep -q . && continue
  if start_sshd "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || { cat "$work/sshd.log" >&2; fail "the sshd did not start"; }

# The client: its own home (GNU parallel keeps ~/.parallel there), an ssh
# config that knows only the loopback, this host key and one key a peer.
mkdir "$work/client/home"
{
  for peer in dyloop:user dystranger:stranger; do
    cat <<EOF
Host ${peer%%:*}
  HostName 127.0.0.1
  Port $port
  User $user
  HostKeyAlias dyloop
  IdentityFile $work/keys/${peer#*:}
  IdentitiesOnly yes
  IdentityAgent none
  PreferredAuthentications publickey
  BatchMode yes
  StrictHostKeyChecking yes
  UserKnownHostsFile $work/client/known_hosts
  GlobalKnownHostsFile /dev/null
  ControlMaster no
  ControlPath none
  LogLevel ERROR
EOF
  done
} >"$work/client/ssh_config"
echo "dyloop $(cut -d' ' -f1-2 "$work/keys/host.pub")" >"$work/client/known_hosts"
client=(env HOME="$work/client/home" PARALLEL_SSH="ssh -F $work/client/ssh_config")
accepted() { grep -c "Accepted publickey for $user" "$work/sshd.log" || true; }

[ "$("${client[@]}" ssh -F "$work/client/ssh_config" dyloop id -un)" = "$user" ] || fail "the user cannot log in with its key"

# The files: hostile names in the folders and in the names themselves. The
# route runs from $shared/run; a name that ran as a command would create P
# or Q where the shell that ran it was (here, or the user's home).
shared=$work/shared
mkdir -p "$shared/run"
# shellcheck disable=SC2016
hostile=(
  'x$(touch P)y' 'x`touch Q`y' "it's" 'say "hi"' '-lead' 'two  spaces' $'new\nline' 'naïve €'
  '; touch P &|<>*?[]{}~#!'
)
# Every name is a folder of an input and the input's own name; the outputs
# are named after the files.
files=()
k=0
for name in "${hostile[@]}"; do
  k=$((k + 1))
  ext=png
  [ $((k % 3)) -eq 0 ] && ext=nc
  mkdir -p -- "$shared/in $name"
  files+=("$shared/in $name/$name.$ext")
done
mkdir -p "$shared/in plain"
files+=("$shared/in plain/.hidden" "$shared/in plain/a.b.c")
relative=-dash.png
printf '%s\0' "${files[@]}" >"$work/list"
printf '%s\0' "${files[@]}" "$shared/run/$relative" >"$work/list-all"
tests_env=(env DY_SSH_TESTS="$top/tests/octave" DY_SSH_TOOLBOX="$toolbox")
octave_test() {
  "${tests_env[@]}" "$@" "$octave" --no-gui --norc --no-history --quiet --eval \
    "addpath(getenv('DY_SSH_TESTS')); addpath(getenv('DY_SSH_TOOLBOX')); test_tiles_ssh(getenv('DY_SSH_MODE'))"
}
octave_test DY_SSH_LIST="$work/list-all" DY_SSH_MODE=make
mkdir "$shared/out" "$shared/refused" "$shared/broken"
if [ -n "$made_user" ]; then chown -R "$user:" "$shared"; fi
chmod -R a+rwX "$shared"

route() { (cd "$shared/run" && "${client[@]}" "$top/tools/dycascade2nc-ssh" --toolbox "$toolbox" "$@"); }
J=3

# The list through the route: from a list file, and a relative name on the
# command line that starts with '-'.
logins=$(accepted)
route --sshlogin 2/dyloop --tile-size 40,50 --files0-from "$work/list" "$J" "$shared/out" \
  || fail "the route failed on the list"
route -S 1/dyloop "$J" "$shared/out" -- "$relative" || fail "the route failed on $relative"
octave_test DY_SSH_LIST="$work/list-all" DY_SSH_MODE=check DY_SSH_OUTPUT="$shared/out" DY_SSH_SCALES=$J
jobs=$(( ${#files[@]} + 1 ))
[ $(( $(accepted) - logins )) -ge "$jobs" ] || fail "fewer logins over SSH than the $jobs jobs"
if [ -n "$made_user" ]; then
  owners=$(find "$shared/out" -name '*.nc' -printf '%u\n' | sort -u)
  [ "$owners" = "$user" ] || fail "the outputs are not the user's: $owners"
fi
[ -z "$(find "$shared/out" -name '*.partial')" ] || fail "a .partial is left in the outputs"

# Command lines refused before any job runs (exit status 2, the reason said).
refused() {
  local want=$1 status=0
  shift
  "$top/tools/dycascade2nc-ssh" "$@" 2>"$work/refused.err" >/dev/null || status=$?
  if [ "$status" -ne 2 ] || ! grep -qF -- "$want" "$work/refused.err"; then
    cat "$work/refused.err" >&2
    fail "not refused with '$want' (exit status $status): $*"
  fi
}
first=${files[0]}
with=(--toolbox "$toolbox" -S 1/dyloop)
logins=$(accepted)
refused "for two files" "${with[@]}" "$J" "$shared/refused" "$first" "$shared/in plain/${first##*/}"
refused "for two files" "${with[@]}" "$J" "$shared/refused" "$shared/in plain/a.b.c" "$shared/in plain/a.b.d"
refused "an empty file name" "${with[@]}" "$J" "$shared/refused" "$first" ''
for bad in 0 32 3x ' 3' -1; do refused "requires J" "${with[@]}" -- "$bad" "$shared/refused" "$first"; done
for bad in 0,5 5 5,5,5 a,b; do refused "--tile-size requires" "${with[@]}" --tile-size "$bad" "$J" "$shared/refused" "$first"; done
refused "--jobs requires" "${with[@]}" --jobs 0 "$J" "$shared/refused" "$first"
refused "no option -dash.png" "${with[@]}" "$J" "$shared/refused" -dash.png
refused "requires --toolbox" -S 1/dyloop "$J" "$shared/refused" "$first"
refused "requires the machines" --toolbox "$toolbox" "$J" "$shared/refused" "$first"
refused "requires at least one file" "${with[@]}" "$J" "$shared/refused"
[ "$(accepted)" -eq "$logins" ] || fail "a refused command line ran a job"
[ -z "$(ls -A "$shared/refused")" ] || fail "a refused command line wrote $(ls -A "$shared/refused")"

# A job that fails makes the exit status 1 and its file is named; the
# other files are written.
broken="$shared/in x\$(touch P)y/broken 'P'.png"
echo "not an image" >"$broken"
if [ -n "$made_user" ]; then chown "$user:" "$broken"; fi
if route -S 2/dyloop "$J" "$shared/broken" "${files[0]}" "$broken" 2>"$work/broken.err"; then
  fail "the route reported success with a broken input"
fi
grep -qF -- "failed (exit status 1): $(printf '%q' "$broken")" "$work/broken.err" \
  || { cat "$work/broken.err" >&2; fail "the failed file is not named"; }
[ -e "$shared/broken/${hostile[0]}.nc" ] || fail "the good file of a run with a failure was not written"
[ ! -e "$shared/broken/broken 'P'.nc" ] || fail "an output for the broken input"

# A peer without the key: refused, no job runs, nothing is written.
logins=$(accepted)
if "${client[@]}" ssh -F "$work/client/ssh_config" dystranger touch P 2>"$work/stranger.err"; then
  fail "a peer with another key logged in"
fi
if "${client[@]}" ssh -F "$work/client/ssh_config" -o PreferredAuthentications=password,keyboard-interactive \
    -o BatchMode=no -o NumberOfPasswordPrompts=1 dyloop touch P </dev/null 2>>"$work/stranger.err"; then
  fail "a peer without a key logged in"
fi
grep -q 'Permission denied (publickey)' "$work/stranger.err" \
  || { cat "$work/stranger.err" >&2; fail "the refusal is not the sshd's, keys only"; }
if route -S 2/dystranger "$J" "$shared/refused" "${files[@]}" 2>"$work/refused.err"; then
  fail "the route reported success for a peer without the key"
fi
[ "$(grep -c '^dycascade2nc-ssh: failed (exit status 255)' "$work/refused.err")" -eq ${#files[@]} ] \
  || { cat "$work/refused.err" >&2; fail "the route did not name every file the peer could not run"; }
[ "$(accepted)" -eq "$logins" ] || fail "a peer without the key was accepted"
[ -z "$(ls -A "$shared/refused")" ] || fail "a peer without the key wrote $(ls -A "$shared/refused")"

# No name ran as a command, anywhere.
ran=$(find "$work" "$remote_home" -maxdepth 1 \( -name P -o -name Q \) 2>/dev/null; find "$work" \( -name P -o -name Q \))
[ -z "$ran" ] || fail "a file name ran as a command: $ran"
echo "$stage: passed: $jobs files with hostile names through sshd on 127.0.0.1:$port as $user gave the bits of dycascade2; a failed file is named; a peer without the key is refused"
