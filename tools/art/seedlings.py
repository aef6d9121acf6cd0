"""Seedling atlases (grow, mature, wither frames), glows and the pulled-carrot pictures.

Every seedling's frames and its glow share one page with the holes (registry.CARROT_PAGE), so
a field of carrots of any kinds, glowing or not, is one draw call; each seedling keeps its own
frame list into that page.

Frames are 120 x 160 with the carrot's foot at the bottom centre; the lowest ~24 points are
hidden behind the hole's front rim, so a growing seedling shows only its leaves above it.
"""
import math
import os
import plistlib

from gfx import Canvas, rgb, shade, mix
from parts import carrot, leaves, seedling_style, UI, ROOT, icon_star, icon_clock, face
from registry import add, CARROT_PAGE

FW, FH = 120, 160
RIM = 24  # frame height hidden by the hole rim


def tables():
    def load(name, key):
        path = os.path.join(ROOT, "resources", name)
        if not os.path.exists(path):
            return []
        return plistlib.load(open(path, "rb"))[key]
    return load("CarrotSeedlingType.plist", "carrotSeedlings"), load("CarrotType.plist", "carrots")


def _deco_extra(cv, st, cx, top, s, alpha=1.0):
    kind = st.get("deco")
    if kind == "butterfly":
        for d in (-1, 1):
            cv.ellipse(cx + d * 9 * s, top + 8 * s, 8 * s, 6 * s)
            cv.fill((1, 0.55, 0.8, alpha), "auto", 1.6 * s)
        cv.ellipse(cx, top + 8 * s, 2 * s, 6 * s)
        cv.fill((0.3, 0.2, 0.2, alpha))
    elif kind == "dew":
        cv.cr.move_to(cx, top + 18 * s)
        cv.cr.curve_to(cx + 8 * s, top + 6 * s, cx + 6 * s, top, cx, top)
        cv.cr.curve_to(cx - 6 * s, top, cx - 8 * s, top + 6 * s, cx, top + 18 * s)
        cv.fill((0.7, 0.93, 1, 0.9 * alpha), rgb("#3b8fb5"), 1.5 * s)
    elif kind == "pumpkin":
        cv.rrect(cx - 3 * s, top - 2 * s, 6 * s, 12 * s, 2 * s)
        cv.fill(rgb("#6b8e23"), "auto", 1.5 * s)
    elif kind == "shooting":
        cv.cr.move_to(cx + 4 * s, top + 14 * s)
        cv.cr.line_to(cx + 22 * s, top + 26 * s)
        cv.stroke((1, 1, 0.7, 0.8 * alpha), 4 * s)
        icon_star(cv, cx, top + 10 * s, 8 * s, rgb("#fff27a"))


def frame(sid, stage, i, n):
    st = seedling_style(sid)
    cv = Canvas(FW, FH)
    cx = FW / 2
    if stage == "grow":
        t = i / (n - 1.0)  # 0..1
        # a sprout whose leaves grow and whose shoulders rise above the rim
        h = 40 + 48 * t
        w = 40 + 26 * t
        by = RIM - 34 + 20 * t
        carrot(cv, cx, by, w, h, st, leaf_size=24 + 34 * t, stage="grow", pale=0.55 - 0.4 * t,
               leafn=2 if i == 0 else 3, show_face=t > 0.45, blink=(i == n - 2))
    elif stage == "mature":
        bounce = [0.0, 1.0, 0.5, 0.0, 0.7, 0.2][i % 6]
        squash = 1.0 + 0.06 * math.sin(i * math.pi / 3)
        by = RIM - 16 + 4 * bounce
        carrot(cv, cx, by, 70, 94, st, leaf_size=50, stage="mature", squash=squash,
               blink=(i == 3), mood="joy" if i in (1, 4) else None)
        # sparkles
        for k, (sx, sy) in enumerate(((22, 132), (100, 120), (96, 150))):
            if (i + k) % 2 == 0:
                icon_star(cv, sx, sy, 7, (1, 1, 0.7, 1))
        _deco_extra(cv, st, cx + 26, RIM + 60, 1.0)
    else:  # wither
        t = i / (n - 1.0)
        by = RIM - 16 - 8 * t
        carrot(cv, cx, by, 68 - 10 * t, 92 - 16 * t, st, leaf_size=48 - 8 * t, stage="wither",
               droop=0.35 + 0.6 * t, brown=0.45 + 0.45 * t, mood="sad")
    return cv.image()


def glow(sid):
    st = seedling_style(sid)
    cv = Canvas(FW, FH)
    col = mix(rgb(st["leaf"]), (1, 1, 0.6, 1), 0.6)
    cv.glow(FW / 2, 74, 60, 74, (1, 0.95, 0.55, 0.75))
    cv.glow(FW / 2, 120, 56, 40, (col[0], col[1], col[2], 1.0))
    cr = cv.cr
    for k in range(10):  # soft rays round the leaves
        a = math.radians(90 + (k - 4.5) * 22)
        cr.move_to(FW / 2 + 26 * math.cos(a), 112 + 26 * math.sin(a))
        cr.line_to(FW / 2 + 56 * math.cos(a), 112 + 50 * math.sin(a))
    cv.stroke((1, 1, 0.75, 0.55), 5)
    return cv.image()


def pulled(sid, stage):
    """The pulled carrot: the whole carrot with its tip, 90 x 130."""
    st = seedling_style(sid)
    cv = Canvas(90, 130)
    if stage == 1:
        carrot(cv, 45, 6, 40, 66, st, leaf_size=40, stage="grow", pale=0.45, mood="happy", lw=3)
    elif stage == 2:
        carrot(cv, 45, 4, 62, 80, st, leaf_size=44, stage="mature", mood="joy", lw=3)
        _deco_extra(cv, st, 45 + 22, 50, 0.8)
    else:
        carrot(cv, 45, 4, 54, 72, st, leaf_size=40, stage="wither", droop=0.8, brown=0.85, mood="sad", lw=3)
    return cv.image()


def register():
    """Registers the glows and pulled carrots; returns {atlas plist: (frames, extra names)},
    frames as (name, drawing function) and extra names the pictures registered here that the
    atlas also lists (its glow)."""
    seedlings, carrots = tables()
    atlases = {}
    for row in seedlings:
        sid = row["carrotSeedlingTypeID"]
        frames = []
        for key, stage in (("growUpFrames", "grow"), ("matureFrames", "mature"), ("witherFrames", "wither")):
            names = row[key]
            for i, name in enumerate(names):
                frames.append((name, (lambda sid=sid, stage=stage, i=i, n=len(names): frame(sid, stage, i, n))))
        extra = []
        if row.get("effectFrame"):
            add(row["effectFrame"], CARROT_PAGE, "glow behind the mature seedling %s" % sid, lambda sid=sid: glow(sid))
            extra.append(row["effectFrame"])
        atlases[row["metaName"]] = (frames, extra)
    by_id = {r["carrotSeedlingTypeID"]: r for r in seedlings}
    for row in carrots:
        cid = row["carrotTypeID"]
        # kind IDs are the seedling ID followed by 01, 02 or 03
        sid, stage = cid[:-2], int(cid[-2:])
        if sid not in by_id:
            sid = "1"
        add(row["metaName"], "play", "pulled carrot %s (seedling %s, %s)" % (
            cid, sid, {1: "early", 2: "mature", 3: "withered"}.get(stage, "?")),
            lambda sid=sid, stage=stage: pulled(sid, stage))
    return atlases
