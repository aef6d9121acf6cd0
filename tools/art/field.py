"""The play field by time of day: backgrounds, holes, fence, bottle; the transition masks."""
import math
import random

from gfx import Canvas, rgb, shade, mix, outline_of
from parts import TIMES, tpal, UI, INK, WHITE, icon_star
from registry import reg, add, CARROT_PAGE

W, H = 640, 1136


def sky(cv, p, time, horizon=760, seed=1):
    rnd = random.Random(seed)
    cv.cr.rectangle(0, horizon - 40, W, H - horizon + 40)
    cv.fill_vgrad(H, p["sky_top"], horizon, p["sky_bottom"])
    if time == "night":
        for i in range(70):
            x, y = rnd.uniform(0, W), rnd.uniform(horizon + 40, H)
            r = rnd.uniform(1.0, 2.6)
            cv.ellipse(x, y, r, r)
            cv.fill((1, 1, 0.85, rnd.uniform(0.5, 1)))
        for i in range(5):
            icon_star(cv, rnd.uniform(30, 610), rnd.uniform(horizon + 120, H - 20), rnd.uniform(6, 10),
                      rgb("#fff5b0"))
        cv.glow(500, 1000, 110, 110, (1, 1, 0.85, 0.35))
        cv.ellipse(500, 1000, 52, 52)
        cv.fill(p["sun"], rgb("#c9c08a"), 4)
        cv.ellipse(522, 1014, 46, 46)
        cv.fill(mix(p["sky_top"], p["sky_bottom"], 0.35))
    else:
        sx, sy = (520, 1010) if time == "morning" else (140, 860)
        cv.glow(sx, sy, 150, 150, (1, 1, 0.8, 0.55))
        cv.ellipse(sx, sy, 56, 56)
        cv.fill(p["sun"], shade(p["sun"], 0.8), 4)
    for i in range(4 if time != "night" else 2):
        cx, cy = rnd.uniform(60, 580), rnd.uniform(horizon + 120, H - 60)
        cloud(cv, cx, cy, rnd.uniform(0.7, 1.15), p["cloud"], 0.95 if time != "night" else 0.5)


def cloud(cv, cx, cy, s, col, a=1.0):
    c = (col[0], col[1], col[2], a)
    for dx, dy, r in ((-40, 0, 26), (-12, 14, 34), (22, 8, 28), (46, -2, 20), (0, -6, 30)):
        cv.ellipse(cx + dx * s, cy + dy * s, r * s * 1.1, r * s)
        cv.fill(c)


def hills(cv, p, horizon=760, seed=2):
    rnd = random.Random(seed)
    for layer, (col, base, amp) in enumerate(((p["hill_far"], horizon + 60, 50), (p["hill_near"], horizon + 20, 40))):
        pts = [(-20, horizon - 40)]
        n = 6
        for i in range(n + 1):
            x = -20 + i * (W + 40) / n
            pts.append((x, base + rnd.uniform(0.3, 1) * amp))
        pts.append((W + 20, horizon - 40))
        cv.poly(pts, smooth=True)
        cv.fill(col, outline_of(col), 3)


def ground(cv, p, time, top=760, seed=3):
    rnd = random.Random(seed)
    cv.cr.rectangle(0, 0, W, top)
    cv.fill_vgrad(top, p["grass"], 0, shade(p["grass"], 0.85))
    # furrow bands where the rows of holes sit
    for y in (560, 390, 220):
        cv.rrect(-30, y - 34, W + 60, 96, 48)
        cv.fill(mix(p["ground"], p["grass"], 0.25), outline_of(p["ground"]), 3)
        cv.rrect(-10, y - 20, W + 20, 30, 15)
        cv.fill((1, 1, 1, 0.08))
    for i in range(90):
        x, y = rnd.uniform(0, W), rnd.uniform(0, top - 20)
        tuft(cv, x, y, rnd.uniform(0.6, 1.1), p["grass_dark"])
    if time != "night":
        for i in range(16):
            x, y = rnd.uniform(10, W - 10), rnd.uniform(20, top - 40)
            flower(cv, x, y, rnd.choice([UI["pink"], UI["yellow"], WHITE]), rnd.uniform(0.7, 1))
    else:
        for i in range(14):
            x, y = rnd.uniform(10, W - 10), rnd.uniform(20, top - 40)
            cv.glow(x, y, 10, 10, (0.8, 1, 0.5, 0.8))


