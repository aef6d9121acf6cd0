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
        _pages[path] = Image.open(os.path.join(RES, path)).convert("RGBA")
    return _pages[path]


def get(name):
    if name in _index:
        e = _index[name]
        return page(e["page"]).crop((e["x"], e["y"], e["x"] + e["w"], e["y"] + e["h"]))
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
    manifest = [l.split("\t") for l in open(os.path.join(os.path.dirname(RES) or ".", "assets", "manifest.txt"),
                                           encoding="utf-8") if not l.startswith("#")]
    groups = {}
    for name, kind, holder, _ in manifest:
        if kind in ("image", "frame") and not name.startswith("mask_"):
            key = "seedlings" if kind == "frame" else (os.path.basename(holder).rsplit("_", 1)[0]
                                                      if holder != name else "files")
            groups.setdefault(key, []).append(name)
    parts = [top]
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
