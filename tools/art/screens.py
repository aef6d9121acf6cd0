"""Front-end screens: home, loading, score, ranking emblems, lottery, login, gift boxes, help."""
import math
import random

from gfx import Canvas, rgb, shade, mix, outline_of, hexcol
from parts import (UI, INK, INK_HEX, WHITE, tpal, pill, button, round_button, board, ribbon, close_button,
                   icon_diamond, icon_clock, icon_star, icon_note, icon_home, icon_retry, icon_wheel, icon_trophy,
                   icon_lock, icon_check, icon_hourglass, icon_gift, icon_leafup, icon_card, carrot, seedling_style)
from field import sky, hills, ground, cloud, flower, tuft
from registry import add, HOME_PAGE, TRIMMED

W, H = 640, 1136


def scene_bg(time="morning", horizon=760, seed=1, field=True):
    p = tpal(time)
    cv = Canvas(W, H)
    sky(cv, p, time, horizon=horizon, seed=seed)
    hills(cv, p, horizon=horizon, seed=seed + 1)
    if field:
        ground(cv, p, time, top=horizon, seed=seed + 2)
    return cv


def paper_lines(cv, x, y, w, h, col=(0.85, 0.72, 0.5, 0.35), step=44):
    yy = y + step
    while yy < y + h - 10:
        cv.cr.move_to(x + 20, yy)
        cv.cr.line_to(x + w - 20, yy)
        yy += step
    cv.stroke(col, 2)


# ---------------------------------------------------------------- home and loading
def home_back():
    cv = scene_bg("morning", horizon=600, seed=11)
    rnd = random.Random(5)
    for (x, y, sid, s) in ((110, 330, "1", 1.0), (520, 360, "4", 0.9), (200, 470, "5", 0.75), (430, 500, "2", 0.7)):
        cv.ellipse(x, y + 2, 46 * s, 14 * s)
        cv.fill(shade(tpal("morning")["soil_dark"], 1.0))
        carrot(cv, x, y - 20 * s, 70 * s, 94 * s, seedling_style(sid), leaf_size=52 * s, mood="joy")
        cv.rrect(x - 52 * s, y - 26 * s, 104 * s, 30 * s, 14 * s)
        cv.fill(tpal("morning")["rim"], "auto", 3)
    return cv.image().convert("RGB")


def title():
    cv = Canvas(540, 270)
    cv.glow(270, 140, 260, 120, (1, 1, 0.8, 0.6))
    cv.text("萝卜田", 270, 150, 128, fill="#ff8a2a", stroke="#6b2a08", sw=12)
    cv.rrect(120, 22, 300, 50, 25)
    cv.fill(UI["green"], "auto", 4)
    cv.text("CARROT FIELD", 270, 46, 30, fill="#ffffff", stroke="#2f6a18", sw=4)
    carrot(cv, 470, 170, 64, 86, seedling_style("1"), leaf_size=46, mood="joy")
    carrot(cv, 66, 150, 52, 70, seedling_style("4"), leaf_size=38, mood="happy")
    return cv.image()


def airship():
    cv = Canvas(360, 300)
    cv.poly([(330, 170), (356, 230), (356, 110)], smooth=False)
    cv.fill(UI["red"], "auto", 4)
    cv.ellipse(200, 170, 150, 96)
    cv.fill(UI["cream"], outline_of(UI["wood"]), 5)
    cv.ellipse(200, 236, 110, 22)
    cv.fill((1, 1, 1, 0.5))
    cv.rrect(100, 88, 230, 146, 20)
    cv.fill(WHITE, shade(UI["wood"], 0.7), 3)
    cv.rrect(150, 8, 100, 46, 12)
    cv.fill(UI["wood"], "auto", 4)
    for x in (160, 240):
        cv.cr.move_to(x, 52)
        cv.cr.line_to(x - 10 if x < 200 else x + 10, 78)
    cv.stroke(INK, 3)
    cv.ellipse(30, 170, 10, 34)
    cv.fill(UI["grey"], "auto", 3)
    carrot(cv, 200, 26, 30, 40, seedling_style("1"), leaf_size=22, mood="joy", lw=2.5)
    cv.text("小贴士", 70, 236, 22, fill="#ff8a2a", stroke="#ffffff", sw=3)
    return cv.image()


def loading_back():
    cv = Canvas(W, H)
    p = tpal("morning")
    cv.cr.rectangle(0, 0, W, H)
    cv.fill_vgrad(H, p["sky_top"], 0, p["sky_bottom"])
    rnd = random.Random(7)
    for i in range(9):
        cloud(cv, rnd.uniform(40, 600), rnd.uniform(80, 1080), rnd.uniform(0.8, 1.5), WHITE, 0.9)
    hills(cv, p, horizon=120, seed=4)
    cv.text("加载中…", 320, 300, 46, fill="#ffffff", stroke="#2f6a9a", sw=6)
    return cv.image().convert("RGB")


