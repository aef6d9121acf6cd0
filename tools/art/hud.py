"""Play screen: HUD, time bar, status badge, items, effects, count-down, pause menu, snail."""
import math
import os
import plistlib
import random

from gfx import Canvas, rgb, shade, mix, outline_of, hexcol
from parts import (UI, INK, WHITE, ROOT, pill, button, round_button, board, ribbon, icon_diamond, icon_clock,
                   icon_star, icon_pause, icon_play, icon_home, icon_retry, icon_hourglass, icon_leafup,
                   icon_card, icon_magnet, carrot, seedling_style, icon_snailshell)
from registry import add

GOLD = UI["gold"]


# ---------------------------------------------------------------- time bar
def timer_frame():
    cv = Canvas(272, 44)
    # frame around the 260 x 28 bar (drawn from x = -3 in bar space), window left open
    cr = cv.cr
    cv.rrect(2, 3, 268, 38, 14)
    cv.rrect(8, 8, 256, 28, 9)
    cr.set_fill_rule(1)  # even-odd: a ring
    cv.fill(UI["wood"], UI["wood_dark"], 3.5)
    cr.set_fill_rule(0)
    cv.rrect(8, 8, 256, 28, 9)
    cv.stroke(shade(UI["wood"], 0.55), 2.5)
    cv.highlight(14, 30, 200, 5, 0.45)
    return cv.image()


def timer_clock():
    cv = Canvas(54, 54)
    icon_clock(cv, 27, 25, 21)
    return cv.image()


def pointer(glow=None):
    cv = Canvas(28, 36)
    col = UI["orange"] if glow is None else mix(UI["yellow"], WHITE, 0.3 * glow)
    if glow is not None:
        cv.glow(14, 20, 14, 16, (1, 1, 0.6, 0.5 + 0.1 * glow))
    cv.cr.move_to(14, 2)
    cv.cr.curve_to(2, 16, 2, 33, 14, 33)
    cv.cr.curve_to(26, 33, 26, 16, 14, 2)
    cv.fill(col, outline_of(col), 2.5)
    cv.ellipse(14, 22, 5, 5)
    cv.fill(WHITE)
    return cv.image()


def add_time_bar():
    cv = Canvas(60, 26)
    cv.rrect(0, 2, 60, 22, 10)
    cv.fill_vgrad(24, (1, 1, 0.75, 0.9), 2, (1, 0.85, 0.3, 0.3))
    cv.highlight(4, 15, 50, 5, 0.6)
    return cv.image()


# ---------------------------------------------------------------- HUD buttons and icons
def pause_button(down):
    return round_button(76, UI["orange"], icon=icon_pause, state="down" if down else "normal").image()


def score_icon():
    cv = Canvas(64, 64)
    cv.ellipse(32, 32, 28, 28)
    cv.fill(GOLD, "auto", 3.5)
    cv.ellipse(32, 32, 21, 21)
    cv.fill(shade(GOLD, 1.25), outline_of(GOLD), 2)
    carrot(cv, 32, 16, 18, 26, seedling_style("1"), leaf_size=14, show_face=False, lw=2)
    return cv.image()


def item_button(icon, col):
    cv = Canvas(110, 110)
    cv.ellipse(55, 52, 50, 50)
    cv.fill(shade(col, 0.6), "auto", 4)
    cv.ellipse(55, 56, 50, 50)
    cv.fill(col, "auto", 4)
    cv.ellipse(55, 56, 40, 40)
    cv.fill(shade(col, 1.35))
    icon(cv, 55, 56, 30)
    cv.ellipse(42, 80, 16, 8)
    cv.fill((1, 1, 1, 0.45))
    return cv.image()


def count_back(disabled):
    cv = Canvas(40, 40)
    col = UI["red"] if not disabled else UI["grey"]
    cv.ellipse(20, 20, 17, 17)
    cv.fill(col, WHITE, 3)
    cv.ellipse(20, 20, 19, 19)
    cv.stroke(outline_of(col), 1.5)
    return cv.image()


