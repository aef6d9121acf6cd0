"""Bakes every picture, atlas, font and sound into a resource folder, and writes the manifest.

Usage: bake.py OUT_DIR [--manifest PATH] [--icons DIR]
--icons also writes the application's icons (hicolor/<n>x<n>/apps/) into DIR.
The data tables (*.plist at the top of resources/) are read, never written.
"""
import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import plistlib  # noqa: E402

import compact_index  # noqa: E402
import pack  # noqa: E402
import formats  # noqa: E402
import fonts  # noqa: E402
import icon  # noqa: E402
import sound  # noqa: E402
from registry import RECIPES, CARROT_PAGE, HOME_PAGE, TRIMMED  # noqa: E402

PAGE_DIRS = {"rankicon": "rankicon"}
INDEX = "pages/index.plist"


def load_recipes():
    import field  # noqa: F401  (registers on import)
    import hud
    import screens
    import album
    import seedlings
    hud.register()
    screens.register()
    album.register()
    return seedlings.register()


def render(name):
    group, desc, fn = RECIPES[name]
    img = fn()
    return name, img.mode, img.size, img.tobytes(), getattr(img, "layout", [])


def render_frame(args):
    atlas, idx = args
    name, fn = ATLASES[atlas][0][idx]
    img = fn()
    return atlas, name, img.mode, img.size, img.tobytes()