# ---------------------------------------------------------------- score screen
SCORE_ROWS = ("嫩芽萝卜", "成熟萝卜", "枯萎萝卜", "卡片", "最高连击", "钻石")


def score_background():
    cv = scene_bg("evening", horizon=330, seed=21)
    cr = cv.cr
    for k in range(16):
        a0 = math.radians(k * 22.5)
        cr.move_to(320, 1300)
        cr.line_to(320 + 1600 * math.cos(a0), 1300 + 1600 * math.sin(a0))
        cr.line_to(320 + 1600 * math.cos(a0 + 0.2), 1300 + 1600 * math.sin(a0 + 0.2))
        cr.close_path()
    cv.fill((1, 1, 1, 0.08))
    board(cv, 60, 640, 520, 440, r=34)
    ribbon(cv, 320, 1060, 320, 70, UI["orange"], "本局成绩", 36)
    ys = [1136 - d for d in (224, 273, 316, 362, 410, 454)]
    icons = [("1", 0.5), ("1", 0), ("1", 0.9), None, None, None]
    for i, (y, label) in enumerate(zip(ys, SCORE_ROWS)):
        cy = y + 17
        cv.rrect(96, cy - 19, 448, 38, 19)
        cv.fill((1, 0.9, 0.7, 0.6) if i % 2 == 0 else (1, 1, 1, 0.4))
        if i < 3:
            st = seedling_style("1")
            carrot(cv, 124, cy - 16, 20, 24, st, leaf_size=12, show_face=False, lw=2,
                   pale=0.6 if i == 0 else 0, brown=0.9 if i == 2 else 0, droop=0.8 if i == 2 else 0)
        elif i == 3:
            from parts import icon_card
            icon_card(cv, 124, cy, 15)
        elif i == 4:
            icon_star(cv, 124, cy, 15)
        else:
            icon_diamond(cv, 124, cy, 15)
        cv.text(label, 150, cy, 28, fill=INK_HEX, stroke=None, anchor="lm")
    return cv.image().convert("RGB")


def score_rank_plate():
    cv = Canvas(560, 104)
    cv.rrect(6, 10, 548, 84, 42)
    cv.fill(UI["purple"], "auto", 4)
    cv.rrect(18, 20, 524, 64, 32)
    cv.fill(shade(UI["purple"], 1.25))
    cv.text("称号", 90, 52, 32, stroke=hexcol(outline_of(UI["purple"])))
    return cv.image()


BW, BH = 300, 420


def score_bottle(front):
    cv = Canvas(BW, BH)
    glass = rgb("#cfeeff")
    ol = rgb("#2f6a8a")
    body = [(60, 10), (270, 10), (292, 60), (292, 230), (256, 280), (216, 300), (216, 372), (150, 372),
            (150, 300), (100, 280), (40, 230), (40, 60)]
    if not front:
        cv.poly(body, smooth=True)
        cv.fill((glass[0] * 0.75, glass[1] * 0.85, glass[2], 0.75))
        cv.ellipse(166, 40, 110, 24)
        cv.fill((0.55, 0.75, 0.9, 0.6))
        return cv.image()
    cv.poly(body, smooth=True)
    cv.stroke(ol, 6)
    cv.rrect(142, 360, 82, 26, 10)
    cv.fill(glass, ol, 5)
    cv.highlight(64, 70, 18, 150, 0.6)
    cv.highlight(256, 90, 10, 80, 0.45)
    cv.rrect(92, 100, 150, 80, 18)
    cv.fill(UI["cream"], shade(UI["wood"], 0.6), 4)
    cv.text("丰收", 167, 140, 40, fill="#ff8a2a", stroke="#7a3a10", sw=4)
    return cv.image()


def glow_img(w, h, col, a=0.85):
    cv = Canvas(w, h)
    cv.glow(w / 2, h / 2, w / 2, h / 2, (col[0], col[1], col[2], a))
    return cv.image()


def cork():
    cv = Canvas(70, 84)
    cv.poly([(12, 6), (58, 6), (64, 78), (6, 78)])
    cv.fill(UI["wood"], UI["wood_dark"], 4)
    for x, y in ((24, 30), (44, 50), (30, 62), (48, 22)):
        cv.ellipse(x, y, 3, 3)
        cv.fill(shade(UI["wood"], 0.7))
    cv.highlight(14, 12, 8, 56, 0.35)
    return cv.image()


