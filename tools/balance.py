#!/usr/bin/python3
"""Measures the game's balance: plays seeded rounds headless as players of several skills and
prints one table of what the rounds gave, and how fast each skill climbs the rank ladder.

usage: balance.py EXECUTABLE [--seed S] [--rounds N] [--ladder-rounds N] [--ladders N]
                  [--skills A,B] [--times A,B] [--maps 1,2,3] [--jobs N] [--json FILE]
                  [--check]

The players see only what the screen shows: the carrots standing in the holes (their kind and
stage, as their pictures tell), the time bar, the item badges and the popups. Skill is how fast
a player reacts to what appears, how long a hand takes from one pull to the next, how often a
pull misses, and which carrots the player goes for:

  beginner  pulls whatever stands there, growing, mature or withered; no items
  steady    waits for every carrot to mature and pulls the oldest first; no items
  good      waits for maturity too, goes for lucky stars, time carrots and cards first, saves
            the lucky diamond for a full field and the hourglass for a clock below 25 s

Every player takes the popups' OK (the gifts and the time offers fill most of the screen).

Table: for each skill, time of day and map, --rounds rounds (seeds S, S+1, ...), each in a
fresh process on a store that holds the rank opening the map and one hourglass. Ladder: for each
skill --ladders players (seeds S+1000, ...) each play --ladder-rounds rounds in a row on one
store from a new player's, in sessions of ten rounds four minutes apart that go round the three
times of day; the ladder's column for a rank group is the median round in which the group was
first reached ("-" when half of them did not get there).

--check compares the table with the bands below (those of docs/content.md, "Scoring balance")
and exits 1 naming every cell outside them. The same seed gives the same output.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import plistlib
import random
import statistics
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FRAME = 1 / 60
POLL_FRAMES = 4
OK_TAP = {0: (320, 290)}  # the time offer's OK area sits lower than the gifts'
GIFT_OK = (320, 320)
ITEM_BUTTONS = ((120, 120), (520, 120))  # the item bar: lucky diamond, hourglass
GIFT_ITEM = {5: 1, 6: 0}  # combo gift popup -> the item button its gift belongs to
ROUND_TIME = 30.0
HANDS_REST = 300  # seconds of play after which a player stops pulling, so every round ends

TIMES = {"morning": "08:30:00", "evening": "15:30:00", "night": "21:30:00"}
DATE = "2025-05-05"  # no festival falls on it
FIRST_RANK_OF_MAP = {}  # map -> the rank that opens it; these three come from the tables
RANK_BOUNDS, RANK_GROUPS = [], []  # rank -> its lower score bound, its group
HOURGLASS = 0.0  # seconds the hourglass adds


class Skill:
    def __init__(self, name, reaction, move, flick, accuracy, read, picks, items):
        self.name = name
        self.reaction = reaction  # seconds from a carrot's change to the player's noticing it
        self.move = move  # seconds the hand needs after a pull before the next one
        self.flick = flick  # seconds a pulling drag lasts
        self.accuracy = accuracy  # share of drags that pull (the others stop short)
        self.read = read  # seconds a popup is looked at before its OK
        self.picks = picks  # "any" or "mature"
        self.items = items  # uses the item bar


SKILLS = {
    "beginner": Skill("beginner", 0.6, 0.8, 0.15, 0.75, 1.2, "any", False),
    "steady": Skill("steady", 0.4, 0.5, 0.1, 0.92, 0.8, "mature", False),
    "good": Skill("good", 0.25, 0.38, 0.08, 0.97, 0.5, "mature", True),
}

# Bands the table must hold (docs/content.md, "Scoring balance"), per skill on every time of
# day and map: the cell's mean final score, its mean round length and its longest round.
BANDS = {
    "beginner": {"score": (120, 350), "length": (58, 62), "longest": 65},
    "steady": {"score": (850, 1500), "length": (58, 66), "longest": 70},
    "good": {"score": (1500, 3000), "length": (62, 75), "longest": 80},
}
# Ladder pace (median round of first reaching): each skill reaches its own group at once, and
# the group above it (the good player's: the top group) only after many rounds.
LADDER = {
    "beginner": {"home": 1, "next": 2},
    "steady": {"home": 2, "next": 3},
    "good": {"home": 3, "next": 5},
}
HOME_WITHIN = 3  # rounds
NEXT_NOT_BEFORE = 10  # rounds, checked on the median of three or more players
NEXT_SHARE = 0.1  # at most this share of a skill's rounds may reach the group above its own


RESOURCES = os.path.join(ROOT, "resources")


def read_ranks():
    with open(os.path.join(RESOURCES, "RankType.plist"), "rb") as f:
        ranks = plistlib.load(f)["ranks"]
    bounds = [int(r["scoreLowerBound"]) for r in ranks]
    groups = [int(r["rankGroupIndex"]) for r in ranks]
    maps = [int(r["mapTypeID"]) for r in ranks]
    return bounds, groups, maps


def read_hourglass():
    """Seconds the hourglass adds: a player learns it from the bar's jump."""
    with open(os.path.join(RESOURCES, "ItemType.plist"), "rb") as f:
        items = plistlib.load(f)["items"]
    row = next(i for i in items if i["itemTypeID"] == "2001")
    return float(row["levelData"]["1"]["functionValue"])


