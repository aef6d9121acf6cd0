#!/usr/bin/python3
"""End-to-end checks of the automation driver: runs the built executable with scripts.

usage: driver_tests.py EXECUTABLE WORK_DIR CASE
"""
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(exe, args, script=None, stdin=None, timeout=120):
    command = [exe] + args
    if script is not None:
        command += ["--script", script]
    return subprocess.run(command, input=stdin, capture_output=True, timeout=timeout)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def documents(stdout):
    lines = stdout.decode("utf-8").splitlines()
    try:
        return [json.loads(line) for line in lines]
    except ValueError as error:
        fail("stdout holds a line that is not one JSON document: %s\n%s" % (error, stdout))


def check_ok(result, what):
    if result.returncode != 0:
        fail("%s exited %d\nstderr:\n%s" % (what, result.returncode, result.stderr.decode()))


def run_twice(exe, work, script, seed, timeout, gallery=False):
    """Runs `script` twice, each on an empty store of its own, with the same seed and clock;
    yields each run's folder and result."""
    for attempt in ("a", "b"):
        run_dir = os.path.join(work, attempt)
        shutil.rmtree(run_dir, ignore_errors=True)
        os.makedirs(run_dir)
        result = subprocess.run(
            [exe, "--headless"] + (["--gallery"] if gallery else []) +
            ["--script", script, "--seed", str(seed), "--clock",
             "2025-05-05T08:30:00", "--data-dir", os.path.join(run_dir, "data")],
            cwd=run_dir, capture_output=True, timeout=timeout)
        check_ok(result, "run " + attempt)
        yield run_dir, result


def case_determinism(exe, work):
    """The same script, seed and clock on an empty store: identical output and screenshots."""
    script = os.path.join(HERE, "gallery_walk.txt")
    outputs = []
    for run_dir, result in run_twice(exe, work, script, 7, 120, gallery=True):
        shots = {}
        for name in sorted(os.listdir(os.path.join(run_dir, "shots"))):
            with open(os.path.join(run_dir, "shots", name), "rb") as f:
                shots[name] = f.read()
        outputs.append((result.stdout, shots))
    (out_a, shots_a), (out_b, shots_b) = outputs
    documents(out_a)
    if out_a != out_b:
        fail("the two runs printed different output:\n%s\n---\n%s" % (out_a, out_b))
    if not shots_a or shots_a.keys() != shots_b.keys():
        fail("screenshots missing: %s vs %s" % (sorted(shots_a), sorted(shots_b)))
    for name in shots_a:
        if shots_a[name] != shots_b[name]:
            fail("screenshot %s differs between the runs" % name)
        if not shots_a[name].startswith(b"\x89PNG\r\n\x1a\n"):
            fail("screenshot %s is not a PNG" % name)