def hand(point_down=False):
    """A pointing hand: the index finger raised at the left edge, the other fingers curled."""
    cv = Canvas(96, 116)
    skin = rgb("#ffe0c2")
    ol = rgb("#8a5a3a")
    cv.save()
    if point_down:
        cv.translate(96, 116)
        cv.rotate(180)
    cv.rrect(22, 44, 24, 70, 12)  # index finger
    cv.fill(skin, ol, 3.5)
    cv.ellipse(34, 104, 7, 5)
    cv.fill((1, 1, 1, 0.7))
    cv.rrect(18, 4, 66, 58, 24)  # palm
    cv.fill(skin, ol, 3.5)
    for k in range(3):  # curled fingers: knuckles across the top of the fist
        cv.rrect(44 + k * 13, 40, 16, 26, 8)
        cv.fill(skin, ol, 3)
    cv.poly([(20, 22), (4, 40), (10, 52), (36, 34)], smooth=True)  # thumb across the palm
    cv.fill(skin, ol, 3)
    cv.restore()
    return cv.image()


def icon_album(cv, cx, cy, r):
    """A card of the album on its purple buttons: the card's face in teal so it stands out."""
    icon_card(cv, cx, cy, r, UI["teal"])


def score_btn(label, col, icon, down):
    cv = round_button(128, col, icon=icon, label=label, state="down" if down else "normal")
    return cv.image()


def aureola():
    cv = Canvas(360, 360)
    cr = cv.cr
    for k in range(14):
        a = math.radians(k * 360 / 14.0)
        cr.move_to(180, 180)
        cr.line_to(180 + 180 * math.cos(a - 0.1), 180 + 180 * math.sin(a - 0.1))
        cr.line_to(180 + 180 * math.cos(a + 0.1), 180 + 180 * math.sin(a + 0.1))
        cr.close_path()
    cv.fill((1, 0.95, 0.5, 0.55))
    cv.glow(180, 180, 150, 150, (1, 1, 0.8, 0.8))
    return cv.image()


def new_rank_tip():
    cv = Canvas(400, 120)
    cv.glow(200, 60, 198, 58, (1, 0.95, 0.5, 0.7))
    ribbon(cv, 200, 60, 260, 70, UI["pink"])
    cv.text("获得新称号！", 200, 62, 38, stroke="#8a2050")
    return cv.image()


# ---------------------------------------------------------------- rank-group emblems
GROUPS = [
    ("新芽", UI["green"]), ("嫩叶", UI["teal"]), ("花开", UI["pink"]), ("丰收", UI["orange"]), ("大师", UI["gold"]),
]


def emblem_art(cv, g, cx, cy, r, grey=False):
    name, col = GROUPS[g]
    if grey:
        col = mix(col, UI["grey"], 0.85)
    pts = []
    for k in range(12):
        a = math.radians(90 + k * 30)
        rr = r if k % 2 == 0 else r * 0.9
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    cv.poly(pts, smooth=True)
    cv.fill(col, "auto", max(3, r * 0.06))
    cv.ellipse(cx, cy, r * 0.72, r * 0.72)
    cv.fill(shade(col, 1.35), outline_of(col), max(2, r * 0.04))
    s = r / 60.0
    if g == 0:
        icon_leafup(cv, cx, cy + 4 * s, 26 * s, mix(UI["leaf"], UI["grey"], 0.8) if grey else UI["leaf"])
    elif g == 1:
        from parts import leaves
        leaves(cv, cx, cy - 16 * s, 34 * s, mix(UI["teal"], UI["grey"], 0.8) if grey else shade(UI["green"], 0.9),
               n=3, spread=36, lw=2.5 * s)
    elif g == 2:
        for k in range(5):
            a = math.radians(90 + k * 72)
            cv.ellipse(cx + 13 * s * math.cos(a), cy + 13 * s * math.sin(a), 11 * s, 11 * s)
            cv.fill(mix(UI["pink"], UI["grey"], 0.8) if grey else shade(UI["pink"], 0.9), "auto", 2 * s)
        cv.ellipse(cx, cy, 8 * s, 8 * s)
        cv.fill(UI["yellow"] if not grey else UI["grey"], "auto", 2 * s)
    elif g == 3:
        st = dict(seedling_style("1"))
        if grey:
            st = dict(body="#b9b4aa", leaf="#a9a49a")
        carrot(cv, cx, cy - 30 * s, 34 * s, 44 * s, st, leaf_size=24 * s, lw=2.5 * s, mood="joy")
    else:
        cv.poly([(cx - 26 * s, cy - 16 * s), (cx - 30 * s, cy + 18 * s), (cx - 12 * s, cy + 4 * s), (cx, cy + 24 * s),
                 (cx + 12 * s, cy + 4 * s), (cx + 30 * s, cy + 18 * s), (cx + 26 * s, cy - 16 * s)])
        cv.fill(UI["yellow"] if not grey else UI["grey"], "auto", 3 * s)
    # name banner
    cv.rrect(cx - r * 0.62, cy - r * 0.98, r * 1.24, r * 0.4, r * 0.2)
    cv.fill(shade(col, 0.85), "auto", max(2, r * 0.04))
    cv.text(name, cx, cy - r * 0.78, int(r * 0.28), stroke=hexcol(outline_of(col)), sw=max(2, int(r * 0.04)))


