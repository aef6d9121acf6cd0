"""Reusable pieces of the game's look: buttons, panels, icons, the carrot character."""
import json
import math
import os

from gfx import Canvas, font, rgb, shade, mix, outline_of, hexcol

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PAL = json.load(open(os.path.join(ROOT, "assets", "palettes.json")))
UI = {k: rgb(v) for k, v in PAL["ui"].items()}
TIMES = ("morning", "evening", "night")


def tpal(time):
    return {k: rgb(v) for k, v in PAL["times"][time].items()}


INK = UI["ink"]
INK_HEX = PAL["ui"]["ink"]
WHITE = (1, 1, 1, 1)


# ---------------------------------------------------------------- buttons & panels
def pill(cv, x, y, w, h, col, r=None, lw=4, state="normal"):
    """A rounded cartoon button body: outline, lower shade, top highlight."""
    if state == "disable":
        col = mix(col, UI["grey"], 0.8)
    if state == "down":
        col = shade(col, 0.82)
        y -= 2
    r = h * 0.45 if r is None else r
    ol = outline_of(col)
    cv.rrect(x, y - 4, w, h, r)  # drop thickness
    cv.fill(shade(col, 0.6), ol, lw)
    cv.rrect(x, y, w, h, r)
    cv.fill(col, ol, lw)
    if state != "down":
        cv.highlight(x + r * 0.5, y + h * 0.55, w - r, h * 0.3, 0.35)
    return col


def button(w, h, col, label=None, state="normal", size=None, icon=None, r=None, pad=6):
    cv = Canvas(w, h)
    c = pill(cv, pad, pad + 4, w - 2 * pad, h - 2 * pad - 4, col, r=r, state=state)
    cx = w / 2
    cy = h / 2 + 2 - (2 if state == "down" else 0)
    fs = size or int((h - 2 * pad) * 0.42)
    if icon:
        ix, isz = pad + (h - 2 * pad) * 0.55, (h - 2 * pad) * 0.36
        icon(cv, ix, cy, isz)
        cx = w / 2 + (h - 2 * pad) * 0.25
        if label:
            cx, fs = beside_icon(label, fs, cx, ix + isz + 6, w - pad - (h - 2 * pad) * 0.2)
    if label:
        cv.text(label, cx, cy, fs, fill="#ffffff" if state != "disable" else "#f2f2f2",
                stroke=hexcol(outline_of(c)))
    return cv


def beside_icon(label, fs, cx, left, right):
    """Where a label beside an icon stands, and its size: centred where it was when it clears the
    icon, otherwise centred between the icon and the button's end, smaller if it must be."""
    def width(size):
        x0, _, x1, _ = font(size).getbbox(label, stroke_width=max(2, int(round(size * 0.12))))
        return x1 - x0

    if cx - width(fs) / 2 >= left and cx + width(fs) / 2 <= right:
        return cx, fs
    while fs > 12 and width(fs) > right - left:
        fs -= 1
    return (left + right) / 2, fs


def round_button(d, col, icon=None, label=None, state="normal"):
    cv = Canvas(d, d + 10)
    if state == "disable":
        col = mix(col, UI["grey"], 0.8)
    if state == "down":
        col = shade(col, 0.82)
    cy = d / 2 + 6 - (2 if state == "down" else 0)
    r = d / 2 - 5
    cv.ellipse(d / 2, cy - 4, r, r)
    cv.fill(shade(col, 0.6), "auto", 4)
    cv.ellipse(d / 2, cy, r, r)
    cv.fill(col, "auto", 4)
    cv.ellipse(d / 2, cy + r * 0.45, r * 0.6, r * 0.28)
    cv.fill((1, 1, 1, 0.3))
    if icon:
        icon(cv, d / 2, cy + (r * 0.12 if label else 0), r * 0.55)
    if label:
        cv.text(label, d / 2, cy - r * 0.55, int(r * 0.36), stroke=hexcol(outline_of(col)))
    return cv