def case_bad_scripts(exe, work):
    """Bad lines stop the run with the line named, and the process exits non-zero."""
    cases = [
        ("frames 1\njump 3 4\n", 2, 'unknown command "jump": jump 3 4'),
        ("frames 1\n# note\nwait 1,5\n", 3, 'bad duration "1,5": wait 1,5'),
        ("down 10 10\nup 10 10\nscene\nup 10 10\n", 4, "finger 0 is not down: up 10 10"),
        ("move 1 2 3\n", 1, "finger 3 is not down: move 1 2 3"),
        ("down 1 2\ndown 1 2\n", 2, "finger 0 is already down: down 1 2"),
        ("frames\n", 1, "wrong number of arguments; usage: frames N: frames"),
    ]
    for index, (text, line, message) in enumerate(cases):
        path = os.path.join(work, "bad%d.txt" % index)
        with open(path, "w") as f:
            f.write(text)
        for source, stdin in ((path, None), ("-", text.encode())):
            result = run(exe, ["--headless"], source, stdin)
            label = "standard input" if source == "-" else path
            expected = "carrotfield: %s, line %d: %s" % (label, line, message)
            if result.returncode == 0:
                fail("%r from %s exited 0" % (text, source))
            if expected not in result.stderr.decode():
                fail("expected %r in stderr, got:\n%s" % (expected, result.stderr.decode()))
            # A file is checked whole before it runs, so its queries print nothing; standard
            # input runs up to the bad line.
            documents(result.stdout)
            if source != "-" and result.stdout:
                fail("%r printed before its error: %r" % (text, result.stdout))

    result = run(exe, ["--headless", "--frobnicate"])
    if result.returncode != 2 or b'unknown option "--frobnicate"' not in result.stderr:
        fail("a bad option: exit %d, %s" % (result.returncode, result.stderr))
    result = run(exe, ["--headless"], os.path.join(work, "missing.txt"))
    if result.returncode == 0 or b"cannot open the script" not in result.stderr:
        fail("a missing script: exit %d, %s" % (result.returncode, result.stderr))
    # Files named by a relative path say which folder they were looked for in (a regular file
    # stands where a folder would have to be made).
    with open(os.path.join(work, "blocker"), "w") as blocker:
        blocker.write("a file, not a folder")
    for args, expected in (
            (["--script", "missing.txt"], 'cannot open the script "missing.txt"'),
            (["--frames", "1", "--screenshot", "blocker/shot.png"],
             'cannot write the screenshot "blocker/shot.png"'),
            (["--frames", "1", "--record", "blocker/run.txt"],
             'cannot write the recording "blocker/run.txt"')):
        expected += " (in %s)" % os.path.realpath(work)
        result = subprocess.run([exe, "--headless"] + args, cwd=work, capture_output=True,
                                timeout=120)
        if result.returncode != 1 or expected.encode() not in result.stderr:
            fail("%s: exit %d, expected %r in %s" % (args, result.returncode, expected,
                                                     result.stderr))


def case_queries(exe, work):
    """Standard input runs line by line; every query is one JSON line, quit ends the run."""
    script = b"frames 2\nscene\nlog\ntree\nstore\nsounds\nscreenshot shot.png\nquit\nbogus\n"
    result = subprocess.run([exe, "--headless", "--script", "-"], input=script, cwd=work,
                            capture_output=True, timeout=120)
    check_ok(result, "queries")
    docs = documents(result.stdout)
    keys = [list(doc.keys())[0] for doc in docs]
    if keys != ["scene", "log", "tree", "store", "sounds", "screenshot"]:
        fail("unexpected documents: %s" % keys)
    if docs[5] != {"screenshot": "shot.png", "width": 640, "height": 1136}:
        fail("screenshot answer: %s" % docs[5])
    if not os.path.exists(os.path.join(work, "shot.png")):
        fail("no screenshot written")


def walk(node, found):
    found.append(node)
    for child in node["children"]:
        walk(child, found)
    return found


def strip_children(node):
    return {key: value for key, value in node.items() if key != "children"}