EMB = 130


def emblem(g, state):
    if state in ("icon", "gray_icon"):
        cv = Canvas(96, 96)
        emblem_art(cv, g, 48, 50, 44, grey=(state == "gray_icon"))
        return cv.image()
    cv = Canvas(EMB, EMB)
    if state == "lock":
        emblem_art(cv, g, EMB / 2, EMB / 2 + 4, 58, grey=True)
        icon_lock(cv, EMB / 2 + 30, EMB / 2 - 26, 22)
    else:
        emblem_art(cv, g, EMB / 2, EMB / 2 + 4, 58)
    return cv.image()


def emblem_anim(g, j):
    """Seventeen frames: the locked emblem shakes, bursts open, and the coloured one settles."""
    cv = Canvas(EMB, EMB)
    c = EMB / 2
    if j <= 6:
        ang = [0, -8, 8, -10, 10, 0][j - 1]
        cv.save()
        cv.translate(c, c)
        cv.rotate(ang)
        cv.translate(-c, -c)
        emblem_art(cv, g, c, c + 4, 58, grey=True)
        icon_lock(cv, c + 30, c - 26, 22)
        cv.restore()
    elif j <= 9:
        t = (j - 6) / 3.0
        emblem_art(cv, g, c, c + 4, 58, grey=True)
        cv.glow(c, c, 64 * t + 20, 64 * t + 20, (1, 1, 0.8, 0.9))
    else:
        t = (j - 10) / 7.0
        s = [0.6, 0.85, 1.12, 1.05, 0.96, 1.02, 1.0, 1.0][j - 10]
        if j < 17:
            cv.glow(c, c, 64, 64, (1, 0.95, 0.6, 0.7 * (1 - t)))
        cv.save()
        cv.translate(c, c)
        cv.scale(s)
        cv.translate(-c, -c)
        emblem_art(cv, g, c, c + 4, 58)
        cv.restore()
        if 10 <= j < 17:
            for k in range(4):
                a = math.radians(45 + k * 90 + j * 15)
                icon_star(cv, c + 54 * math.cos(a), c + 54 * math.sin(a), 8 * (1 - t) + 2, (1, 1, 0.7, 1))
    return cv.image()


def medal(n):
    cv = Canvas(60, 60)
    col = {1: UI["gold"], 2: rgb("#d7dde6"), 3: rgb("#e0a070")}[n]
    cv.poly([(18, 30), (10, 58), (24, 50), (30, 58), (30, 30)])
    cv.fill(UI["red"], "auto", 2)
    cv.poly([(42, 30), (50, 58), (36, 50), (30, 58), (30, 30)])
    cv.fill(UI["blue"], "auto", 2)
    cv.ellipse(30, 24, 20, 20)
    cv.fill(col, "auto", 3)
    cv.text(str(n), 30, 25, 24, stroke=hexcol(outline_of(col)), sw=3)
    return cv.image()


def ranking_back():
    cv = Canvas(W, H)
    board(cv, 30, 180, 580, 860, r=40)
    ribbon(cv, 320, 1050, 300, 70, UI["blue"], "排行榜", 38)
    cv.rrect(62, 832, 516, 150, 30)
    cv.fill((1, 0.9, 0.65, 0.7))
    cv.rrect(74, 220, 492, 632, 22)
    cv.fill((1, 1, 1, 0.45), shade(UI["wood"], 0.8), 2.5)
    return cv.image()


def ranking_mask():
    cv = Canvas(500, 660)
    paper = UI["paper"]
    cv.cr.rectangle(0, 0, 500, 44)
    cv.fill_vgrad(0, paper, 44, (paper[0], paper[1], paper[2], 0))
    cv.cr.rectangle(0, 616, 500, 44)
    cv.fill_vgrad(660, paper, 616, (paper[0], paper[1], paper[2], 0))
    return cv.image()


def rank_line():
    cv = Canvas(460, 8)
    for x in range(6, 460, 16):
        cv.ellipse(x, 4, 3, 3)
        cv.fill(shade(UI["wood"], 0.8))
    return cv.image()


# ---------------------------------------------------------------- lottery
SLOTS = [(238, 900), (351, 898), (465, 898), (417, 763), (367, 628), (253, 628), (139, 628), (188, 763),
         (139, 480), (250, 478), (365, 478), (417, 343), (463, 208), (351, 208), (238, 208), (188, 343)]
PRIZES = [(1, 0, 1), (1, 1, 3), (1, 2, 5), (1, 0, 3), (1, 1, 5), (1, 0, 5), (1, 2, 5), (1, 1, 1),
          (1, 0, 10), (1, 1, 20), (0, 0, 0), (2, 0, 30), (1, 0, 20), (1, 2, 10), (1, 1, 10), (0, 0, 0)]


