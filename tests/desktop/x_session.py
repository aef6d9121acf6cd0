#!/usr/bin/python3
"""A player's session on the desktop window under a virtual X display, driven through the X
test extension (the same fake pointer and key events xdotool sends): the first-visit gift,
start, the help page, a round started with the mouse, carrots pulled by dragging, Escape to
pause (the pause menu is seen on screen), resume, the rest of the round, then the window is
closed as a window manager closes it. Afterwards the store holds the round.

usage (under xvfb-run): x_session.py EXECUTABLE WORK_DIR
"""
import ctypes
import ctypes.util
import json
import os
import shutil
import subprocess
import sys
import time

X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
XTST = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
X11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
X11.XFree.argtypes = [ctypes.c_void_p]
X11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
X11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
X11.XStringToKeysym.restype = ctypes.c_ulong
X11.XStringToKeysym.argtypes = [ctypes.c_char_p]
X11.XKeysymToKeycode.restype = ctypes.c_ubyte
X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XInternAtom.restype = ctypes.c_ulong
X11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X11.XGetImage.restype = ctypes.c_void_p
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X11.XGetPixel.restype = ctypes.c_ulong
X11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
X11.XDestroyImage.argtypes = [ctypes.c_void_p]
X11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
X11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]
XTST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                   ctypes.c_ulong]

HOLES = [(240, 582), (390, 582), (540, 582), (160, 413), (320, 413), (480, 413),
         (160, 244), (320, 244), (480, 244)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Session:
    def __init__(self):
        self.dpy = X11.XOpenDisplay(None)
        if not self.dpy:
            fail("no X display (run under xvfb-run)")
        self.root = X11.XDefaultRootWindow(self.dpy)
        self.window = 0

    def find_window(self, title, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            found = self._search(self.root, title.encode())
            if found:
                self.window = found
                return True
            time.sleep(0.2)
        return False

    def _search(self, window, title):
        name = ctypes.c_char_p()
        if X11.XFetchName(self.dpy, window, ctypes.byref(name)) and name.value == title:
            return window
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not X11.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return 0
        found = 0
        for i in range(count.value):
            found = found or self._search(children[i], title)
        if children:
            X11.XFree(children)
        return found

    def geometry(self):
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        X11.XGetGeometry(self.dpy, self.window, ctypes.byref(root), ctypes.byref(x),
                         ctypes.byref(y), ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                         ctypes.byref(depth))
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        X11.XTranslateCoordinates(self.dpy, self.window, self.root, 0, 0, ctypes.byref(rx),
                                  ctypes.byref(ry), ctypes.byref(child))
        return rx.value, ry.value, w.value, h.value

    def to_window(self, x, y):
        """Design point -> window pixel: the design area is letterboxed into the window."""
        _, _, w, h = self.geometry()
        scale = min(w / 640.0, h / 1136.0)
        ox, oy = (w - 640 * scale) / 2, (h - 1136 * scale) / 2
        return int(ox + x * scale), int(oy + (1136 - y) * scale)

    def move(self, x, y):
        wx, wy = self.to_window(x, y)
        rx, ry, _, _ = self.geometry()
        XTST.XTestFakeMotionEvent(self.dpy, -1, rx + wx, ry + wy, 0)
        X11.XFlush(self.dpy)

    def button(self, down):
        XTST.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        X11.XFlush(self.dpy)

    def click(self, x, y, pause=0.3):
        self.move(x, y)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.08)
        self.button(False)
        time.sleep(pause)

    def drag(self, x1, y1, x2, y2, steps=8, seconds=0.16):
        self.move(x1, y1)
        self.button(True)
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)
        self.button(False)
        time.sleep(0.03)

    def key(self, name):
        X11.XSetInputFocus(self.dpy, self.window, 1, 0)
        code = X11.XKeysymToKeycode(self.dpy, X11.XStringToKeysym(name.encode()))
        XTST.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        XTST.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        X11.XFlush(self.dpy)

    def pixel(self, x, y):
        wx, wy = self.to_window(x, y)
        image = X11.XGetImage(self.dpy, self.window, wx, wy, 1, 1, 0xFFFFFFFF, 2)
        if not image:
            return (0, 0, 0)
        value = X11.XGetPixel(image, 0, 0)
        X11.XDestroyImage(image)
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)

    def close(self):
        """What a window manager does on the close button: WM_DELETE_WINDOW."""
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = self.window
        event.message_type = X11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = X11.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        X11.XSendEvent(self.dpy, self.window, 0, 0, ctypes.byref(event))
        X11.XFlush(self.dpy)


def green(rgb):
    r, g, b = rgb
    return g > 150 and g > r + 40 and g > b + 40


def main():
    exe, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([exe, "--data-dir", data], env=env)
    try:
        x = Session()
        if not x.find_window("Carrot Field"):
            fail("no game window")
        time.sleep(2.5)
        x.click(320, 300, 1.0)   # OK on the first-visit gift
        x.click(320, 260, 1.0)   # start: the first start shows the help page
        x.click(320, 568, 3.0)   # the help page leads on to the round, behind the mask
        x.click(320, 320, 0.5)   # OK on the new-player gift
        time.sleep(4.5)          # the count-down
        for _ in range(3):
            for hx, hy in HOLES:
                x.drag(hx, hy + 40, hx, hy + 240)
        # A point of the resume button's green body, below its icon and words.
        probe = (210, 884)
        if green(x.pixel(*probe)):
            fail("the pause menu shows before Escape")
        x.key("Escape")
        time.sleep(1.0)
        if not green(x.pixel(*probe)):
            fail("Escape did not pause the round (no pause menu at the resume button: %s)" %
                 (x.pixel(*probe),))
        x.click(210, 914, 1.0)   # resume
        if green(x.pixel(*probe)):
            fail("the round did not resume")
        for _ in range(34):      # the rest of the clock; each extra-time offer is turned down
            time.sleep(1.0)
            x.click(590, 720, 0)
        time.sleep(3.0)
        x.close()
        if game.wait(timeout=30) != 0:
            fail("the game exited with status %d" % game.returncode)
    finally:
        if game.poll() is None:
            game.kill()
    result = subprocess.run([exe, "--headless", "--data-dir", data, "--script", "-"],
                            input=b"store\n", capture_output=True, timeout=120)
    store = {k: v["value"] for k, v in json.loads(result.stdout)["store"].items()}
    score = int(store.get("gameUserDefaultLocalRankScoreKey_0", "0"))
    if score <= 0 or int(store.get("gameUserDefaultDiamondKey", "0")) < score:
        fail("the store does not hold the round: %s" % store)
    if store.get("Free_Box") is not True or store.get("game_first") is not True:
        fail("the first-visit gift or the help page left no mark: %s" % store)
    print("x session: PASS (round score %d)" % score)


if __name__ == "__main__":
    main()