def case_gallery(exe, work):
    """The driver against the gallery (--gallery): find and tree agree, a drag moves the draggable carrot,
    taps land in the store, and the store outlives the run in its data directory."""
    script = ("frames 1\nfind image carrot.png\nfind text 居中 中间\ntree\n"
              "drag 50 1050 250 850 0.5\nframes 1\nfind image carrot.png\n"
              "tap 320 700\ntap 320 700\nstore\n")
    data = os.path.join(work, "data")
    result = run(exe, ["--headless", "--gallery", "--data-dir", data], "-", script.encode())
    check_ok(result, "gallery run")
    found, labels, tree, moved, store = documents(result.stdout)
    nodes = walk(tree["tree"], [])
    if tree["tree"]["class"] != "Scene":
        fail("the gallery's root is %s" % tree["tree"]["class"])
    for query, predicate in ((found, lambda n: n["image"] == "carrot.png" or
                              n["frame"] == "carrot.png"),
                             (labels, lambda n: n["text"] == "居中 中间")):
        expected = [n for n in nodes if predicate(n)]
        if not query["nodes"] or query["nodes"] != expected:
            fail("find and tree disagree:\n%s\n%s" % (query["nodes"], expected))
    if labels["nodes"][0]["class"] != "LabelTTF":
        fail("the label is a %s" % labels["nodes"][0]["class"])

    def draggable(doc):
        tagged = [n for n in doc["nodes"] if n["tag"] == 4242]
        if len(tagged) != 1:
            fail("no single draggable carrot in %s" % doc)
        return tagged[0]

    before, after = draggable(found), draggable(moved)
    # The carrot follows each move's delta, so float steps may add up to a few thousandths.
    if abs(after["x"] - before["x"] - 200) > 0.01 or abs(after["y"] - before["y"] + 200) > 0.01:
        fail("the drag moved the carrot from %s to %s" % (before, after))
    others = [strip_children(n) for n in moved["nodes"] if n["tag"] != 4242]
    if others != [strip_children(n) for n in found["nodes"] if n["tag"] != 4242]:
        fail("the drag moved other carrots too")
    if store != {"store": {"galleryTapCount": {"type": "integer", "value": 2}}}:
        fail("store after two taps: %s" % store)

    result = run(exe, ["--headless", "--gallery", "--data-dir", data], "-", b"tap 320 700\nstore\n")
    check_ok(result, "second gallery run")
    if documents(result.stdout) != [{"store": {"galleryTapCount": {"type": "integer",
                                                                    "value": 3}}}]:
        fail("the count did not survive the run: %s" % result.stdout)


def case_dump_plist(exe, work):
    """--dump-plist prints the reader's view; bad input exits non-zero with the error."""
    good = os.path.join(work, "good.plist")
    with open(good, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                "<key>b</key><integer>2</integer><key>a</key>"
                "<array><true/><string>萝卜</string></array></dict></plist>\n")
    result = run(exe, ["--dump-plist", good])
    check_ok(result, "dump-plist")
    if result.stdout.decode("utf-8") != '{"b":"2","a":["true","萝卜"]}\n':
        fail("dump-plist printed %r" % result.stdout)
    bad = os.path.join(work, "bad.plist")
    with open(bad, "w") as f:
        f.write("<plist><dict><key>a</key>")
    result = run(exe, ["--dump-plist", bad])
    if result.returncode == 0 or result.stdout or bad.encode() not in result.stderr:
        fail("bad plist: exit %d, out %r, err %r" % (result.returncode, result.stdout,
                                                    result.stderr))