def prize_tile(cv, x, y, prize, k):
    kind, sel, n = prize
    cv.rrect(x - 50, y - 50, 100, 100, 20)
    cv.fill(WHITE if k % 2 == 0 else rgb("#fff3c8"), shade(UI["wood"], 0.7), 4)
    if kind == 0:
        cv.text("谢谢\n参与", x, y, 24, fill=INK_HEX, stroke=None, spacing=2)
        return
    if kind == 2:
        icon_diamond(cv, x, y + 10, 26, UI["diamond"])
    elif sel == 0:
        icon_hourglass(cv, x, y + 10, 28)
    elif sel == 1:
        icon_diamond(cv, x, y + 10, 26, UI["teal"])
    else:
        icon_hourglass(cv, x - 16, y + 12, 20)
        icon_diamond(cv, x + 18, y + 10, 18, UI["teal"])
    cv.text("×%d" % n, x, y - 30, 24, fill="#ffffff", stroke="#b3400c", sw=4)


def lottery_bg():
    cv = Canvas(W, H)
    for (cx, cy) in ((302, 763), (300, 343)):
        cv.rrect(cx - 226, cy - 204, 452, 408, 50)
        cv.fill(UI["red"], "auto", 5)
        cv.rrect(cx - 212, cy - 190, 424, 380, 40)
        cv.fill(rgb("#ffd9a0"), shade(UI["red"], 0.7), 3)
    for k, ((x, y), pr) in enumerate(zip(SLOTS, PRIZES)):
        prize_tile(cv, x, y, pr, k)
    return cv.image()


def lottery_fore():
    cv = Canvas(W, H)
    ribbon(cv, 320, 1050, 320, 76, UI["orange"], "幸运抽奖", 40)
    rnd = 0
    for (cx, cy) in ((302, 763), (300, 343)):
        for k in range(20):
            t = k / 20.0
            # bulbs round the rim of each wheel board
            side = int(t * 4)
            u = t * 4 - side
            hw, hh = 219, 197
            if side == 0:
                x, y = cx - hw + 2 * hw * u, cy + hh
            elif side == 1:
                x, y = cx + hw, cy + hh - 2 * hh * u
            elif side == 2:
                x, y = cx + hw - 2 * hw * u, cy - hh
            else:
                x, y = cx - hw, cy - hh + 2 * hh * u
            cv.ellipse(x, y, 6, 6)
            cv.fill(UI["yellow"] if k % 2 else WHITE, INK, 1.5)
    cv.text("每次抽奖都有惊喜！", 320, 566, 26, fill="#ffffff", stroke="#b3400c", sw=4)
    return cv.image()


def lottery_ok(wheel, down):
    cx, cy = (302, 763 - 543) if wheel == 0 else (300, 343)
    cv = Canvas(cx + 66, cy + 66)
    col = UI["green"] if not down else shade(UI["green"], 0.8)
    cv.ellipse(cx, cy - 4, 60, 60)
    cv.fill(shade(col, 0.6), "auto", 4)
    cv.ellipse(cx, cy, 60, 60)
    cv.fill(col, "auto", 4)
    cv.ellipse(cx, cy + 24, 36, 16)
    cv.fill((1, 1, 1, 0.35))
    cv.text("抽奖", cx, cy, 34, stroke=hexcol(outline_of(col)))
    return cv.image()


def lottery_select():
    cv = Canvas(116, 116)
    cv.glow(58, 58, 58, 58, (1, 1, 0.5, 0.7))
    cv.rrect(6, 6, 104, 104, 22)
    cv.rrect(13, 13, 90, 90, 17)
    cv.cr.set_fill_rule(1)
    cv.fill(UI["yellow"], "auto", 3)
    cv.cr.set_fill_rule(0)
    return cv.image()


# ---------------------------------------------------------------- login reward and gift boxes
LOGIN = [("2001", 3), ("1005", 3), ("2001", 5), ("1005", 5), ("2001", 10), ("1005", 10), ("both", 8)]
LOGIN_POS = [(175, 586), (300, 586), (420, 586), (540, 586), (175, 425), (300, 425), (480, 425)]


def item_pic(cv, iid, x, y, r):
    if iid == "2001":
        icon_hourglass(cv, x, y, r)
    elif iid == "1005":
        icon_diamond(cv, x, y, r * 0.95, UI["teal"])
    else:
        icon_hourglass(cv, x - r * 0.55, y, r * 0.75)
        icon_diamond(cv, x + r * 0.6, y, r * 0.7, UI["teal"])


def ok_art(cv, cx, cy, label, w=260, h=92):
    pill(cv, cx - w / 2, cy - h / 2, w, h, UI["green"])
    cv.text(label, cx, cy + 2, int(h * 0.45), stroke=hexcol(outline_of(UI["green"])))


