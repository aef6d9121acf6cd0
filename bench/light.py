#!/usr/bin/python3
"""Memory, idle CPU and the window's start of one or more game builds beside a minimal program.

    /usr/bin/python3 bench/light.py [--rounds N] MINIMAL GAME [GAME...]

MINIMAL is build/release/bench/bench_minimal_window (an SDL2 + GLES2 program of the game's
size that clears and swaps at 60 frames a second); each GAME is a carrotfield executable (old
and new builds side by side). Every round runs each program in turn, in the same order, on
one Xvfb display this script starts, and prints the medians over the rounds:

- RSS, headless: the home screen (a fresh store, so the first-visit gift shows) and a round
  (`start GamePlayScene`), after 300 frames; the minimal program on SDL's offscreen driver.
- RSS and CPU in the window: the home screen idle (no input), for a new player (the first-visit
  gift shown) and for a returning one, sampled over three seconds from eight seconds after the
  start; a round (a store that has seen the gift and the help, then a click on start), over
  three seconds from five after the click, while the new player's gift shows over it, and again
  with the gift taken (a click on its OK area three seconds after start), over three seconds from
  four after that; all the process's threads; the minimal program looping in a window of the
  same size.
- The window's cold start: spawn to the line the window host logs (at `--log-level info`) after
  its first buffer swap, and the minimal program after its own.

Nothing here is a test: the figures move with the machine's load, so run builds in one session.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")
SCREEN = "1280x1400x24"


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except OSError:
        return None


def last_rss(command, env, stdin=None):
    """Runs to its end, sampling the resident set; the last sample (the screen settled)."""
    process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    if stdin is not None:
        process.stdin.write(stdin)
    process.stdin.close()
    last = None
    while process.poll() is None:
        sample = rss_kb(process.pid)
        if sample:
            last = sample
        time.sleep(0.005)
    return last / 1024 if last else float("nan")


def windowed(command, env, settle, span, action=None):
    """RSS (MB) at the end of `span` seconds after `settle`, and CPU (% of a core) over them."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        if action:
            time.sleep(2.5)
            action()
        time.sleep(settle)
        cpu0, t0 = cpu_seconds(process.pid), time.monotonic()
        time.sleep(span)
        cpu1, t1 = cpu_seconds(process.pid), time.monotonic()
        rss = rss_kb(process.pid)
    finally:
        process.kill()
        process.wait()
    if cpu0 is None or cpu1 is None or rss is None:
        return float("nan"), float("nan")
    return rss / 1024, 100 * (cpu1 - cpu0) / (t1 - t0)


def spawn_to_first_frame(command, env):
    """Spawn to the line the window host (and the minimal program) writes after its first swap."""
    begin = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = float("nan")
    for line in process.stderr:
        if b"window: the first frame is shown" in line:
            shown = 1000 * (time.monotonic() - begin)
            break
    process.kill()
    process.wait()
    return shown


def click(env, x, y):
    # At (x, y) in design points, in the game's 640 x 1136 window.
    subprocess.run(["xdotool", "search", "--sync", "--name", "Carrot Field", "mousemove",
                    "--window", "%1", str(x), str(1136 - y), "click", "1"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def click_start(env):
    # The home screen's start button; in a round, the gift's OK area is at (320, 320).
    click(env, 320, 260)


def main():
    args = sys.argv[1:]
    rounds = 3
    if args[:1] == ["--rounds"]:
        rounds = int(args[1])
        args = args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    minimal, games = args[0], args[1:]
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = dict(os.environ, DISPLAY=display)
    offscreen = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    offscreen.pop("DISPLAY", None)
    names = ["minimal"] + [f"game {i + 1}" for i in range(len(games))]
    figures = {}

    def note(name, key, value):
        figures.setdefault((name, key), []).append(value)

    scratch = tempfile.mkdtemp(prefix="light-")
    try:
        for r in range(rounds):
            note("minimal", "headless home RSS MB",
                 last_rss([minimal, "--frames", "300"], offscreen))
            rss, cpu = windowed([minimal, "--seconds", "14"], env, 8, 3)
            note("minimal", "window RSS MB", rss)
            note("minimal", "window CPU %", cpu)
            note("minimal", "window start to its first frame shown, ms",
                 spawn_to_first_frame([minimal, "--seconds", "5"], env))
            for i, game in enumerate(games):
                name = names[i + 1]
                fresh = os.path.join(scratch, f"fresh-{r}-{i}")
                note(name, "headless home RSS MB",
                     last_rss([game, "--headless", "--data-dir", fresh, "--script", "-"],
                              offscreen, b"frames 300\n"))
                note(name, "headless round RSS MB",
                     last_rss([game, "--headless", "--data-dir", fresh + "r", "--script", "-"],
                              offscreen, b"start GamePlayScene\nframes 300\n"))
                home = os.path.join(scratch, f"home-{r}-{i}")
                rss, cpu = windowed([game, "--data-dir", home, "--quit-after", "14"], env, 8, 3)
                note(name, "window home, new player (gift shown), RSS MB", rss)
                note(name, "window home, new player (gift shown), CPU %", cpu)
                # A store past the gift and the help: home shows no popup, start goes straight
                # to a round.
                played = os.path.join(scratch, f"played-{r}-{i}")
                subprocess.run([game, "--headless", "--data-dir", played, "--script", "-"],
                               input=b"wait 1\ntap 320 320\nwait 1\ntap 320 260\nwait 1\n",
                               env=offscreen, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                rss, cpu = windowed([game, "--data-dir", played, "--quit-after", "14"], env, 8, 3)
                note(name, "window home, returning player, RSS MB", rss)
                note(name, "window home, returning player, CPU %", cpu)
                # A round opens with the new player's gift over it (its OK area's glow pulses);
                # then, the gift taken, the round itself (from the same store).
                taken = os.path.join(scratch, f"taken-{r}-{i}")
                shutil.copytree(played, taken)
                rss, cpu = windowed([game, "--data-dir", played, "--quit-after", "16"], env, 5, 3,
                                    lambda: click_start(env))
                note(name, "window round, gift shown, RSS MB", rss)
                note(name, "window round, gift shown, CPU %", cpu)
                rss, cpu = windowed([game, "--data-dir", taken, "--quit-after", "18"], env, 4, 3,
                                    lambda: (click_start(env), time.sleep(3), click(env, 320, 320)))
                note(name, "window round, playing, RSS MB", rss)
                note(name, "window round, playing, CPU %", cpu)
                note(name, "window start to its first frame shown, ms",
                     spawn_to_first_frame([game, "--data-dir", home, "--log-level", "info",
                                           "--quit-after", "5"], env))
            print(f"round {r + 1} of {rounds} done", file=sys.stderr)
    finally:
        xvfb.kill()
        shutil.rmtree(scratch, ignore_errors=True)
    keys = []
    for (_, key) in figures:
        if key not in keys:
            keys.append(key)
    print("| figure | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for key in keys:
        cells = []
        for name in names:
            values = figures.get((name, key))
            cells.append("%.1f" % statistics.median(values) if values else "")
        print(f"| {key} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
