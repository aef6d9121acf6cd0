#!/usr/bin/python3
"""Kills the game (SIGKILL) at random moments of a scripted round — during play, in the frame
that settles the round and during the score tally — and checks every restart: the store opens,
and the round is settled wholly (diamonds, rank, local ranking and cards as the round's
finalScore makes them) or not at all.

usage: kill_test.py EXECUTABLE [--kills N] [--jobs J] [--seed S] [--work DIR]
"""
import argparse
import concurrent.futures
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SETTLED_PREFIXES = ("gameUserDefaultDiamondKey", "gameUserDefaultRankKey",
                    "gameUserDefaultLocalRank", "gameUserDefaultCard")
TIMEOUT = 120


def round_script(seed):
    """The commands of one round from its start to the end of the tally, one frame each at
    most between answers: (command, frames it runs)."""
    rng = random.Random(seed)
    # The round opens with a gift box; its button lets the count-down begin.
    commands = [("start GamePlayScene", 1), ("frames 60", 60), ("down 320 300 0", 0),
                ("frames 1", 1), ("up 320 300 0", 0), ("frames 200", 200)]
    for _ in range(60):
        x, y = rng.choice([(120, 300), (320, 300), (520, 300), (220, 480), (420, 480),
                           (120, 640), (320, 640), (520, 640)])
        commands.append(("down %d %d 0" % (x, y - 30), 0))
        for step in range(1, 5):
            commands.append(("frames 1", 1))
            commands.append(("move %d %d 0" % (x, y - 30 + 20 * step), 0))
        commands.append(("up %d %d 0" % (x, y + 50), 0))
        commands.append(("frames %d" % rng.randrange(10, 30), None))
    # Near the end a box offers more time: its close button declines it. Then the time-out
    # settles the round and the mask leads to the score screen.
    for _ in range(14):
        commands += [("frames 60", 60), ("down 590 720 0", 0), ("frames 1", 1),
                     ("up 590 720 0", 0)]
    commands.append(("frames 200", 200))
    commands.append(("down 326 310 0", 0))  # the cork, pulled
    for step in range(1, 13):
        commands.append(("frames 1", 1))
        commands.append(("move 326 %d 0" % (310 + 5 * step), 0))
    commands.append(("up 326 370 0", 0))
    commands.append(("frames 600", 600))  # the tally
    return [(c, n if n is not None else int(c.split()[1])) for c, n in commands]


class Game:
    def __init__(self, exe, data, seed):
        self.process = subprocess.Popen(
            [exe, "--headless", "--script", "-", "--seed", str(seed), "--data-dir", data,
             "--log-level", "error"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.buffer = b""

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def query(self, line):
        self.send(line)
        deadline = time.monotonic() + TIMEOUT
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([self.process.stdout], [], [],
                                        max(0.0, deadline - time.monotonic()))
            if not ready:
                raise RuntimeError("no answer to " + line)
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the game ended on " + line)
            self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(answer)


def settled(store):
    return {k: v["value"] for k, v in store["store"].items() if k.startswith(SETTLED_PREFIXES)}


def read_store(exe, data):
    result = subprocess.run([exe, "--headless", "--script", "-", "--data-dir", data,
                             "--log-level", "error"], input=b"store\n", capture_output=True,
                            timeout=TIMEOUT)
    if result.returncode != 0:
        return None, result.stderr.decode(errors="replace")
    return json.loads(result.stdout), ""


def reference(exe, work, seed, script):
    """One round without a kill: the store before, after, the settling frame, finalScore."""
    data = os.path.join(work, "reference")
    game = Game(exe, data, seed)
    frame = 0
    before = None
    settle_frame = None
    final_score = None
    frame_seconds = []
    for command, frames in script:
        if command.startswith("frames") and frames > 1 and settle_frame is None and before:
            # Step one frame at a time so the frame that leaves the round is known.
            for _ in range(frames):
                begin = time.monotonic()
                game.send("frames 1")
                frame += 1
                scene = game.query("scene")
                frame_seconds.append(time.monotonic() - begin)
                if settle_frame is None and scene["scene"] != "GamePlayScene":
                    settle_frame = frame
            continue
        game.send(command)
        frame += frames
        if before is None:
            before = game.query("store")
    for screen in game.query("game")["screens"]:
        if screen["class"] == "GameScoreLayer":
            final_score = screen["finalScore"]
    after = game.query("store")
    game.send("quit")
    game.process.stdin.close()
    game.process.wait(timeout=TIMEOUT)
    frame_seconds.sort()
    return settled(before), settled(after), settle_frame, frame, final_score, \
        frame_seconds[len(frame_seconds) // 2]


def kill_once(exe, work, seed, script, index, target, delay):
    data = os.path.join(work, "kill-%d" % index)
    shutil.rmtree(data, ignore_errors=True)
    game = Game(exe, data, seed)
    frame = 0
    try:
        for command, frames in script:
            if frame + frames >= target and frames > 0:
                # Run up to the frame before the target, wait for it, then kill inside it.
                before = target - frame - 1
                if before > 0:
                    game.send("frames %d" % before)
                game.query("scene")
                game.send("frames 1" if command.startswith("frames") else command)
                time.sleep(delay)
                break
            game.send(command)
            frame += frames
    finally:
        game.process.send_signal(signal.SIGKILL)
        game.process.wait()
    store, error = read_store(exe, data)
    shutil.rmtree(data, ignore_errors=True)
    return target, store, error


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--work", default="")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="cf-kill-")
    os.makedirs(work, exist_ok=True)
    begin = time.monotonic()
    script = round_script(args.seed)
    before, after, settle, total, final_score, frame_time = reference(args.exe, work, args.seed,
                                                                      script)
    if settle is None or final_score is None:
        print("FAIL: the reference round never reached the score screen")
        return 1
    key = "gameUserDefaultDiamondKey"
    gained = int(after.get(key, 0)) - int(before.get(key, 0))
    if gained != final_score:
        print("FAIL: the reference round gained %d diamonds for a finalScore of %d" %
              (gained, final_score))
        return 1
    rng = random.Random(args.seed)
    plans = []
    for index in range(args.kills):
        band = index % 3
        if band == 0:
            target = rng.randrange(2, settle)  # during play
        elif band == 1:
            target = settle  # the settling frame
        else:
            target = rng.randrange(settle + 1, total)  # the mask and the tally
        plans.append((index, target, rng.uniform(0, frame_time * 1.5)))
    counts = {"none": 0, "whole": 0, "partial": 0, "unreadable": 0}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(kill_once, args.exe, work, args.seed, script, *plan)
                   for plan in plans]
        for future in concurrent.futures.as_completed(futures):
            target, store, error = future.result()
            if store is None:
                counts["unreadable"] += 1
                print("unreadable store after a kill at frame %d: %s" % (target, error))
                continue
            state = settled(store)
            if state == before:
                counts["none"] += 1
            elif state == after:
                counts["whole"] += 1
            else:
                counts["partial"] += 1
                print("partial settlement after a kill at frame %d:\n  before %s\n  after %s\n"
                      "  found %s" % (target, before, after, state))
    print("kills: %d (settling frame %d of %d, finalScore %d), not settled %d, settled %d, "
          "partial %d, unreadable %d, %.1f minutes" %
          (args.kills, settle, total, final_score, counts["none"], counts["whole"],
           counts["partial"], counts["unreadable"], (time.monotonic() - begin) / 60))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if counts["partial"] or counts["unreadable"] else 0


if __name__ == "__main__":
    sys.exit(main())