def login_bg():
    cv = Canvas(W, H)
    board(cv, 40, 230, 560, 560, r=40)
    ribbon(cv, 320, 790, 330, 74, UI["orange"], "每日登录奖励", 36)
    for k, ((x, y), (iid, n)) in enumerate(zip(LOGIN_POS, LOGIN)):
        w = 110 if k < 6 else 230
        cv.rrect(x - w / 2, y - 68, w, 136, 18)
        cv.fill(WHITE if k < 6 else rgb("#fff0b0"), shade(UI["wood"], 0.7), 3.5)
        cv.text("第%d天" % (k + 1), x, y + 46, 22, fill=INK_HEX, stroke=None)
        item_pic(cv, iid, x, y + 2, 26)
        cv.text("×%d" % n, x, y - 44, 24, fill="#ffffff", stroke="#b3400c", sw=4)
    ok_art(cv, 320, 300, "领取")
    return cv.image()


def login_flag():
    cv = Canvas(110, 110)
    cv.ellipse(55, 55, 48, 48)
    cv.fill((1, 1, 1, 0.55), UI["red"], 5)
    icon_check(cv, 55, 62, 30, UI["red"])
    cv.text("已领取", 55, 28, 20, fill="#ff5a4e", stroke="#ffffff", sw=3)
    return cv.image()


def ok_glow(pressed):
    cv = Canvas(240, 120)
    cv.glow(120, 60, 118, 58, (1, 1, 0.8, 0.45 if pressed else 0.22))
    return cv.image()


BOXES = {
    0: ("时间快到了！", ["再来15秒吧？", "点击下面的按钮", "立刻增加15秒游戏时间"], "clock", "好的！"),
    3: ("新手礼包", ["欢迎你，小农夫！", "送你1个幸运钻石", "和1个加时沙漏"], "both", "领取"),
    5: ("连击奖励", ["连击好厉害！", "送你1个加时沙漏", "继续加油哦"], "2001", "领取"),
    6: ("连击奖励", ["太厉害了！", "送你1个幸运钻石", "芽芽为你鼓掌"], "1005", "领取"),
    8: ("见面礼", ["欢迎来到萝卜田", "送你2个幸运钻石", "和2个加时沙漏"], "both2", "领取"),
}


def box_bg(t):
    cv = Canvas(W, H)
    top = 770 if t == 0 else 800
    bottom = 190 if t == 0 else 220
    ok_y = 290 if t == 0 else 320
    board(cv, 50, bottom, 540, top - bottom, r=40)
    title_, lines, pic, ok = BOXES[t]
    ribbon(cv, 320, top - 10, 320, 74, UI["red"] if t in (0, 5, 6) else UI["orange"], title_, 38)
    cv.glow(320, 600, 140, 110, (1, 1, 0.7, 0.8))
    if pic == "clock":
        icon_clock(cv, 320, 600, 70)
        cv.text("+15秒", 430, 560, 40, fill="#ffffff", stroke="#1d5f82", sw=5)
    elif pic in ("both", "both2"):
        icon_gift(cv, 320, 606, 64)
        icon_hourglass(cv, 200, 590, 38)
        icon_diamond(cv, 446, 590, 36, UI["teal"])
    elif pic == "2001":
        icon_hourglass(cv, 320, 600, 66)
    else:
        icon_diamond(cv, 320, 600, 64, UI["teal"])
    for k, line in enumerate(lines):
        cv.text(line, 320, 490 - k * 44, 30 if k else 34, fill=INK_HEX if k else "#ff6a1a",
                stroke=None if k else "#ffffff", sw=3)
    ok_art(cv, 320, ok_y, ok)
    return cv.image()


def help_page():
    cv = scene_bg("morning", horizon=980, seed=31)
    board(cv, 36, 120, 568, 800, r=40)
    ribbon(cv, 380, 900, 300, 70, UI["green"], "游戏帮助", 36)
    st = seedling_style("1")
    steps = [
        ("等待叶子发光", "发光的豆芽仔已经成熟"),
        ("按住向上拖", "把豆芽仔拔出来"),
        ("连续拔成熟的", "可以进入combo状态"),
    ]
    for k, (a, b) in enumerate(steps):
        y = 760 - k * 170
        cv.rrect(70, y - 70, 500, 140, 24)
        cv.fill(WHITE, shade(UI["wood"], 0.7), 3)
        cv.ellipse(110, y + 40, 22, 22)
        cv.fill(UI["orange"], "auto", 3)
        cv.text(str(k + 1), 110, y + 41, 28)
        x = 170
        if k == 0:
            cv.glow(x, y + 10, 50, 50, (1, 1, 0.5, 0.9))
        carrot(cv, x, y - 58, 58, 80, st, leaf_size=40, mood="joy" if k == 2 else None)
        if k == 1:
            cv.cr.move_to(228, y - 30)
            cv.cr.line_to(228, y + 40)
            cv.stroke(UI["red"], 8)
            cv.poly([(212, y + 34), (244, y + 34), (228, y + 58)])
            cv.fill(UI["red"])
        cv.text(a, 400, y + 20, 32, fill="#ff6a1a", stroke=None)
        cv.text(b, 400, y - 24, 26, fill=INK_HEX, stroke=None)
    icon_star(cv, 100, 268, 24)
    cv.text("幸运星：所有萝卜一起拔起来", 330, 268, 24, fill=INK_HEX, stroke=None)
    icon_clock(cv, 100, 210, 22)
    cv.text("时间萝卜：增加3秒游戏时间", 330, 210, 24, fill=INK_HEX, stroke=None)
    cv.text("点击屏幕开始", 320, 70, 34, fill="#ffffff", stroke="#2f6a18", sw=5)
    return cv.image().convert("RGB")