def board(cv, x, y, w, h, col=None, inner=None, r=28, lw=5):
    """A wooden-framed cream panel."""
    col = col or UI["wood"]
    inner = inner or UI["paper"]
    cv.rrect(x, y - 6, w, h, r)
    cv.fill(shade(col, 0.6), outline_of(col), lw)
    cv.rrect(x, y, w, h, r)
    cv.fill(col, outline_of(col), lw)
    cv.rrect(x + 14, y + 14, w - 28, h - 28, r * 0.65)
    cv.fill(inner, shade(col, 0.7), 3)
    cv.mark_content(x + 14, y + 14, w - 28, h - 28)
    # nail dots in the corners
    for px, py in ((x + 9, y + 9), (x + w - 9, y + 9), (x + 9, y + h - 9), (x + w - 9, y + h - 9)):
        cv.ellipse(px, py, 3, 3)
        cv.fill(shade(col, 0.55))


def ribbon(cv, cx, cy, w, h, col, text=None, size=None):
    ol = outline_of(col)
    for s in (-1, 1):
        ex = cx + s * (w / 2 - 6)
        cv.poly([(ex, cy - h * 0.15), (ex + s * h * 0.9, cy - h * 0.15), (ex + s * h * 0.6, cy - h * 0.45 - 8),
                 (ex + s * h * 0.9, cy - h * 0.75 - 8), (ex, cy - h * 0.75)])
        cv.fill(shade(col, 0.75), ol, 4)
    cv.rrect(cx - w / 2, cy - h / 2, w, h, 10)
    cv.fill(col, ol, 4)
    cv.highlight(cx - w / 2 + 12, cy + h * 0.1, w - 24, h * 0.22, 0.3)
    if text:
        cv.text(text, cx, cy, size or int(h * 0.5), stroke=hexcol(ol))


def tab_title(cv, cx, cy, w, h, text, col=None):
    col = col or UI["orange"]
    ribbon(cv, cx, cy, w, h, col, text)


# ---------------------------------------------------------------- icons (centre cx, cy; radius r)
def icon_diamond(cv, cx, cy, r, col=None):
    col = col or UI["diamond"]
    pts = [(cx - r, cy + r * 0.35), (cx - r * 0.55, cy + r * 0.8), (cx + r * 0.55, cy + r * 0.8),
           (cx + r, cy + r * 0.35), (cx, cy - r)]
    cv.poly(pts)
    cv.fill(col, "auto", max(2, r * 0.12))
    cv.poly([(cx - r, cy + r * 0.35), (cx + r, cy + r * 0.35), (cx, cy - r)])
    cv.fill(shade(col, 0.85))
    cv.poly([(cx - r * 0.5, cy + r * 0.35), (cx - r * 0.25, cy + r * 0.8), (cx + r * 0.25, cy + r * 0.8),
             (cx + r * 0.5, cy + r * 0.35)])
    cv.fill(shade(col, 1.45))
    cv.poly(pts)
    cv.stroke(outline_of(col), max(2, r * 0.12))


def icon_clock(cv, cx, cy, r, col=None):
    col = col or UI["blue"]
    for s in (-1, 1):
        cv.ellipse(cx + s * r * 0.62, cy + r * 0.78, r * 0.3, r * 0.3)
        cv.fill(UI["red"], "auto", max(2, r * 0.1))
    cv.ellipse(cx, cy, r, r)
    cv.fill(col, "auto", max(2, r * 0.12))
    cv.ellipse(cx, cy, r * 0.74, r * 0.74)
    cv.fill(WHITE, outline_of(col), max(1.5, r * 0.06))
    cr = cv.cr
    cr.move_to(cx, cy)
    cr.line_to(cx, cy + r * 0.55)
    cr.move_to(cx, cy)
    cr.line_to(cx + r * 0.4, cy - r * 0.12)
    cv.stroke(INK, max(2, r * 0.13))
    cv.ellipse(cx, cy, r * 0.1, r * 0.1)
    cv.fill(UI["red"])