def case_hostile_files(exe, work):
    """Special files are refused at once, and a data folder in use is refused by every host."""
    fifo = os.path.join(work, "table.plist")
    os.mkfifo(fifo)
    zero = os.path.join(work, "zero.plist")
    os.symlink("/dev/zero", zero)
    for path in (fifo, zero, "/dev/zero"):
        result = run(exe, ["--dump-plist", path])
        if (result.returncode != 1 or result.stdout or
                b"not a regular file" not in result.stderr):
            fail("--dump-plist %s: exit %d, out %r, err %r" % (
                path, result.returncode, result.stdout[:80], result.stderr))

    import fcntl
    data = os.path.join(work, "data")
    os.makedirs(data)
    holder = os.open(data, os.O_RDONLY)
    fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
    try:
        # The window host needs a display before it gets as far as the store.
        # The game's own status, not xvfb-run's (its clean-up can fail under load).
        xvfb = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                            "xvfb-run-status.sh")
        window = [xvfb, "-a", "-s", "-screen 0 1280x1024x24", "--"] if shutil.which("xvfb-run") else []
        for command in ([exe, "--headless", "--data-dir", data, "--script", "-"],
                        window + [exe, "--data-dir", data]):
            result = subprocess.run(command, input=b"tap 320 700\n", capture_output=True,
                                    timeout=120, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
            if result.returncode != 1 or b"in use by another game" not in result.stderr:
                fail("%s on a locked folder: exit %d, err %r" % (command, result.returncode,
                                                                  result.stderr))
        if os.listdir(data):
            fail("a refused run wrote into the folder: %s" % os.listdir(data))
    finally:
        os.close(holder)
    result = run(exe, ["--headless", "--data-dir", data], "-", b"tap 320 700\n")
    check_ok(result, "run after the lock was released")


def case_tutorials(exe, work):
    """Each tutorial left once in the middle, then walked to its end as a player would."""
    def walk(name):
        result = run(exe, ["--headless", "--data-dir", os.path.join(work, name)],
                     os.path.join(HERE, "teaching_%s_walk.txt" % name))
        check_ok(result, name + " walk")
        return documents(result.stdout)

    def layer(doc):
        return doc["screens"][0]

    def stored(doc, key):
        return doc["store"].get(key, {}).get("value")

    docs = walk("basic")
    if docs[0] != {"scene": "GameHomeScene", "incoming": None}:
        fail("basic tutorial's exit: %s" % docs[0])
    games = [layer(d) for d in docs if "screens" in d and d["scene"] == "GameTeachingScene"]
    if games[-1]["judgments"] != ["right"] * 5 + ["time"] or games[-1]["step"] != 11:
        fail("basic tutorial walk: %s" % games[-1])
    if not stored(docs[-2], "gameUserDefaultBasicTeachingKey"):
        fail("basic tutorial not recorded as finished")
    if docs[-1] != {"scene": "GameHomeScene", "incoming": None}:
        fail("basic tutorial's end: %s" % docs[-1])

    docs = walk("item")
    if docs[1] != {"scene": "GameHomeScene", "incoming": None} or stored(
            docs[2], "gameUserDefaultItemTeachingKey"):
        fail("item tutorial's exit: %s %s" % (docs[1], docs[2]))
    hit = layer(docs[3])
    if not hit["snailPressed"] or hit["step"] != 4 or not hit["lastItemID"]:
        fail("item tutorial's snail: %s" % hit)
    if not any(call.get("file") == "snail_touch_effect.mp3" for call in docs[4]["sounds"]):
        fail("no snail touch sound: %s" % docs[4])
    if not stored(docs[-1], "gameUserDefaultItemTeachingKey") or docs[-2]["scene"] != "GameHomeScene":
        fail("item tutorial's end: %s" % docs[-2])

    docs = walk("time")
    if docs[0]["scene"] != "GameTeachingScene" or stored(docs[1], "gameUserDefaultTimeTeachingKey"):
        fail("time tutorial's switch: %s" % docs[0])
    taps = layer(docs[5])
    if taps["judgments"] != ["single", "tooSlow", "double"] or taps["step"] != 5:
        fail("time tutorial's taps: %s" % taps)
    if not stored(docs[-1], "gameUserDefaultTimeTeachingKey") or docs[-2]["scene"] != "GameHomeScene":
        fail("time tutorial's end: %s" % docs[-2])




def write_store(folder, entries):
    """A settings store (format 1, generation 1) holding `entries`: key -> bool, int or str."""
    import zlib
    os.makedirs(folder, exist_ok=True)
    body = b"carrotfield-settings 1\ngeneration 1\nentries %d\n" % len(entries)
    for key in sorted(entries, key=lambda k: k.encode()):
        value = entries[key]
        if isinstance(value, bool):
            kind, text = b"b", (b"true" if value else b"false")
        elif isinstance(value, int):
            kind, text = b"i", str(value).encode()
        else:
            kind, text = b"s", value.encode()
        k = key.encode()
        body += b"%s %d %d\n%s%s\n" % (kind, len(k), len(text), k, text)
    body += b"crc32 %08x\n" % (zlib.crc32(body) & 0xffffffff)
    with open(os.path.join(folder, "settings-a.store"), "wb") as f:
        f.write(body)


def case_album(exe, work):
    """tests/automation/album_walk.txt: the album opened from home, every page, a card and a
    set exchanged, closed; the store holds what the exchanges left."""
    data = os.path.join(work, "data")
    held = {"3001": 3, "3002": 1, "3003": 1, "3004": 1}
    entries = {"Free_Box": True, "gameUserDefaultDiamondKey": "40"}
    for card, count in held.items():
        entries["gameUserDefaultCardUnlockDataKey_" + card] = True
        entries["gameUserDefaultCardCountDataKey_" + card] = count
    write_store(data, entries)
    result = run(exe, ["--headless", "--data-dir", data],
                 os.path.join(HERE, "album_walk.txt"))
    check_ok(result, "album walk")
    docs = documents(result.stdout)
    games = [d for d in docs if "screens" in d]
    if len(games) != 8:
        fail("expected 8 game answers, got %d" % len(games))

    def screen(doc, cls):
        for s in doc["screens"]:
            if s["class"] == cls:
                return s
        fail("no %s in %s" % (cls, doc))

    pages = [screen(g, "GameAlbumLayer")["page"] for g in games[:5]]
    if pages != [1, 2, 3, 4, 1]:
        fail("pages turned: %s" % pages)
    first = screen(games[0], "GameAlbumLayer")
    if not first["setExchange"] or [c["held"] for c in first["cards"]] != [3, 1, 1, 1]:
        fail("first album: %s" % first)
    if not screen(games[0], "GameHomeLayer")["suspended"]:
        fail("the home screen is not suspended under the album")
    view = screen(games[5], "GameAlbumCardView")
    if view["card"] != "3001" or view["held"] != 1 or view["exchangeOpen"]:
        fail("card view after the exchange: %s" % view)
    popup = screen(games[6], "GameAlbumCardSetExchangeView")
    if popup["exchangeButton"] or popup["value"] != 300:
        fail("set popup after the exchange: %s" % popup)
    last = games[7]
    if any(s["class"].startswith("GameAlbum") for s in last["screens"]):
        fail("the album is still open: %s" % last)
    if screen(last, "GameHomeLayer")["suspended"]:
        fail("the home screen did not resume")

    store = [d for d in docs if "store" in d][0]["store"]
    diamonds = store["gameUserDefaultDiamondKey"]["value"]
    if diamonds != "400":  # 40 + 2 x 30 + 300
        fail("diamonds: %s" % diamonds)
    for card in held:
        count = store["gameUserDefaultCardCountDataKey_" + card]["value"]
        if count != 0:
            fail("card %s: %s left" % (card, count))


def case_front_walk(exe, work):
    """The game from a fresh store: home -> help -> play -> score -> home, each screen where the
    script expects it, and the store holding the round afterwards."""
    data = os.path.join(work, "data")
    script = os.path.join(HERE, "front_walk.txt")
    # A whole round of frames: long in the sanitizer build on a busy machine.
    result = run(exe, ["--headless", "--data-dir", data], script, timeout=900)
    check_ok(result, "front walk")
    docs = documents(result.stdout)
    scenes = [d["scene"] for d in docs if list(d) == ["scene", "incoming"]]
    if scenes != ["GameHomeScene", "GamePlayScene", "GameScoreScene", "GameHomeScene"]:
        fail("the walk went through %s" % scenes)
    screens = [[s["class"] for s in d["screens"]] for d in docs if "screens" in d]
    expected = [["GameHomeLayer", "GameBox"], ["GameHomeLayer", "GameHelpLayer"]]
    if screens[:2] != expected or screens[-1] != ["GameHomeLayer", "GameLoginLayer"]:
        fail("screens along the walk: %s" % screens)
    play = [s for d in docs if "screens" in d for s in d["screens"]
            if s["class"] == "GamePlayLayer"]
    if not play or play[0]["state"] != "running" or play[0]["pullScore"] <= 0:
        fail("the round did not run or nothing was pulled: %s" % play)
    score = [s for d in docs if "screens" in d for s in d["screens"]
             if s["class"] == "GameScoreLayer"]
    if not score or not score[-1]["menuVisible"] or score[-1]["finalScore"] <= 0:
        fail("the score screen did not finish: %s" % score)
    store = {k: v["value"] for k, v in docs[-1]["store"].items()}
    final = str(score[-1]["finalScore"])
    for key, value in (("Free_Box", True), ("game_first", True),
                       ("gameUserDefaultLocalRankScoreKey_0", final)):
        if store.get(key) != value:
            fail("store %s is %r, expected %r" % (key, store.get(key), value))
    if int(store.get("gameUserDefaultDiamondKey", "0")) < score[-1]["finalScore"]:
        fail("the round's score did not reach the diamonds: %s" % store)
    # The run saved its store: a second run reads the same progress back.
    again = run(exe, ["--headless", "--data-dir", data], "-", b"store\n")
    check_ok(again, "second run")
    if documents(again.stdout)[0]["store"]["gameUserDefaultLocalRankScoreKey_0"]["value"] != final:
        fail("the round's progress did not survive the run")


def rank_bounds():
    """Lower score bounds of the shipped ranks, in rank order."""
    with open(os.path.join(HERE, "..", "..", "resources", "RankType.plist"), "rb") as f:
        return [int(r["scoreLowerBound"]) for r in plistlib.load(f)["ranks"]]


RANK_BOUNDS = rank_bounds()


def combo_multiplier(combo):
    for bound, multiplier in ((50, 1), (100, 2), (150, 3), (200, 4), (300, 5), (500, 6),
                              (799, 7)):
        if combo <= bound:
            return multiplier
    return 8


def case_round(exe, work):
    """A new player's whole round, twice: identical output, and a store that holds what the
    round's totals imply."""
    script = os.path.join(HERE, "round_new_player.txt")
    outputs = [result.stdout for _, result in run_twice(exe, work, script, 3, 280)]
    if outputs[0] != outputs[1]:
        fail("two runs of the same round differ")
    docs = documents(outputs[0])
    plays = [next(s for s in d["screens"] if s["class"] == "GamePlayLayer")
             for d in docs if d.get("scene") == "GamePlayScene"]
    states = [p["state"] for p in plays]
    if states[0] != "gift":
        fail("a new player's round does not open with the gift: %s" % states[0])
    if states.count("offer") != 2:
        fail("expected two time offers, saw %s" % states)
    # Background: the clock stands still and the pause menu is shown after.
    for before, after in zip(plays, plays[1:]):
        if before["state"] == "running" and after["state"] == "paused":
            if before["remainTime"] != after["remainTime"]:
                fail("the clock moved in the background")
            break
    else:
        fail("no background checkpoint")
    last = plays[-1]
    if last["state"] != "timing out":
        fail("the round's last state is %s" % last["state"])
    for count in ("seedlingCount", "matureCount", "witherCount"):
        if last[count] < 1:
            fail("no pull counted in " + count)
    total = last["pullScore"] + last["gainedDiamondCount"] + \
        last["maxCombo"] * combo_multiplier(last["maxCombo"])
    if total != last["finalScore"]:
        fail("final score %d, expected %d" % (last["finalScore"], total))
    if docs[-3] != {"scene": "GameScoreScene", "incoming": None}:
        fail("the score scene is not running: %s" % docs[-3])
    store = docs[-1]["store"]
    value = lambda key: store[key]["value"]
    if int(value("gameUserDefaultDiamondKey")) != total:
        fail("diamonds %s, expected %d" % (value("gameUserDefaultDiamondKey"), total))
    rank = max(i for i, bound in enumerate(RANK_BOUNDS) if total >= bound)
    if int(value("gameUserDefaultRankKey")) != rank:
        fail("rank %s, expected %d" % (value("gameUserDefaultRankKey"), rank))
    if int(value("gameUserDefaultLocalRankScoreKey_0")) != total:
        fail("the local ranking does not hold the round")
    for card, count in last["cardCounts"].items():
        if not value("gameUserDefaultCardUnlockDataKey_" + card) or \
                value("gameUserDefaultCardCountDataKey_" + card) < count:
            fail("card %s not recorded" % card)


def case_record_replay(exe, work):
    """--record writes the session as a script: replayed, it reaches the same scene, the same
    store and byte-identical screenshots at the same frames, and its own recording is the same
    file again."""
    session = ("wait 2\ntap 320 260\nwait 3\nstart GamePlayScene\nwait 4\n"
               "drag 120 300 120 520 0.3\ndown 300 500 1\ndown 500 300 2\nframes 2\n"
               "move 320 700 1\nbackground\nwait 2\nforeground\nwait 1\n"
               "drag 400 250 420 480 0.2\nscreenshot shots/play.png\nwait 3\n"
               # The Back key pauses the running round: the replay must press it too.
               "back\nwait 1\nscreenshot shots/paused.png\n")
    runs = {}
    for name, script in (("original", None), ("replay", "original/session.txt"),
                         ("again", "replay/session.txt")):
        run_dir = os.path.join(work, name)
        os.makedirs(run_dir)
        if script is None:
            script_path = os.path.join(run_dir, "script.txt")
            with open(script_path, "w") as f:
                f.write(session)
        else:
            script_path = os.path.join(work, script)
        # The original's last screenshot comes from --screenshot; the recording holds it.
        options = ["--seed", "11", "--clock", "2026-03-04T20:15:00", "--screenshot",
                   "shots/end.png"] if script is None else []
        result = subprocess.run(
            [exe, "--headless", "--script", script_path, "--record", "session.txt",
             "--data-dir", "data", "--log-level", "error"] + options,
            cwd=run_dir, capture_output=True, timeout=240)
        check_ok(result, name)
        final = subprocess.run([exe, "--headless", "--script", "-", "--data-dir", "data"],
                               input=b"store\n", cwd=run_dir, capture_output=True, timeout=120)
        check_ok(final, name + " store")
        shots = {}
        for shot in ("play.png", "paused.png", "end.png"):
            with open(os.path.join(run_dir, "shots", shot), "rb") as f:
                shots[shot] = f.read()
        with open(os.path.join(run_dir, "session.txt")) as f:
            recording = f.read()
        runs[name] = (documents(final.stdout), shots, recording)
    original, replay, again = runs["original"], runs["replay"], runs["again"]
    if any(word not in original[2].split("\n") for word in ("background", "back")) or \
            "start GamePlayScene" not in original[2]:
        fail("the recording lacks the session's start, background or Back:\n" + original[2])
    for name, run_result in (("replay", replay), ("replay of the replay", again)):
        if run_result[0] != original[0]:
            fail("%s: a different store\n%s\n%s" % (name, original[0], run_result[0]))
        for shot in original[1]:
            if run_result[1][shot] != original[1][shot]:
                fail("%s: screenshot %s differs" % (name, shot))
    if replay[2] != again[2] or replay[2] != original[2]:
        fail("the replay's recording differs from the original's:\n%s\n%s" %
             (original[2], replay[2]))


def case_temporary_folder(exe, work):
    """A run makes its temporary data folder only without --data-dir, and a killed run leaves
    none behind."""
    tmp = os.path.join(work, "tmp")
    os.makedirs(tmp)
    env = dict(os.environ, TMPDIR=tmp)

    def folders():
        return [name for name in os.listdir(tmp) if name.startswith("carrotfield-run-")]

    for args, made in (([], 1), (["--data-dir", os.path.join(work, "data")], 0)):
        game = subprocess.Popen([exe, "--headless", "--script", "-"] + args, env=env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        try:
            game.stdin.write(b"frames 2\nscene\n")
            game.stdin.flush()
            if not game.stdout.readline():
                fail("%s: no answer from the running game" % args)
            if len(folders()) != made:
                fail("%s: %d temporary folders while running, expected %d: %s" %
                     (args, len(folders()), made, folders()))
        finally:
            game.kill()
            game.wait()
        for _ in range(100):  # the folder's watcher removes it once the game is gone
            if not folders():
                break
            time.sleep(0.1)
        if folders():
            fail("%s: the killed run left %s behind" % (args, folders()))


def main():
    exe, work, case = sys.argv[1], sys.argv[2], sys.argv[3]
    work = os.path.join(work, case)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    globals()["case_" + case](exe, work)
    print("ok: " + case)


if __name__ == "__main__":
    main()
