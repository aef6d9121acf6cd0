"""Drawing primitives for the art bakers: flat vector shapes with soft dark outlines.

Shapes are drawn with cairo (anti-aliased); text is drawn with PIL from the bundled CJK
font so that pictures and labels share one typeface. Everything is deterministic: no
randomness unless a seeded generator is passed in.
"""
import math

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_INDEX = 2  # the Simplified Chinese face of the collection

_font_cache = {}


def font(size):
    key = int(size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_PATH, key, index=FONT_INDEX)
    return _font_cache[key]


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour."""
    r, g, b, a = c
    if f <= 1:
        return (r * f, g * f, b * f, a)
    t = f - 1
    return (r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a)


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def outline_of(c):
    return shade(c, 0.42)


class Canvas:
    """A cairo surface whose y axis points up (design coordinates, origin lower left)."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.cr = cairo.Context(self.surface)
        self.cr.translate(0, self.h)
        self.cr.scale(1, -1)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)
        self.pending_text = []
        # Boxes the game's layout must respect, in pixels, y up: ("content", x, y, w, h) for
        # the area a panel holds its controls in, ("text", …) for every text drawn.
        self.layout = []

    def mark_content(self, x, y, w, h):
        """Records (x, y, w, h), in the current drawing coordinates, as a content area."""
        xs, ys = [], []
        for px, py in ((x, y), (x + w, y), (x, y + h), (x + w, y + h)):
            dx, dy = self.cr.user_to_device(px, py)
            xs.append(dx)
            ys.append(self.h - dy)
        self.layout.append(("content", min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)))

    # ---- paths -------------------------------------------------------------
    def rrect(self, x, y, w, h, r):
        cr = self.cr
        r = max(0.0, min(r, w / 2, h / 2))
        cr.new_sub_path()
        cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
        cr.close_path()

    def ellipse(self, cx, cy, rx, ry):
        cr = self.cr
        cr.save()
        cr.translate(cx, cy)
        cr.scale(max(rx, 0.01), max(ry, 0.01))
        cr.new_sub_path()
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()

    def poly(self, pts, smooth=False):
        cr = self.cr
        if not smooth:
            cr.move_to(*pts[0])
            for p in pts[1:]:
                cr.line_to(*p)
            cr.close_path()
            return
        # closed Catmull-Rom through the points: rounded organic shapes
        n = len(pts)
        cr.move_to(*pts[0])
        for i in range(n):
            p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
            c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
            c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
            cr.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
        cr.close_path()

    def star_path(self, cx, cy, ro, ri, n=5, rot=90, rounded=0.0):
        pts = []
        for i in range(2 * n):
            r = ro if i % 2 == 0 else ri
            a = math.radians(rot + i * 180.0 / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        if rounded > 0:
            self.poly(pts, smooth=True)
        else:
            self.poly(pts)

    # ---- painting ----------------------------------------------------------
    def fill(self, c, outline=None, lw=4.0, preserve=False):
        cr = self.cr
        cr.set_source_rgba(*c)
        if outline is None or lw <= 0:
            cr.fill_preserve() if preserve else cr.fill()
            return
        cr.fill_preserve()
        cr.set_source_rgba(*(outline if outline != "auto" else outline_of(c)))
        cr.set_line_width(lw)
        cr.stroke_preserve() if preserve else cr.stroke()

    def stroke(self, c, lw):
        self.cr.set_source_rgba(*c)
        self.cr.set_line_width(lw)
        self.cr.stroke()

    def fill_vgrad(self, y0, c0, y1, c1, outline=None, lw=4.0):
        cr = self.cr
        g = cairo.LinearGradient(0, y0, 0, y1)
        g.add_color_stop_rgba(0, *c0)
        g.add_color_stop_rgba(1, *c1)
        cr.set_source(g)
        if outline is None:
            cr.fill()
            return
        cr.fill_preserve()
        cr.set_source_rgba(*outline)
        cr.set_line_width(lw)
        cr.stroke()

    def fill_radial(self, cx, cy, r, stops):
        cr = self.cr
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
        for t, c in stops:
            g.add_color_stop_rgba(t, *c)
        cr.set_source(g)
        cr.fill()

    def glow(self, cx, cy, rx, ry, c, strength=1.0):
        cr = self.cr
        cr.save()
        cr.translate(cx, cy)
        cr.scale(rx, ry)
        g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
        r, gg, b, a = c
        g.add_color_stop_rgba(0, r, gg, b, a * strength)
        g.add_color_stop_rgba(0.45, r, gg, b, a * strength * 0.55)
        g.add_color_stop_rgba(1, r, gg, b, 0)
        cr.set_source(g)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.fill()
        cr.restore()

    def highlight(self, x, y, w, h, a=0.35):
        self.rrect(x, y, w, h, min(w, h) / 2)
        self.fill((1, 1, 1, a))

    def save(self):
        self.cr.save()

    def restore(self):
        self.cr.restore()

    def translate(self, x, y):
        self.cr.translate(x, y)

    def rotate(self, deg):
        self.cr.rotate(math.radians(deg))

    def scale(self, sx, sy=None):
        self.cr.scale(sx, sx if sy is None else sy)

    def set_alpha_group(self):
        self.cr.push_group()

    def end_alpha_group(self, alpha):
        self.cr.pop_group_to_source()
        self.cr.paint_with_alpha(alpha)

    # ---- text (drawn by PIL when the canvas is turned into an image) -------
    def text(self, s, x, y, size, fill="#ffffff", stroke="#5a2d0c", sw=None, anchor="mm",
             spacing=6, align="center", rot=0):
        """Queue a text; x, y in canvas coordinates (y up). anchor as PIL anchors."""
        self.pending_text.append((s, x, y, size, fill, stroke, sw, anchor, spacing, align, rot))

    def image(self):
        self.surface.flush()
        buf = self.surface.get_data()
        a = np.ndarray((self.h, self.w, 4), dtype=np.uint8, buffer=buf).astype(np.float64)
        b, g, r, al = a[..., 0], a[..., 1], a[..., 2], a[..., 3]
        out = np.zeros((self.h, self.w, 4), dtype=np.uint8)
        nz = al > 0
        for i, ch in enumerate((r, g, b)):
            v = np.zeros_like(ch)
            v[nz] = np.clip(np.round(ch[nz] * 255.0 / al[nz]), 0, 255)
            out[..., i] = v.astype(np.uint8)
        out[..., 3] = al.astype(np.uint8)
        img = Image.fromarray(out, "RGBA")
        layout = list(self.layout)
        for t in self.pending_text:
            box = draw_text(img, *t)
            if box:
                layout.append(("text",) + box)
        img.layout = layout
        return img


def draw_text(img, s, x, y, size, fill, stroke, sw, anchor, spacing, align, rot):
    f = font(size)
    if sw is None:
        sw = max(2, int(round(size * 0.12)))
    if stroke is None:
        sw = 0
    py = img.height - y
    if rot == 0:
        d = ImageDraw.Draw(img)
        d.multiline_text((x, py), s, font=f, fill=fill, anchor=anchor, spacing=spacing,
                         align=align, stroke_width=sw, stroke_fill=stroke)
        # The text's box, y up, for the layout checks.
        left, top, right, bottom = d.multiline_textbbox((x, py), s, font=f, anchor=anchor,
                                                        spacing=spacing, align=align,
                                                        stroke_width=sw)
        return (left, img.height - bottom, right - left, bottom - top)
    # rotated text: draw on a layer, rotate, paste centred at (x, y)
    pad = size * 2 + sw * 2
    tmp = Image.new("RGBA", (int(size * len(s) * 1.2 + pad * 2), int(size * 3 + pad)), (0, 0, 0, 0))
    d = ImageDraw.Draw(tmp)
    d.multiline_text((tmp.width / 2, tmp.height / 2), s, font=f, fill=fill, anchor="mm",
                     spacing=spacing, align=align, stroke_width=sw, stroke_fill=stroke)
    tmp = tmp.rotate(rot, resample=Image.BICUBIC, expand=True)
    img.alpha_composite(tmp, (int(round(x - tmp.width / 2)), int(round(py - tmp.height / 2))))


def hexcol(c):
    r, g, b, a = c
    return "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))


def blank(w, h):
    return Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))
