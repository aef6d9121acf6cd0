#!/usr/bin/python3
"""Checks the baked resources against the manifest: every entry exists and loads.

Images decode (PNG/JPEG) and lie inside their page, apart from each other (borders included);
atlas frames lie inside their page; bitmap fonts name an existing page and every glyph lies
inside it; the label font covers every UI and table text; sounds are mp3 streams that decode
to samples.
Usage: check-manifest.py RESOURCES MANIFEST
"""
import os
import plistlib
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))

from PIL import Image  # noqa: E402


def main():
    res, manifest = sys.argv[1], sys.argv[2]
    errors = []
    pages = {}

    def page(path):
        if path not in pages:
            try:
                im = Image.open(os.path.join(res, path))
                im.load()
                pages[path] = im.size
            except Exception as e:  # noqa: BLE001 - any decoding failure is reported
                errors.append("%s: does not decode (%s)" % (path, e))
                pages[path] = None
        return pages[path]

    def inside(name, fr, size, where):
        x, y, w, h = (int(fr[k]) for k in ("x", "y", "w", "h"))
        if fr.get("rotated"):
            w, h = h, w
        if size and not (x >= 0 and y >= 0 and w > 0 and h > 0 and x + w <= size[0] and y + h <= size[1]):
            errors.append("%s: region %s lies outside %s %s" % (name, (x, y, w, h), where, size))
        # A trimmed region (offset from the centre, y up) must lie inside its whole picture.
        w, h = int(fr["w"]), int(fr["h"])
        sw, sh = int(fr.get("sourceW", w)), int(fr.get("sourceH", h))
        left = (sw - w) / 2 + float(fr.get("offsetX", 0))
        top = (sh - h) / 2 - float(fr.get("offsetY", 0))
        if not (left >= 0 and top >= 0 and left + w <= sw and top + h <= sh):
            errors.append("%s: trimmed region %dx%d at %s lies outside its whole picture %dx%d"
                          % (name, w, h, (left, top), sw, sh))

    index_path = os.path.join(res, "pages", "index.plist")
    index = plistlib.load(open(index_path, "rb"))["images"] if os.path.exists(index_path) else {}
    # Regions of one page never overlap, nor do the 2-pixel borders copied from their edges.
    on_page = {}
    for name, e in index.items():
        on_page.setdefault(e["page"], []).append((int(e["x"]) - 2, int(e["y"]) - 2, int(e["x"]) + int(e["w"]) + 2,
                                                  int(e["y"]) + int(e["h"]) + 2, name))
    for holder, rects in sorted(on_page.items()):
        rects.sort()
        for i, (x0, y0, x1, y1, name) in enumerate(rects):
            for u0, v0, u1, v1, other in rects[i + 1:]:
                if u0 >= x1:
                    break
                if v0 < y1 and y0 < v1:
                    errors.append("%s and %s overlap on %s" % (name, other, holder))
    rows = [l.rstrip("\n").split("\t") for l in open(manifest, encoding="utf-8") if not l.startswith("#")]
    atlases = {}
    for name, kind, holder, _ in rows:
        if not os.path.exists(os.path.join(res, holder)):
            errors.append("%s: %s is missing" % (name, holder))
            continue
        if kind == "image":
            size = page(holder)
            if holder != name:
                if name not in index or index[name]["page"] != holder:
                    errors.append("%s: not in the page index under %s" % (name, holder))
                else:
                    atlas = plistlib.load(open(os.path.join(res, index[name]["atlas"]), "rb"))
                    fr = atlas["frames"].get(name)
                    if fr is None:
                        errors.append("%s: not a frame of %s" % (name, index[name]["atlas"]))
                    else:
                        inside(name, fr, size, holder)
        elif kind == "atlas":
            atlas = plistlib.load(open(os.path.join(res, holder), "rb"))
            tex = os.path.join(os.path.dirname(holder), atlas["metadata"]["textureFileName"])
            size = page(tex)
            atlases[holder] = atlas["frames"]
            for fname, fr in atlas["frames"].items():
                inside(fname, fr, size, tex)
        elif kind == "frame":
            if holder not in atlases:
                atlases[holder] = plistlib.load(open(os.path.join(res, holder), "rb"))["frames"]
            if name not in atlases[holder]:
                errors.append("%s: not a frame of %s" % (name, holder))
        elif kind == "bmfont":
            check_fnt(res, holder, page, errors)
        elif kind == "font":
            check_font(os.path.join(res, holder), errors)
        elif kind in ("sound", "music", "loop"):
            check_mp3(os.path.join(res, holder), errors, looping=kind != "sound")
        else:
            errors.append("%s: unknown kind %s" % (name, kind))
        if kind == "image" and name.startswith("mask_"):
            check_mask(os.path.join(res, holder), name, errors)
    for e in errors:
        print("check-manifest:", e)
    print("check-manifest: %d entries, %d problems" % (len(rows), len(errors)))
    sys.exit(1 if errors else 0)


