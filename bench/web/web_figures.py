#!/usr/bin/python3
"""The web host's figures, measured in one run (bench/README.md, "Web host").

usage: web_figures.py [--build build/web] [--native build/release/platform/carrotfield]
                      [--runs 5] [--compare OLD_SITE] [--start-only]
                      [--mbit N]

- download size: the page's files raw and gzip-compressed, against the native executable
  (stripped) plus its resources;
- navigation to the first home frame in headless chromium (animation frames as a player gets
  them), against the one-textured-quad page, alternated, median of --runs each (with
  --compare, an older build's site folder too, in the same alternation: old and new in one run);
- main-thread time per step in a round (performance.now around each step of 1/60 s), against
  the native headless host replaying the same touches and steps as a driver script;
- the wasm heap (the module's memory, and the bytes in use) at home and in the round.
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import web_tests  # noqa: E402
from browser import Browser  # noqa: E402

SITE_FILES = ["index.html", "page.js", "carrotfield.js", "carrotfield.wasm", "carrotfield.data",
              "carrotfield-more.data", "carrotfield-more.json", "first/home_back_1.jpg",
              "first/pages/home_0.png"]


def sizes(site, native):
    rows = []
    for name in SITE_FILES:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    with tempfile.TemporaryDirectory() as folder:
        stripped = os.path.join(folder, "carrotfield")
        subprocess.run(["strip", "-o", stripped, native], check=True)
        with open(stripped, "rb") as f:
            exe = f.read()
    resources = b""
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "resources"))):
        for name in sorted(files):
            with open(os.path.join(folder, name), "rb") as f:
                resources += f.read()
    rows.append(("native carrotfield (stripped)", len(exe), len(gzip.compress(exe, 9))))
    rows.append(("native resources/ (all files)", len(resources), len(gzip.compress(resources, 9))))
    return rows


def first_frame_ms(browser, url, mbit=0):
    tab = browser.new_tab("about:blank")
    tab.call("Network.enable")
    tab.call("Network.setCacheDisabled", {"cacheDisabled": True})
    if mbit:  # a network of that speed instead of the local server's
        tab.call("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": mbit * 1e6 / 8,
            "uploadThroughput": mbit * 1e6 / 8})
    tab.call("Emulation.setDeviceMetricsOverride", {"width": 640, "height": 1136,
                                                    "deviceScaleFactor": 1, "mobile": False})
    tab.navigate(url)
    value = tab.wait_for("window.cfFirstFrameMs", 120, poll=0.02)
    # A page that fetches files behind its first screen marks when they are in.
    tab.wait_for("!(window.cfTest && cfTest.moreFilesIn) || cfTest.moreFilesIn()", 120, poll=0.02)
    marks = tab.evaluate("Object.fromEntries(performance.getEntriesByType('mark')"
                         ".map(m => [m.name, Math.round(m.startTime)]))")
    browser.close_tab(tab)
    return value, marks


def round_frames(url, native):
    """Plays a round with manual steps; returns the web step times, heap at home and in the
    round, and the same session's per-step native time."""
    script = []

    class Recording(web_tests.Page):
        # Every step and touch the bot makes, as the driver's commands (design points).
        def step(self, steps):
            super().step(steps)
            script.append("frames %d" % steps)

        def tap(self, point, finger=1):
            script.append("down %g %g 1" % point)
            self.tab.touch("touchStart", [(*self.css(point), finger)])
            self.step(2)
            script.append("up %g %g 1" % point)
            self.tab.touch("touchEnd", [])
            self.step(2)

        def drag(self, start, end, steps=6):
            script.append("down %g %g 7" % start)
            self.tab.touch("touchStart", [(*self.css(start), 7)])
            self.step(1)
            for i in range(1, steps + 1):
                t = i / steps
                point = (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
                script.append("move %g %g 7" % point)
                self.tab.touch("touchMove", [(*self.css(point), 7)])
                self.step(1)
            script.append("up %g %g 7" % end)
            self.tab.touch("touchEnd", [])
            self.step(1)

    with Browser() as browser:
        page = Recording(browser.first_tab()).open(url)
        page.wait_started()
        page.seconds(1.5)
        home = page.tab.game("stats")
        page.to_round()
        page.tab.game("reset-stats")
        steps_before = len(script)
        page.play_round()
        in_round = page.tab.game("stats")
        frame_ms = page.tab.evaluate("Module.ccall('cf_web_query','string',['string'],['stats'])")
    frames = sum(int(line.split()[1]) for line in script if line.startswith("frames"))
    round_steps = sum(int(line.split()[1]) for line in script[steps_before:]
                      if line.startswith("frames"))
    native_ms = native_round_ms(native, script, frames)
    return home, in_round, json.loads(frame_ms), native_ms, round_steps


def native_run_seconds(native, script):
    with tempfile.TemporaryDirectory() as data:
        begin = time.perf_counter()
        subprocess.run([native, "--headless", "--script", "-", "--seed", str(web_tests.SEED),
                        "--clock", web_tests.CLOCK, "--data-dir", data],
                       input="\n".join(script) + "\n", text=True, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        return time.perf_counter() - begin


def native_round_ms(native, script, frames):
    """Mean ms per step of the native headless host on the same session: the replay's time
    less a start-up-only run's, over the steps."""
    whole = min(native_run_seconds(native, script) for _ in range(3))
    start = min(native_run_seconds(native, ["frames 1"]) for _ in range(3))
    return 1000 * (whole - start) / max(1, frames - 1)


def print_sizes(site, native):
    print("## Download size")
    print("| File | Raw bytes | gzip -9 bytes |\n|---|---:|---:|")
    rows = sizes(site, native)
    for name, raw, packed in rows:
        print("| %s | %d | %d |" % (name, raw, packed))
    web = [r for r in rows if r[0] in SITE_FILES]
    nat = [r for r in rows if r[0].startswith("native")]
    print("| web total | %d | %d |" % (sum(r[1] for r in web), sum(r[2] for r in web)))
    print("| native total | %d | %d |" % (sum(r[1] for r in nat), sum(r[2] for r in nat)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "platform",
                                                         "carrotfield"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compare", help="another build's site folder, timed in turn")
    parser.add_argument("--mbit", type=float, default=0,
                        help="the pages' download at N Mbit/s (the browser's throttling)")
    parser.add_argument("--start-only", action="store_true",
                        help="only the navigation to the first frame (no native build needed)")
    args = parser.parse_args()
    site = os.path.join(args.build, "site")
    web_tests.SITE = site

    if not args.start_only:
        print_sizes(site, args.native)

    servers = []

    def serve(folder):
        server = web_tests.web_serve.serve(folder, 0)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
        return "http://127.0.0.1:%d/" % server.server_address[1]

    page_query = "?seed=%d&clock=%s" % (web_tests.SEED, web_tests.CLOCK)
    base = serve(args.build)
    game_url = base + "site/" + page_query
    urls = {"game": game_url, "quad": base + "bench-site/quad.html"}
    if args.compare:
        urls["compared"] = serve(args.compare) + page_query
    times = {name: [] for name in urls}
    marks = {name: [] for name in urls if name != "quad"}
    with Browser() as browser:
        first_frame_ms(browser, urls["quad"], args.mbit)  # the browser's first start is nobody's
        for _ in range(args.runs):
            for name, url in urls.items():
                value, page_marks = first_frame_ms(browser, url, args.mbit)
                times[name].append(value)
                if name in marks:
                    marks[name].append(page_marks)
    print("\n## Navigation to the first frame (ms, median of %d, alternated)" % args.runs)
    quad = statistics.median(times["quad"])
    for name, values in times.items():
        print("%s %.0f (runs %s), ratio to quad %.2f" % (
            name, statistics.median(values), [round(v) for v in values],
            statistics.median(values) / quad))
    for name, runs in marks.items():
        print("%s's marks (ms from navigation): %s" % (name, json.dumps(runs)))

    if args.start_only:
        for server in servers:
            server.shutdown()
        return
    home, in_round, _, native_ms, steps = round_frames(game_url + "&manual-frames", args.native)
    print("\n## A round: main-thread ms per step")
    print("web: %d steps (the last %d kept), mean %.3f ms, median %.3f ms, p95 %.3f ms "
          "(performance.now() ticks in 0.1 ms here); native headless, the same session "
          "replayed: mean %.3f ms a step" % (steps, in_round["frames"], in_round["meanMs"],
                                             in_round["medianMs"], in_round["p95Ms"], native_ms))
    print("\n## Wasm heap")
    print("home: memory %d bytes, in use %d; end of the round: memory %d, in use %d" % (
        home["heapBytes"], home["heapUsedBytes"], in_round["heapBytes"],
        in_round["heapUsedBytes"]))
    for server in servers:
        server.shutdown()


if __name__ == "__main__":
    main()
