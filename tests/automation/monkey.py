#!/usr/bin/python3
"""A seeded monkey: random touches, drags, multi-finger storms, taps on the buttons on screen,
the Back key, background and foreground, and every screen, driven through the headless runner
line by line.

usage: monkey.py EXECUTABLE [--events N] [--seed S] [--work DIR] [--timeout SECONDS]

Fails (exit 1) on a crash, a hang (no answer within --timeout), a sanitizer report, a failed
assertion, a visit of the home screen whose live objects are not back at their baseline, or a
store that cannot be read at the end. Prints one closing line with the events sent, the screens
visited, the live objects at home over the visits and the minutes taken.

The baseline: after a first tour of every screen, the live objects the home screen holds once it
has settled, apart from what the texture and sprite-frame caches hold (those keep every image and
atlas frame shown once, so they grow towards the shipped art and no further). At every later
arrival at home (by `start` or by the game's own way back), settled, the objects outside those
caches must be exactly the baseline of that view (the bare screen, or with the first-visit gift
or the login reward that it opens by itself).
"""
import argparse
import json
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

# Every screen the driver can start, with the words it takes.
SCREENS = [
    ("GameHomeScene", []),
    ("GameLoadingScene", []),
    ("GamePlayScene", []),
    ("GameScoreScene", None),  # random totals, see score_words
    ("GameLocalRankingLayer", []),
    ("GameLotteryLayer", []),
    ("GameAlbumLayer", []),
    ("GameTeachingScene", []),
    ("GameTeachingScene", ["play"]),
    ("GameItemTeachingScene", []),
    ("GameTimeTeachingScene", ["play"]),
]
BUTTON_CLASSES = ("MenuItemImage", "MenuItemSprite", "MenuItemToggle", "MenuItemLabel",
                  "ControlButton")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "Assert failed")
W, H = 640, 1136
# The home screen and the popups it opens by itself.
HOME_VIEWS = {"GameHomeLayer", "GameLoginLayer", "GameBox"}


class Failure(Exception):
    pass


