"""Card album pages, card pictures, card detail and exchange panels; the tutorials' pictures."""
import math
import os
import plistlib

from gfx import Canvas, rgb, shade, mix, outline_of, hexcol
from parts import (UI, INK, INK_HEX, WHITE, ROOT, pill, button, board, ribbon, icon_diamond, icon_star, icon_plus,
                   icon_card, icon_clock, carrot, seedling_style, icon_snailshell, icon_hourglass)
from screens import scene_bg, paper_lines
from registry import add

W, H = 640, 1136
SLOTS = [(170, 760), (470, 760), (170, 420), (470, 420)]
ALBUM_COLS = {"1": UI["green"], "2": UI["orange"], "3": UI["blue"]}


def album_page(right):
    cv = Canvas(W, H)
    base = rgb("#fff3d6") if right else rgb("#fdebd0")
    cv.rrect(0, 0, W, H, 0)
    cv.fill(base)
    cv.rrect(14, 14, W - 28, H - 28, 30)
    cv.fill(shade(base, 1.3), shade(UI["wood"], 0.75), 5)
    paper_lines(cv, 14, 14, W - 28, H - 28, step=52)
    ribbon(cv, 320, 1040, 280, 70, UI["purple"], "我的卡册", 36)
    for (x, y) in SLOTS:
        cv.rrect(x - 112, y - 147, 224, 294, 22)
        cv.fill((1, 1, 1, 0.6))
        cv.rrect(x - 112, y - 147, 224, 294, 22)
        cv.cr.set_dash([12, 8])
        cv.stroke(shade(UI["wood"], 0.7), 3)
        cv.cr.set_dash([])
        cv.text("?", x, y, 80, fill="#e8d8b8", stroke=None)
    for (x, y) in ((40, 40), (600, 40), (40, 1096), (600, 1096)):
        icon_star(cv, x, y, 14, UI["yellow"])
    return cv.image()


def album_loading():
    cv = Canvas(W, H)
    cv.rrect(0, 0, W, H, 0)
    cv.fill(rgb("#ffe4b8"))
    cv.rrect(90, 330, 460, 500, 36)
    cv.fill(UI["purple"], "auto", 6)
    cv.rrect(120, 360, 400, 440, 26)
    cv.fill(shade(UI["purple"], 1.3))
    icon_card(cv, 320, 640, 80)
    cv.text("卡册", 320, 450, 60, stroke="#4a2a7a")
    cv.text("翻页中…", 320, 230, 36, fill="#9a6230", stroke=None)
    return cv.image()


def album_info():
    cv = Canvas(W, H)
    cv.rrect(0, 0, W, H, 0)
    cv.fill(rgb("#fff3d6"))
    board(cv, 40, 160, 560, 820, r=36)
    ribbon(cv, 320, 960, 300, 70, UI["purple"], "卡册说明", 36)
    lines = [("收集卡片", "拔到带卡片的萝卜就能得到卡片"), ("兑换钻石", "多出来的卡片可以换成钻石"),
             ("集齐整套", "一整套卡片可以换更多钻石"), ("时间有别", "早上、傍晚和夜里的卡片不一样")]
    for k, (a, b) in enumerate(lines):
        y = 830 - k * 160
        icon_card(cv, 110, y - 20, 34) if k != 1 else icon_diamond(cv, 110, y - 20, 30)
        cv.text(a, 180, y, 34, fill="#ff6a1a", stroke=None, anchor="lm")
        cv.text(b, 180, y - 48, 24, fill=INK_HEX, stroke=None, anchor="lm")
    cv.text("左右滑动翻页", 320, 220, 28, fill="#9a6230", stroke=None)
    return cv.image()


def arrow():
    cv = Canvas(64, 96)
    cv.poly([(10, 10), (56, 48), (10, 86), (22, 48)], smooth=False)
    cv.fill(UI["orange"], "auto", 4)
    return cv.image()


def seal():
    cv = Canvas(110, 110)
    cv.save()
    cv.translate(55, 55)
    cv.rotate(-15)
    cv.ellipse(0, 0, 48, 48)
    cv.stroke((0.85, 0.15, 0.15, 0.9), 6)
    cv.ellipse(0, 0, 38, 38)
    cv.stroke((0.85, 0.15, 0.15, 0.9), 2.5)
    cv.restore()
    cv.text("已兑换", 55, 55, 24, fill="#d92626", stroke=None, rot=15)
    return cv.image()


