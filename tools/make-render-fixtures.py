#!/usr/bin/python3
"""Writes the small images, atlas and bitmap font the render tests and the gallery use.

Run from the repository root: /usr/bin/python3 tools/make-render-fixtures.py
The output is committed; run again only when the fixtures should change.
"""
import os
from PIL import Image, ImageDraw, ImageFont

OUT = os.path.join("tests", "fixtures", "render")
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def save(image, name):
    image.save(os.path.join(OUT, name))


def carrot():
    """64 x 64, transparent background: an orange body and green leaves, so anchors,
    rotations and flips can be seen."""
    im = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.polygon([(20, 20), (44, 20), (32, 62)], fill=(240, 120, 20, 255))
    d.ellipse([(22, 2), (30, 22)], fill=(40, 170, 40, 255))
    d.ellipse([(34, 2), (42, 22)], fill=(40, 170, 40, 255))
    d.rectangle([(0, 0), (7, 7)], fill=(255, 0, 0, 128))  # half-transparent top-left marker
    return im


def quadrants(size, colors):
    im = Image.new("RGBA", (size, size))
    d = ImageDraw.Draw(im)
    h = size // 2
    d.rectangle([(0, 0), (h - 1, h - 1)], fill=colors[0])
    d.rectangle([(h, 0), (size - 1, h - 1)], fill=colors[1])
    d.rectangle([(0, h), (h - 1, size - 1)], fill=colors[2])
    d.rectangle([(h, h), (size - 1, size - 1)], fill=colors[3])
    return im


def nine_slice():
    """48 x 48 with a 12-pixel dark frame and rounded corners around a light centre."""
    im = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([(0, 0), (47, 47)], radius=12, fill=(30, 60, 160, 255))
    d.rectangle([(12, 12), (35, 35)], fill=(200, 220, 255, 255))
    return im


def button(fill, label):
    im = Image.new("RGBA", (120, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([(0, 0), (119, 47)], radius=10, fill=fill)
    font = ImageFont.truetype(CJK_FONT, 24)
    d.text((60, 24), label, font=font, fill=(255, 255, 255, 255), anchor="mm")
    return im


def plist_frames(frames, page):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for name, f in frames:
        lines.append("    <key>%s</key>" % name)
        lines.append("    <dict>")
        for key in ("x", "y", "w", "h", "offsetX", "offsetY", "sourceW", "sourceH"):
            lines.append("      <key>%s</key><integer>%d</integer>" % (key, f[key]))
        lines.append("      <key>rotated</key><%s/>" % ("true" if f["rotated"] else "false"))
        lines.append("    </dict>")
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>textureFileName</key><string>%s</string>" % page, "  </dict>",
              "</dict>", "</plist>", ""]
    return "\n".join(lines)


def atlas():
    """A 128 x 128 page with: a plain region, a region packed rotated clockwise, a trimmed
    region, and 'carrot.png' itself so an image file name resolves into the page."""
    page = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    frames = []
    quad = quadrants(32, [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255),
                          (255, 255, 0, 255)])
    page.paste(quad, (0, 0))
    frames.append(("quad.png", dict(x=0, y=0, w=32, h=32, offsetX=0, offsetY=0, sourceW=32,
                                    sourceH=32, rotated=False)))
    # 40 x 20 bar: left half magenta, right half cyan; packed turned clockwise (20 x 40).
    bar = Image.new("RGBA", (40, 20))
    ImageDraw.Draw(bar).rectangle([(0, 0), (19, 19)], fill=(255, 0, 255, 255))
    ImageDraw.Draw(bar).rectangle([(20, 0), (39, 19)], fill=(0, 255, 255, 255))
    page.paste(bar.transpose(Image.Transpose.ROTATE_270), (40, 0))
    frames.append(("bar.png", dict(x=40, y=0, w=40, h=20, offsetX=0, offsetY=0, sourceW=40,
                                   sourceH=20, rotated=True)))
    # A 16 x 16 white square trimmed out of a 32 x 32 image, in its top-right quarter:
    # centre offset (+8, +8) with y up.
    page.paste(Image.new("RGBA", (16, 16), (255, 255, 255, 255)), (64, 0))
    frames.append(("corner.png", dict(x=64, y=0, w=16, h=16, offsetX=8, offsetY=8,
                                      sourceW=32, sourceH=32, rotated=False)))
    page.paste(carrot(), (0, 48))
    frames.append(("carrot.png", dict(x=0, y=48, w=64, h=64, offsetX=0, offsetY=0,
                                      sourceW=64, sourceH=64, rotated=False)))
    save(page, "atlas.png")
    with open(os.path.join(OUT, "atlas.plist"), "w") as f:
        f.write(plist_frames(frames, "atlas.png"))