class Game:
    """The headless runner on the other end of a pipe."""

    def __init__(self, exe, work, seed, timeout, data=None, extra=()):
        self.timeout = timeout
        self.stderr_path = os.path.join(work, "stderr.txt")
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(
            [exe, "--headless", "--script", "-", "--seed", str(seed), "--data-dir",
             data or os.path.join(work, "data"), "--log-level", "warning"] + list(extra),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, cwd=work)
        self.buffer = b""
        self.fingers = {}
        self.background = False
        self.events = 0
        self.classes_log = None

    def send(self, line):
        try:
            self.process.stdin.write((line + "\n").encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            raise Failure("the game went away before \"%s\" (exit %s)" %
                          (line, self.process.wait()))

    def query(self, line):
        self.send(line)
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("no answer to \"%s\" within %d s: a hang" % (line, self.timeout))
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise Failure("the game ended on \"%s\" (exit %s)" %
                                  (line, self.process.wait()))
                self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(answer)

    # Touches, keeping the driver's rules: a finger goes down once and comes up once.
    def touch(self, kind, x, y, finger):
        self.send("%s %.1f %.1f %d" % (kind, x, y, finger))
        self.events += 1
        if kind == "down":
            self.fingers[finger] = (x, y)
        elif kind in ("up", "cancel"):
            self.fingers.pop(finger, None)
        else:
            self.fingers[finger] = (x, y)

    def frames(self, n):
        if n > 0:
            self.send("frames %d" % n)

    def release_all(self):
        for finger, (x, y) in list(self.fingers.items()):
            self.touch("up", x, y, finger)

    def close(self):
        try:
            self.send("quit")
            self.process.stdin.close()
        except (Failure, BrokenPipeError):
            pass
        try:
            code = self.process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the game did not end after quit: a hang")
        self.stderr.close()
        return code


def buttons(tree):
    found = []

    def walk(node, visible):
        visible = visible and node["visible"]
        if not visible:
            return
        if node["class"] in BUTTON_CLASSES and node["width"] > 0 and node["height"] > 0:
            found.append((node["x"] + node["width"] / 2, node["y"] + node["height"] / 2))
        for child in node.get("children", []):
            walk(child, visible)

    walk(tree["tree"], True)
    return found


def score_words(rng):
    totals = [rng.randrange(0, 5000), rng.randrange(0, 40), rng.randrange(0, 40),
              rng.randrange(0, 20), rng.randrange(0, 4), rng.randrange(0, 900),
              rng.randrange(0, 200)]
    kinds = [rng.choice(["101", "102", "201", "301", "602"]) for _ in range(rng.randrange(0, 12))]
    return [str(t) for t in totals] + kinds


class HomeCount:
    """The live objects on the home screen at one check."""

    def __init__(self, view, answer):
        self.view = view  # the screens on it, in drawing order
        self.objects = answer["objects"]
        self.cached = sum(answer["cached"].values())
        self.held = self.objects - self.cached  # what the caches do not explain
        self.classes = answer["classes"]

    def difference(self, baseline):
        """The classes whose counts differ from the baseline's, as "Class +n"."""
        names = sorted(set(self.classes) | set(baseline.classes))
        changes = [(name, self.classes.get(name, 0) - baseline.classes.get(name, 0))
                   for name in names]
        return ", ".join("%s %+d" % change for change in changes if change[1])


def home_objects(game):
    """A HomeCount when the home screen runs with nothing but its own popups over it, else
    None. The home screen opens a popup or two of its own on some visits; counts compare
    between equal views."""
    state = game.query("game")
    if state["scene"] != "GameHomeScene":
        return None
    view = tuple(screen["class"] for screen in state["screens"])
    if not set(view) <= HOME_VIEWS:
        return None  # an album or a wheel over it holds what its page or spin needs
    answer = game.query("objects classes")
    if game.classes_log:
        game.classes_log.write(json.dumps({"events": game.events, "view": view,
                                           "objects": answer["objects"],
                                           "cached": answer["cached"],
                                           "classes": answer["classes"]}) + "\n")
    return HomeCount(view, answer)


def settle_home(game):
    """Lets the home screen settle, its first-visit gift closed: the leak check's moment."""
    game.frames(150)
    # The gift's close button (the login reward's is as near), where nothing of the home
    # screen is.
    game.touch("down", 590, 750, 0)
    game.frames(1)
    game.touch("up", 590, 750, 0)
    game.frames(60)


def tour(game, rng, visited):
    """Every screen once, poked a little, then home: the caches hold what each screen loads,
    so what the home screen holds afterwards is the baseline."""
    for name, words in SCREENS:
        game.send(" ".join(["start", name] + (score_words(rng) if words is None else words)))
        visited.add(name)
        game.frames(30)
        for _ in range(3):
            x, y = point(rng)
            game.touch("down", x, y, 0)
            game.frames(2)
            game.touch("up", x, y, 0)
        game.frames(30)
    game.send("start GameHomeScene")
    settle_home(game)
    return home_objects(game)


def point(rng):
    return rng.uniform(-20, W + 20), rng.uniform(-20, H + 20)


def run(args):
    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="cf-monkey-")
    os.makedirs(work, exist_ok=True)
    game = Game(args.exe, work, args.seed, args.timeout)
    if args.classes:
        game.classes_log = open(args.classes, "w")
    begin = time.monotonic()
    visited = set()
    visits = []  # HomeCount of every settled arrival at home after the tour
    baselines = {}  # view -> its first settled HomeCount after the tour
    checks = 0
    actions = 0
    was_home = True
    try:
        game.frames(120)
        first = tour(game, rng, visited)
        if first:
            baselines[first.view] = first
        while game.events < args.events:
            actions += 1
            check_now = False
            roll = rng.random()
            if game.background:
                game.frames(rng.randrange(1, 120))
                game.send("foreground")
                game.background = False
                game.events += 1
            elif roll < 0.20:
                x, y = point(rng)
                game.touch("down", x, y, 0)
                game.frames(rng.randrange(0, 3))
                game.touch("up", x, y, 0)
            elif roll < 0.42:
                # Mostly upward, as a pull is; some sideways, as a swipe is.
                x, y = point(rng)
                dx, dy = rng.uniform(-250, 250), rng.uniform(-80, 300)
                steps = rng.randrange(1, 12)
                game.touch("down", x, y, 0)
                for k in range(1, steps + 1):
                    game.frames(1)
                    game.touch("move", x + dx * k / steps, y + dy * k / steps, 0)
                game.touch("up", x + dx, y + dy, 0)
            elif roll < 0.50:
                fingers = rng.sample(range(1, 10), rng.randrange(2, 6))
                for finger in fingers:
                    game.touch("down", *point(rng), finger)
                for _ in range(rng.randrange(1, 8)):
                    finger = rng.choice(fingers)
                    game.touch("move", *point(rng), finger)
                    if rng.random() < 0.5:
                        game.frames(1)
                rng.shuffle(fingers)
                for finger in fingers:
                    game.touch(rng.choice(["up", "up", "cancel"]), *point(rng), finger)
            elif roll < 0.82:
                found = buttons(game.query("tree"))
                if found:
                    x, y = rng.choice(found)
                    game.touch("down", x, y, 0)
                    game.frames(1)
                    game.touch("up", x, y, 0)
                game.frames(rng.randrange(1, 20))
            elif roll < 0.85:
                if rng.random() < 0.5:
                    x, y = point(rng)
                    game.touch("down", x, y, 0)  # held across the background: cancelled
                game.send("background")
                game.fingers.clear()
                game.background = True
                game.events += 1
            elif roll < 0.87:
                # The Back key, whatever holds the screen: a popup, the count-down, a tutorial.
                game.send("back")
                game.events += 1
                game.frames(rng.randrange(0, 30))
            elif roll < 0.89:
                game.frames(rng.randrange(1, 90))
            elif roll < 0.93:
                # Home again, its free box closed: the leak check's moment.
                game.release_all()
                game.send("start GameHomeScene")
                game.events += 1
                settle_home(game)
                check_now = True
            else:
                game.release_all()
                name, words = rng.choice(SCREENS)
                if words is None:
                    words = score_words(rng)
                game.send(" ".join(["start", name] + words))
                game.events += 1
                game.frames(rng.randrange(1, 60))
            game.release_all()
            if (check_now or actions % 5 == 0) and not game.background:
                scene = game.query("scene")
                visited.add(scene["incoming"] or scene["scene"])
                home = scene["scene"] == "GameHomeScene"
                if home and not check_now and not was_home:
                    settle_home(game)  # reached by the game's own way back
                    check_now = True
                was_home = home
                seen = home_objects(game) if home else None
                if seen is not None:
                    checks += 1
                if seen is not None and check_now:
                    baseline = baselines.setdefault(seen.view, seen)
                    visits.append(seen)
                    if seen.held != baseline.held:
                        raise Failure(
                            "home screen (%s): %d live objects outside the caches, baseline %d "
                            "(%s)" % (", ".join(seen.view), seen.held, baseline.held,
                                      seen.difference(baseline) or "the same classes"))
        game.release_all()
        if game.background:
            game.send("foreground")
        store = game.query("store")
        if "store" not in store:
            raise Failure("the store query gave no store")
        code = game.close()
        if code != 0:
            raise Failure("the game exited %d" % code)
        # The store the run left must open again in a new process.
        reopened = subprocess.run(
            [args.exe, "--headless", "--script", "-", "--data-dir", os.path.join(work, "data"),
             "--log-level", "error"], input=b"store\n", capture_output=True, timeout=args.timeout)
        again = json.loads(reopened.stdout or b"{}").get("store")
        problems = reopened.stderr.decode(errors="replace")
        if reopened.returncode != 0 or again is None or "UserDefault:" in problems:
            raise Failure("the store does not open again: %s" % problems)
        # The home screen may raise levels as it opens, but every key the run left is there.
        lost = sorted(key for key, entry in store["store"].items()
                      if again.get(key, {}).get("type") != entry["type"])
        if lost:
            raise Failure("the store opened again without %s" % ", ".join(lost))
    except Failure as failure:
        game.process.kill()
        game.process.wait()
        print("FAIL: %s (after %d events, %d actions)" % (failure, game.events, actions))
        print("stderr: " + game.stderr_path)
        return 1
    finally:
        game.stderr.close()
    with open(game.stderr_path, "r", errors="replace") as f:
        text = f.read()
    for mark in SANITIZER_MARKS:
        if mark in text:
            print("FAIL: \"%s\" in the game's standard error (%s)" % (mark, game.stderr_path))
            return 1
    minutes = (time.monotonic() - begin) / 60
    totals = [visit.objects for visit in visits] or [0]
    held = [visit.held for visit in visits] or [0]
    cached = [visit.cached for visit in visits] or [0]
    print("monkey: seed %d, %d events in %d actions, %d screens visited (%s), live objects at "
          "home %d..%d over %d visits (%d views, %d checks in all): %d..%d outside the caches, "
          "which held %d..%d; %.1f minutes" %
          (args.seed, game.events, actions, len(visited), ", ".join(sorted(visited)),
           min(totals), max(totals), len(visits), len(baselines), checks, min(held), max(held),
           min(cached), max(cached), minutes))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--events", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default="")
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("--classes", default="",
                        help="write the live objects by class at every home check to this file"
                        " (one JSON object a line)")
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