def read_tables(folder):
    """The table values a player comes to know: the rank ladder and the hourglass's seconds."""
    global RESOURCES, RANK_BOUNDS, RANK_GROUPS, HOURGLASS
    RESOURCES = folder
    RANK_BOUNDS, RANK_GROUPS, maps = read_ranks()
    HOURGLASS = read_hourglass()
    FIRST_RANK_OF_MAP.clear()
    for rank, map_id in enumerate(maps):
        FIRST_RANK_OF_MAP.setdefault(map_id, rank)


def write_store(folder, values):
    """A settings store (docs/settings-store.md) holding only the given keys."""
    body = b"".join(
        ("%s %d %d\n" % (kind, len(k.encode()), len(v.encode()))).encode() + k.encode() +
        v.encode() + b"\n" for k, (kind, v) in sorted(values.items()))
    head = b"carrotfield-settings 1\ngeneration 1\nentries %d\n" % len(values)
    data = head + body
    data += b"crc32 %08x\n" % (zlib.crc32(data) & 0xffffffff)
    with open(os.path.join(folder, "settings-a.store"), "wb") as f:
        f.write(data)


class Driver:
    """One game process driven line by line; counts the frames it has run."""

    def __init__(self, exe, seed, clock, data_dir):
        self.process = subprocess.Popen(
            [exe, "--headless", "--script", "-", "--seed", str(seed), "--clock", clock,
             "--data-dir", data_dir, "--resources", RESOURCES],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, env=dict(os.environ, LP_NUM_THREADS="1"))
        self.frames = 0

    def send(self, command, frames):
        self.process.stdin.write(command + "\n")
        self.frames += frames

    def run(self, seconds):
        frames = max(1, round(seconds * 60))
        self.send("frames %d" % frames, frames)

    def query(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the game ended before answering " + command)
        return json.loads(line)

    def close(self):
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        self.process.wait(timeout=60)
        if self.process.returncode != 0:
            raise RuntimeError("the game exited with %d" % self.process.returncode)


def screen(doc, name):
    return next((s for s in doc.get("screens", []) if s["class"] == name), None)


class Player:
    """Plays one round from the play screen's start to the score screen. It acts on what it
    saw a reaction time ago: a carrot seen mature may have withered by the time the hand is
    there, and pulling it then breaks the combo."""

    def __init__(self, driver, skill, rng):
        self.driver, self.skill, self.rng = driver, skill, rng
        self.snapshots = collections.deque()  # (frame, carrots) of the last polls
        self.mature_since = {}  # (hole, seedling) -> frame it was first seen mature
        self.windows = {}  # seedling -> mature time the player has watched it take
        self.stages = {}  # (hole, seedling) -> stage at the last poll
        self.busy_until = 0  # frame before which the hand is not free
        self.badges = [None, None]  # the item badges' texts as last seen
        self.held = [0, 0]  # items the player knows to hold: lucky diamond, hourglass
        self.pulled = {}  # hole -> frame of the player's last drag on it
        self.stats = {"length": 0.0, "gifts": 0, "offers": 0, "items": 0}

    def now(self):
        return self.driver.frames

    def watch(self, carrots):
        now = self.now()
        self.snapshots.append((now, carrots))
        while len(self.snapshots) > 2 and self.snapshots[1][0] <= now - self.skill.reaction * 60:
            self.snapshots.popleft()
        standing = {}
        for c in carrots:
            key = (c["hole"], c["seedling"])
            standing[key] = c["stage"]
            if c["stage"] < self.stages.get(key, 0):
                self.mature_since.pop(key, None)  # a new carrot of the same kind came up
            if c["stage"] == 1:
                self.mature_since.setdefault(key, now)
            elif c["stage"] == 2 and self.stages.get(key) == 1 and key in self.mature_since:
                # Watched from glow to wither: the shortest such time is what the kind gives.
                took = (now - self.mature_since[key]) / 60
                self.windows[c["seedling"]] = min(took, self.windows.get(c["seedling"], took))
        for key in [k for k in self.mature_since if k not in standing]:
            del self.mature_since[key]
        self.stages = standing

    def seen(self):
        """The field as the player has taken it in: the last poll a reaction time old."""
        limit = self.now() - self.skill.reaction * 60
        seen = [(frame, carrots) for frame, carrots in self.snapshots if frame <= limit]
        if not seen:
            return []
        frame, carrots = seen[-1]
        # The player remembers what the hand has pulled since.
        return [c for c in carrots if self.pulled.get(c["hole"], -1) < frame]

    def choose(self):
        seen = self.seen()
        if self.skill.picks == "any":
            # A beginner pulls what catches the eye; a glowing carrot a little more often.
            weights = [2 if c["stage"] == 1 else 1 for c in seen]
            return self.rng.choices(seen, weights)[0] if seen else None
        mature = [c for c in seen if c["stage"] == 1 and (c["hole"], c["seedling"]) in
                  self.mature_since]
        if not mature:
            return None
        since = lambda c: self.mature_since[(c["hole"], c["seedling"])]
        if self.skill.items:
            # A good player knows how long each kind stays mature and skips the ones that
            # will have withered before the hand gets there; specials first.
            def left(c):
                window = self.windows.get(c["seedling"], 1.0)
                return window - (self.now() - since(c)) / 60 - self.skill.flick
            mature = [c for c in mature if left(c) > 0.05] or mature
            special = [c for c in mature if c["seedling"] != self.ordinary]
            if special:
                return min(special, key=since)
            return min(mature, key=since)
        # A steady player goes for the carrot that began to glow last, the safest pull.
        return max(mature, key=since)

    def pull(self, carrot):
        x, y = carrot["x"], carrot["y"] + 30
        rise = 60 if self.rng.random() < self.skill.accuracy else 20
        frames = round(self.skill.flick * 60)
        self.pulled[carrot["hole"]] = self.now()
        self.driver.send("drag %g %g %g %g %g" % (x, y, x, y + rise, self.skill.flick), frames)
        self.busy_until = self.now() + round(self.skill.move * 60)

    def use_items(self, doc, layer, holes):
        """The good player's items: the lucky diamond on a nearly full field, the hourglass when
        its seconds fit under the full bar. The badges are not redrawn when a combo gift brings
        an item, so the player counts the gifts taken since a badge last changed. Returns
        whether a button was tapped."""
        bar = screen(doc, "GamePlayPlainItemLayer")
        hud = screen(doc, "GamePlayUILayer")
        if not bar or not hud or not bar["touchEnabled"]:
            return False
        badges = (int(bar["count0"]), int(bar["count1"]))
        for k in (0, 1):
            if badges[k] != self.badges[k]:
                self.badges[k] = badges[k]
                self.held[k] = badges[k]
        if self.held[1] and hud["timePercentage"] <= 100 * (1 - HOURGLASS / ROUND_TIME) \
                and not hud["inAddTimeAnimated"]:
            k = 1
        elif self.held[0] and len(layer["carrots"]) >= holes - 1:
            k = 0
        else:
            return False
        self.driver.send("tap %d %d" % ITEM_BUTTONS[k], 1)
        self.held[k] -= 1
        self.stats["items"] += 1
        self.busy_until = self.now() + round(self.skill.move * 60)
        return True

    def play(self):
        self.driver.send("start GamePlayScene", 1)
        holes = None
        last = None
        for _ in range(100000):
            doc = self.driver.query("game")
            layer = screen(doc, "GamePlayLayer")
            if doc["scene"] != "GamePlayScene" or layer is None:
                if last is not None:
                    break
                self.driver.run(POLL_FRAMES * FRAME)
                continue
            last = layer
            self.watch(layer["carrots"])
            self.ordinary = layer["ordinarySeedling"]
            state = layer["state"]
            if state in ("gift", "offer"):
                box = screen(doc, "GameBox")
                self.driver.run(self.skill.read)
                if box and box["boxType"] in GIFT_ITEM:
                    self.stats["gifts"] += 1
                    self.held[GIFT_ITEM[box["boxType"]]] += 1
                if state == "offer":
                    self.stats["offers"] += 1
                kind = box["boxType"] if box else 3
                self.driver.send("tap %d %d" % OK_TAP.get(kind, GIFT_OK), 1)
                continue
            if state != "running":
                self.driver.run(POLL_FRAMES * FRAME)
                continue
            before = self.now()
            if holes is None:
                holes = self.count_holes()
            if self.now() >= self.busy_until and self.stats["length"] < HANDS_REST:
                if self.skill.items and self.use_items(doc, layer, holes):
                    pass
                else:
                    carrot = self.choose()
                    if carrot:
                        self.pull(carrot)
            if self.now() == before:
                wait = POLL_FRAMES
                if self.busy_until > self.now():
                    wait = min(POLL_FRAMES * 4, self.busy_until - self.now())
                self.driver.send("frames %d" % wait, wait)
            self.stats["length"] += (self.now() - before) * FRAME
        return last

    def count_holes(self):
        # The holes are drawn: their rims are the hole-front pictures.
        found = self.driver.query("find image hole_front_%s.png" % self.time)
        return len(found["nodes"])


def play_round(exe, skill, seed, clock, data_dir, time_name):
    driver = Driver(exe, seed, clock, data_dir)
    player = Player(driver, SKILLS[skill], random.Random(seed * 7919 + len(skill)))
    player.time = time_name
    last = player.play()
    driver.run(2.5)  # the transition to the score screen; the round is settled before it
    store = driver.query("store")["store"]
    driver.close()
    value = lambda key, default=0: int(store.get(key, {"value": default})["value"])
    return {
        "length": round(player.stats["length"], 2),
        "score": last["finalScore"],
        "combo": last["maxCombo"],
        "gifts": player.stats["gifts"],
        "offers": player.stats["offers"],
        "items": player.stats["items"],
        "diamonds": value("gameUserDefaultDiamondKey"),
        "cards": last["cardCount"],
        "timeCarrots": last["timeCarrotCount"],
        "powers": last["powerCount"],
        "rank": value("gameUserDefaultRankKey"),
    }


def table_round(exe, skill, time_name, map_id, seed):
    with tempfile.TemporaryDirectory() as data:
        write_store(data, {
            "first_new": ("b", "true"),
            "gameUserDefaultRankKey": ("s", str(FIRST_RANK_OF_MAP[map_id])),
            "gameUserDefaultItemCountKey_2001": ("i", "1"),
        })
        result = play_round(exe, skill, seed, "%sT%s" % (DATE, TIMES[time_name]), data,
                            time_name)
        # Diamonds earned in the round: the store started with none.
        return result


NEVER = 10 ** 9
SESSION = 10  # rounds in one sitting
SESSION_STARTS = ["08:00", "14:10", "19:30"]


def ladder(exe, skill, seed, rounds):
    """One player's first rounds on one store; the round (1-based) in which each rank group
    was first reached."""
    reached = {}
    scores = []
    with tempfile.TemporaryDirectory() as data:
        for n in range(rounds):
            session, within = divmod(n, SESSION)
            hour, minute = map(int, SESSION_STARTS[session % 3].split(":"))
            minutes = hour * 60 + minute + within * 4
            day = 5 + session // 3
            clock = "2025-05-%02dT%02d:%02d:00" % (day, minutes // 60, minutes % 60)
            time_name = ["morning", "evening", "night"][session % 3]
            result = play_round(exe, skill, seed * 1000 + n, clock, data, time_name)
            scores.append(result["score"])
            group = RANK_GROUPS[result["rank"]]
            for g in range(1, group + 1):
                reached.setdefault(g, n + 1)
    return reached, scores


def mean(values):
    return sum(values) / len(values) if values else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rounds", type=int, default=4, help="rounds per table cell")
    parser.add_argument("--ladder-rounds", type=int, default=60)
    parser.add_argument("--ladders", type=int, default=3, help="players per skill on the ladder")
    parser.add_argument("--skills", default=",".join(SKILLS))
    parser.add_argument("--times", default=",".join(TIMES))
    parser.add_argument("--maps", default="1,2,3")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--json", help="also write every round's figures to this file")
    parser.add_argument("--check", action="store_true", help="exit 1 when a band is broken")
    parser.add_argument("--resources", default=RESOURCES,
                        help="the game's files, tables included (to measure other tables)")
    args = parser.parse_args()
    read_tables(os.path.abspath(args.resources))
    skills = args.skills.split(",")
    times = args.times.split(",")
    maps = [int(m) for m in args.maps.split(",")]
    for name in skills:
        if name not in SKILLS:
            parser.error("unknown skill %r" % name)
    for name in times:
        if name not in TIMES:
            parser.error("unknown time of day %r" % name)

    cells = [(s, t, m) for s in skills for t in times for m in maps]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        ladders = {(s, k): pool.submit(ladder, args.exe, s, args.seed + 1000 + k,
                                       args.ladder_rounds)
                   for s in skills for k in range(args.ladders if args.ladder_rounds else 0)}
        rounds = {(cell, k): pool.submit(table_round, args.exe, *cell, args.seed + k)
                  for cell in cells for k in range(args.rounds)}
        rounds = {key: future.result() for key, future in rounds.items()}
        ladders = {key: future.result() for key, future in ladders.items()}

    columns = ["length", "score", "combo", "gifts", "items", "diamonds", "cards", "timeCarrots",
               "powers"]
    print("| Skill | Time | Map | Round (s) | Score | Best combo | Gifts | Items used | "
          "Diamonds | Cards | Time carrots | Powers |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    problems = []
    summary = {}
    for cell in cells if args.rounds else []:
        results = [rounds[(cell, k)] for k in range(args.rounds)]
        row = {c: mean([r[c] for r in results]) for c in columns}
        row["longest"] = max(r["length"] for r in results)
        summary[cell] = row
        skill, time_name, map_id = cell
        print("| %s | %s | %d | %.0f (max %.0f) | %.0f | %.0f | %.1f | %.1f | %.0f | %.1f | %.1f "
              "| %.1f |" % (skill, time_name, map_id, row["length"], row["longest"], row["score"],
                            row["combo"], row["gifts"], row["items"], row["diamonds"],
                            row["cards"], row["timeCarrots"], row["powers"]))
        band = BANDS[skill]
        for what, value in (("score", row["score"]), ("length", row["length"])):
            low, high = band[what]
            if not low <= value <= high:
                problems.append("%s, %s, map %d: mean %s %.0f outside %d-%d" % (
                    skill, time_name, map_id, what, value, low, high))
        if row["longest"] > band["longest"]:
            problems.append("%s, %s, map %d: a round of %.0f s, longer than %d s" % (
                skill, time_name, map_id, row["longest"], band["longest"]))

    if ladders:
        groups = sorted(set(RANK_GROUPS))
        print()
        print("| Skill | " + " | ".join("Group %d" % g for g in groups) + " |")
        print("|---|" + "---|" * len(groups))
        for skill in skills:
            firsts = [ladders[(skill, k)][0] for k in range(args.ladders)]
            cells_out = []
            medians = {}
            for g in groups:
                got = sorted(f.get(g, NEVER) for f in firsts)
                medians[g] = got[(len(got) - 1) // 2]
                cells_out.append("-" if medians[g] == NEVER else str(medians[g]))
            print("| %s | %s |" % (skill, " | ".join(cells_out)))
            pace = LADDER[skill]
            if medians[pace["home"]] > HOME_WITHIN:
                problems.append("%s player: group %d first reached in round %s, not within %d"
                                % (skill, pace["home"], cells_out[pace["home"] - 1],
                                   HOME_WITHIN))
            if args.ladders >= 3 and args.ladder_rounds >= NEXT_NOT_BEFORE and \
                    medians[pace["next"]] < NEXT_NOT_BEFORE:
                problems.append("%s player: group %d already in round %d, before round %d" % (
                    skill, pace["next"], medians[pace["next"]], NEXT_NOT_BEFORE))
        print("(median round, of %d players of %d rounds each, in which the group was first "
              "reached)" % (args.ladders, args.ladder_rounds))

    for skill in skills:
        # The group above a skill's own stays a rare round, in the table and on the ladder.
        scores = [r["score"] for (cell, _), r in rounds.items() if cell[0] == skill]
        scores += [x for (s, _), (_, xs) in ladders.items() if s == skill for x in xs]
        group = LADDER[skill]["next"]
        bound = min(b for b, g in zip(RANK_BOUNDS, RANK_GROUPS) if g == group)
        share = sum(1 for x in scores if x >= bound) / len(scores) if scores else 0
        if share > NEXT_SHARE:
            problems.append("%s player: %.0f%% of the rounds reach group %d (%d points)" % (
                skill, 100 * share, group, bound))

    if args.json:
        with open(args.json, "w") as out:
            json.dump({"rounds": [dict(skill=c[0], time=c[1], map=c[2], seed=args.seed + k, **r)
                                  for (c, k), r in rounds.items()],
                       "ladders": [dict(skill=s, player=k, reached=f, scores=scores)
                                   for (s, k), (f, scores) in ladders.items()]}, out, indent=1)
    if args.check:
        for problem in problems:
            print("band broken: " + problem)
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
