#!/usr/bin/python3
"""The result screens driven end to end: results_walk.txt through the built executable.

usage: results_tests.py EXECUTABLE WORK_DIR
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The upper wheel's slots: (item selector, count); selector 0 gives "2001", 1 gives "1005",
# 2 both.
UPPER_WHEEL = [(0, 1), (1, 3), (2, 5), (0, 3), (1, 5), (0, 5), (2, 5), (1, 1)]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def screen(document, name):
    for item in document["screens"]:
        if item["class"] == name:
            return item
    fail("no %s among %s" % (name, [s["class"] for s in document["screens"]]))


def item_count(store, item):
    entry = store["store"].get("gameUserDefaultItemCountKey_" + item)
    return entry["value"] if entry else 0


def main():
    exe, work = sys.argv[1], os.path.join(sys.argv[2], "results")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    result = subprocess.run(
        [exe, "--headless", "--script", os.path.join(HERE, "results_walk.txt"), "--seed", "3",
         "--resources", os.path.join(HERE, "..", "..", "resources"),
         "--data-dir", os.path.join(work, "data")],
        cwd=work, capture_output=True, timeout=240)
    if result.returncode != 0:
        fail("exited %d\n%s" % (result.returncode, result.stderr.decode()))
    docs = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
    if len(docs) != 8:
        fail("expected 8 answers, got %d" % len(docs))
    first, tallied, ranking, closed, before, spinning, stopped, after = (
        docs)
    score = screen(first, "GameScoreLayer")
    if score["phase"] != 0 or score["finalScore"] != 1517 or not score["rankDescription"]:
        fail("score screen at the start: %s" % score)
    score = screen(tallied, "GameScoreLayer")
    if score["phase"] != 2 or score["counters"] != ["3", "4", "1", "1", "12", "25"]:
        fail("after the tally: %s" % score)
    if not score["menuVisible"]:
        fail("the buttons are not shown: %s" % score)
    screen(tallied, "GameLotteryLayer")  # opened by the landed cork
    if not screen(ranking, "GameScoreLayer")["suspended"]:
        fail("the score screen runs on under the ranking")
    screen(ranking, "GameLocalRankingLayer")
    if screen(closed, "GameScoreLayer")["suspended"]:
        fail("the score screen stays suspended after the ranking closed")
    if screen(spinning, "GameLotteryLayer")["wheels"][0]["state"] != "spinning":
        fail("the upper wheel does not spin: %s" % spinning)
    wheel = screen(stopped, "GameLotteryLayer")["wheels"][0]
    if wheel["state"] == "spinning" or not 0 <= wheel["lastSlot"] <= 7:
        fail("the upper wheel did not stop: %s" % wheel)
    selector, count = UPPER_WHEEL[wheel["lastSlot"]]
    gains = {"2001": count if selector in (0, 2) else 0, "1005": count if selector in (1, 2) else 0}
    for item, gain in gains.items():
        expected = min(item_count(before, item) + gain, 99)
        if item_count(after, item) != expected:
            fail("item %s: %d before, %d after, slot %d should give %d" % (
                item, item_count(before, item), item_count(after, item), wheel["lastSlot"], gain))
    print("ok: results")


if __name__ == "__main__":
    main()
