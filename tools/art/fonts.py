"""Bitmap fonts (text .fnt + page image) and the subset of the CJK font for system-font labels."""
import glob
import io
import os
import plistlib
import re

from PIL import Image, ImageDraw

from fontTools import subset as ftsubset
from fontTools.ttLib import TTCollection

from gfx import font as pil_font, FONT_PATH, FONT_INDEX
from parts import ROOT

BITMAP_FONTS = {
    # name: (characters, size, fill top, fill bottom, outline)
    "score": ("0123456789+-×x:/,.% ", 48, (255, 255, 255), (236, 236, 236), (74, 42, 18)),
    "combofont": ("C 0123456789×x+", 44, (255, 236, 90), (255, 140, 30), (122, 40, 8)),
}
# the engine's bundled font for every system-font label, whatever font name a label asks for
LABEL_FONT = "fonts/default.ttf"
LABEL_LICENCE = "fonts/default-LICENSE.txt"


def bitmap_font(name):
    chars, size, top, bottom, outline = BITMAP_FONTS[name]
    f = pil_font(size)
    sw = max(3, size // 10)
    # metrics from the glyphs themselves: the face's own ascent leaves too much air above digits
    tops = [f.getbbox(c, stroke_width=sw, anchor="ls") for c in chars if c != " "]
    ascent = max(-t for _, t, _, _ in tops)
    descent = max(b for _, _, _, b in tops)
    line_h = ascent + descent + 2
    glyphs = []
    for ch in chars:
        adv = int(round(f.getlength(ch))) + sw
        if ch == " ":
            glyphs.append((ch, None, 0, 0, adv))
            continue
        l, t, r, b = f.getbbox(ch, stroke_width=sw, anchor="ls")
        w, h = r - l, b - t
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        # two passes: outline, then a vertical gradient fill masked by the glyph
        d.text((-l, -t), ch, font=f, fill=outline + (255,), anchor="ls", stroke_width=sw, stroke_fill=outline + (255,))
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).text((-l, -t), ch, font=f, fill=255, anchor="ls")
        grad = Image.new("RGBA", (w, h))
        for y in range(h):
            k = y / max(1, h - 1)
            c = tuple(int(round(top[i] * (1 - k) + bottom[i] * k)) for i in range(3)) + (255,)
            ImageDraw.Draw(grad).line([(0, y), (w, y)], fill=c)
        img.paste(grad, (0, 0), mask)
        # baseline at ascent + sw from the top of the line
        glyphs.append((ch, img, l, t + ascent, adv))
    # pack in one row-wrapped sheet
    x, y, row_h, sheet_w = 2, 2, 0, 512
    placed = []
    for ch, img, xo, yo, adv in glyphs:
        if img is None:
            placed.append((ch, None, 0, 0, xo, yo, adv))
            continue
        if x + img.width + 2 > sheet_w:
            x, y, row_h = 2, y + row_h + 2, 0
        placed.append((ch, img, x, y, xo, yo, adv))
        x += img.width + 2
        row_h = max(row_h, img.height)
    sheet_h = y + row_h + 2
    sheet_h = (sheet_h + 3) // 4 * 4
    sheet = Image.new("RGBA", (sheet_w, sheet_h), (0, 0, 0, 0))
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=2,2' % (name, size),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (
                 line_h, ascent, sheet_w, sheet_h),
             'page id=0 file="%s.png"' % name,
             "chars count=%d" % len(placed)]
    for ch, img, px, py, xo, yo, adv in placed:
        if img is not None:
            sheet.paste(img, (px, py))
            w, h = img.width, img.height
        else:
            w = h = 0
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15" % (
            ord(ch), px, py, w, h, xo, yo, adv))
    return "\n".join(lines) + "\n", sheet


def label_texts():
    """Every text a system-font label may show: the listed UI strings and the tables' texts."""
    texts = []
    for line in open(os.path.join(ROOT, "assets", "font-strings.txt"), encoding="utf-8"):
        line = line.rstrip("\n")
        if line and not line.startswith("#"):
            texts.append(line.replace("\\n", "\n"))

    def walk(o):
        if isinstance(o, dict):
            for v in o.values():
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
        elif isinstance(o, str):
            texts.append(o)
    for path in sorted(glob.glob(os.path.join(ROOT, "resources", "*.plist"))):
        walk(plistlib.load(open(path, "rb")))
    return texts


def label_charset():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("，。！？、：；“”‘’（）《》…—·×÷～￥")
    for t in label_texts():
        chars.update(c for c in t if c not in "\n\r\t")
    return "".join(sorted(chars))


def label_font():
    """Subset of the Simplified Chinese bold face; returns the font file's bytes."""
    coll = TTCollection(FONT_PATH)
    font = coll.fonts[FONT_INDEX]
    opts = ftsubset.Options()
    opts.layout_features = ["*"]
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.recalc_timestamp = False
    opts.drop_tables += ["DSIG"]
    sub = ftsubset.Subsetter(opts)
    sub.populate(text=label_charset())
    sub.subset(font)
    to_truetype(font)
    font.recalcTimestamp = False
    buf = io.BytesIO()
    font.save(buf)
    return buf.getvalue()


def to_truetype(font, max_err=1.0):
    """Cubic (CFF) outlines to quadratic (glyf) ones, so the file is a plain TrueType font."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for key in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                "maxStackElements", "maxSizeOfInstructions", "maxComponentElements", "maxPoints",
                "maxContours", "maxCompositePoints", "maxCompositeContours", "maxComponentDepth"):
        setattr(maxp, key, 0)
    maxp.maxZones = 1
    maxp.numGlyphs = len(order)
    font["maxp"] = maxp
    font["head"].indexToLocFormat = 0
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 3.0
    font.sfntVersion = "\x00\x01\x00\x00"


def licence_text():
    return open("/usr/share/doc/fonts-noto-cjk/copyright", encoding="utf-8").read()
