#!/usr/bin/python3
"""Renders a contact sheet of the baked art for review: three play screens put together from
the real pictures (morning, evening, night), then every picture and frame, grouped by page.
Usage: contact-sheet.py RESOURCES OUT.png
"""
import os
import plistlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))

from PIL import Image, ImageDraw  # noqa: E402

from gfx import font  # noqa: E402

RES = sys.argv[1]
W, H = 640, 1136
_pages = {}
_index = plistlib.load(open(os.path.join(RES, "pages", "index.plist"), "rb"))["images"]
_frames = {}


def page(path):
    if path not in _pages:
        # Pages are baked premultiplied; the sheet composes straight colours.
        img = Image.open(os.path.join(RES, path)).convert("RGBA")
        _pages[path] = Image.frombytes("RGBa", img.size, img.tobytes()).convert("RGBA")
    return _pages[path]


def get(name):
    if name in _index:
        e = _index[name]
        kept = page(e["page"]).crop((e["x"], e["y"], e["x"] + e["w"], e["y"] + e["h"]))
        if (e["sourceW"], e["sourceH"]) == kept.size:
            return kept
        # A trimmed picture: put the kept part back where it was in the whole one.
        whole = Image.new("RGBA", (e["sourceW"], e["sourceH"]), (0, 0, 0, 0))
        whole.paste(kept, ((e["sourceW"] - e["w"]) // 2 + e["offsetX"], (e["sourceH"] - e["h"]) // 2 - e["offsetY"]))
        return whole
    if name in _frames:
        tex, fr = _frames[name]
        return page(tex).crop((fr["x"], fr["y"], fr["x"] + fr["w"], fr["y"] + fr["h"]))
    return Image.open(os.path.join(RES, name)).convert("RGBA")


for f in sorted(os.listdir(RES)):
    if f.startswith("seedling_") and f.endswith(".plist"):
        a = plistlib.load(open(os.path.join(RES, f), "rb"))
        for n, fr in a["frames"].items():
            _frames[n] = (a["metadata"]["textureFileName"], fr)


def put(canvas, img, x, y, ax=0.5, ay=0.5, s=1.0, alpha=1.0):
    if s != 1.0:
        img = img.resize((max(1, int(img.width * s)), max(1, int(img.height * s))), Image.LANCZOS)
    if alpha < 1.0:
        img = img.copy()
        img.putalpha(img.getchannel("A").point(lambda v: int(v * alpha)))
    canvas.alpha_composite(img, (int(round(x - ax * img.width)), int(round(H - y - (1 - ay) * img.height))))


def bmtext(canvas, fnt, text, x, y, s=1.0):
    chars = {}
    for line in open(os.path.join(RES, fnt), encoding="utf-8"):
        if line.startswith("char "):
            f = dict(kv.split("=") for kv in line.split()[1:])
            chars[chr(int(f["id"]))] = {k: int(v) for k, v in f.items()}
    sheet = get(fnt.replace(".fnt", ".png"))
    cx = x
    for ch in text:
        c = chars.get(ch)
        if not c:
            continue
        if c["width"]:
            g = sheet.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            put(canvas, g, cx + c["xoffset"] * s, y - c["yoffset"] * s, 0, 1, s)
        cx += c["xadvance"] * s


def play_screen(time, seedlings):
    c = Image.new("RGBA", (W, H))
    put(c, get("front_%s.jpg" % time), W / 2, H / 2)
    put(c, get("play_front_fence_%s.png" % time), W / 2 - 12, 748)
    maps = plistlib.load(open(os.path.join(RES, "MapType.plist"), "rb"))["maps"]
    holes = maps[-1]["holes"]
    for h in holes:
        put(c, get("hole_back_%s.png" % time), h["holeBackPosX"], h["holeBackPosY"], 0.5, 0, h["scale"])
    stages = ["grow_03", "mature_02", "mature_04", "wither_03", "grow_05", "mature_01", "wither_01"]
    for row in (1, 2, 3):
        for i, h in enumerate(holes):
            if h["row"] != row:
                continue
            sid = seedlings[i % len(seedlings)]
            st = stages[i % len(stages)]
            if st.startswith("mature"):
                put(c, get("seedling_%s_glow.png" % sid), h["carrotPosX"] - 60 * h["scale"], h["carrotPosY"], 0, 0,
                    h["scale"])
            put(c, get("seedling_%s_%s.png" % (sid, st)), h["carrotPosX"], h["carrotPosY"], 0.5, 0, h["scale"])
            put(c, get("hole_front_%s.png" % time), h["holeFrontPosX"], h["holeFrontPosY"], 0.5, 0, h["scale"])
    put(c, get("bottle_%s.png" % time), 73, 665, 0.5, 0)
    put(c, get("bottle_leaf_%s.png" % time), 77, 629, 0.5, 0)
    # HUD
    put(c, get("playui_pause_button.png"), 590, 1104, 0.5, 1)
    bar_x, bar_y = 320 - 130, 1086 - 22 - 14
    bar = Image.new("RGBA", (260, 28), (77, 77, 77, 255))
    bar.paste((0, 255, 0, 255), (91, 0, 260, 28))
    put(c, bar, bar_x, bar_y, 0, 0)
    put(c, get("playui_timer_bar.png"), bar_x - 3, bar_y + 14, 0, 0.5)
    put(c, get("playui_timer_bar_clock.png"), bar_x + 246, bar_y + 15, 0, 0.5)
    put(c, get("playui_pointer.png"), bar_x + 91, bar_y + 22)
    put(c, get("playui_score_icon.png"), 45, 926, 0.5, 0)
    bmtext(c, "score.fnt", "1280", 86, 934 + 40, 0.8)
    put(c, get("status_2.png"), 85, 1076)
    put(c, get("status_time_effect_4.png"), 85, 1076)
    bmtext(c, "combofont.fnt", "12", 85 + 48, 1076 + 8)
    for k, img in enumerate(("item_adddiamond_detail.png", "item_addtime_detail.png")):
        put(c, get(img), 400 * k + 120, 120)
        put(c, get("add_time_item_count_back.png"), 400 * k + 160, 90)
        bmtext(c, "score.fnt", str(3 + k), 400 * k + 150, 106, 0.6)
    bmtext(c, "combofont.fnt", "C 8", 330, 520)
    put(c, get("effect_3sec.png"), 470, 640)
    return c


def screen(layers, base=None):
    c = Image.new("RGBA", (W, H), (40, 40, 50, 255))
    if base is not None:
        c.alpha_composite(base)
    for item in layers:
        if item == "dim":
            c.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, 125)))
            continue
        name, x, y = item[:3]
        ax, ay, s = (item[3:] + (0.5, 0.5, 1.0)[len(item) - 3:])[:3] if len(item) > 3 else (0.5, 0.5, 1.0)
        put(c, get(name), x, y, ax, ay, s)
    return c