# ---------------------------------------------------------------- status badge
def status_ring(i, n=9):
    cv = Canvas(96, 96)
    cr = cv.cr
    cr.new_path()
    cr.arc(48, 48, 42, 0, 2 * math.pi)
    cv.stroke((1, 1, 1, 0.35), 6)
    a0 = math.pi / 2
    a1 = a0 - 2 * math.pi * (i + 1) / n
    cr.new_path()
    cr.arc_negative(48, 48, 42, a0, a1)
    cv.stroke((1, 0.86, 0.2, 0.95), 6)
    x, y = 48 + 42 * math.cos(a1), 48 + 42 * math.sin(a1)
    cv.glow(x, y, 10, 10, (1, 1, 0.7, 1))
    return cv.image()


def status_flash(i, n=7):
    cv = Canvas(130, 130)
    t = (i + 1) / float(n)
    a = math.sin(t * math.pi)
    cv.glow(65, 65, 30 + 34 * t, 30 + 34 * t, (1, 0.9, 0.4, 0.9 * a))
    cr = cv.cr
    for k in range(12):
        ang = math.radians(k * 30 + i * 6)
        r0, r1 = 26 + 10 * t, 36 + 26 * t
        cr.move_to(65 + r0 * math.cos(ang), 65 + r0 * math.sin(ang))
        cr.line_to(65 + r1 * math.cos(ang), 65 + r1 * math.sin(ang))
    cv.stroke((1, 1, 0.8, 0.85 * a), 4)
    return cv.image()


STATUS_ICONS = {1: ("x2", UI["red"]), 2: ("slow", UI["green"]), 3: ("card", UI["purple"]), 4: ("long", UI["blue"])}


def status_icon(effect, power, level):
    cv = Canvas(76, 76)
    kind, col = STATUS_ICONS.get(effect, ("x2", UI["grey"]))
    cv.rrect(4, 4, 68, 68, 18)
    cv.fill(col, "auto", 3.5)
    cv.rrect(10, 10, 56, 56, 13)
    cv.fill(shade(col, 1.3))
    if kind == "x2":
        cv.text("×%s" % power, 38, 40, 30, stroke=hexcol(outline_of(col)))
    elif kind == "slow":
        icon_leafup(cv, 38, 42, 22)
        icon_clock(cv, 52, 24, 11)
    elif kind == "card":
        icon_card(cv, 38, 40, 24)
    else:
        carrot(cv, 38, 14, 26, 36, seedling_style("1"), leaf_size=18, lw=2)
        icon_clock(cv, 54, 24, 11)
    for k in range(level):
        icon_star(cv, 20 + k * 12, 12, 6)
    return cv.image()


# ---------------------------------------------------------------- items
ITEM_LOOK = {
    "1001": (UI["red"], lambda cv, x, y, r: cv.text("×2", x, y, int(r * 1.2), stroke="#7a1a10")),
    "1002": (UI["green"], lambda cv, x, y, r: (icon_leafup(cv, x, y + r * 0.1, r * 0.85),
                                              icon_clock(cv, x + r * 0.5, y - r * 0.45, r * 0.42))),
    "1003": (UI["purple"], lambda cv, x, y, r: (icon_card(cv, x - r * 0.1, y, r * 0.85),
                                               icon_magnet(cv, x + r * 0.55, y - r * 0.4, r * 0.45))),
    "1004": (UI["blue"], lambda cv, x, y, r: (carrot(cv, x - r * 0.1, y - r * 0.85, r * 0.9, r * 1.2,
                                                     seedling_style("1"), leaf_size=r * 0.6, lw=2),
                                              icon_clock(cv, x + r * 0.55, y - r * 0.45, r * 0.42))),
    "1005": (UI["teal"], lambda cv, x, y, r: icon_diamond(cv, x, y, r * 0.9)),
    "2001": (UI["orange"], lambda cv, x, y, r: icon_hourglass(cv, x, y, r * 0.95)),
}


def item_icon(iid, size=90, plate=True):
    col, draw = ITEM_LOOK.get(iid, (UI["grey"], lambda cv, x, y, r: icon_star(cv, x, y, r)))
    cv = Canvas(size, size)
    c = size / 2
    if plate:
        cv.ellipse(c, c, c - 4, c - 4)
        cv.fill(shade(col, 1.45), outline_of(col), 3.5)
    draw(cv, c, c, size * 0.3)
    return cv.image()


def item_detail(iid):
    col, draw = ITEM_LOOK.get(iid, (UI["grey"], lambda cv, x, y, r: icon_star(cv, x, y, r)))
    cv = Canvas(110, 110)
    cv.rrect(5, 5, 100, 100, 22)
    cv.fill(col, "auto", 4)
    cv.rrect(13, 13, 84, 84, 16)
    cv.fill(shade(col, 1.4))
    draw(cv, 55, 55, 33)
    return cv.image()


