"""A headless chromium driven over its DevTools protocol, for the web host's tests and figures.

Only what the tests need: tabs, navigation, script evaluation, touch and key input, screenshots
of the game's canvas. Every browser gets a fresh profile folder, removed when it closes.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("CF_CHROMIUM", "/usr/bin/chromium")


class BrowserError(RuntimeError):
    pass


def chromium_flags(profile, width, height):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, "--remote-debugging-port=0",
             "--window-size=%d,%d" % (width, height),
             # WebGL on the CPU: with the GPU off, chromium's software GL needs asking for.
             "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
             "--autoplay-policy=user-gesture-required", "about:blank"]
    # Chromium's sandbox cannot start as root; an ordinary user keeps it.
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    return flags


class Tab:
    """One page target over its own DevTools connection."""

    def __init__(self, browser, target_id, ws_url):
        self.browser = browser
        self.target_id = target_id
        self.socket = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Log.enable")

    def call(self, method, params=None, timeout=60):
        self.next_id += 1
        message_id = self.next_id
        self.socket.send(json.dumps({"id": message_id, "method": method, "params": params or {}}))
        deadline = time.time() + timeout
        while True:
            self.socket.settimeout(max(0.1, deadline - time.time()))
            try:
                reply = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                raise BrowserError("%s: no answer in %d s" % (method, timeout))
            if reply.get("id") == message_id:
                if "error" in reply:
                    raise BrowserError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression, timeout=60):
        """The value of `expression` (awaited when it is a promise), as JSON gives it."""
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("evaluate %s: %s" % (expression[:80], text))
        return result.get("result", {}).get("value")

    def evaluate_nowait(self, expression):
        """Starts `expression` without waiting for its answer (the tab may be gone by then)."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": "Runtime.evaluate",
                                     "params": {"expression": expression}}))

    def wait_for(self, expression, timeout=60, poll=0.05):
        """Polls `expression` until it is truthy; returns its value."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(poll)
        raise BrowserError("timed out after %d s waiting for %s" % (timeout, expression))

    def console(self):
        """Every console message and browser log entry so far (the events read while waiting
        for answers), as text."""
        self.evaluate("0")  # reads what arrived meanwhile
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
            elif event["method"] == "Log.entryAdded":
                lines.append(event["params"]["entry"]["text"])
        return lines

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": True})

    def add_script_on_load(self, source):
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def touch(self, kind, points):
        """A touch event: kind is touchStart, touchMove, touchEnd or touchCancel; points are
        (x, y, id) in CSS pixels."""
        self.call("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": finger} for x, y, finger in points]})

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                  "windowsVirtualKeyCode": key_code})

    def game(self, question):
        return self.evaluate("cfTest.query(%s)" % json.dumps(question))

    def canvas_png(self):
        """The game's frame as PNG bytes (drawn again and read from the WebGL context)."""
        url = self.evaluate("cfTest.screenshot()")
        return base64.b64decode(url.split(",", 1)[1])

    def close(self):
        try:
            self.socket.close()
        except OSError:
            pass


class Browser:
    def __init__(self, width=640, height=1136):
        self.profile = tempfile.mkdtemp(prefix="cf-chromium-")
        self.process = subprocess.Popen([CHROMIUM] + chromium_flags(self.profile, width, height),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.time() > deadline:
                self.quit()
                raise BrowserError("chromium did not start (%s)" % CHROMIUM)
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())
        self.width, self.height = width, height
        self.tabs = []

    def _json(self, path, method="GET"):
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path),
                                         method=method)
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read())

    def first_tab(self):
        page = next(t for t in self._json("/json/list") if t["type"] == "page")
        tab = Tab(self, page["id"], page["webSocketDebuggerUrl"])
        self.tabs.append(tab)
        return tab

    def new_tab(self, url="about:blank"):
        target = self._json("/json/new?" + urllib.request.quote(url, safe=":/?&="), "PUT")
        tab = Tab(self, target["id"], target["webSocketDebuggerUrl"])
        self.tabs.append(tab)
        return tab

    def close_tab(self, tab):
        """Closes the tab as a player closing it would (no unload handlers are skipped)."""
        tab.close()
        self.tabs.remove(tab)
        urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.port, tab.target_id),
                               timeout=30).read()

    def activate(self, tab):
        urllib.request.urlopen("http://127.0.0.1:%d/json/activate/%s" % (self.port, tab.target_id),
                               timeout=30).read()

    def quit(self):
        for tab in self.tabs:
            tab.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.quit()
