#!/usr/bin/python3
"""Plays rounds of the game through the automation driver, as a good player would: it pulls
each carrot as soon as it is mature and takes every time offer.

usage: round_bot.py EXECUTABLE [--rounds N] [--seed S] [--clock YYYY-MM-DDTHH:MM:SS]
                    [--pace SECONDS] [--jobs N] [--script-out FILE] [--new-player-script]

Each round runs in a fresh process on an empty data folder, seeded with S, S+1, …; the last
line printed gives every round's final score and their mean. --script-out writes the commands
of the first round (without the bot's own polling queries) as a driver script; with
--new-player-script that round also pulls a seedling and a withered carrot, pauses and
resumes, and goes to the background and back, with `game` checkpoints around each.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

GIFT_OK = (320, 320)
OFFER_OK = (320, 290)
PAUSE_BUTTON = (590, 1061)
RESUME_BUTTON = (210, 912)
POLL_FRAMES = 4


class Driver:
    def __init__(self, exe, seed, clock, data_dir):
        self.process = subprocess.Popen(
            [exe, "--headless", "--script", "-", "--seed", str(seed), "--clock", clock,
             "--data-dir", data_dir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.environ.get("ROUND_BOT_LOG", os.devnull), "a"), text=True,
            env=dict(os.environ, LP_NUM_THREADS="1"))
        self.transcript = []

    def send(self, command, record=True):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        if record:
            self.transcript.append(command)

    def query(self, command, record=False):
        self.send(command, record)
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the driver ended before answering " + command)
        return json.loads(line)

    def close(self):
        self.send("quit", record=False)
        self.process.stdin.close()
        self.process.wait(timeout=60)


def play_layer(doc):
    for screen in doc.get("screens", []):
        if screen["class"] == "GamePlayLayer":
            return screen
    return None


def drag_up(driver, carrot):
    x, y = carrot["x"], carrot["y"] + 30
    driver.send("drag %g %g %g %g 0.05" % (x, y, x, y + 60))


def play_round(driver, scripted=False, pace=0.0):
    """Plays one round from the start of the play screen to the score screen; returns the
    play layer's last state before settlement."""
    driver.send("start GamePlayScene")
    last = None
    done = set()
    background_at, pause_at, seedling_at, wither_at = 20.0, 12.0, 25.0, 16.0
    for _ in range(20000):
        doc = driver.query("game")
        layer = play_layer(doc)
        if doc["scene"] == "GameScoreScene" or (layer is None and last is not None):
            break
        if layer is None:
            driver.send("frames %d" % POLL_FRAMES)
            continue
        state = layer["state"]
        if state not in ("settled",):
            last = layer
        if state == "gift":
            driver.send("wait 0.4")  # the popup scales in before it answers
            if scripted:
                driver.query("game", record=True)
            driver.send("tap %d %d" % GIFT_OK)
        elif state == "offer":
            driver.send("wait 0.4")
            if scripted:
                driver.query("game", record=True)
            driver.send("tap %d %d" % OFFER_OK)
        elif state == "running":
            remain = layer["remainTime"]
            carrots = layer["carrots"]
            if scripted and "pause" not in done and remain <= pause_at:
                done.add("pause")
                driver.send("tap %d %d" % PAUSE_BUTTON)
                driver.send("wait 0.5")
                driver.query("game", record=True)
                driver.send("tap %d %d" % RESUME_BUTTON)
                driver.send("wait 0.5")
                continue
            if scripted and "background" not in done and remain <= background_at:
                done.add("background")
                driver.query("game", record=True)
                driver.send("background")
                driver.send("wait 2")
                driver.send("foreground")
                driver.send("frames 1")
                driver.query("game", record=True)
                driver.send("tap %d %d" % RESUME_BUTTON)
                driver.send("wait 0.5")
                continue
            target = [c for c in carrots if c["stage"] == 1]
            if scripted and "seedling" not in done and remain <= seedling_at:
                young = [c for c in carrots if c["stage"] == 0]
                if young:
                    done.add("seedling")
                    target = young[:1]
            if scripted and "wither" not in done and remain <= wither_at:
                old = [c for c in carrots if c["stage"] == 2]
                if old:
                    done.add("wither")
                    target = old[:1]
                else:
                    target = []  # let one wither
            for carrot in target[:1]:
                drag_up(driver, carrot)
                if pace > 0:
                    driver.send("wait %g" % pace)
            if not target:
                driver.send("frames %d" % POLL_FRAMES)
        else:
            if scripted and state == "timing out" and "timing out" not in done:
                done.add("timing out")
                driver.query("game", record=True)
            driver.send("frames %d" % POLL_FRAMES)
    return last


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--clock", default="2025-05-05T08:30:00")
    parser.add_argument("--script-out")
    parser.add_argument("--new-player-script", action="store_true")
    parser.add_argument("--jobs", type=int, default=1, help="rounds played side by side")
    parser.add_argument("--pace", type=float, default=0.0,
                        help="seconds the player rests after each pull (0: none)")
    args = parser.parse_args()
    def one(index):
        with tempfile.TemporaryDirectory() as data:
            driver = Driver(args.exe, args.seed + index, args.clock, data)
            scripted = args.new_player_script and index == 0
            last = play_round(driver, scripted, args.pace)
            if index == 0 and args.script_out:
                driver.send("wait 2")  # the transition to the score screen
                driver.query("scene", record=True)
                driver.query("game", record=True)
                driver.query("store", record=True)
            driver.close()
            if index == 0 and args.script_out:
                with open(args.script_out, "w") as out:
                    out.write("\n".join(driver.transcript) + "\n")
        return {"round": index, "seed": args.seed + index,
                "finalScore": last["finalScore"] if last else 0,
                "pullScore": last and last["pullScore"], "maxCombo": last and last["maxCombo"]}

    # Rounds are independent processes, so they may run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(one, range(args.rounds)))
    for result in results:
        print(json.dumps(result))
    scores = [result["finalScore"] for result in results]
    mean = sum(scores) / len(scores) if scores else 0
    print(json.dumps({"scores": scores, "mean": mean}))


if __name__ == "__main__":
    sys.exit(main())