def item_name(name, iid):
    col = ITEM_LOOK.get(iid, (UI["grey"],))[0]
    cv = Canvas(180, 52)
    cv.rrect(4, 6, 172, 40, 18)
    cv.fill(col, "auto", 3)
    cv.text(name, 90, 27, 24, stroke=hexcol(outline_of(col)))
    return cv.image()


# ---------------------------------------------------------------- effects
def word(text, w, h, size, fill, stroke, glow=None, rot=0):
    cv = Canvas(w, h)
    if glow:
        cv.glow(w / 2, h / 2, w * 0.48, h * 0.48, glow)
    cv.text(text, w / 2, h / 2, size, fill=fill, stroke=stroke, sw=max(3, size // 8), rot=rot)
    return cv.image()


def effect_diamond(n):
    cv = Canvas(190, 80)
    icon_diamond(cv, 38, 40, 26)
    cv.text("+%d" % n, 118, 40, 42, fill="#bff6ff", stroke="#1d5f82", sw=5)
    return cv.image()


def countdown(label):
    if label == "start":
        cv = Canvas(420, 200)
        cv.glow(210, 100, 205, 95, (1, 0.95, 0.5, 0.6))
        cv.text("开始！", 210, 100, 118, fill="#ffe14a", stroke="#b3400c", sw=10)
        return cv.image()
    cv = Canvas(240, 260)
    cv.ellipse(120, 130, 105, 105)
    cv.fill((1, 1, 1, 0.85), rgb("#ff9a2e"), 8)
    col = {"3": "#ff5a4e", "2": "#ff9a2e", "1": "#47b5f5"}[label]
    cv.text(label, 120, 142, 170, fill=col, stroke="#4a2a12", sw=9)
    return cv.image()


def timeout():
    cv = Canvas(480, 210)
    ribbon(cv, 240, 105, 290, 110, UI["red"])
    cv.text("时间到！", 240, 108, 68, fill="#fff3b0", stroke="#7a1a10", sw=7)
    return cv.image()


def star_big(i):
    cv = Canvas(140, 127)
    cols = [UI["yellow"], UI["pink"], UI["blue"], UI["green"], UI["orange"]]
    icon_star(cv, 70, 62, 52 - i * 2, cols[i % 5], face=(i == 0))
    return cv.image()


def star_small():
    cv = Canvas(54, 50)
    icon_star(cv, 27, 25, 21, WHITE)
    return cv.image()


def star2(i):
    cv = Canvas(70, 73)
    t = i / 4.0
    cv.glow(35, 36, 34, 34, (0.6, 0.95, 1, 0.7))
    cv.star_path(35, 36, 30 - 6 * t, 8, n=4, rot=90 + 22 * i)
    cv.fill((1, 1, 1, 1), rgb("#3fb5e0"), 2.5)
    return cv.image()


# ---------------------------------------------------------------- pause menu
def pause_back():
    cv = Canvas(640, 1136)
    # Wide enough for the buttons, whose places step in from the left.
    board(cv, 30, 500, 580, 540, r=40)
    ribbon(cv, 320, 1030, 300, 80, UI["orange"], "暂停", 44)
    # a carrot peeking at the top of the board
    carrot(cv, 486, 960, 70, 92, seedling_style("1"), leaf_size=50, mood="joy")
    return cv.image()


def pause_btn(label, col, icon, down):
    return button(220, 96, col, label, state="down" if down else "normal", size=32, icon=icon).image()


# ---------------------------------------------------------------- snail
def snail(down):
    cv = Canvas(170, 120)
    body = UI["yellow"] if not down else shade(UI["yellow"], 0.85)
    cv.poly([(10, 14), (160, 14), (168, 30), (150, 40), (60, 40), (20, 44), (8, 30)], smooth=True)
    cv.fill(body, "auto", 3.5)
    for d in (0, 16):
        cv.cr.move_to(28 + d, 40)
        cv.cr.line_to(20 + d, 76)
        cv.stroke(outline_of(body), 3)
        cv.ellipse(20 + d, 78, 5, 5)
        cv.fill(body, "auto", 2.5)
    cv.ellipse(34, 30, 4, 5)
    cv.fill(INK)
    icon_snailshell(cv, 104, 58, 40, UI["pink"] if not down else UI["red"])
    if down:
        cv.text("哎呀", 50, 100, 20, fill="#ffffff", stroke="#7a1a10", sw=3)
    return cv.image()


def snail_logo(i):
    cv = Canvas(56, 56)
    cv.ellipse(28, 28, 24, 24)
    cv.fill(WHITE if i == 1 else UI["yellow"], INK, 3)
    cv.text("?", 28, 29, 36, fill="#ff5a4e" if i == 1 else "#ffffff", stroke="#4a2a12", sw=3)
    return cv.image()


def snail_tail():
    cv = Canvas(130, 30)
    cv.rrect(0, 6, 130, 18, 9)
    cv.fill_vgrad(24, (0.75, 0.95, 1, 0.75), 6, (0.75, 0.95, 1, 0.0))
    for x in (30, 70, 105):
        cv.ellipse(x, 16, 4, 3)
        cv.fill((1, 1, 1, 0.6))
    return cv.image()


def burst(i, n, size, col, rays=10):
    cv = Canvas(size, size)
    c = size / 2
    t = (i + 1) / float(n)
    a = 1.0 - t * 0.85
    cv.glow(c, c, c * (0.4 + 0.6 * t), c * (0.4 + 0.6 * t), (col[0], col[1], col[2], 0.8 * a))
    cr = cv.cr
    for k in range(rays):
        ang = math.radians(k * 360.0 / rays + 8 * i)
        r0, r1 = c * (0.15 + 0.55 * t), c * (0.35 + 0.6 * t)
        cr.move_to(c + r0 * math.cos(ang), c + r0 * math.sin(ang))
        cr.line_to(c + r1 * math.cos(ang), c + r1 * math.sin(ang))
    cv.stroke((1, 1, 1, a), max(2, size * 0.04 * (1 - t) + 2))
    for k in range(5):
        ang = math.radians(k * 72 + 30 * i)
        rr = c * (0.2 + 0.6 * t)
        icon_star(cv, c + rr * math.cos(ang), c + rr * math.sin(ang), size * 0.06 * (1.2 - t) + 2,
                  (col[0], col[1], col[2], 1))
    return cv.image()


def add_time_box():
    cv = Canvas(112, 112)
    cv.rrect(4, 4, 104, 104, 26)
    cv.rrect(14, 14, 84, 84, 18)
    cv.cr.set_fill_rule(1)
    cv.fill(UI["gold"], "auto", 3.5)
    cv.cr.set_fill_rule(0)
    cv.highlight(20, 92, 70, 8, 0.5)
    return cv.image()


def register():
    g = "play"
    add("playui_timer_bar.png", g, "frame of the time bar, open in the middle", timer_frame)
    add("playui_timer_bar_clock.png", g, "clock at the right end of the time bar", timer_clock)
    add("playui_pointer.png", g, "bobbing marker at the edge of the remaining time", lambda: pointer())
    add("color_add_time_bar.png", g, "highlight that runs with the refilling time bar", add_time_bar)
    for i in range(1, 6):
        add("color_add_time_point_%d.png" % i, g, "glowing refill marker, frame %d of 5" % i,
            lambda i=i: pointer(glow=i))
    add("playui_pause_button.png", g, "round pause button", lambda: pause_button(False))
    add("playui_pause_button_selected.png", g, "round pause button, pressed", lambda: pause_button(True))
    add("playui_score_icon.png", g, "gold carrot coin beside the score", score_icon)
    add("item_adddiamond_detail.png", g, "item bar button of the lucky diamond",
        lambda: item_button(lambda cv, x, y, r: icon_diamond(cv, x, y, r), UI["teal"]))
    add("item_addtime_detail.png", g, "item bar button of the time hourglass",
        lambda: item_button(lambda cv, x, y, r: icon_hourglass(cv, x, y, r), UI["orange"]))
    add("add_time_item_count_back.png", g, "red count badge of an item button", lambda: count_back(False))
    add("add_time_item_count_back_disable.png", g, "grey count badge when none is held", lambda: count_back(True))
    for i in range(1, 10):
        add("status_time_effect_%d.png" % i, g, "status ring sweeping round, frame %d of 9" % i,
            lambda i=i: status_ring(i - 1))
    for i in range(1, 8):
        add("status_flash_effect_%d.png" % i, g, "flash behind the status badge, frame %d of 7" % i,
            lambda i=i: status_flash(i - 1))
    add("effect_3sec.png", g, "\"+3秒\" floating over a time carrot",
        lambda: word("+3秒", 170, 80, 50, "#bff0ff", "#1d5f82", (0.6, 0.9, 1, 0.5)))
    add("effect_combo_break.png", g, "\"连击中断\" when a combo breaks",
        lambda: word("连击中断", 220, 74, 40, "#d8d8d8", "#4a4a4a"))
    for n in (5, 10, 688):
        add("effect_%ddiamond.png" % n, g, "diamond with \"+%d\" flying to the badge" % n,
            lambda n=n: effect_diamond(n))
    for k in ("3", "2", "1", "start"):
        add("effect_countdown_%s.png" % k, g, "count-down picture \"%s\"" % ("开始！" if k == "start" else k),
            lambda k=k: countdown(k))
    add("effect_timeout.png", g, "\"时间到！\" banner at time-out", timeout)
    for i in range(1, 6):
        add("effect_star_%d.png" % i, g, "coloured burst star %d (140 x 127)" % i, lambda i=i: star_big(i - 1))
    add("effect_star_6.png", g, "small white burst star (54 x 50)", star_small)
    for i in range(1, 6):
        add("effect_star2_%d.png" % i, g, "sparkle of the time carrot, frame %d" % i, lambda i=i: star2(i - 1))
    add("play_ui_pause_back_2.png", "pause", "pause menu board with its title", pause_back)
    for key, label, col, icon in (("resume", "继续游戏", UI["green"], icon_play),
                                  ("restart", "重新开始", UI["orange"], icon_retry),
                                  ("home", "返回主页", UI["blue"], icon_home)):
        add("playui_%s_normal.png" % key, "pause", "pause menu button \"%s\"" % label,
            lambda label=label, col=col, icon=icon: pause_btn(label, col, icon, False))
        add("playui_%s_down.png" % key, "pause", "pause menu button \"%s\", pressed" % label,
            lambda label=label, col=col, icon=icon: pause_btn(label, col, icon, True))

    statuses = plistlib.load(open(os.path.join(ROOT, "resources", "StatusType.plist"), "rb"))["statuses"]
    per_effect = {}
    for row in statuses:
        e = int(row["statusEffectType"])
        per_effect.setdefault(e, []).append(row["statusTypeID"])
        level = per_effect[e].index(row["statusTypeID"]) + 1
        p = str(row["powerValue"])
        add(row["iconImage"], g, "status badge icon of status %s" % row["statusTypeID"],
            lambda e=e, p=p, level=level: status_icon(e, p, level))
    items = plistlib.load(open(os.path.join(ROOT, "resources", "ItemType.plist"), "rb"))["items"]
    for row in items:
        iid = row["itemTypeID"]
        add(row["iconImage"], g, "icon of item %s (%s)" % (iid, row["name"]), lambda iid=iid: item_icon(iid))
        add(row["detailImage"], "front", "detail picture of item %s" % iid, lambda iid=iid: item_detail(iid))
        add(row["nameImage"], "front", "name plate \"%s\"" % row["name"],
            lambda iid=iid, n=row["name"]: item_name(n, iid))

    t = "teach"
    add("play_item_snail_normal.png", t, "the snail crossing the field", lambda: snail(False))
    add("play_item_snail_down.png", t, "the snail when touched", lambda: snail(True))
    for i in (1, 2):
        add("play_item_snail_logo_%d.png" % i, t, "question bubble over the snail, frame %d" % i,
            lambda i=i: snail_logo(i))
    add("play_item_snail_tailing.png", t, "slime trail behind the snail", snail_tail)
    for i in range(1, 10):
        add("play_item_snail_effect_%d.png" % i, t, "burst when the snail is hit, frame %d of 9" % i,
            lambda i=i: burst(i - 1, 9, 170, UI["yellow"]))
    add("add_time_item_box.png", t, "golden frame around the time item button", add_time_box)
    for i in range(1, 10):
        add("add_time_item_effect_%d.png" % i, t, "flash of a used time item, frame %d of 9" % i,
            lambda i=i: burst(i - 1, 9, 150, UI["blue"], rays=12))