# ---------------------------------------------------------------- cards
def critter(cv, kind, cx, cy, s):
    if kind == "snail":
        cv.rrect(cx - 60 * s, cy - 40 * s, 120 * s, 26 * s, 13 * s)
        cv.fill(UI["yellow"], "auto", 3)
        icon_snailshell(cv, cx + 8 * s, cy + 6 * s, 40 * s)
        cv.ellipse(cx - 46 * s, cy - 24 * s, 4 * s, 5 * s)
        cv.fill(INK)
    elif kind == "scarecrow":
        cv.rrect(cx - 5 * s, cy - 80 * s, 10 * s, 110 * s, 4)
        cv.fill(UI["wood"], "auto", 3)
        cv.rrect(cx - 60 * s, cy - 10 * s, 120 * s, 12 * s, 5)
        cv.fill(UI["wood"], "auto", 3)
        cv.rrect(cx - 30 * s, cy - 40 * s, 60 * s, 50 * s, 10 * s)
        cv.fill(UI["blue"], "auto", 3)
        cv.ellipse(cx, cy + 36 * s, 26 * s, 26 * s)
        cv.fill(rgb("#f3d9a4"), "auto", 3)
        cv.poly([(cx - 40 * s, cy + 52 * s), (cx + 40 * s, cy + 52 * s), (cx, cy + 86 * s)])
        cv.fill(UI["gold"], "auto", 3)
        for d in (-1, 1):
            cv.ellipse(cx + d * 9 * s, cy + 38 * s, 3 * s, 3 * s)
            cv.fill(INK)
    elif kind in ("cat", "owl", "bird"):
        col = {"cat": UI["grey"], "owl": rgb("#b08060"), "bird": UI["blue"]}[kind]
        cv.ellipse(cx, cy - 10 * s, 50 * s, 44 * s)
        cv.fill(col, "auto", 3)
        cv.ellipse(cx, cy + 40 * s, 38 * s, 34 * s)
        cv.fill(col, "auto", 3)
        if kind == "cat":
            for d in (-1, 1):
                cv.poly([(cx + d * 34 * s, cy + 52 * s), (cx + d * 14 * s, cy + 70 * s), (cx + d * 36 * s, cy + 82 * s)])
                cv.fill(col, "auto", 3)
            for d in (-1, 1):
                cv.cr.new_path()
                cv.cr.arc(cx + d * 14 * s, cy + 42 * s, 6 * s, math.radians(200), math.radians(340))
                cv.stroke(INK, 3)
        else:
            for d in (-1, 1):
                cv.ellipse(cx + d * 14 * s, cy + 44 * s, 11 * s, 11 * s)
                cv.fill(WHITE, "auto", 2)
                cv.ellipse(cx + d * 14 * s, cy + 44 * s, 5 * s, 5 * s)
                cv.fill(INK)
            cv.poly([(cx - 6 * s, cy + 32 * s), (cx + 6 * s, cy + 32 * s), (cx, cy + 22 * s)])
            cv.fill(UI["orange"], "auto", 2)
    elif kind == "firefly":
        cv.glow(cx, cy - 20 * s, 60 * s, 60 * s, (1, 1, 0.5, 0.9))
        cv.ellipse(cx, cy, 22 * s, 32 * s)
        cv.fill(rgb("#3a3a5a"), "auto", 3)
        cv.ellipse(cx, cy - 34 * s, 20 * s, 22 * s)
        cv.fill(UI["yellow"], "auto", 3)
        for d in (-1, 1):
            cv.ellipse(cx + d * 30 * s, cy + 14 * s, 24 * s, 12 * s)
            cv.fill((0.85, 0.95, 1, 0.8), "auto", 2)


CARD_ART = {
    "3001": ("carrot", "6"), "3002": ("snail", None), "3003": ("carrot", "7"), "3004": ("scarecrow", None),
    "3005": ("carrot", "8"), "3006": ("cat", None), "3007": ("carrot", "9"), "3008": ("bird", None),
    "3009": ("carrot", "10"), "3010": ("owl", None), "3011": ("carrot", "11"), "3012": ("firefly", None),
}