def icon_star(cv, cx, cy, r, col=None, face=False):
    col = col or UI["yellow"]
    cv.star_path(cx, cy, r, r * 0.5, rounded=1)
    cv.fill(col, "auto", max(2, r * 0.12))
    cv.star_path(cx - r * 0.08, cy + r * 0.12, r * 0.55, r * 0.28, rounded=1)
    cv.fill((1, 1, 1, 0.35))
    if face:
        for s in (-1, 1):
            cv.ellipse(cx + s * r * 0.2, cy + r * 0.02, r * 0.07, r * 0.11)
            cv.fill(INK)
        cv.cr.arc_negative(cx, cy - r * 0.1, r * 0.15, math.pi * 0.1, math.pi * 0.9)
        cv.stroke(INK, max(1.5, r * 0.06))


def icon_note(cv, cx, cy, r, col=None, muted=False):
    col = col or WHITE
    cr = cv.cr
    ol = INK
    cv.ellipse(cx - r * 0.45, cy - r * 0.5, r * 0.32, r * 0.24)
    cv.fill(col, ol, max(2, r * 0.12))
    cv.ellipse(cx + r * 0.45, cy - r * 0.35, r * 0.32, r * 0.24)
    cv.fill(col, ol, max(2, r * 0.12))
    cr.move_to(cx - r * 0.18, cy - r * 0.5)
    cr.line_to(cx - r * 0.18, cy + r * 0.7)
    cr.line_to(cx + r * 0.72, cy + r * 0.85)
    cr.line_to(cx + r * 0.72, cy - r * 0.35)
    cv.stroke(ol, max(3, r * 0.2))
    cr.move_to(cx - r * 0.18, cy - r * 0.5)
    cr.line_to(cx - r * 0.18, cy + r * 0.7)
    cr.line_to(cx + r * 0.72, cy + r * 0.85)
    cr.line_to(cx + r * 0.72, cy - r * 0.35)
    cv.stroke(col, max(1.5, r * 0.09))
    if muted:
        cr.move_to(cx - r, cy - r)
        cr.line_to(cx + r, cy + r)
        cv.stroke(INK, r * 0.3)
        cr.move_to(cx - r, cy - r)
        cr.line_to(cx + r, cy + r)
        cv.stroke(UI["red"], r * 0.18)


def icon_home(cv, cx, cy, r, col=None):
    col = col or WHITE
    cv.poly([(cx - r, cy), (cx, cy + r * 0.9), (cx + r, cy)])
    cv.fill(UI["red"], INK, max(2, r * 0.12))
    cv.rrect(cx - r * 0.7, cy - r * 0.85, r * 1.4, r * 0.9, r * 0.12)
    cv.fill(col, INK, max(2, r * 0.12))
    cv.rrect(cx - r * 0.2, cy - r * 0.85, r * 0.4, r * 0.55, r * 0.1)
    cv.fill(UI["wood"], INK, max(1.5, r * 0.08))


def icon_retry(cv, cx, cy, r, col=None):
    col = col or WHITE
    cr = cv.cr
    cr.new_path()
    cr.arc(cx, cy, r * 0.7, math.radians(40), math.radians(330))
    cv.stroke(INK, r * 0.42)
    cr.new_path()
    cr.arc(cx, cy, r * 0.7, math.radians(40), math.radians(330))
    cv.stroke(col, r * 0.24)
    a = math.radians(40)
    tx, ty = cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a)
    cv.poly([(tx - r * 0.45, ty + r * 0.1), (tx + r * 0.35, ty + r * 0.42), (tx + r * 0.2, ty - r * 0.45)])
    cv.fill(col, INK, max(2, r * 0.1))


