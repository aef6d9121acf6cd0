"""The application icon: the carrot character rising out of its hole on a morning field tile.

Drawn as vectors at every size (no downscaled bitmap), so small sizes stay sharp; below 32
pixels the face and the ridges are left out, as they would only blur the shape.
"""
import os

from gfx import Canvas, shade, outline_of
from parts import carrot, seedling_style, tpal

# The sizes of the hicolor theme that desktops look up for an application.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
UNIT = 256.0  # the drawing's own coordinate space
NAME = "org.carrotfield.carrotfield"  # the desktop entry's Icon= and the application's ID


def icon(size):
    p = tpal("morning")
    cv = Canvas(size, size)
    cv.scale(size / UNIT)
    small = size < 32
    lw = max(UNIT / size * 1.2, 5.0)  # outlines stay at least about a pixel wide
    # tile: sky over a grass hill, clipped to a rounded square
    cv.rrect(10, 10, 236, 236, 52)
    cv.cr.save()
    cv.cr.clip_preserve()
    cv.fill_vgrad(246, p["sky_top"], 10, p["sky_bottom"])
    cv.poly([(-10, 0), (-10, 112), (60, 128), (150, 122), (266, 104), (266, 0)], smooth=False)
    cv.fill(p["grass"])
    cv.ellipse(128, 40, 150, 60)
    cv.fill(p["hill_near"])
    cv.cr.restore()
    cv.rrect(10, 10, 236, 236, 52)
    cv.stroke(shade(p["grass_dark"], 0.8), lw)
    # hole behind the carrot
    cv.ellipse(128, 62, 82, 30)
    cv.fill(p["rim"], outline_of(p["rim"]), lw * 0.8)
    cv.ellipse(128, 66, 64, 19)
    cv.fill(p["soil_dark"])
    # the carrot, its point hidden in the hole
    cv.cr.save()
    cv.cr.rectangle(0, 66, UNIT, UNIT)
    cv.ellipse(128, 66, 64, 19)
    cv.cr.clip()
    cv.translate(128, 46)
    cv.rotate(-8)
    carrot(cv, 0, 0, 96, 126, seedling_style("1"), leaf_size=62, show_face=not small,
           lw=lw * 0.9 if not small else lw * 1.2)
    cv.cr.restore()
    # front rim of the hole over the carrot's foot
    cv.cr.move_to(46, 64)
    cv.cr.curve_to(60, 32, 196, 32, 210, 64)
    cv.cr.curve_to(190, 44, 66, 44, 46, 64)
    cv.cr.close_path()
    cv.fill(p["rim_light"], outline_of(p["rim"]), lw * 0.7)
    return cv.image()


def bake(out_dir):
    """Writes hicolor/<n>x<n>/apps/NAME.png for every size; returns the relative paths."""
    import pack
    written = []
    for size in SIZES:
        rel = os.path.join("hicolor", "%dx%d" % (size, size), "apps", NAME + ".png")
        path = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pack.save_png(icon(size), path)
        written.append(rel)
    return written