def front_screens(play):
    home = screen([("home_back_1.jpg", 320, 568), ("home_title.png", 320, 920), ("home_start_btn_normal.png", 320, 260),
                   ("home_help_btn_normal.png", 320, 120), ("home_lottery_btn_0.png", 60, 80, 0.5, 0.5, 0.8),
                   ("home_music_btn_0.png", 580, 50)])
    bw, bh = get("score_bottle_front.png").size
    bx = 320 - 30 - bw / 2
    score = screen([("score_background.jpg", 320, 568), ("score_rank.png", 320, 546),
                    ("local_rank_group_2_unlock_icon.png", 320, 566), ("score_bottle_back.png", bx + bw / 2, bh / 2),
                    ("carrot_102.png", bx + bw / 2 + 30, bh - 40), ("score_bottle_front.png", bx + bw / 2, bh / 2),
                    ("score_cork.png", bx + bw / 2 + 36, bh - 80), ("score_home.png", 80, 240),
                    ("score_retry.png", 220, 360), ("score_shop.png", 420, 360), ("score_ranking.png", 560, 240),
                    ("score_finger.png", 380, 200)])
    for k, y in enumerate((912, 863, 820, 774, 726, 682)):
        bmtext(score, "score.fnt", str([12, 30, 4, 2, 18, 10][k]), 500 - 24 * len(str([12, 30, 4, 2, 18, 10][k])),
               y + 34, 0.7)
    rank = [("local_ranking_back.png", 320, 568), ("local_ranking_tableview_mask.png", 320, 206, 0.5, 0)]
    ew = get("local_rank_group_0_unlock_icon.png").width
    for k in range(5):
        rank.append(("local_rank_group_%d_%s_icon.png" % (k, "unlock" if k < 3 else "lock"),
                     320 + (k - 2) * (ew - 50), 834, 0.5, 0))
    for i in range(5):
        y = 226 + 620 - 122 * (i + 1)
        rank += [("local_rank_line.png", 80 + 278, y + 17), ("local_rank_group_%d_%sicon.png" % (
            max(0, 2 - i), "" if i < 3 else "gray_"), 80 + 58, y + 57)]
        if i < 3:
            rank.append((("local_rank_first.png", "local_rank_second.png", "local_rank_third.png")[i], 80 + 58, y + 34))
    rank.append(("albumCloseButton.png", 600, 1008))
    ranking = screen(["dim"] + rank, base=score)
    lot = ["dim", ("Lottery_BG.png", 320, 568), ("Lottery_OK_0_0.png", 0, 543, 0, 0),
           ("Lottery_OK_1_0.png", 0, 0, 0, 0), ("albumCloseButton.png", 610, 1010, 0.5, 0.5, 1.5),
           ("Lottery_Select.png", 238, 900), ("Lottery_Select.png", 139, 480), ("Lottery_Fore.png", 320, 568)]
    lottery = screen(lot, base=home)
    login = screen(["dim", ("game_login_bg.png", 320, 568), ("game_login_success_flag.png", 175, 586),
                    ("game_login_success_flag.png", 300, 586), ("game_box_ok_btn_0.png", 320, 300),
                    ("albumCloseButton.png", 590, 740, 0.5, 0.5, 1.5)], base=home)
    box = screen(["dim", ("game_box_0_bg.png", 320, 568), ("albumCloseButton.png", 590, 720, 0.5, 0.5, 1.5)], base=play)
    pause = screen(["dim", "dim", ("play_ui_pause_back_2.png", 0, 0, 0, 0), ("playui_resume_normal.png", 210, 912),
                    ("playui_restart_normal.png", 154, 760), ("playui_home_normal.png", 241, 600)], base=play)
    albump = [("albumBackLeft.png", 320, 568)]
    for k, (x, y) in enumerate(((170, 760), (470, 760), (170, 420), (470, 420))):
        if k != 3:
            albump.append(("card_300%d_small.png" % (k + 1), x, y))
        if k == 1:
            albump.append(("album_card_seal.png", x + 60, y - 90))
    albump += [("albumCloseButton.png", 600, 1000), ("albumSetExchangeButtonDisable.png", 320, 130),
               ("album_arrow_right.png", 570, 468)]
    album = screen(albump)
    detail = screen(["dim", ("albumCardExchangeBack.png", 320, 360), ("albumCardInfoBack.png", 320, 728),
                     ("card_3001.png", 320 - 300 + 190, 728 - 230 + 270, 0.5, 0.5, 0.85),
                     ("albumExchangeButtonNormal.png", 320 - 300 + 448, 728 - 230 + 90),
                     ("albumCutButtonNormal.png", 320 - 180 + 90, 360 - 140 + 205),
                     ("albumAddButtonNormal.png", 320 - 180 + 270, 360 - 140 + 205),
                     ("albumExchangeSubmitButtonNormal.png", 320 - 180 + 260, 360 - 140 + 85)], base=album)
    teach = screen([("teaching_back.png", 320, 568), ("teaching_info_up_back.png", 362, 636),
                    ("teaching_info_down_back.png", 234, 374), ("seedling_1_mature_02.png", 440, 378, 0.5, 0),
                    ("teaching_hole_front.png", 440, 356), ("score_finger.png", 500, 356),
                    ("to_item_teaching_button_normal.png", 472, 218), ("to_time_teaching_button_normal.png", 172, 214),
                    ("albumCloseButton.png", 590, 1000)])
    item = screen([("item_teaching_back.png", 320, 568), ("play_item_snail_normal.png", 330, 760),
                   ("play_item_snail_tailing.png", 330 - 85 + 100, 760 - 60 + 80, 0, 0.5),
                   ("play_item_snail_logo_1.png", 330 - 85 + 118, 760 - 60 + 80),
                   ("play_item_snail_effect_4.png", 330, 760 + 50)])
    help_ = screen([("game_help_0.jpg", 320, 568), ("home_title.png", 160, 1000, 0.5, 0.5, 0.6)])
    return [home, score, ranking, lottery, login, box, pause, album, detail, teach, item, help_]