def icon_wheel(cv, cx, cy, r, col=None):
    cols = [UI["red"], UI["yellow"], UI["green"], UI["blue"], UI["pink"], UI["orange"], UI["purple"], UI["teal"]]
    cr = cv.cr
    for i, c in enumerate(cols):
        a0, a1 = i * math.pi / 4, (i + 1) * math.pi / 4
        cr.move_to(cx, cy)
        cr.arc(cx, cy, r, a0, a1)
        cr.close_path()
        cv.fill(c)
    cv.ellipse(cx, cy, r, r)
    cv.stroke(INK, max(2, r * 0.12))
    cv.ellipse(cx, cy, r * 0.2, r * 0.2)
    cv.fill(WHITE, INK, max(1.5, r * 0.08))
    cv.poly([(cx - r * 0.2, cy + r * 1.15), (cx + r * 0.2, cy + r * 1.15), (cx, cy + r * 0.7)])
    cv.fill(UI["red"], INK, max(1.5, r * 0.08))


def icon_trophy(cv, cx, cy, r, col=None):
    col = col or UI["gold"]
    cr = cv.cr
    for s in (-1, 1):
        cr.new_path()
        cr.arc(cx + s * r * 0.6, cy + r * 0.35, r * 0.28, 0, 2 * math.pi)
        cv.stroke(outline_of(col), r * 0.2)
        cr.new_path()
        cr.arc(cx + s * r * 0.6, cy + r * 0.35, r * 0.28, 0, 2 * math.pi)
        cv.stroke(col, r * 0.1)
    cv.poly([(cx - r * 0.7, cy + r * 0.8), (cx + r * 0.7, cy + r * 0.8), (cx + r * 0.45, cy - r * 0.05),
             (cx + r * 0.12, cy - r * 0.25), (cx - r * 0.12, cy - r * 0.25), (cx - r * 0.45, cy - r * 0.05)],
            smooth=False)
    cv.fill(col, "auto", max(2, r * 0.12))
    cv.rrect(cx - r * 0.12, cy - r * 0.6, r * 0.24, r * 0.4, 2)
    cv.fill(col, "auto", max(2, r * 0.1))
    cv.rrect(cx - r * 0.5, cy - r * 0.9, r, r * 0.32, r * 0.1)
    cv.fill(UI["wood"], "auto", max(2, r * 0.1))
    icon_star(cv, cx, cy + r * 0.35, r * 0.25, WHITE)


def icon_lock(cv, cx, cy, r):
    cr = cv.cr
    cr.new_path()
    cr.arc(cx, cy + r * 0.1, r * 0.45, 0, math.pi)
    cv.stroke(INK, r * 0.3)
    cr.new_path()
    cr.arc(cx, cy + r * 0.1, r * 0.45, 0, math.pi)
    cv.stroke(UI["grey"], r * 0.16)
    cv.rrect(cx - r * 0.7, cy - r * 0.8, r * 1.4, r * 0.95, r * 0.18)
    cv.fill(UI["gold"], "auto", max(2, r * 0.1))
    cv.ellipse(cx, cy - r * 0.35, r * 0.13, r * 0.13)
    cv.fill(INK)


def icon_check(cv, cx, cy, r, col=None):
    col = col or UI["green"]
    cr = cv.cr
    for c, lw in ((INK, r * 0.5), (col, r * 0.3)):
        cr.move_to(cx - r * 0.7, cy)
        cr.line_to(cx - r * 0.15, cy - r * 0.55)
        cr.line_to(cx + r * 0.8, cy + r * 0.6)
        cv.stroke(c, lw)


def icon_cross(cv, cx, cy, r, col=None):
    col = col or WHITE
    cr = cv.cr
    for c, lw in ((INK, r * 0.55), (col, r * 0.32)):
        cr.move_to(cx - r * 0.6, cy - r * 0.6)
        cr.line_to(cx + r * 0.6, cy + r * 0.6)
        cr.move_to(cx - r * 0.6, cy + r * 0.6)
        cr.line_to(cx + r * 0.6, cy - r * 0.6)
        cv.stroke(c, lw)