def bitmap_font():
    """An AngelCode text .fnt with digits, a few letters and Chinese characters."""
    chars = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ:.-胡萝卜田分数"
    font = ImageFont.truetype(CJK_FONT, 28)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent
    page = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    x, y = 1, 1
    entries = []
    for ch in chars:
        left, top, right, bottom = font.getbbox(ch)
        w, h = max(right - left, 0), max(bottom - top, 0)
        advance = int(round(font.getlength(ch)))
        if x + w + 2 > 256:
            x, y = 1, y + line_height + 2
        if w and h:
            # Yellow glyphs with a dark outline so colour changes show.
            d.text((x - left, y - top), ch, font=font, fill=(255, 220, 60, 255),
                   stroke_width=1, stroke_fill=(80, 40, 0, 255))
        entries.append((ord(ch), x, y, w + 1 if w else 0, h + 1 if h else 0, left, top,
                        advance))
        x += w + 3
    save(page, "digits_0.png")
    out = ['info face="Fixture" size=28 bold=0 italic=0 charset="" unicode=1 stretchH=100 '
           'smooth=1 aa=1 padding=0,0,0,0 spacing=1,1',
           "common lineHeight=%d base=%d scaleW=256 scaleH=256 pages=1 packed=0"
           % (line_height, ascent),
           'page id=0 file="digits_0.png"',
           "chars count=%d" % len(entries)]
    for cid, cx, cy, w, h, xo, yo, adv in entries:
        out.append("char id=%-5d x=%-4d y=%-4d width=%-4d height=%-4d xoffset=%-3d "
                   "yoffset=%-3d xadvance=%-3d page=0 chnl=15" % (cid, cx, cy, w, h, xo, yo, adv))
    out.append("kernings count=1")
    out.append("kerning first=%d second=%d amount=-2" % (ord("1"), ord("1")))
    with open(os.path.join(OUT, "digits.fnt"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    with open(os.path.join(OUT, "broken.fnt"), "w", encoding="utf-8") as f:
        f.write('info face="Broken"\ncommon lineHeight=abc\nchar id=48 x=1 y=\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    save(carrot(), "carrot.png")
    quadrants(32, [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255),
                   (255, 255, 0, 255)]).save(os.path.join(OUT, "quad.png"))
    quadrants(64, [(200, 80, 80, 255), (80, 200, 80, 255), (80, 80, 200, 255),
                   (220, 220, 220, 255)]).convert("RGB").save(os.path.join(OUT, "tiles.jpg"),
                                                              quality=95)
    save(nine_slice(), "nine.png")
    save(button((60, 140, 60, 255), "开始"), "button_normal.png")
    save(button((30, 90, 30, 255), "开始"), "button_selected.png")
    save(button((120, 120, 120, 255), "开始"), "button_disabled.png")
    mask = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    ImageDraw.Draw(mask).ellipse([(4, 4), (59, 59)], fill=(255, 255, 255, 255))
    save(mask, "mask.png")
    atlas()
    bitmap_font()
    with open(os.path.join(OUT, "not-an-image.png"), "w") as f:
        f.write("plain text, not a PNG\n")


if __name__ == "__main__":
    main()