def check_fnt(res, path, page, errors):
    fields = lambda line: dict(kv.split("=", 1) for kv in line.split()[1:] if "=" in kv)
    pages, chars = {}, []
    for line in open(os.path.join(res, path), encoding="utf-8"):
        tag = line.split(" ", 1)[0]
        if tag == "page":
            f = fields(line)
            pages[int(f["id"])] = f["file"].strip('"')
        elif tag == "char":
            chars.append({k: int(v) for k, v in fields(line).items()})
    if not pages:
        errors.append("%s: no page" % path)
        return
    for pid, pf in pages.items():
        if page(os.path.join(os.path.dirname(path), pf)) is None:
            return
    for c in chars:
        size = page(os.path.join(os.path.dirname(path), pages[c["page"]]))
        if c["width"] and (c["x"] + c["width"] > size[0] or c["y"] + c["height"] > size[1]):
            errors.append("%s: glyph %d lies outside its page" % (path, c["id"]))


def check_font(path, errors):
    import fonts
    from fontTools.ttLib import TTFont
    cmap = TTFont(path).getBestCmap()
    missing = sorted(set(c for c in fonts.label_charset() if ord(c) not in cmap))
    if missing:
        errors.append("%s: no glyph for %s" % (path, "".join(missing)))


def check_mask(path, name, errors):
    """A transition window scaled 15 times about its centre must cover the whole 640 x 1136 window."""
    im = Image.open(path)
    alpha = im.getchannel("A")
    w, h = im.size
    for x in range(0, 641, 8):
        for y in range(0, 1137, 8):
            mx, my = w / 2 + (x - 320) / 15.0, h / 2 - (y - 568) / 15.0
            if not (0 <= mx < w and 0 <= my < h) or alpha.getpixel((int(mx), int(my))) < 250:
                errors.append("%s: at scale 15 the window leaves (%d, %d) black" % (name, x, y))
                return


def check_mp3(path, errors, looping):
    """Decodes with lame (which honours the encoder delay and padding of the Info tag). A loop
    must be a whole number of mp3 frames and continue smoothly from its last sample to its first."""
    import wave
    import numpy as np
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "out.wav")
        r = subprocess.run(["lame", "--silent", "--decode", path, out], capture_output=True)
        if r.returncode != 0 or not os.path.exists(out) or os.path.getsize(out) <= 44:
            errors.append("%s: does not decode as mp3" % path)
            return
        if not looping:
            return
        with wave.open(out) as w:
            x = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768.0
    if len(x) % 1152:
        errors.append("%s: loop of %d samples is not a whole number of mp3 frames" % (path, len(x)))
    step = np.percentile(np.abs(np.diff(x)), 99.9) if len(x) > 1 else 0
    seam = abs(x[0] - x[-1])
    if seam > max(0.02, 2 * step):
        errors.append("%s: jumps by %.3f from its end to its start" % (path, seam))


if __name__ == "__main__":
    main()