def icon_plus(cv, cx, cy, r, col=None, minus=False):
    col = col or WHITE
    cr = cv.cr
    for c, lw in ((INK, r * 0.55), (col, r * 0.32)):
        cr.move_to(cx - r * 0.65, cy)
        cr.line_to(cx + r * 0.65, cy)
        if not minus:
            cr.move_to(cx, cy - r * 0.65)
            cr.line_to(cx, cy + r * 0.65)
        cv.stroke(c, lw)


def icon_pause(cv, cx, cy, r, col=None):
    col = col or WHITE
    for s in (-1, 1):
        cv.rrect(cx + s * r * 0.35 - r * 0.18, cy - r * 0.6, r * 0.36, r * 1.2, r * 0.12)
        cv.fill(col, INK, max(2, r * 0.1))


def icon_play(cv, cx, cy, r, col=None):
    col = col or WHITE
    cv.poly([(cx - r * 0.45, cy - r * 0.65), (cx - r * 0.45, cy + r * 0.65), (cx + r * 0.7, cy)], smooth=False)
    cv.fill(col, INK, max(2, r * 0.12))


def icon_windmill(cv, cx, cy, r, col=None):
    cols = [UI["red"], UI["yellow"], UI["blue"], UI["green"]]
    for i, c in enumerate(cols):
        cv.save()
        cv.translate(cx, cy)
        cv.rotate(i * 90 + 20)
        cv.poly([(0, 0), (r * 0.95, r * 0.15), (r * 0.8, r * 0.55)], smooth=False)
        cv.fill(c, INK, max(2, r * 0.09))
        cv.restore()
    cv.ellipse(cx, cy, r * 0.13, r * 0.13)
    cv.fill(WHITE, INK, 2)


def icon_magnet(cv, cx, cy, r, col=None):
    cr = cv.cr
    cr.new_path()
    cr.arc_negative(cx, cy, r * 0.6, math.pi, 0)
    cv.stroke(INK, r * 0.55)
    cr.new_path()
    cr.arc_negative(cx, cy, r * 0.6, math.pi, 0)
    cv.stroke(UI["red"], r * 0.36)
    for s in (-1, 1):
        cv.rrect(cx + s * r * 0.6 - r * 0.2, cy, r * 0.4, r * 0.45, 2)
        cv.fill(WHITE, INK, max(2, r * 0.08))


def icon_snailshell(cv, cx, cy, r, col=None):
    col = col or UI["pink"]
    cv.ellipse(cx, cy, r, r)
    cv.fill(col, "auto", max(2, r * 0.1))
    cr = cv.cr
    cr.new_path()
    for i in range(60):
        t = i / 59.0
        a = t * math.pi * 3.2
        rr = r * (0.85 - 0.8 * t)
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        cr.line_to(x, y) if i else cr.move_to(x, y)
    cv.stroke(outline_of(col), max(2, r * 0.1))


def icon_hourglass(cv, cx, cy, r, col=None):
    col = col or UI["teal"]
    cv.poly([(cx - r * 0.55, cy + r * 0.75), (cx + r * 0.55, cy + r * 0.75), (cx + r * 0.08, cy),
             (cx + r * 0.55, cy - r * 0.75), (cx - r * 0.55, cy - r * 0.75), (cx - r * 0.08, cy)])
    cv.fill((0.9, 0.97, 1, 1), INK, max(2, r * 0.1))
    cv.poly([(cx - r * 0.35, cy - r * 0.7), (cx + r * 0.35, cy - r * 0.7), (cx, cy - r * 0.25)])
    cv.fill(UI["yellow"])
    for yy in (0.8, -0.8):
        cv.rrect(cx - r * 0.7, cy + yy * r - r * 0.1, r * 1.4, r * 0.2, r * 0.08)
        cv.fill(col, INK, max(2, r * 0.08))