def card(cid, name, album_id, w, h):
    cv = Canvas(w, h)
    col = ALBUM_COLS.get(album_id, UI["purple"])
    s = w / 260.0
    cv.rrect(4, 4, w - 8, h - 8, 22 * s)
    cv.fill(col, "auto", 4)
    cv.rrect(16 * s, 70 * s, w - 32 * s, h - 86 * s, 16 * s)
    time = {"1": "morning", "2": "evening", "3": "night"}.get(album_id, "morning")
    from parts import tpal
    p = tpal(time)
    cv.fill_vgrad(h - 16 * s, p["sky_top"], 70 * s, p["sky_bottom"])
    cv.rrect(16 * s, 70 * s, w - 32 * s, 70 * s, 16 * s)
    cv.fill(p["grass"])
    kind, sid = CARD_ART.get(cid, ("carrot", "1"))
    cx, cy = w / 2, 120 * s
    if kind == "carrot":
        cv.glow(cx, cy + 110 * s, 110 * s, 110 * s, (1, 1, 0.7, 0.6))
        carrot(cv, cx, cy - 20 * s, 120 * s, 160 * s, seedling_style(sid), leaf_size=86 * s, mood="joy",
               lw=4 * s + 1)
    else:
        critter(cv, kind, cx, cy + 60 * s, 1.3 * s)
    cv.rrect(20 * s, 14 * s, w - 40 * s, 48 * s, 20 * s)
    cv.fill(WHITE, outline_of(col), 3)
    cv.text(name, w / 2, 38 * s, int(28 * s), fill=INK_HEX, stroke=None)
    for (x, y) in ((28 * s, h - 28 * s), (w - 28 * s, h - 28 * s)):
        icon_star(cv, x, y, 10 * s, UI["yellow"])
    return cv.image()


def card_unknown():
    cv = Canvas(240, 300)
    cv.rrect(4, 4, 232, 292, 22)
    cv.fill(UI["grey"], "auto", 4)
    cv.rrect(18, 18, 204, 264, 16)
    cv.fill(shade(UI["grey"], 1.3))
    cv.text("?", 120, 160, 140, fill="#ffffff", stroke="#6a6a6a", sw=8)
    return cv.image()


def panel(w, h, title_=None, col=None, title_y=42):
    cv = Canvas(w, h)
    board(cv, 6, 12, w - 12, h - 18, col=col, r=30)
    if title_:
        cv.text(title_, w / 2, h - title_y, 30, fill="#ff6a1a", stroke=None)
    return cv


def card_info_back():
    cv = panel(600, 460)
    cv.rrect(300, 340, 280, 70, 16)
    cv.fill((1, 0.85, 0.5, 0.6))
    cv.text("拥有", 100, 85, 26, fill=INK_HEX, stroke=None)
    return cv.image()


def card_exchange_back():
    # Tall enough that the title stays above the count and its buttons.
    cv = panel(360, 310, "选择数量", title_y=34)
    icon_diamond(cv, 104, 156, 18)
    return cv.image()


def set_exchange_back():
    cv = panel(560, 320)
    cv.text("整套兑换", 280, 270, 36, fill="#ff6a1a", stroke=None)
    cv.text("集齐整套卡片，可以换到", 280, 228, 24, fill=INK_HEX, stroke=None)
    icon_diamond(cv, 196, 184, 22)
    return cv.image()


def btn(w, h, col, label, state):
    return button(w, h, col, label, state=state).image()


def small_btn(minus, state):
    cv = Canvas(72, 72)
    col = UI["orange"]
    pill(cv, 6, 10, 60, 56, col, r=20, state=state)
    icon_plus(cv, 36, 38 - (2 if state == "down" else 0), 18, minus=minus)
    return cv.image()


# ---------------------------------------------------------------- tutorials
def teaching_bg(which):
    cv = scene_bg("morning", horizon=720, seed={"basic": 41, "item": 42, "time": 43}[which])
    p = __import__("parts").tpal("morning")
    if which == "basic":
        cv.ellipse(440, 404, 76, 30)
        cv.fill(p["rim"], outline_of(p["rim"]), 3)
        cv.ellipse(440, 404, 58, 19)
        cv.fill(p["soil_dark"], shade(p["soil_dark"], 0.6), 2.5)
    # the guide: a farmer carrot with a straw hat beside the speech boxes
    gx, gy = 96, 540 if which != "time" else 500
    cv.ellipse(gx, gy + 4, 56, 12)
    cv.fill((0, 0, 0, 0.15))
    carrot(cv, gx, gy, 92, 124, seedling_style("1"), leaf_size=46, mood="joy")
    # straw hat tilted on the leaves
    cv.save()
    cv.translate(gx + 4, gy + 128)
    cv.rotate(-8)
    cv.ellipse(0, 0, 66, 13)
    cv.fill(UI["gold"], "auto", 3)
    cv.cr.move_to(-32, 2)
    cv.cr.curve_to(-30, 40, 30, 40, 32, 2)
    cv.cr.close_path()
    cv.fill(UI["gold"], "auto", 3)
    cv.rrect(-32, 2, 64, 9, 4)
    cv.fill(UI["red"], "auto", 2)
    cv.restore()
    return cv.image()