def tuft(cv, x, y, s, col):
    cr = cv.cr
    for a in (-25, 0, 25):
        cr.move_to(x, y)
        cr.line_to(x + math.sin(math.radians(a)) * 10 * s, y + math.cos(math.radians(a)) * 12 * s)
    cv.stroke(col, 2.2 * s)


def flower(cv, x, y, col, s):
    for i in range(5):
        a = i * 2 * math.pi / 5
        cv.ellipse(x + math.cos(a) * 4.5 * s, y + math.sin(a) * 4.5 * s, 3.6 * s, 3.6 * s)
        cv.fill(col)
    cv.ellipse(x, y, 2.6 * s, 2.6 * s)
    cv.fill(UI["yellow"] if col != UI["yellow"] else UI["orange"])


def front_bg(time):
    p = tpal(time)
    cv = Canvas(W, H)
    sky(cv, p, time)
    hills(cv, p)
    ground(cv, p, time)
    return cv.image().convert("RGB")


def fence(time):
    p = tpal(time)
    cv = Canvas(680, 110)
    col, dark = p["fence"], p["fence_dark"]
    for y in (34, 70):
        cv.rrect(2, y, 676, 16, 8)
        cv.fill(col, dark, 3)
    for i in range(12):
        x = 12 + i * 57
        cv.poly([(x, 6), (x + 30, 6), (x + 30, 86), (x + 15, 104), (x, 86)])
        cv.fill(col, dark, 3.5)
        cv.rrect(x + 6, 40, 6, 40, 3)
        cv.fill((1, 1, 1, 0.25))
    return cv.image()


def hole_back(time):
    p = tpal(time)
    cv = Canvas(130, 56)
    cv.ellipse(65, 28, 62, 25)
    cv.fill(p["rim"], outline_of(p["rim"]), 3)
    cv.ellipse(65, 30, 48, 15)
    cv.fill(p["soil_dark"], shade(p["soil_dark"], 0.6), 2.5)
    cv.ellipse(65, 34, 38, 8)
    cv.fill(shade(p["soil_dark"], 0.7))
    return cv.image()


def hole_front(time, w=130, h=44):
    p = tpal(time)
    cv = Canvas(w, h)
    k = w / 130.0
    cx = w / 2
    cv.poly([(4 * k, 20 * k), (10 * k, 31 * k), (cx - 40 * k, 37 * k), (cx, 39 * k), (cx + 40 * k, 37 * k),
             (w - 10 * k, 31 * k), (w - 4 * k, 20 * k), (w - 14 * k, 5 * k), (cx, 2 * k), (14 * k, 5 * k)],
            smooth=True)
    cv.fill(p["rim"], outline_of(p["rim"]), 3)
    cv.poly([(14 * k, 27 * k), (cx - 30 * k, 35 * k), (cx, 36 * k), (cx + 30 * k, 35 * k), (w - 14 * k, 27 * k),
             (cx, 30 * k)], smooth=True)
    cv.fill(p["rim_light"])
    for dx in (-38, -8, 26):
        cv.ellipse(cx + dx * k, 14 * k, 5 * k, 3 * k)
        cv.fill(shade(p["rim"], 0.8))
    if time != "night":
        tuft(cv, 16 * k, 14 * k, 0.9 * k, p["grass_dark"])
        tuft(cv, w - 18 * k, 12 * k, 0.8 * k, p["grass_dark"])
    return cv.image()