ATLASES = {}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--manifest", default=None)
    ap.add_argument("--layout", default=None)
    ap.add_argument("--formats", default=None)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--icons", default=None)
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    ATLASES.update(load_recipes())
    from PIL import Image

    with ProcessPoolExecutor(args.jobs) as ex:
        imgs, layouts = {}, {}
        for n, m, s, b, layout in ex.map(render, sorted(RECIPES), chunksize=4):
            imgs[n] = Image.frombytes(m, s, b)
            layouts[n] = layout
        jobs = [(a, i) for a in sorted(ATLASES) for i in range(len(ATLASES[a][0]))]
        frames = {}
        for a, n, m, s, b in ex.map(render_frame, jobs, chunksize=4):
            frames.setdefault(a, []).append((n, Image.frombytes(m, s, b)))

    manifest = []
    # How each picture is stored in GL, where smaller than RGBA8888, and the measured difference
    # of every picture that was tried.
    stored_as, format_log = {}, []

    def note_format(name, img):
        fmt, measured = formats.choose(img)
        format_log.append(formats.log_line(name, fmt, measured))
        if fmt != formats.RGBA8888:
            stored_as[name] = fmt
        return fmt

    # loose files
    for name in sorted(RECIPES):
        group, desc, _ = RECIPES[name]
        if group != "file":
            continue
        path = os.path.join(out, name)
        if name.endswith(".jpg"):
            imgs[name].convert("RGB").save(path, "JPEG", quality=90, optimize=False, progressive=False,
                                           subsampling=0)
            # Measured on the file as it decodes: the loader rounds those pixels.
            with Image.open(path) as saved:
                note_format(name, saved)
        else:
            pack.save_png(imgs[name], path)
        manifest.append((name, "image", name, desc))
    # bitmap fonts: their page images also go into the play page, so labels batch with sprites
    bmfonts = {name: fonts.bitmap_font(name) for name in sorted(fonts.BITMAP_FONTS)}
    # shared pages
    groups = {"play": [(name + ".png", sheet) for name, (text, sheet) in sorted(bmfonts.items())]}
    descs = {name + ".png": "page of the bitmap font " + name for name in bmfonts}
    trims = {}
    for name in sorted(RECIPES):
        group = RECIPES[name][0]
        if group != "file":
            img = imgs[name]
            if name in TRIMMED:
                img, whole, offset = pack.trimmed(img)
                trims[name] = (whole, offset)
            groups.setdefault(group, []).append((name, img))
    # seedling frames go on the carrot page with the glows; each atlas then points into it
    frame_atlas = {}
    for atlas in sorted(frames):
        for name, img in frames[atlas]:
            groups.setdefault(CARROT_PAGE, []).append((name, img))
            frame_atlas[name] = atlas
    index = {}
    pages = []
    placed = {}
    os.makedirs(os.path.join(out, "pages"), exist_ok=True)
    for group in sorted(groups):
        d = PAGE_DIRS.get(group, "pages")
        os.makedirs(os.path.join(out, d), exist_ok=True)
        packer = pack.tight_pack if group == HOME_PAGE else pack.shelf_pack
        for k, (w, h, items) in enumerate(packer(groups[group])):
            base = "%s/%s_%d" % (d, group, k)
            page = pack.compose(w, h, items)
            pack.save_png(formats.stored(page, note_format(base + ".png", page)),
                          os.path.join(out, base + ".png"))
            open(os.path.join(out, base + ".plist"), "wb").write(
                pack.atlas_plist(os.path.basename(base) + ".png", items, trims))
            pages.append(base + ".plist")
            for name, img, x, y in items:
                index[name] = dict(pack.frame_dict(img, x, y, trims.get(name)), page=base + ".png",
                                   atlas=base + ".plist")
                placed[name] = (base + ".png", img, x, y)
                if name not in frame_atlas:
                    manifest.append((name, "image", base + ".png", RECIPES[name][1] if name in RECIPES else descs[name]))
    open(os.path.join(out, INDEX), "wb").write(
        plistlib.dumps({"pages": pages, "images": index, "formats": stored_as}, sort_keys=True))
    # what the game's start reads of the index and its lists, in one small file made from them
    open(os.path.join(out, compact_index.COMPACT), "w", encoding="utf-8", newline="\n").write(
        compact_index.compact(out))
    # seedling atlases: one frame list each, named by the tables, into the shared page
    for atlas in sorted(frames):
        names = [n for n, _ in frames[atlas]] + ATLASES[atlas][1]
        tex = {placed[n][0] for n in names}
        if len(tex) != 1:
            raise ValueError("%s: its frames do not fit one page (%s)" % (atlas, ", ".join(sorted(tex))))
        tex, = tex
        items = [(n,) + placed[n][1:] for n in names]
        open(os.path.join(out, atlas), "wb").write(pack.atlas_plist(tex, items))
        manifest.append((atlas, "atlas", atlas, "seedling frames: %d grow-up, mature and wither frames%s" % (
            len(frames[atlas]), " and the glow" if ATLASES[atlas][1] else "")))
        for name, img, x, y in sorted(items):
            if name in frame_atlas:
                manifest.append((name, "frame", atlas, "seedling frame"))
    # fonts
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    for name in sorted(bmfonts):
        text, sheet = bmfonts[name]
        open(os.path.join(out, name + ".fnt"), "w", encoding="utf-8", newline="\n").write(text)
        pack.save_png(sheet, os.path.join(out, name + ".png"))
        manifest.append((name + ".fnt", "bmfont", name + ".fnt", "bitmap font: %s" % fonts.BITMAP_FONTS[name][0]))
    open(os.path.join(out, fonts.LABEL_FONT), "wb").write(fonts.label_font())
    open(os.path.join(out, fonts.LABEL_LICENCE), "w", encoding="utf-8").write(fonts.licence_text())
    manifest.append((fonts.LABEL_FONT, "font", fonts.LABEL_FONT,
                     "font for system-font labels (subset: every UI and table text)"))
    # sounds
    for name, kind in sound.bake(out):
        desc = {"music": "looping background music", "loop": "looping sound effect"}.get(kind, "sound effect")
        manifest.append((name, "sound" if kind == "effect" else kind, name, desc))
    if args.icons:
        icon.bake(os.path.abspath(args.icons))
    if args.layout:
        # Where each picture's panels hold their controls and where its texts are, for the
        # test that every label and button of every screen fits its box.
        with open(args.layout, "w", encoding="utf-8", newline="\n") as f:
            f.write("# The boxes of the baked pictures, by tools/bake-assets.sh (regenerated; do not edit).\n")
            f.write("# picture<TAB>content|text<TAB>x<TAB>y<TAB>width<TAB>height (pixels of the picture, y up)\n")
            for name in sorted(layouts):
                for kind, x, y, w, h in layouts[name]:
                    f.write("%s\t%s\t%d\t%d\t%d\t%d\n" % (name, kind, round(x), round(y), round(w), round(h)))
    if args.formats:
        with open(args.formats, "w", encoding="utf-8", newline="\n") as f:
            f.write("# How each baked picture is stored in GL, by tools/bake-assets.sh (regenerated; do not edit).\n")
            f.write("# file<TAB>format<TAB>measured difference of each smaller format tried (tools/art/formats.py)\n")
            for line in sorted(format_log):
                f.write(line + "\n")
    if args.manifest:
        with open(args.manifest, "w", encoding="utf-8", newline="\n") as f:
            f.write("# Every asset the game names, baked by tools/bake-assets.sh (regenerated; do not edit).\n")
            f.write("# name<TAB>kind<TAB>file that holds it (page, atlas or itself)<TAB>what it shows\n")
            for row in sorted(manifest):
                f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