def grid(names, width, thumb=120, bg=(214, 226, 236, 255)):
    cells = []
    for n in names:
        im = get(n)
        s = min(1.0, thumb / max(im.width, im.height))
        cells.append(im.resize((max(1, int(im.width * s)), max(1, int(im.height * s))), Image.LANCZOS) if s < 1 else im)
    rows, x, y, rh = [], 8, 8, 0
    pos = []
    for im in cells:
        if x + im.width + 8 > width:
            x, y, rh = 8, y + rh + 8, 0
        pos.append((im, x, y))
        x += im.width + 8
        rh = max(rh, im.height)
    out = Image.new("RGBA", (width, y + rh + 8), bg)
    for im, x, y in pos:
        out.alpha_composite(im, (x, y))
    return out


def main():
    out = sys.argv[2]
    seedlings = sorted({n.split("_")[1] for n in _frames}, key=int)
    shots = [play_screen(t, seedlings[k::3] or seedlings) for k, t in enumerate(("morning", "evening", "night"))]
    width = 3 * 330 + 10
    top = Image.new("RGBA", (width, 588), (60, 60, 70, 255))
    for k, s in enumerate(shots):
        top.alpha_composite(s.resize((320, 568), Image.LANCZOS), (10 + k * 330, 10))
    fronts = front_screens(shots[0])
    rows = (len(fronts) + 3) // 4
    mock = Image.new("RGBA", (width, rows * 426 + 10), (60, 60, 70, 255))
    for k, s in enumerate(fronts):
        mock.alpha_composite(s.resize((240, 426 - 10), Image.LANCZOS), (10 + (k % 4) * 247, 10 + (k // 4) * 426))
    manifest = [l.split("\t") for l in open(os.path.join(os.path.dirname(RES) or ".", "assets", "manifest.txt"),
                                           encoding="utf-8") if not l.startswith("#")]
    groups = {}
    for name, kind, holder, _ in manifest:
        if kind in ("image", "frame") and not name.startswith("mask_"):
            key = "seedlings" if kind == "frame" else (os.path.basename(holder).rsplit("_", 1)[0]
                                                      if holder != name else "files")
            groups.setdefault(key, []).append(name)
    parts = [top, mock]
    d_font = font(22)
    for key in sorted(groups):
        g = grid(groups[key], width, thumb=90 if key in ("seedlings", "rankicon") else 130)
        label = Image.new("RGBA", (width, 34), (60, 60, 70, 255))
        ImageDraw.Draw(label).text((10, 4), "%s (%d)" % (key, len(groups[key])), font=d_font, fill="white")
        parts += [label, g]
    sheet = Image.new("RGBA", (width, sum(p.height for p in parts)))
    y = 0
    for p in parts:
        sheet.alpha_composite(p, (0, y))
        y += p.height
    sheet.convert("RGB").save(out, "PNG", optimize=False)


if __name__ == "__main__":
    main()