def bottle(time):
    p = tpal(time)
    cv = Canvas(120, 170)
    glass = p["glass"]
    ol = rgb("#3d6b86") if time != "evening" else rgb("#8a5a4a")
    cv.poly([(22, 8), (98, 8), (110, 30), (110, 100), (82, 124), (82, 140), (38, 140), (38, 124), (10, 100),
             (10, 30)], smooth=True)
    cv.fill((glass[0], glass[1], glass[2], 0.55), ol, 4)
    # painted carrot label
    cv.rrect(24, 40, 72, 46, 12)
    cv.fill(UI["cream"], shade(UI["wood"], 0.6), 3)
    cv.text("萝卜", 60, 63, 22, fill="#ff8a2a", stroke="#7a3a10", sw=2)
    cv.rrect(32, 138, 56, 22, 8)
    cv.fill(UI["wood"], UI["wood_dark"], 3.5)
    cv.rrect(30, 154, 60, 10, 5)
    cv.fill(shade(UI["wood"], 1.2), UI["wood_dark"], 3)
    cv.highlight(18, 30, 10, 60, 0.5)
    cv.highlight(92, 40, 6, 30, 0.35)
    return cv.image()


def bottle_leaf(time):
    p = tpal(time)
    cv = Canvas(150, 70)
    col = p["leaf"]
    for a, ln in ((62, 70), (-62, 70), (30, 62), (-30, 62), (0, 56)):
        cv.save()
        cv.translate(75, 4)
        cv.rotate(a)
        cv.poly([(0, 0), (ln * 0.2, ln * 0.45), (0, ln), (-ln * 0.2, ln * 0.45)], smooth=True)
        cv.fill(col, outline_of(col), 3)
        cv.restore()
    if time == "morning":
        from field import flower as fl
        fl(cv, 30, 30, UI["pink"], 1.1)
        fl(cv, 122, 26, UI["yellow"], 1.0)
    return cv.image()


for t in TIMES:
    add("front_%s.jpg" % t, "file", "play background (%s): sky, hills and the field of furrows" % t,
        lambda t=t: front_bg(t))
    add("play_front_fence_%s.png" % t, "field_" + t, "wooden fence across the field (%s)" % t, lambda t=t: fence(t))
    add("hole_back_%s.png" % t, CARROT_PAGE, "back half of a hole: soil mound and dark opening (%s)" % t,
        lambda t=t: hole_back(t))
    add("hole_front_%s.png" % t, CARROT_PAGE, "front rim of a hole that hides a carrot's foot (%s)" % t,
        lambda t=t: hole_front(t))
    add("bottle_%s.png" % t, "field_" + t, "glass jar the pulled carrots fly into (%s)" % t, lambda t=t: bottle(t))
    add("bottle_leaf_%s.png" % t, "field_" + t, "leaves in front of the jar's foot (%s)" % t,
        lambda t=t: bottle_leaf(t))


# ---------------------------------------------------------------- transition masks
def mask(kind):
    cv = Canvas(160, 160)
    c = (1, 1, 1, 1)
    if kind == 1:
        cv.ellipse(80, 80, 76, 76)
    elif kind == 2:
        cv.star_path(80, 82, 78, 50, n=5, rounded=1)
    elif kind == 3:
        cr = cv.cr
        cr.move_to(80, 6)
        cr.curve_to(20, 50, -10, 110, 30, 140)
        cr.curve_to(55, 158, 75, 145, 80, 128)
        cr.curve_to(85, 145, 105, 158, 130, 140)
        cr.curve_to(170, 110, 140, 50, 80, 6)
        cr.close_path()
    elif kind == 4:
        cv.rrect(8, 8, 144, 144, 40)
    else:
        for i in range(6):
            a = i * math.pi / 3
            cv.ellipse(80 + math.cos(a) * 34, 80 + math.sin(a) * 34, 44, 44)
            cv.fill(c)
        cv.ellipse(80, 80, 60, 60)
    cv.fill(c)
    return cv.image()


for k, what in ((1, "circle"), (2, "star"), (3, "heart"), (4, "rounded square"), (5, "flower")):
    add("mask_%d.png" % k, "file", "transition window: an opaque %s on transparency" % what,
        lambda k=k: mask(k))
