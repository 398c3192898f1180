# SPDX-License-Identifier: BSD-3-Clause
"""Ctrl-C in a long compiled call: Octave, at its prompt, runs a cascade over
many scales of a large matrix and is sent SIGINT partway through, as Ctrl-C
sends it. The call must end soon after with Octave's own interrupt (no
outputs assigned, the prompt back), Octave's memory must be what it was
before the call, and the next calls must give the same bits as an
uninterrupted one. Repeated for every compiled chain, three times each; the
time of a whole call varies (fresh outputs are advised for huge pages, which
the kernel may compact memory for), so one of the three may end before the
signal comes, never more.

    python3 check_interrupt.py TOOLBOX"""
import os
import signal
import subprocess
import sys
import threading
import time


class Octave:
    def __init__(self, toolbox):
        self.proc = subprocess.Popen(
            ["octave", "--no-gui", "--no-window-system", "--norc", "--no-history", "--quiet",
             "--interactive", "--no-line-editing"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        self.run("PS1(''); PS2(''); addpath('%s');" % toolbox.replace("'", "''"))

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.rstrip("\n"))

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def run(self, command, timeout=300):
        """Runs command; returns the lines it printed, marked by a token."""
        token = "@@done%d@@" % len(self.lines)
        start = len(self.lines)
        self.send("%s disp('%s');" % (command, token))
        return self.wait(token, start, timeout)

    def run_after_signal(self, command, timeout):
        """run, for the first command after a SIGINT: a signal that finds
        Octave at its prompt (the call ended before it came) may take the
        input line that follows with it, so the command is sent again, with
        the same token, until it is answered."""
        token = "@@done%d@@" % len(self.lines)
        start = len(self.lines)
        deadline = time.time() + timeout
        while True:
            self.send("%s disp('%s');" % (command, token))
            try:
                return self.wait(token, start, min(10, max(0.1, deadline - time.time())))
            except RuntimeError:
                if time.time() >= deadline:
                    raise

    def wait(self, token, start, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for k in range(start, len(self.lines)):
                if token in self.lines[k]:
                    return self.lines[start:k]
            time.sleep(0.02)
        raise RuntimeError("Octave did not print %s; last lines: %s" % (token, self.lines[-5:]))

    def resident_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        self.send("exit")
        self.proc.wait(timeout=60)


def value(lines, name):
    for line in lines:
        if name + "=" in line:
            return float(line.split(name + "=", 1)[1])
    raise RuntimeError("no %s in %s" % (name, lines))


# Each chain: what to set up, the long call (it assigns its outputs, which an
# interrupted call must not), and a short call checked bit for bit against
# the uninterrupted one.
CHAINS = [
    ("dycascade2", "X = rand(1500, 1500);",
     "[L, H, V] = dycascade2(X, 20);", "[l, h, v] = dycascade2(X, 3); b = [h(:); v(:); l(:)];"),
    ("dyicascade2", "X = rand(1500, 1500); [L0, H0, V0] = dycascade2(X, 20);",
     "Y = dyicascade2(L0, H0, V0);", "b = dyicascade2(L0(:, :), H0(:, :, 1:3), V0(:, :, 1:3));"),
    ("dycascade3", "X = rand(160, 160, 160);",
     "L = dycascade3(X, 25);", "[l, h, v] = dycascade3(X, 2); b = [h(:); v(:); l(:)];"),
    ("dyicascade3", "X = rand(128, 128, 128); [L0, H0, V0, W0] = dycascade3(X, 16);",
     "Y = dyicascade3(L0, H0, V0, W0);", "b = dyicascade3(L0, H0(:, :, :, 1:2), V0(:, :, :, 1:2), W0(:, :, :, 1:2));"),
    ("dycascade1", "x = rand(1, 2^21);",
     "[L, D] = dycascade1(x, 24);", "[l, d] = dycascade1(x, 3); b = [d(:); l(:)];"),
    ("dyicascade1", "x = rand(1, 2^21); [L0, D0] = dycascade1(x, 24);",
     "y = dyicascade1(L0, D0);", "b = dyicascade1(L0, D0(1:3, :));"),
    ("dydenoise2", "X = rand(1500, 1500);",
     "Y = dydenoise2(X, 0.1, 'Scales', 12);", "b = dydenoise2(X(1:64, 1:64), 0.1);"),
    ("dydenoise1", "x = rand(1, 2^21);",
     "y = dydenoise1(x, 0.1, 'Scales', 20);", "b = dydenoise1(x(1:4096), 0.1);"),
    # the conjugate gradients (solve_*), asked to stop between iterations
    ("dyicascade2 lsq", "X = rand(1024); [L0, H0, V0] = dycascade2(X, 4); H0(:, :, 1) = 0;",
     "Y = dyicascade2(L0, H0, V0, 'Method', 'lsq', 'MaxIterations', 150);",
     "b = dyicascade2(L0(1:64, 1:64), H0(1:64, 1:64, :), V0(1:64, 1:64, :), 'Method', 'lsq', 'MaxIterations', 5);"),
    ("dyfrommaxima2", "X = rand(512); R0 = dymaxima2(X, 4);",
     "Y = dyfrommaxima2(R0, 'Iterations', 250);", "b = dyfrommaxima2(dymaxima2(X(1:64, 1:64), 3), 'Iterations', 5);"),
]


def check_chain(octave, name, setup, long_call, short_call):
    failures = []
    octave.run(setup + " " + short_call + " reference = typecast(b(:), 'uint64'); clear b;")
    times = []
    for attempt in range(3):
        lines = octave.run("t = tic; %s full = toc(t); printf('full=%%.3f\\n', full); clear L H V Y D y;" % long_call)
        times.append(value(lines, "full"))
    full = sorted(times)[1]
    before = octave.resident_kb()
    latencies = []
    served = 0
    for attempt in range(3):
        octave.run("clear L H V Y D y;")
        start = len(octave.lines)
        octave.send("%s disp('@@served@@');" % long_call)
        time.sleep(full / 4)
        sent = time.time()
        octave.proc.send_signal(signal.SIGINT)
        lines = octave.run_after_signal("printf('assigned=%d\\n', exist('L') + exist('Y') + exist('y'));",
                                        timeout=max(60, 3 * full))
        if any("@@served@@" in line for line in octave.lines[start:]):
            served += 1
            continue
        latencies.append(time.time() - sent)
        if value(lines, "assigned") != 0:
            failures.append("%s: the interrupted call assigned its outputs" % name)
    if served > 1:
        failures.append("%s: %d of 3 interrupted calls ran to their end" % (name, served))
    after = octave.resident_kb()
    # Outputs of the long call are hundreds of MB: a leak of one is plain.
    if after - before > 50 * 1024:
        failures.append("%s: resident memory grew from %d kB to %d kB over three interrupted calls"
                        % (name, before, after))
    lines = octave.run(short_call + " printf('same=%d\\n', isequal(typecast(b(:), 'uint64'), reference));")
    if value(lines, "same") != 1:
        failures.append("%s: the call after the interrupts gives other bits" % name)
    # Back within half a whole call; the host's own round trip for the next
    # command (a pipe, a parse, a print) comes on top of that, and on a
    # loaded machine it alone can take a good part of a call as short as the
    # 1D chains' (a quarter of a second): it is allowed up to half a second.
    # A call that ignored Ctrl-C is caught above, as one that ran to its end.
    worst = max(latencies) if latencies else float("nan")
    if worst > max(full / 2, 0.5):
        failures.append("%s: the prompt came back %.2f s after Ctrl-C, the whole call takes %.2f s"
                        % (name, worst, full))
    print("%-12s whole call %6.2f s (median of 3), back at the prompt %.2f s after Ctrl-C at most, %d of 3 ended first"
          % (name, full, worst, served))
    return failures


def main(toolbox):
    octave = Octave(toolbox)
    failures = []
    try:
        lines = octave.run("printf('loaded=%s\\n', which('dycascade2'));")
        print(lines[-1])
        for chain in CHAINS:
            failures += check_chain(octave, *chain)
    finally:
        octave.close()
    for f in failures:
        print("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
