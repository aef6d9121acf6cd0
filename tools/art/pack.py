"""Packs pictures into shared atlas pages and writes the frame lists and the page index.

Every region is surrounded by 2 pixels copied from its own edge (so linear filtering and
nine-slice stretching never sample a neighbour) and 2 more of transparency.
"""
import plistlib

import numpy as np
from PIL import Image

MAX = 2048
EXTRUDE = 2
GAP = 2
PAD = EXTRUDE + GAP


def extruded(img):
    a = np.asarray(img.convert("RGBA"))
    a = np.pad(a, ((EXTRUDE, EXTRUDE), (EXTRUDE, EXTRUDE), (0, 0)), mode="edge")
    return Image.fromarray(a, "RGBA")


def shelf_pack(items):
    """items: list of (name, image). Returns pages: list of (width, height, [(name, img, x, y)])."""
    order = sorted(items, key=lambda it: (-it[1].height, -it[1].width, it[0]))
    pages = []
    for name, img in order:
        w, h = img.width + 2 * PAD, img.height + 2 * PAD
        if w > MAX or h > MAX:
            raise ValueError("%s is larger than an atlas page" % name)
        placed = False
        for page in pages:
            for shelf in page["shelves"]:
                if shelf["h"] >= h and shelf["x"] + w <= MAX:
                    page["items"].append((name, img, shelf["x"] + PAD, shelf["y"] + PAD))
                    shelf["x"] += w
                    placed = True
                    break
            if placed:
                break
            if page["top"] + h <= MAX:
                shelf = {"y": page["top"], "h": h, "x": w}
                page["shelves"].append(shelf)
                page["top"] += h
                page["items"].append((name, img, PAD, shelf["y"] + PAD))
                placed = True
                break
        if not placed:
            page = {"shelves": [{"y": 0, "h": h, "x": w}], "top": h, "items": [(name, img, PAD, PAD)]}
            pages.append(page)
    out = []
    for page in pages:
        width = max(x + img.width + PAD for _, img, x, _ in page["items"])
        height = page["top"]
        width, height = (width + 3) // 4 * 4, (height + 3) // 4 * 4
        out.append((width, height, page["items"]))
    return out


def compose(width, height, items):
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, img, x, y in items:
        sheet.paste(extruded(img), (x - EXTRUDE, y - EXTRUDE))
    return premultiplied(sheet)


def premultiplied(img):
    """Colour times alpha, rounded ((c * a + 127) // 255), stored in an RGBA file: the engine
    uploads pages flagged premultipliedAlpha as they are instead of multiplying at load."""
    return Image.frombytes("RGBA", img.size, img.convert("RGBa").tobytes())


def frame_dict(img, x, y):
    return {"x": x, "y": y, "w": img.width, "h": img.height, "offsetX": 0, "offsetY": 0,
            "sourceW": img.width, "sourceH": img.height, "rotated": False}


def atlas_plist(texture, items):
    """The frame list of one page; texture is the page image's name in the plist's own folder."""
    frames = {name: frame_dict(img, x, y) for name, img, x, y in items}
    return plistlib.dumps({"frames": frames, "metadata": {"textureFileName": texture, "premultipliedAlpha": True}},
                          sort_keys=True)


def save_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)
