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


def _max_rects(sizes, width):
    """Places padded sizes [(w, h)] in a strip `width` wide and MAX high: maximal free
    rectangles, best short-side fit. Returns their top-left corners, or None if one does not fit."""
    free = [(0, 0, width, MAX)]
    out = []
    for w, h in sizes:
        best = None
        for fx, fy, fw, fh in free:
            if w <= fw and h <= fh:
                score = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        _, x, y = best
        out.append((x, y))
        split = []
        for fx, fy, fw, fh in free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                split.append((fx, fy, fw, fh))
                continue
            if x > fx:
                split.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                split.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                split.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                split.append((fx, y + h, fw, fy + fh - y - h))
        free = [a for i, a in enumerate(split)
                if not any(i != j and b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2]
                           and a[1] + a[3] <= b[1] + b[3] and (a != b or j < i) for j, b in enumerate(split))]
    return out


def tight_pack(items):
    """One page of the least area for items (list of (name, image)), for the pages a screen's
    first frame waits for: every strip width is tried. Same padding as shelf_pack."""
    order = sorted(items, key=lambda it: (-it[1].width * it[1].height, -it[1].height, it[0]))
    sizes = [(img.width + 2 * PAD, img.height + 2 * PAD) for _, img in order]
    if any(w > MAX or h > MAX for w, h in sizes):
        raise ValueError("a picture is larger than an atlas page")
    best = None
    for strip in range(max(w for w, _ in sizes), MAX + 1, 4):
        spots = _max_rects(sizes, strip)
        if spots is None:
            continue
        width = max(x + w for (x, _), (w, _) in zip(spots, sizes))
        height = max(y + h for (_, y), (_, h) in zip(spots, sizes))
        width, height = (width + 3) // 4 * 4, (height + 3) // 4 * 4
        if best is None or (width * height, height, width) < best[0]:
            best = ((width * height, height, width), spots)
    if best is None:
        raise ValueError("the pictures do not fit one atlas page")
    (_, height, width), spots = best
    return [(width, height, [(name, img, x + PAD, y + PAD) for (name, img), (x, y) in zip(order, spots)])]


def trimmed(img):
    """The picture cut to its visible part and a transparent margin of EXTRUDE pixels, so
    filtering at the cut samples transparency as it did in the whole picture. Returns the kept
    image, the whole size and the kept part's centre offset from the whole's (pixels, y up);
    the kept size keeps the whole's parity, so the offset is whole pixels."""
    a = np.asarray(img.convert("RGBA"))[:, :, 3]
    ys, xs = np.nonzero(a)
    width, height = img.size
    if not len(xs):
        return img, (width, height), (0, 0)

    def span(lo, hi, size):
        lo, hi = max(0, lo - EXTRUDE), min(size, hi + 1 + EXTRUDE)
        if (size - (hi - lo)) % 2:
            if hi < size:
                hi += 1
            else:
                lo -= 1
        return lo, hi

    left, right = span(int(xs.min()), int(xs.max()), width)
    top, bottom = span(int(ys.min()), int(ys.max()), height)
    kept = img.crop((left, top, right, bottom))
    ox = left + (right - left) // 2 - width // 2
    oy = height // 2 - (top + (bottom - top) // 2)
    # Put back as the engine places a trimmed region (left (W - w) / 2 + ox, bottom
    # (H - h) / 2 + oy), the kept part must give the whole picture again, as the page has it.
    whole = Image.new("RGBA", img.size, (0, 0, 0, 0))
    whole.paste(kept.convert("RGBA"), ((width - kept.width) // 2 + ox,
                                       height - ((height - kept.height) // 2 + oy) - kept.height))
    if premultiplied(whole).tobytes() != premultiplied(img.convert("RGBA")).tobytes():
        raise ValueError("trimming does not keep the picture")
    return kept, (width, height), (ox, oy)


def compose(width, height, items):
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, img, x, y in items:
        sheet.paste(extruded(img), (x - EXTRUDE, y - EXTRUDE))
    return premultiplied(sheet)


def premultiplied(img):
    """Colour times alpha, rounded ((c * a + 127) // 255), stored in an RGBA file: the engine
    uploads pages flagged premultipliedAlpha as they are instead of multiplying at load."""
    return Image.frombytes("RGBA", img.size, img.convert("RGBa").tobytes())


def frame_dict(img, x, y, trim=None):
    """trim: (whole size, offset) of a trimmed picture, as trimmed() returns them."""
    (sw, sh), (ox, oy) = trim or (img.size, (0, 0))
    return {"x": x, "y": y, "w": img.width, "h": img.height, "offsetX": ox, "offsetY": oy,
            "sourceW": sw, "sourceH": sh, "rotated": False}


def atlas_plist(texture, items, trims=None):
    """The frame list of one page; texture is the page image's name in the plist's own folder;
    trims maps a trimmed picture's name to its whole size and offset."""
    trims = trims or {}
    frames = {name: frame_dict(img, x, y, trims.get(name)) for name, img, x, y in items}
    return plistlib.dumps({"frames": frames, "metadata": {"textureFileName": texture, "premultipliedAlpha": True}},
                          sort_keys=True)


def save_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)