def icon_leafup(cv, cx, cy, r, col=None):
    col = col or UI["leaf"]
    for ang in (-30, 30, 0):
        cv.save()
        cv.translate(cx, cy - r * 0.5)
        cv.rotate(ang)
        cv.ellipse(0, r * 0.6, r * 0.25, r * 0.62)
        cv.fill(col, "auto", max(2, r * 0.08))
        cv.restore()


def icon_card(cv, cx, cy, r, col=None):
    col = col or UI["purple"]
    cv.save()
    cv.translate(cx, cy)
    cv.rotate(-10)
    cv.rrect(-r * 0.6, -r * 0.8, r * 1.2, r * 1.6, r * 0.15)
    cv.fill(WHITE, INK, max(2, r * 0.08))
    cv.rrect(-r * 0.45, -r * 0.62, r * 0.9, r * 1.24, r * 0.1)
    cv.fill(col)
    icon_star(cv, 0, 0, r * 0.35, UI["yellow"])
    cv.restore()


def icon_gift(cv, cx, cy, r, col=None):
    col = col or UI["red"]
    cv.rrect(cx - r * 0.8, cy - r * 0.85, r * 1.6, r * 1.2, r * 0.12)
    cv.fill(col, "auto", max(2, r * 0.1))
    cv.rrect(cx - r * 0.92, cy + r * 0.2, r * 1.84, r * 0.38, r * 0.1)
    cv.fill(shade(col, 1.2), "auto", max(2, r * 0.1))
    cv.rrect(cx - r * 0.14, cy - r * 0.85, r * 0.28, r * 1.43, 1)
    cv.fill(UI["yellow"], "auto", max(1.5, r * 0.06))
    for s in (-1, 1):
        cv.ellipse(cx + s * r * 0.3, cy + r * 0.75, r * 0.32, r * 0.2)
        cv.fill(UI["yellow"], "auto", max(1.5, r * 0.06))


def close_button(w=38, h=40, state="normal"):
    cv = Canvas(w, h)
    col = UI["red"] if state != "down" else shade(UI["red"], 0.8)
    r = min(w, h) / 2 - 3
    cv.ellipse(w / 2, h / 2 - 1.5, r, r)
    cv.fill(shade(col, 0.6), outline_of(col), 2.5)
    cv.ellipse(w / 2, h / 2 + 1, r, r)
    cv.fill(col, outline_of(col), 2.5)
    icon_cross(cv, w / 2, h / 2 + 1, r * 0.62)
    return cv


# ---------------------------------------------------------------- the carrot character
SEEDLING_STYLES = {
    # body colour, leaf colour, decoration of the mature carrot
    "1": dict(body="#ff8a2a", leaf="#5cc43c", deco=None),
    "2": dict(body="#ff6f4e", leaf="#8ccf3f", deco="heart"),
    "3": dict(body="#9d8cf5", leaf="#4fc0a0", deco="moon"),
    "4": dict(body="#ffc62e", leaf="#6fd24a", deco="star"),
    "5": dict(body="#62c8f5", leaf="#56c78a", deco="clock"),
    "6": dict(body="#7fe0c8", leaf="#4fc46a", deco="dew"),
    "7": dict(body="#ff9ac4", leaf="#6fcb55", deco="butterfly"),
    "8": dict(body="#ff7f6a", leaf="#d7a63a", deco="heart"),
    "9": dict(body="#ff9a1e", leaf="#5f9f2f", deco="pumpkin"),
    "10": dict(body="#fff0a8", leaf="#7fd0c0", deco="moon"),
    "11": dict(body="#7f8cff", leaf="#5fc8d8", deco="shooting"),
}


def seedling_style(sid):
    if sid in SEEDLING_STYLES:
        return dict(SEEDLING_STYLES[sid])
    keys = sorted(SEEDLING_STYLES)
    h = sum(ord(c) * (i + 1) for i, c in enumerate(sid))
    return dict(SEEDLING_STYLES[keys[h % len(keys)]])