def quit_back():
    cv = Canvas(W, H)
    board(cv, 80, 420, 480, 340, r=40)
    ribbon(cv, 320, 750, 300, 80, UI["orange"], "退出游戏", 40)
    carrot(cv, 486, 690, 60, 80, seedling_style("1"), leaf_size=44, mood="sad")
    cv.text("真的要走了吗？", 320, 630, 36, fill=INK_HEX, stroke=None)
    cv.text("游戏进度已经保存好了", 320, 578, 26, fill=INK_HEX, stroke=None)
    return cv.image()


def register():
    add("home_back_1.jpg", "file", "home background: morning field with happy carrots", home_back)
    add("home_title.png", HOME_PAGE, "game title \"萝卜田\" with carrots", title)
    for key, label, col, w, h in (("start", "开始游戏", UI["green"], 320, 116), ("help", "游戏帮助", UI["blue"], 250, 92)):
        add("home_%s_btn_normal.png" % key, HOME_PAGE, "home button \"%s\"" % label,
            lambda label=label, col=col, w=w, h=h: button(w, h, col, label).image())
        add("home_%s_btn_down.png" % key, HOME_PAGE, "home button \"%s\", pressed" % label,
            lambda label=label, col=col, w=w, h=h: button(w, h, col, label, state="down").image())
    add("home_lottery_btn_0.png", HOME_PAGE, "home lottery wheel button",
        lambda: round_button(110, UI["pink"], icon=icon_wheel).image())
    add("home_lottery_btn_1.png", HOME_PAGE, "home lottery wheel button, pressed",
        lambda: round_button(110, UI["pink"], icon=icon_wheel, state="down").image())
    add("home_teaching_btn_normal.png", HOME_PAGE, "home button \"教学\": the tutorials",
        lambda: round_button(110, UI["orange"], icon=icon_leafup, label="教学").image())
    add("home_teaching_btn_down.png", HOME_PAGE, "home button \"教学\", pressed",
        lambda: round_button(110, UI["orange"], icon=icon_leafup, label="教学", state="down").image())
    add("home_album_btn_0.png", HOME_PAGE, "home card album button",
        lambda: round_button(110, UI["purple"], icon=icon_album).image())
    add("home_album_btn_1.png", HOME_PAGE, "home card album button, pressed",
        lambda: round_button(110, UI["purple"], icon=icon_album, state="down").image())
    add("home_music_btn_0.png", HOME_PAGE, "music switch: music on",
        lambda: round_button(80, UI["blue"], icon=lambda cv, x, y, r: icon_note(cv, x, y, r)).image())
    add("home_music_btn_1.png", HOME_PAGE, "music switch: music off",
        lambda: round_button(80, UI["grey"], icon=lambda cv, x, y, r: icon_note(cv, x, y, r, muted=True)).image())
    add("loading_back.jpg", "file", "loading background: sky full of clouds", loading_back)
    add("loading_airship.png", "front", "airship carrying the tip sign", airship)
    add("game_help_0.jpg", "file", "help page: how to pull, combos, special carrots", help_page)

    s = "score"
    add("score_background.jpg", "file", "score screen background with the six captions", score_background)
    add("score_rank.png", s, "plate behind the rank title", score_rank_plate)
    add("score_bottle_front.png", s, "glass of the big bottle (front)", lambda: score_bottle(True))
    add("score_bottle_back.png", s, "inside of the big bottle (back)", lambda: score_bottle(False))
    add("score_bottle_flash_effect.png", s, "glow behind the bottle", lambda: glow_img(330, 450, (1, 1, 0.7, 1)))
    add("score_bottle_mouth_flash_effect.png", s, "glow at the bottle's mouth",
        lambda: glow_img(160, 160, (1, 1, 0.8, 1)))
    add("score_cork.png", s, "cork in the bottle's neck", cork)
    add("score_finger.png", HOME_PAGE, "pointing hand hint (drag up)", lambda: hand(False))
    add("lead_hand.png", s, "hand hint pointing at the bottle", lambda: hand(True))
    for key, label, col, icon in (("home", "主页", UI["blue"], icon_home), ("retry", "再玩", UI["green"], icon_retry),
                                  ("shop", "抽奖", UI["pink"], icon_wheel), ("ranking", "排行", UI["orange"], icon_trophy),
                                  ("album", "卡册", UI["purple"], icon_album)):
        add("score_%s.png" % key, s, "score screen button \"%s\"" % label,
            lambda label=label, col=col, icon=icon: score_btn(label, col, icon, False))
        add("score_%s_selected.png" % key, s, "score screen button \"%s\", pressed" % label,
            lambda label=label, col=col, icon=icon: score_btn(label, col, icon, True))
    add("rank_unlocked_tip_effect.png", s, "\"获得新称号！\" tip", new_rank_tip)
    add("score_aureola.png", s, "rays behind a newly collected card's carrot", aureola)
    add("score_item_flash_effect.png", s, "pulsing glow behind a button with news",
        lambda: glow_img(160, 160, (1, 0.95, 0.5, 1)))

    r = "rankicon"
    for g in range(5):
        add("local_rank_group_%d_unlock_icon.png" % g, r, "rank group %d emblem, unlocked" % g,
            lambda g=g: emblem(g, "unlock"))
        add("local_rank_group_%d_lock_icon.png" % g, r, "rank group %d emblem, locked" % g,
            lambda g=g: emblem(g, "lock"))
        add("local_rank_group_%d_icon.png" % g, r, "rank group %d small emblem for a ranking row" % g,
            lambda g=g: emblem(g, "icon"))
        add("local_rank_group_%d_gray_icon.png" % g, r, "rank group %d small emblem, grey" % g,
            lambda g=g: emblem(g, "gray_icon"))
        for j in range(1, 18):
            add("local_rank_group_%d_unlock_animate_%d.png" % (g, j), r,
                "rank group %d unlock animation, frame %d of 17" % (g, j), lambda g=g, j=j: emblem_anim(g, j))
    add("local_rank_group_flash_effect.png", r, "pulsing glow behind the current group's emblem",
        lambda: glow_img(180, 180, (1, 0.95, 0.5, 1)))
    k = "rank"
    add("local_ranking_back.png", k, "ranking popup board", ranking_back)
    add("local_ranking_tableview_mask.png", k, "soft fade over the ranking list's edges", ranking_mask)
    add("local_rank_line.png", k, "dotted line between ranking rows", rank_line)
    for n, key in ((1, "first"), (2, "second"), (3, "third")):
        add("local_rank_%s.png" % key, k, "medal of place %d" % n, lambda n=n: medal(n))
    add("albumCloseButton.png", HOME_PAGE, "small red close button (38 x 40)", lambda: close_button().image())

    l = "lottery"
    add("Lottery_BG.png", l, "two prize wheels with their sixteen prizes", lottery_bg)
    add("Lottery_Fore.png", l, "title and light bulbs over the wheels", lottery_fore)
    for w in (0, 1):
        for d in (0, 1):
            add("Lottery_OK_%d_%d.png" % (w, d), l, "spin button of wheel %d%s" % (w, ", pressed" if d else ""),
                lambda w=w, d=d: lottery_ok(w, d == 1))
            TRIMMED.add("Lottery_OK_%d_%d.png" % (w, d))
    add("Lottery_Select.png", l, "highlight that runs round a wheel", lottery_select)

    b = "box"
    add("game_login_bg.png", b, "login reward board with the seven days", login_bg)
    add("game_login_success_flag.png", b, "\"已领取\" stamp on a collected day", login_flag)
    add("game_box_ok_btn_0.png", HOME_PAGE, "soft glow over a gift's OK button", lambda: ok_glow(False))
    add("game_box_ok_btn_1.png", HOME_PAGE, "brighter glow while the OK button is held", lambda: ok_glow(True))
    for t in sorted(BOXES):
        # The first-visit gift shows over the home screen's first frame: it is on that page.
        add("game_box_%d_bg.png" % t, HOME_PAGE if t == 8 else b, "gift picture \"%s\"" % BOXES[t][0],
            lambda t=t: box_bg(t))
        TRIMMED.add("game_box_%d_bg.png" % t)
    TRIMMED.add("game_login_bg.png")

    q = "quit"
    add("game_quit_back.png", q, "quit question board with its title and lines", quit_back)
    TRIMMED.add("game_quit_back.png")
    for key, label, col, w in (("quit", "退出", UI["orange"], 180), ("stay", "继续玩", UI["green"], 220)):
        add("game_quit_%s_normal.png" % key, q, "quit question button \"%s\"" % label,
            lambda label=label, col=col, w=w: button(w, 84, col, label, size=32).image())
        add("game_quit_%s_down.png" % key, q, "quit question button \"%s\", pressed" % label,
            lambda label=label, col=col, w=w: button(w, 84, col, label, size=32, state="down").image())
