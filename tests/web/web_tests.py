#!/usr/bin/python3
"""The web host in a real headless chromium: the page against the native headless host, a
round played with touch events, the store on IndexedDB, the page's life (hidden, Back, a lost
WebGL context, two tabs, closes during a save) and what the player sees when the browser lacks
something.

usage: web_tests.py --site build/web/site --native build/debug/platform/carrotfield [-k NAME]

Tests step the game themselves (?manual-frames: each cfTest.step(n) runs n steps of 1/60 s),
so a run is as deterministic as the headless host's.
"""
import argparse
import base64
import importlib.util
import io
import json
import os
import random
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
_spec = importlib.util.spec_from_file_location("web_serve", os.path.join(ROOT, "tools", "web-serve.py"))
web_serve = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(web_serve)

SEED, CLOCK = 1, "2026-01-01T10:00:00"
WIDTH, HEIGHT = 640, 1136
GAME_QUERY = "?seed=%d&clock=%s&manual-frames" % (SEED, CLOCK)
DIAMONDS = "gameUserDefaultDiamondKey"
# Design points of the controls the tests press (docs/automation.md).
HOME_GIFT_OK, HOME_START, HELP_TAP = (320, 300), (320, 260), (320, 568)
GIFT_OK, OFFER_OK, RESUME_BUTTON = (320, 320), (320, 290), (210, 912)
HOME_MUSIC = (580, 50)

SITE = None
NATIVE = None