def carrot_body_path(cv, cx, by, w, h, bulge=1.0):
    """Carrot body: rounded shoulders at the top (by + h), point at the bottom (by)."""
    top = by + h
    hw = w / 2
    pts = [(cx, by), (cx + hw * 0.32, by + h * 0.28), (cx + hw * 0.78 * bulge, by + h * 0.62),
           (cx + hw * bulge, top - h * 0.14), (cx + hw * 0.62, top), (cx, top + h * 0.02),
           (cx - hw * 0.62, top), (cx - hw * bulge, top - h * 0.14),
           (cx - hw * 0.78 * bulge, by + h * 0.62), (cx - hw * 0.32, by + h * 0.28)]
    cv.poly(pts, smooth=True)


def leaves(cv, cx, y, size, col, n=3, droop=0.0, spread=28, lw=3.5):
    """Leafy top: n leaves fanning up; droop 0..1 bends them outward and down."""
    angs = [spread * (i - (n - 1) / 2) for i in range(n)]
    order = sorted(range(n), key=lambda i: -abs(angs[i]))
    for i in order:
        a = angs[i]
        side = 1 if a >= 0 else -1
        a2 = a + side * droop * 95 if a != 0 else droop * 70
        ln = size * (1.0 if a == 0 else 0.85) * (1 - droop * 0.25)
        cv.save()
        cv.translate(cx, y)
        cv.rotate(-a2)
        cv.poly([(0, 0), (ln * 0.22, ln * 0.4), (ln * 0.18, ln * 0.8), (0, ln), (-ln * 0.18, ln * 0.8),
                 (-ln * 0.22, ln * 0.4)], smooth=True)
        cv.fill(col, outline_of(col), lw)
        cv.cr.move_to(0, ln * 0.1)
        cv.cr.line_to(0, ln * 0.75)
        cv.stroke(shade(col, 0.7), max(1.5, lw * 0.5))
        cv.restore()


def face(cv, cx, cy, s, mood="happy", blink=False):
    """Eyes, blush and mouth; s is the face scale (about the body width / 60)."""
    ex = 9 * s
    if mood == "sad":
        for d in (-1, 1):
            cv.cr.move_to(cx + d * ex - 4 * s, cy + 1 * s)
            cv.cr.line_to(cx + d * ex + 4 * s, cy - 1 * s if d < 0 else cy + 3 * s)
        for d in (-1, 1):
            cv.ellipse(cx + d * ex, cy - 3 * s, 2.6 * s, 2.2 * s)
            cv.fill(INK)
        cv.cr.new_path()
        cv.cr.arc(cx, cy - 13 * s, 5 * s, math.radians(30), math.radians(150))
        cv.stroke(INK, 2.2 * s)
        cv.ellipse(cx + ex + 5 * s, cy - 7 * s, 1.6 * s, 2.6 * s)
        cv.fill((0.55, 0.8, 1, 0.9))
        return
    for d in (-1, 1):
        cv.ellipse(cx + d * (ex + 5 * s), cy - 6 * s, 4 * s, 2.6 * s)
        cv.fill((1, 0.45, 0.55, 0.55))
    if blink or mood == "joy":
        for d in (-1, 1):
            cv.cr.new_path()
            cv.cr.arc(cx + d * ex, cy - 1.5 * s, 3.6 * s, math.radians(20), math.radians(160))
            cv.stroke(INK, 2.4 * s)
    else:
        for d in (-1, 1):
            cv.ellipse(cx + d * ex, cy, 3.3 * s, 4.2 * s)
            cv.fill(INK)
            cv.ellipse(cx + d * ex + 1.1 * s, cy + 1.6 * s, 1.2 * s, 1.4 * s)
            cv.fill(WHITE)
    cv.cr.new_path()
    if mood in ("joy",):
        cv.cr.arc(cx, cy - 6 * s, 4.5 * s, 0, math.pi)
        cv.cr.close_path()
        cv.fill((0.85, 0.25, 0.25, 1), INK, 2 * s)
        cv.cr.new_path()
        cv.cr.arc_negative(cx, cy - 5 * s, 4.5 * s, 0, math.pi)
        cv.cr.close_path()
        cv.fill((0.85, 0.25, 0.25, 1), INK, 2 * s)
    else:
        cv.cr.arc_negative(cx, cy - 4 * s, 4 * s, math.radians(-25), math.radians(-155))
        cv.stroke(INK, 2.2 * s)