def info_up():
    cv = Canvas(390, 160)
    cv.poly([(40, 40), (4, 10), (70, 36)])
    cv.fill(WHITE, INK, 3)
    cv.rrect(20, 20, 360, 130, 40)
    cv.fill(WHITE, INK, 3.5)
    cv.poly([(42, 38), (10, 14), (72, 30)])
    cv.fill(WHITE)
    return cv.image()


def info_down():
    cv = Canvas(200, 70)
    cv.rrect(6, 6, 188, 58, 28)
    cv.fill(rgb("#fff3b0"), INK, 3)
    return cv.image()


def teaching_rim():
    p = __import__("parts").tpal("morning")
    from field import hole_front
    return hole_front("morning", w=180, h=92)


def register():
    a = "album"
    add("albumBackLeft.png", a, "album page background (even pages)", lambda: album_page(False))
    add("albumBackRight.png", a, "album page background (odd pages)", lambda: album_page(True))
    add("album_loading.png", a, "album cover shown while pages slide in", album_loading)
    add("album_info.png", a, "album info page: how cards are collected and exchanged", album_info)
    add("album_arrow_right.png", a, "page-turn hint arrow", arrow)
    add("album_card_seal.png", a, "\"已兑换\" stamp over a card with no copies left", seal)
    add("album_card_detail_unlock.png", a, "card back for a card not yet collected", card_unknown)
    add("albumCardInfoBack.png", a, "card detail panel", card_info_back)
    add("albumCardExchangeBack.png", a, "card exchange panel", card_exchange_back)
    add("albumCardSetExchangeBack.png", a, "set exchange panel", set_exchange_back)
    for state, suffix in (("normal", "Normal"), ("down", "Down"), ("disable", "Disable")):
        add("albumSetExchangeButton%s.png" % suffix, a, "\"整套兑换\" button (%s)" % state,
            lambda state=state: btn(260, 84, UI["purple"], "整套兑换", state))
        add("albumExchangeButton%s.png" % suffix, a, "\"兑换\" button (%s)" % state,
            lambda state=state: btn(200, 76, UI["orange"], "兑换", state))
        add("albumCutButton%s.png" % suffix, a, "minus button (%s)" % state, lambda state=state: small_btn(True, state))
        add("albumAddButton%s.png" % suffix, a, "plus button (%s)" % state, lambda state=state: small_btn(False, state))
    for state, suffix in (("normal", "Normal"), ("down", "Down")):
        add("albumExchangeSubmitButton%s.png" % suffix, a, "\"确定\" button (%s)" % state,
            lambda state=state: btn(150, 76, UI["green"], "确定", state))
    cards = plistlib.load(open(os.path.join(ROOT, "resources", "CardType.plist"), "rb"))["cards"]
    albums = plistlib.load(open(os.path.join(ROOT, "resources", "AlbumType.plist"), "rb"))["albums"]
    album_of = {}
    for al in albums:
        for slot in al["albumCardInfos"]:
            album_of[slot["cardTypeID"]] = al["albumTypeID"]
    for row in cards:
        cid, name = row["cardTypeID"], row["cardName"]
        al = album_of.get(cid, "1")
        add(row["detailImage"], a, "card %s \"%s\", detail picture" % (cid, name),
            lambda cid=cid, name=name, al=al: card(cid, name, al, 260, 340))
        add(row["albumImage"], a, "card %s \"%s\", album picture" % (cid, name),
            lambda cid=cid, name=name, al=al: card(cid, name, al, 200, 270))

    t = "teach"
    add("teaching_back.png", t, "pulling tutorial background with one hole and the guide", lambda: teaching_bg("basic"))
    add("item_teaching_back.png", t, "item tutorial background", lambda: teaching_bg("item"))
    add("time_teaching_back.png", t, "time-item tutorial background", lambda: teaching_bg("time"))
    add("teaching_info_up_back.png", t, "upper speech bubble", info_up)
    add("teaching_info_down_back.png", t, "lower speech plate", info_down)
    add("teaching_hole_front.png", t, "front rim of the tutorial's hole", teaching_rim)
    for key, label in (("to_item_teaching", "道具教学"), ("to_time_teaching", "时间教学"), ("to_teaching", "基础教学")):
        add("%s_button_normal.png" % key, t, "tutorial switch button \"%s\"" % label,
            lambda label=label: btn(230, 84, UI["blue"], label, "normal"))