class FaultyHandler(web_serve.SiteHandler):
    """The site's server, which can fail or cut one of the site's files on request, and hold
    back the files the page fetches behind the home screen."""
    # None, or (file, "fail") for HTTP 503, or (file, "cut") for half the file, then the
    # connection closes.
    fault = None
    more_released = threading.Event()  # cleared: carrotfield-more.data waits for it

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/")
        if name == "carrotfield-more.data":
            FaultyHandler.more_released.wait(60)
        if FaultyHandler.fault and FaultyHandler.fault[0] == name:
            if FaultyHandler.fault[1] == "fail":
                self.send_error(503)
                return
            path = os.path.join(SITE, name)
            size = os.path.getsize(path)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(size))
            self.end_headers()
            with open(path, "rb") as f:
                self.wfile.write(f.read(size // 2))
            self.close_connection = True
            return
        super().do_GET()


def start_server():
    server = web_serve.serve(SITE, 0, FaultyHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def decode_png(data):
    """(width, height, RGBA bytes) of a PNG, through PIL."""
    from PIL import Image
    image = Image.open(io.BytesIO(data)).convert("RGBA")
    return image.width, image.height, image.tobytes()


def native_screenshot(steps, path):
    """The native headless host's frame after `steps` steps from a fresh store."""
    with tempfile.TemporaryDirectory() as data:
        script = "frames %d\nscreenshot %s\n" % (steps, path)
        subprocess.run([NATIVE, "--headless", "--script", "-", "--seed", str(SEED), "--clock",
                        CLOCK, "--data-dir", data], input=script, text=True, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(path, "rb") as f:
        return f.read()


class Page:
    """One tab of the game, with the design-point gestures a player makes."""

    def __init__(self, tab):
        self.tab = tab
        self.width, self.height = WIDTH, HEIGHT

    def open(self, url, width=WIDTH, height=HEIGHT, ratio=1):
        self.resize(width, height, ratio)
        self.tab.navigate(url)
        return self

    def resize(self, width, height, ratio=1):
        self.width, self.height = width, height
        self.tab.call("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": ratio,
                       "mobile": False})

    def wait_started(self, timeout=90, all_files=True):
        """Until the first frame is shown and (with `all_files`) the files fetched behind the
        home screen are in, so touches reach the game at once."""
        self.tab.wait_for("window.Module && Module.calledRun === true", timeout)
        self.step(1)
        if all_files:
            self.tab.wait_for("cfTest.moreFilesIn()", timeout)

    def step(self, steps):
        self.tab.evaluate("cfTest.step(%d)" % steps)

    def seconds(self, seconds):
        for _ in range(int(round(seconds * 60)) // 30):
            self.step(30)
        self.step(int(round(seconds * 60)) % 30)

    def game(self):
        return self.tab.game("game")

    def store(self):
        return self.tab.game("store")["store"]

    def layer(self, name):
        for screen in self.game()["screens"]:
            if screen["class"] == name:
                return screen
        return None

    def css(self, point):
        """Design point -> CSS pixel, through the letterbox of the current page size."""
        scale = min(self.width / WIDTH, self.height / HEIGHT)
        left = (self.width - WIDTH * scale) / 2
        top = (self.height - HEIGHT * scale) / 2
        return left + point[0] * scale, top + (HEIGHT - point[1]) * scale

    def tap(self, point, finger=1):
        x, y = self.css(point)
        self.tab.touch("touchStart", [(x, y, finger)])
        self.step(2)
        self.tab.touch("touchEnd", [])
        self.step(2)

    def drag(self, start, end, steps=6):
        x0, y0 = self.css(start)
        x1, y1 = self.css(end)
        self.tab.touch("touchStart", [(x0, y0, 7)])
        self.step(1)
        for i in range(1, steps + 1):
            t = i / steps
            self.tab.touch("touchMove", [(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 7)])
            self.step(1)
        self.tab.touch("touchEnd", [])
        self.step(1)

    def wait_music(self, sounding, timeout=20):
        """The browser decodes and starts music in its own time, between the test's steps."""
        self.tab.wait_for("cfTest.audio().musicSounding === %s" % ("true" if sounding else "false"),
                          timeout)

    def to_round(self):
        """From a fresh home screen to a running round, as a new player gets there."""
        self.seconds(1.5)
        self.tap(HOME_GIFT_OK)
        self.seconds(0.5)
        self.tap(HOME_START)
        self.seconds(0.2)
        if self.game()["scene"] != "GamePlayScene":
            self.tap(HELP_TAP)  # the help page before the very first round
        self.seconds(2)
        for _ in range(400):
            layer = self.layer("GamePlayLayer")
            if layer and layer["state"] == "gift":
                self.seconds(0.4)
                self.tap(GIFT_OK)
            elif layer and layer["state"] == "running":
                return layer
            self.step(6)
        raise AssertionError("the round never started: %s" % self.game())

    def play_round(self, pulls=10):
        """Pulls the first `pulls` mature carrots (pulling all of them, a good player's time
        carrots would keep the round going for minutes), lets the clock run out, takes the time
        offers; returns the play layer's last state before it settled."""
        last = None
        for _ in range(5000):
            doc = self.game()
            layer = next((s for s in doc["screens"] if s["class"] == "GamePlayLayer"), None)
            if doc["scene"] == "GameScoreScene" or (layer is None and last is not None):
                return last
            if layer is None:
                self.step(4)
                continue
            if layer["state"] != "settled":
                last = layer
            if layer["state"] in ("offer", "gift"):  # a time offer, a combo's gift
                self.seconds(0.4)
                self.tap(OFFER_OK if layer["state"] == "offer" else GIFT_OK)
            elif layer["state"] == "running":
                mature = [c for c in layer["carrots"] if c["stage"] == 1]
                if mature and pulls > 0:
                    pulls -= 1
                    c = mature[0]
                    self.drag((c["x"], c["y"] + 30), (c["x"], c["y"] + 90))
                else:
                    self.step(4)
            else:
                self.step(4)
        raise AssertionError("the round never ended")


class WebTest(unittest.TestCase):
    def setUp(self):
        FaultyHandler.fault = None
        FaultyHandler.more_released.set()
        self.server, self.url = start_server()
        self.browser = Browser(WIDTH, HEIGHT)
        self.page = Page(self.browser.first_tab())

    def tearDown(self):
        self.browser.quit()
        self.server.shutdown()
        self.server.server_close()

    def new_browser(self):
        """A fresh browser (a new player's profile) on the same server."""
        self.browser.quit()
        self.browser = Browser(WIDTH, HEIGHT)
        self.page = Page(self.browser.first_tab())

    def audio(self, tab=None):
        return (tab or self.page.tab).evaluate("cfTest.audio()")

    def open_game(self, query=GAME_QUERY, **size):
        self.page.open(self.url + query, **size)
        self.page.wait_started()
        return self.page

    def page_state(self, tab=None):
        return (tab or self.page.tab).evaluate("cfTest.page()")

    def assertNoWebGLErrors(self, tab=None):
        """What WebGL 1 lacks shows as the browser's WebGL errors (an enum, a blend function,
        a shader construct GLES2 allows and WebGL refuses)."""
        errors = [line for line in (tab or self.page.tab).console()
                  if "WebGL:" in line or "GL_INVALID" in line or "GL ERROR" in line]
        self.assertEqual(errors, [])

    def assertSheet(self, state, tab=None, timeout=30):
        (tab or self.page.tab).wait_for(
            "window.cfTest && cfTest.page().sheet === %s" % json.dumps(state), timeout)


class HomeScreen(WebTest):
    # Chromium's software WebGL (SwiftShader) rounds blending and filtering differently from
    # Mesa's llvmpipe: a channel may be off by a few levels. Allowed: a mean difference of 1.5
    # levels a channel, and at most 1 % of the pixels off by more than 24 levels.
    MEAN_TOLERANCE, FAR_LEVELS, FAR_SHARE = 1.5, 24, 0.01

    def test_home_frame_matches_the_native_headless_frame(self):
        page = self.open_game()
        steps = 119  # after the one wait_started ran: 2 s, the gift popup settled
        page.step(steps)
        width, height, web = decode_png(page.tab.canvas_png())
        with tempfile.TemporaryDirectory() as folder:
            native_png = native_screenshot(steps + 1, os.path.join(folder, "home.png"))
        nwidth, nheight, native = decode_png(native_png)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertEqual((nwidth, nheight), (WIDTH, HEIGHT))
        total = far = 0
        for i in range(0, len(web), 4):
            for c in range(3):
                d = abs(web[i + c] - native[i + c])
                total += d
            if max(abs(web[i + c] - native[i + c]) for c in range(3)) > self.FAR_LEVELS:
                far += 1
        mean = total / (WIDTH * HEIGHT * 3)
        share = far / (WIDTH * HEIGHT)
        print("\n  home frame vs native: mean channel difference %.3f, %.3f %% of pixels beyond %d"
              % (mean, 100 * share, self.FAR_LEVELS), file=sys.stderr)
        if mean > self.MEAN_TOLERANCE or share > self.FAR_SHARE:
            os.makedirs("screenshot-diff", exist_ok=True)
            with open("screenshot-diff/web-home.png", "wb") as f:
                f.write(page.tab.canvas_png())
            with open("screenshot-diff/web-home-native.png", "wb") as f:
                f.write(native_png)
        self.assertNoWebGLErrors()
        self.assertLessEqual(mean, self.MEAN_TOLERANCE, "mean channel difference")
        self.assertLessEqual(share, self.FAR_SHARE, "share of pixels far apart")

    def test_dense_screen_draws_at_device_pixels(self):
        page = self.open_game(width=320, height=568, ratio=2)
        size = page.tab.evaluate("[Module.canvas.width, Module.canvas.height]")
        self.assertEqual(size, [640, 1136])
        page.seconds(1.5)
        page.tap(HOME_GIFT_OK)  # a touch in CSS pixels lands on the design point
        page.seconds(0.5)
        self.assertNotIn("GameBox", [s["class"] for s in page.game()["screens"]])


class Round(WebTest):
    def test_round_by_touch_reaches_the_score_screen_and_the_store_keeps_it(self):
        page = self.open_game()
        page.to_round()
        before = int(page.store()[DIAMONDS]["value"])
        last = page.play_round()
        self.assertGreater(last["pullScore"], 0)
        page.seconds(3)
        self.assertEqual(page.game()["scene"], "GameScoreScene")
        self.assertNoWebGLErrors()
        after = page.store()
        self.assertEqual(int(after[DIAMONDS]["value"]), before + last["finalScore"])
        # The save completes on IndexedDB; a reload then reads back the same store.
        page.tab.wait_for("cfTest.persisted()", 30)
        page.tab.reload()
        page.wait_started()
        self.assertEqual(page.store(), after)


class PageLife(WebTest):
    def running_round(self):
        page = self.open_game()
        page.to_round()
        return page

    def test_hidden_tab_pauses_the_round_and_silences_it(self):
        page = self.running_round()
        page.seconds(1)
        page.wait_music(True)
        other = self.browser.new_tab("about:blank")
        self.browser.activate(other)
        page.tab.wait_for("document.visibilityState === 'hidden'", 10)
        audio = self.audio()
        self.assertEqual(audio["context"], "suspended")
        self.assertFalse(audio["musicSounding"])
        self.assertEqual(audio["effectsSounding"], 0)
        self.browser.activate(page.tab)
        page.tab.wait_for("document.visibilityState === 'visible'", 10)
        page.step(30)
        # Back as on a phone: the round waits behind its pause menu.
        self.assertEqual(page.layer("GamePlayLayer")["state"], "paused")
        page.tap(RESUME_BUTTON)
        page.seconds(0.5)
        self.assertEqual(page.layer("GamePlayLayer")["state"], "running")

    def test_escape_and_history_back_pause_the_round(self):
        page = self.running_round()
        for press in ("escape", "back"):
            if press == "escape":
                page.tab.key("Escape", "Escape", 27)
            else:
                page.tab.evaluate("history.back()")
                page.tab.wait_for("history.state && history.state.carrotfield", 10)
            page.step(10)
            self.assertEqual(page.layer("GamePlayLayer")["state"], "paused", press)
            page.tap(RESUME_BUTTON)
            page.seconds(0.5)
            self.assertEqual(page.layer("GamePlayLayer")["state"], "running", press)

    def test_back_on_home_says_goodbye_and_the_game_waits_behind_it(self):
        page = self.open_game()
        page.seconds(1.5)
        page.tap(HOME_GIFT_OK)
        page.seconds(0.5)
        page.wait_music(True)
        page.tab.key("Escape", "Escape", 27)  # the home screen asks the host to quit
        self.assertSheet("goodbye")
        self.assertIn("谢谢游玩", page.tab.evaluate("document.body.innerText"))
        page.wait_music(False)
        # The tab hidden and shown again: the game the player left stays asleep and silent.
        self.browser.activate(self.browser.new_tab("about:blank"))
        page.tab.wait_for("document.visibilityState === 'hidden'", 10)
        self.browser.activate(page.tab)
        page.tab.wait_for("document.visibilityState === 'visible'", 10)
        page.tab.evaluate("new Promise(r => setTimeout(r, 300))")
        self.assertEqual(self.audio()["context"], "suspended")
        self.assertFalse(self.audio()["musicSounding"])
        page.tab.evaluate("document.getElementById('sheet-button').click()")
        page.step(10)
        self.assertEqual(self.page_state()["sheet"], "")
        page.wait_music(True)
        home = page.game()
        self.assertEqual(home["scene"], "GameHomeScene")
        page.tap(HOME_START)  # the game answers touches again: the help page opens
        page.seconds(0.3)
        self.assertNotEqual(page.game()["screens"], home["screens"])

    def test_home_music_starts_at_the_first_touch_and_its_toggle_stops_and_restarts_it(self):
        page = self.open_game()
        page.seconds(1.5)  # the home screen has asked for its music, before any gesture
        self.assertEqual(self.audio()["music"], "/resources/homeBack.mp3")
        self.assertFalse(self.audio()["musicSounding"])
        page.tap(HOME_GIFT_OK)
        page.wait_music(True)
        for sounding in (False, True):
            page.tap(HOME_MUSIC)
            page.wait_music(sounding)
        self.assertEqual(page.tab.game("bridge music"), {"music": True})

    def test_about_and_more_games_open_panels_that_back_closes_without_quitting(self):
        page = self.open_game()
        page.seconds(1.5)
        page.tap(HOME_GIFT_OK)
        page.seconds(0.5)
        home = page.game()
        cases = [("about", "萝卜田 1.0.0", "escape"), ("more", "更多游戏", "history back"),
                 ("about", "MIT", "its button")]
        for call, text, close in cases:
            with self.subTest(call=call, close=close):
                page.tab.game("bridge " + call)
                self.assertSheet(call)
                self.assertIn(text, page.tab.evaluate("document.body.innerText"))
                if close == "escape":
                    page.tab.key("Escape", "Escape", 27)
                elif close == "history back":
                    page.tab.evaluate("history.back()")
                    page.tab.wait_for("history.state && history.state.carrotfield", 10)
                else:
                    page.tab.evaluate("document.getElementById('sheet-button').click()")
                page.step(10)
                self.assertEqual(self.page_state()["sheet"], "")  # no goodbye: the game stays
                self.assertEqual(page.game()["screens"], home["screens"])

    def test_lost_webgl_context_comes_back_with_the_picture(self):
        page = self.open_game()
        page.seconds(2)
        before = decode_png(page.tab.canvas_png())
        page.tab.evaluate("window.cfLose = Module.canvas.getContext('webgl')"
                          ".getExtension('WEBGL_lose_context'); cfLose.loseContext(); true")
        page.tab.wait_for("Module.canvas.getContext('webgl').isContextLost()", 10)
        page.step(5)  # steps while lost are skipped, never a crash
        page.tab.evaluate("cfLose.restoreContext(); true")
        page.tab.wait_for("!Module.canvas.getContext('webgl').isContextLost()", 10)
        time.sleep(0.2)
        page.tab.evaluate("new Promise(r => setTimeout(r, 100))")
        after = decode_png(page.tab.canvas_png())
        self.assertEqual(before[:2], after[:2])
        self.assertEqual(before[2], after[2])

    def test_second_tab_is_told_and_never_writes_until_the_first_closes(self):
        page = self.open_game()
        second = Page(self.browser.new_tab("about:blank"))
        second.open(self.url + GAME_QUERY)
        self.assertSheet("second-tab", second.tab)
        self.assertFalse(second.tab.evaluate("!!(window.Module && Module.calledRun)"))
        self.browser.close_tab(page.tab)
        second.wait_started()
        self.assertEqual(self.page_state(second.tab)["sheet"], "")

    def test_two_tabs_of_a_new_player_opened_at_once_start_one_game(self):
        # Both probe the store's database while it is new, before either game upgrades it:
        # the tab that waits must not hold the other's start.
        tabs = [self.page, Page(self.browser.new_tab("about:blank"))]
        for page in tabs:
            page.open(self.url + GAME_QUERY)
        started = "!!(window.Module && Module.calledRun)"
        deadline = time.time() + 30
        while time.time() < deadline and not any(p.tab.evaluate(started) for p in tabs):
            time.sleep(0.1)
        running = [p for p in tabs if p.tab.evaluate(started)]
        self.assertEqual(len(running), 1, "one game starts")
        waiting = tabs[1 - tabs.index(running[0])]
        self.assertSheet("second-tab", waiting.tab)
        running[0].wait_started()
        self.assertTrue(running[0].tab.game("store-probe 1")["saved"])
        running[0].tab.wait_for("cfTest.persisted()", 20)


class Durability(WebTest):
    CLOSES = 50
    KEYS = ["webProbe%d" % i for i in range(5)]

    def test_tab_closed_during_a_save_keeps_the_old_or_the_new_state(self):
        rng = random.Random(30)
        committed = 0  # the generation the last completed save held
        kept_new = 0  # reopens that found the save the close interrupted
        tab = self.page.tab
        for generation in range(1, self.CLOSES + 1):
            page = Page(tab).open(self.url + GAME_QUERY)
            page.wait_started()
            store = page.store()
            values = {store[k]["value"] if k in store else 0 for k in self.KEYS}
            self.assertEqual(len(values), 1, "a mixed store after close %d: %s" % (generation, store))
            seen = values.pop()
            self.assertIn(seen, (committed, generation - 1), "close %d" % generation)
            kept_new += seen == generation - 1 and seen != committed
            committed = seen
            # Every key to this generation in one save, then the tab closes at a random moment
            # while IndexedDB is being written.
            tab.evaluate_nowait("cfTest.query('store-probe %d')" % generation)
            time.sleep(rng.uniform(0, 0.008))
            self.browser.close_tab(tab)
            tab = self.browser.new_tab("about:blank")
        print("\n  %d closes during a save: %d reopened on the new state, %d on the old"
              % (self.CLOSES, kept_new, self.CLOSES - 1 - kept_new), file=sys.stderr)
        self.assertGreater(committed, 0, "no save ever completed")


class BrowserLacks(WebTest):
    def test_no_webgl_is_said_on_the_page(self):
        self.page.tab.add_script_on_load(
            "HTMLCanvasElement.prototype.getContext = function () { return null; };")
        self.page.open(self.url)
        self.assertSheet("no-webgl")
        self.assertIn("WebGL", self.page.tab.evaluate("document.body.innerText"))

    def test_failed_or_cut_download_offers_a_retry_that_works(self):
        faults = [("carrotfield.data", "fail"), ("carrotfield.data", "cut"),
                  ("carrotfield.wasm", "cut"), ("carrotfield.js", "fail"), ("page.js", "cut")]
        for fault in faults:
            with self.subTest(fault):
                FaultyHandler.fault = fault
                self.page.open(self.url + GAME_QUERY)
                self.page.tab.wait_for("!!document.querySelector('#sheet.shown')", 30)
                self.assertIn("下载失败", self.page.tab.evaluate("document.body.innerText"))
                self.assertFalse(self.page.tab.evaluate("!!(window.Module && Module.calledRun)"))
                FaultyHandler.fault = None
                self.page.tab.evaluate("document.getElementById('sheet-button').click()")
                self.page.wait_started()
                self.assertEqual(self.page.game()["scene"], "GameHomeScene")

    def test_files_behind_home_hold_the_players_taps_until_they_are_in(self):
        FaultyHandler.more_released.clear()
        page = self.page.open(self.url + GAME_QUERY)
        page.wait_started(all_files=False)
        page.seconds(1.5)
        page.tap(HOME_GIFT_OK)
        page.step(10)
        # The tap waits, with the progress bar, instead of reaching a screen without its files.
        self.assertIn("GameBox", [s["class"] for s in page.game()["screens"]])
        self.assertEqual(page.tab.evaluate("document.getElementById('progress').style.display"),
                         "")
        FaultyHandler.more_released.set()
        page.tab.wait_for("cfTest.moreFilesIn()", 30)
        page.seconds(0.5)
        self.assertNotIn("GameBox", [s["class"] for s in page.game()["screens"]])
        self.assertEqual(page.tab.evaluate("document.getElementById('progress').style.display"),
                         "none")
        # The first round's screens need those files: the help page, then the field.
        page.tap(HOME_START)
        page.seconds(0.2)
        page.tap(HELP_TAP)
        page.seconds(2)
        self.assertEqual(page.game()["scene"], "GamePlayScene")
        self.assertNoWebGLErrors()
        self.assertEqual([line for line in page.tab.console() if "cannot" in line], [])

    def test_files_behind_home_cut_offer_the_retry(self):
        FaultyHandler.fault = ("carrotfield-more.data", "cut")
        page = self.page.open(self.url + GAME_QUERY)
        page.wait_started(all_files=False)
        self.assertSheet("download")
        FaultyHandler.fault = None
        # The retry reloads the page: the mark is gone once the new one runs.
        page.tab.evaluate("window.cfBeforeRetry = true; "
                          "document.getElementById('sheet-button').click()")
        page.tab.wait_for("!window.cfBeforeRetry && !!window.cfTest", 30)
        page.wait_started()
        self.assertEqual(page.game()["scene"], "GameHomeScene")

    def test_without_room_for_progress_the_game_plays_and_no_save_is_said_kept(self):
        cases = {
            # Some private windows, storage switched off.
            "no IndexedDB": lambda tab: tab.add_script_on_load(
                "Object.defineProperty(window, 'indexedDB', {value: undefined});"),
            # The origin's quota full from the first write: the browser aborts the transaction
            # as it commits.
            "quota full": lambda tab: tab.call("Storage.overrideQuotaForOrigin",
                                               {"origin": self.url.rstrip("/"), "quotaSize": 1}),
        }
        for name, take_room in cases.items():
            with self.subTest(name):
                self.new_browser()
                take_room(self.page.tab)
                page = self.open_game()
                page.seconds(1.5)
                page.tap(HOME_GIFT_OK)  # the game plays on: the gift is taken
                page.seconds(0.5)
                self.assertNotIn("GameBox", [s["class"] for s in page.game()["screens"]])
                self.assertTrue(page.tab.game("store-probe 3")["saved"])
                # Every write is answered, none as kept, and the player is told.
                page.tab.wait_for("!cfTest.persisted() && cfTest.page().banner !== ''"
                                  " && !(Module.cfStore.writing || Module.cfStore.pending)", 20)
                self.assertIn("不会被保留", self.page_state()["banner"])
                # The banner lies over the top of the game: touches there reach the game.
                self.assertTrue(page.tab.evaluate(
                    "document.elementFromPoint(%d, 10) === Module.canvas" % (WIDTH - 20)))
                self.assertEqual(page.tab.evaluate("cfTest.storeWrites()"), 0)
                page.tab.reload()
                page.wait_started()
                self.assertNotIn("webProbe0", page.store())

    def test_opened_from_a_file_says_to_serve_it(self):
        self.page.open("file://" + os.path.join(SITE, "index.html"))
        self.assertSheet("file")

    def page_region_is_black(self, left, top, width, height):
        """Whether the page as shown is black in this CSS rectangle (a letterbox bar)."""
        shot = self.page.tab.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": left, "y": top, "width": width, "height": height, "scale": 0.25}})
        _, _, pixels = decode_png(base64.b64decode(shot["data"]))
        return max(pixels[i + c] for i in range(0, len(pixels), 4) for c in range(3)) < 8

    def test_resized_mid_round_refits_and_touches_land(self):
        page = self.running_round()
        sizes = [(900, 700, 1),  # a landscape window: bars left and right
                 (400, 800, 2),  # a phone turned back upright: bars above and below
                 # More pixels than the browser gives a canvas: it draws a smaller buffer.
                 (3000, 3000, 3)]
        for width, height, ratio in sizes:
            with self.subTest(size=(width, height, ratio)):
                page.resize(width, height, ratio)
                # The page's resize event comes with the browser's next rendering step.
                page.tab.wait_for("Module.canvas.width === %d" % (width * ratio), 10)
                page.step(2)
                # The picture fits the page: the letterbox bars are black, the middle is not.
                scale = min(width / WIDTH, height / HEIGHT)
                bar_x, bar_y = (width - WIDTH * scale) / 2, (height - HEIGHT * scale) / 2
                if bar_x > 8:
                    self.assertTrue(self.page_region_is_black(width - bar_x + 2, height / 2,
                                                              bar_x - 4, 20), "right bar")
                if bar_y > 8:
                    self.assertTrue(self.page_region_is_black(width / 2, height - bar_y + 2, 20,
                                                              bar_y - 4), "bottom bar")
                self.assertFalse(self.page_region_is_black(width / 2 - 10, height / 2 - 10, 20,
                                                           20), "middle")
                page.tab.key("Escape", "Escape", 27)
                page.step(10)
                page.tap(RESUME_BUTTON)  # through the new letterbox
                page.seconds(0.5)
                self.assertEqual(page.layer("GamePlayLayer")["state"], "running")

    running_round = PageLife.running_round


def main():
    global SITE, NATIVE
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    args, rest = parser.parse_known_args()
    SITE, NATIVE = os.path.abspath(args.site), os.path.abspath(args.native)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