def deco(cv, kind, cx, cy, s):
    if kind == "star":
        icon_star(cv, cx, cy, 8 * s, (1, 1, 0.75, 1))
    elif kind == "clock":
        icon_clock(cv, cx, cy, 7 * s, UI["blue"])
    elif kind == "heart":
        cv.cr.move_to(cx, cy - 6 * s)
        cv.cr.curve_to(cx - 10 * s, cy + 1 * s, cx - 4 * s, cy + 9 * s, cx, cy + 3 * s)
        cv.cr.curve_to(cx + 4 * s, cy + 9 * s, cx + 10 * s, cy + 1 * s, cx, cy - 6 * s)
        cv.fill((1, 0.35, 0.5, 1), INK, 1.6 * s)
    elif kind == "bow":
        for d in (-1, 1):
            cv.poly([(cx, cy), (cx + d * 9 * s, cy + 5 * s), (cx + d * 9 * s, cy - 5 * s)])
            cv.fill((1, 0.9, 0.3, 1), INK, 1.5 * s)
        cv.ellipse(cx, cy, 2.5 * s, 2.5 * s)
        cv.fill((1, 0.75, 0.2, 1), INK, 1.2 * s)
    elif kind == "moon":
        cv.ellipse(cx, cy, 6 * s, 6 * s)
        cv.fill((1, 0.95, 0.6, 1), INK, 1.4 * s)
        cv.ellipse(cx + 3 * s, cy + 2 * s, 5 * s, 5 * s)
        cv.fill((0.56, 0.82, 1, 1))


def carrot(cv, cx, by, w, h, style, leaf_size=None, stage="mature", droop=0.0, blink=False,
           mood=None, pale=0.0, brown=0.0, squash=1.0, leafn=3, show_face=True, lw=3.5):
    """The carrot character standing with its point at by."""
    body = rgb(style["body"])
    leaf = rgb(style["leaf"])
    if pale:
        body = mix(body, (1, 0.97, 0.85, 1), pale)
        leaf = mix(leaf, (0.85, 1, 0.6, 1), pale)
    if brown:
        body = mix(body, rgb("#a77a4a"), brown)
        leaf = mix(leaf, rgb("#9a7b3a"), brown)
    w2, h2 = w / squash ** 0.5, h * squash
    top = by + h2
    leaves(cv, cx, top - h2 * 0.06, leaf_size or h * 0.75, leaf, n=leafn, droop=droop, lw=lw)
    carrot_body_path(cv, cx, by, w2, h2)
    cv.fill(body, outline_of(body), lw)
    # ridges
    for i, t in enumerate((0.3, 0.48, 0.66)):
        yy = by + h2 * t
        hw = w2 * (0.2 + t * 0.33)
        d = 1 if i % 2 else -1
        cv.cr.move_to(cx + d * hw * 0.95, yy)
        cv.cr.line_to(cx + d * hw * 0.45, yy + 2)
        cv.stroke(shade(body, 0.72), max(1.5, lw * 0.6))
    # shine
    cv.ellipse(cx - w2 * 0.24, top - h2 * 0.22, w2 * 0.1, h2 * 0.12)
    cv.fill((1, 1, 1, 0.45))
    if show_face:
        s = w2 / 60.0
        face(cv, cx, top - h2 * 0.3, s, mood=mood or ("sad" if brown > 0.4 else "happy"), blink=blink)
    if style.get("deco") == "stripes":
        pass
    elif style.get("deco") and stage == "mature":
        deco(cv, style["deco"], cx + w2 * 0.2, by + h2 * 0.42, w2 / 60.0 * 1.5)
