#!/usr/bin/python3
"""Every screen, and a whole round, on a copy of the resources with one kind of damage each: the
bundled font cut short or turned to noise, the bitmap fonts gone or cut, every atlas page cut
short, the plain pictures gone. A screen goes on without what it cannot show, or refuses to
start with a clear error; it never crashes or hangs, and a round's settlement reaches the store.
The engine's gallery, on its own files all cut short, goes on as well.

usage: damaged_assets.py EXECUTABLE WORK_DIR [DAMAGE ...]
"""
import json
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import monkey  # noqa: E402  (its pipe to the runner, its screen list and its button finder)

SOURCE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "resources")


def cut(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:len(data) // 3])


def noise(path):
    size = os.path.getsize(path)
    with open(path, "wb") as f:
        f.write(random.Random(size).randbytes(size))


def remove(path):
    os.remove(path)


def pages(root):
    folder = os.path.join(root, "pages")
    return [os.path.join("pages", name) for name in os.listdir(folder) if name.endswith(".png")]


def plain_pictures(root):
    return [name for name in os.listdir(root) if name.endswith((".jpg", ".png"))]


# name -> (what it does to a file, the files relative to the resource folder)
DAMAGES = {
    "font-cut": (cut, lambda root: ["fonts/default.ttf"]),
    "font-noise": (noise, lambda root: ["fonts/default.ttf"]),
    "bitmap-fonts": (remove, lambda root: ["score.fnt", "combofont.png"]),
    "pages-cut": (cut, pages),
    "pictures-gone": (remove, plain_pictures),
}
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def damaged_copy(work, name):
    root = os.path.join(work, name, "resources")
    shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    shutil.copytree(SOURCE, root)
    damage, files = DAMAGES[name]
    for relative in files(root):
        damage(os.path.join(root, relative))
    return root


def game(exe, resources, work, data, timeout):
    os.makedirs(work, exist_ok=True)
    return monkey.Game(exe, work, 5, timeout, data, ["--resources", resources])


def check_stderr(path, what):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    for mark in SANITIZER_MARKS:
        if mark in text:
            fail("%s: %s\n%s" % (what, mark, text[-4000:]))
    return text


def check_run(result, what):
    """A finished run: no sanitizer report, and a clean exit."""
    text = result.stderr.decode("utf-8", "replace")
    for mark in SANITIZER_MARKS:
        if mark in text:
            fail("%s: %s\n%s" % (what, mark, text[-4000:]))
    if result.returncode != 0:
        fail("%s exited %d\n%s" % (what, result.returncode, text[-3000:]))


def visit(exe, resources, work, data, name, words, rng):
    """One screen in a run of its own (a screen that refuses to start ends its run): let it
    play out, press each of its buttons in turn, poke around, come back."""
    runner = game(exe, resources, work, data, 120)
    start = " ".join(["start", name] + words)
    refused = False
    try:
        runner.send(start)
        runner.frames(150)
        pressed = 0
        for _ in range(4):
            runner.query("game")  # what each screen tells the driver of itself
            found = monkey.buttons(runner.query("tree"))
            for x, y in found[pressed:pressed + 3]:
                runner.touch("down", x, y, 0)
                runner.frames(1)
                runner.touch("up", x, y, 0)
                runner.frames(90)
            pressed += 3
            for _ in range(3):
                x, y = rng.uniform(0, 640), rng.uniform(0, 1136)
                runner.touch("down", x, y, 1)
                runner.frames(2)
                runner.touch("up", x, y, 1)
            runner.frames(60)
            runner.send(start)
            runner.frames(60)
        runner.query("scene")
    except monkey.Failure as failure:
        text = check_stderr(runner.stderr_path, start)
        if "could not start" not in text:
            fail("%s: %s\n%s" % (start, failure, text[-3000:]))
        refused = True
    code = runner.close()
    check_stderr(runner.stderr_path, start)
    if code != 0 and not refused:
        fail("%s: exit %d" % (start, code))
    return refused


def round_settles(exe, resources, data):
    """The scripted round of a new player: whatever the damage, the store holds its diamonds
    and its ranking entry at the end."""
    result = subprocess.run(
        [exe, "--headless", "--script", os.path.join(HERE, "round_new_player.txt"), "--seed",
         "3", "--clock", "2025-05-05T08:30:00", "--data-dir", data, "--resources", resources,
         "--log-level", "warning"], capture_output=True, timeout=600)
    check_run(result, "the round")
    scene = json.loads(result.stdout.decode().splitlines()[-3])
    if scene["scene"] == "GamePlayScene" or scene["incoming"] == "GamePlayScene":
        fail("the settled round is still on screen: %s" % scene)
    store = subprocess.run([exe, "--headless", "--script", "-", "--data-dir", data,
                            "--resources", resources, "--log-level", "error"],
                           input=b"store\n", capture_output=True, timeout=120)
    if b'"gameUserDefaultLocalRankScoreKey_0"' not in store.stdout:
        fail("the round's ranking entry is not in the store:\n%s" % store.stdout[-2000:])


def gallery_goes_on(exe, work):
    """The engine's gallery on its own pictures, fonts and atlases all cut short, and the
    bundled font cut too: it shows what it can and takes touches."""
    root = os.path.join(work, "gallery", "resources")
    shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    shutil.copytree(os.path.join(os.path.dirname(SOURCE), "tests", "fixtures", "render"), root)
    os.makedirs(os.path.join(root, "fonts"))
    shutil.copy(os.path.join(SOURCE, "fonts", "default.ttf"), os.path.join(root, "fonts"))
    for folder, _, names in os.walk(root):
        for name in names:
            cut(os.path.join(folder, name))
    script = b"frames 30\ntree\ndrag 50 1050 300 700 0.5\ntap 320 700\nframes 30\ntree\n"
    result = subprocess.run([exe, "--headless", "--gallery", "--script", "-", "--resources", root,
                             "--data-dir", os.path.join(work, "gallery", "data"), "--log-level",
                             "error"], input=script, capture_output=True, timeout=300)
    check_run(result, "the gallery")
    shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    print("ok: gallery")


def main():
    exe, work = sys.argv[1], os.path.join(sys.argv[2], "damaged-assets")
    names = sys.argv[3:] or list(DAMAGES) + ["gallery"]
    rng = random.Random(26)
    for name in names:
        if name == "gallery":
            gallery_goes_on(exe, work)
            continue
        resources = damaged_copy(work, name)
        # The round first: the screens then show its ranking entry and its cards.
        data = os.path.join(work, name, "data")
        round_settles(exe, resources, data)
        refused = []
        for index, (screen, words) in enumerate(monkey.SCREENS):
            words = monkey.score_words(rng) if words is None else words
            if visit(exe, resources, os.path.join(work, name, str(index)), data, screen, words,
                     rng):
                refused.append(screen)
        shutil.rmtree(os.path.join(work, name), ignore_errors=True)
        print("ok: %s%s" % (name, " (refused: %s)" % ", ".join(refused) if refused else ""))


if __name__ == "__main__":
    main()
