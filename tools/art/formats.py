"""Chooses how each baked picture is stored in GL: RGB565 or RGBA4444 (two bytes a pixel) where
the measured difference from the full picture stays within both thresholds, else RGBA8888.

Two measures of the picture's visible pixels (alpha above zero), premultiplied, against the same
pixels rounded to the format's levels as the engine's loader rounds them ((v * top + 127) // 255):
- the peak signal-to-noise ratio over the channels the format keeps, at least THRESHOLD_DB;
- banding: the share of neighbouring pixels that the rounding gives a step of STEP or more (in
  luma or alpha, of 255) where the picture itself changes by at most SMOOTH in every channel,
  at most THRESHOLD_BANDING percent. Soft glows and sky gradients fail it: their 16 levels of
  RGBA4444 show as rings, which the ratio alone (an average) lets through.
Both are taken over each TILE x TILE square with at least a quarter of its pixels visible (the
whole picture when it has none), and the worst square decides: a band in a sky or a flat colour
turned is seen where it is, and an average over a page of other art hides it.
RGB565 is only for pictures with no translucent pixel. Pages are written with their colours
already at the chosen levels, so what is baked is what is shown; plain JPEG pictures are
rounded when they load.
"""
import numpy as np

THRESHOLD_DB = 35.0
THRESHOLD_BANDING = 0.2
STEP, SMOOTH = 4, 3
TILE = 64
LUMA = np.array([0.299, 0.587, 0.114])
RGBA4444, RGB565, RGBA8888 = "RGBA4444", "RGB565", "RGBA8888"


def _levels(a, top):
    """Each 8-bit value rounded to the nearest of `top` + 1 levels, as 8 bits again."""
    a = a.astype(np.int32)
    return ((a * top + 127) // 255 * 255 + top // 2) // top


def rounded(rgba, fmt):
    """The pixels (an H x W x 4 uint8 array) as the format keeps them, as 8-bit RGBA."""
    out = rgba.astype(np.int32).copy()
    if fmt == RGBA4444:
        out = _levels(rgba, 15)
    elif fmt == RGB565:
        out[..., 0] = _levels(rgba[..., 0], 31)
        out[..., 1] = _levels(rgba[..., 1], 63)
        out[..., 2] = _levels(rgba[..., 2], 31)
    return out.astype(np.uint8)


def psnr(rgba, fmt):
    """The difference of `fmt` from the picture, in dB (99 where nothing changes)."""
    visible = rgba[..., 3] > 0
    if not visible.any():
        return 99.0
    channels = 3 if fmt == RGB565 else 4
    diff = rgba[visible][:, :channels].astype(np.float64) - rounded(rgba, fmt)[visible][:, :channels]
    mse = float((diff * diff).mean())
    return 99.0 if mse == 0 else round(10 * np.log10(255.0 ** 2 / mse), 2)


def banding(rgba, fmt):
    """The percentage of neighbouring visible pixels with a step the rounding made."""
    picture = rgba.astype(np.int32)
    kept = rounded(rgba, fmt).astype(np.float64)
    luma, alpha = kept[..., :3] @ LUMA, kept[..., 3]
    visible = rgba[..., 3] > 0
    worst = 0.0
    for axis in (0, 1):
        smooth = np.abs(np.diff(picture, axis=axis)).max(-1) <= SMOOTH
        stepped = (np.abs(np.diff(luma, axis=axis)) >= STEP) | (np.abs(np.diff(alpha, axis=axis)) >= STEP)
        both = visible[1:, :] & visible[:-1, :] if axis == 0 else visible[:, 1:] & visible[:, :-1]
        if both.any():
            worst = max(worst, 100.0 * float((smooth & stepped)[both].sum()) / float(both.sum()))
    return round(worst, 3)


def _squares(rgba):
    """The TILE x TILE squares of the picture that are at least a quarter visible."""
    h, w = rgba.shape[:2]
    for y in range(0, h, TILE):
        for x in range(0, w, TILE):
            square = rgba[y:y + TILE, x:x + TILE]
            if int((square[..., 3] > 0).sum()) * 4 >= TILE * TILE:
                yield square


def worst(rgba, fmt):
    """(dB, banding %) of the worst square: the lowest ratio and the most banding."""
    squares = list(_squares(rgba)) or [rgba]
    return (min(psnr(square, fmt) for square in squares),
            max(banding(square, fmt) for square in squares))


def choose(img):
    """(format, {format: (dB, banding %)}) for the PIL picture `img`: the smaller formats in turn."""
    rgba = np.asarray(img.convert("RGBA"))
    opaque = bool((rgba[..., 3] == 255).all())
    measured = {}
    for fmt in [RGB565] if opaque else [RGBA4444]:
        measured[fmt] = worst(rgba, fmt)
        if measured[fmt][0] >= THRESHOLD_DB and measured[fmt][1] <= THRESHOLD_BANDING:
            return fmt, measured
    return RGBA8888, measured


def stored(img, fmt):
    """The PIL picture with its pixels at the levels of `fmt` (RGBA)."""
    from PIL import Image
    return Image.fromarray(rounded(np.asarray(img.convert("RGBA")), fmt), "RGBA")


def log_line(name, fmt, measured):
    tried = ", ".join("%s worst square %.2f dB, banding %.3f %%" % (f, db, band) for f, (db, band) in measured.items())
    return "%s\t%s\t%s (thresholds %.1f dB, %.1f %%)" % (name, fmt, tried, THRESHOLD_DB, THRESHOLD_BANDING)
