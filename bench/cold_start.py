#!/usr/bin/python3
"""Cold starts of old and new builds beside a minimal program, interleaved, one fresh process each.

    /usr/bin/python3 bench/cold_start.py window [--rounds N] MINIMAL_WINDOW GAME [GAME...]
    /usr/bin/python3 bench/cold_start.py headless [--rounds N] [--no-cache] BENCH_STARTUP...

window: MINIMAL_WINDOW is build/release/bench/bench_minimal_window, each GAME a carrotfield
executable; every program runs on one Xvfb display this script starts, from spawn to the line
it logs after its first buffer swap ("window: the first frame is shown", the game at
`--log-level info` with a fresh store); the main thread's CPU time is read from
/proc/PID/task/PID/schedstat at that line.

headless: each BENCH_STARTUP is a build's bench_startup; the first build's minimal EGL child
(`--minimal-quad-to-fd`) and every build's game child (`--game-to-fd`: the game as the hosts
start it, to the home screen's first finished frame) are timed from spawn to the byte the
child writes, with the main thread's and all threads' CPU the child reports; `--no-cache` turns
Mesa's shader cache off.

Each round runs the minimal program first and the builds in turn, their order reversed every
other round; the medians over the rounds are printed with their ratios to the minimal program.
Nothing here is a test: run old and new in one session, the wall figures move with the load.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def main_thread_cpu_ms(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0]) / 1e6
    except OSError:
        return float("nan")


def window_start(command, env):
    """Spawn to the first-frame line (ms) and the main thread's CPU then (ms)."""
    begin = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = cpu = float("nan")
    for line in process.stderr:
        if b"window: the first frame is shown" in line:
            shown = 1000 * (time.monotonic() - begin)
            cpu = main_thread_cpu_ms(process.pid)
            break
    process.kill()
    process.wait()
    return shown, cpu


def headless_start(executable, flag, env):
    """Spawn to the child's byte (ms), and the main thread's and all threads' CPU it reports."""
    read, write = os.pipe()
    begin = time.monotonic()
    process = subprocess.Popen([executable, flag, str(write)], pass_fds=(write,), env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    first = os.read(read, 1)
    wall = 1000 * (time.monotonic() - begin)
    rest = b""
    while chunk := os.read(read, 64):
        rest += chunk
    os.close(read)
    process.wait()
    if not first or process.returncode != 0:
        return float("nan"), float("nan"), float("nan")
    main_cpu, all_cpu = (float(value) for value in rest.split())
    return wall, main_cpu, all_cpu


def interleave(rounds, minimal, builds, run):
    """Figures per program: the minimal one first each round, the builds in alternating order."""
    figures = {name: [] for name in [minimal] + builds}
    for r in range(rounds):
        for name in [minimal] + (builds if r % 2 == 0 else builds[::-1]):
            figures[name].append(run(name, r))
    return figures


def report(figures, minimal, columns):
    base = [statistics.median(values[k] for values in figures[minimal])
            for k in range(len(columns))]
    for name, values in figures.items():
        cells = []
        for k, column in enumerate(columns):
            median = statistics.median(v[k] for v in values)
            ratio = median / base[k] if base[k] else float("nan")
            cells.append(f"{column} {median:.1f} ms ({ratio:.2f} x)")
        print(f"{name}: " + ", ".join(cells))


def main():
    args = sys.argv[1:]
    if not args or args[0] not in ("window", "headless"):
        sys.exit(__doc__)
    mode, args = args[0], args[1:]
    rounds = 21
    cache = True
    while args and args[0].startswith("--"):
        if args[0] == "--rounds":
            rounds = int(args[1])
            args = args[2:]
        elif args[0] == "--no-cache":
            cache = False
            args = args[1:]
        else:
            sys.exit(__doc__)
    if len(args) < (2 if mode == "window" else 1):
        sys.exit(__doc__)
    env = dict(os.environ)
    if not cache:
        env["MESA_SHADER_CACHE_DISABLE"] = "true"

    if mode == "headless":
        minimal = "minimal EGL (" + args[0] + ")"

        def run(name, _):
            if name == minimal:
                return headless_start(args[0], "--minimal-quad-to-fd", env)
            return headless_start(name, "--game-to-fd", env)

        figures = interleave(rounds, minimal, args, run)
        print(f"headless cold start, shader cache {'on' if cache else 'off'}, "
              f"median of {rounds} rounds:")
        report(figures, minimal, ["wall", "main-thread CPU", "all threads' CPU"])
        return

    minimal, games = args[0], args[1:]
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    env["DISPLAY"] = display
    scratch = tempfile.mkdtemp(prefix="cold-start-")

    def run(name, r):
        if name == minimal:
            return window_start([minimal, "--seconds", "5"], env)
        store = os.path.join(scratch, f"{r}-{games.index(name)}")
        return window_start([name, "--data-dir", store, "--log-level", "info", "--quit-after",
                             "5"], env)

    try:
        figures = interleave(rounds, minimal, games, run)
    finally:
        xvfb.kill()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"window cold start to the first frame shown, median of {rounds} rounds:")
    report(figures, minimal, ["wall", "main-thread CPU"])


if __name__ == "__main__":
    main()
