"""Writes pages/index.compact: the page index and every page list it names, in one small text
file the game reads in one pass at start-up instead of parsing the property lists.

Usage: compact_index.py RESOURCE_DIR (tools/art/bake.py writes it with the rest of a bake)

The property lists stay the truth: each one the compact file was made from is named in it
with its size and 64-bit hash, and the game reads the lists instead whenever one of
them no longer matches. Lines are tab-separated:
  source  FILE  BYTES  HASH              a file it was made from (hash in hex)
  format  FILE  FORMAT                   how FILE is stored in GL
  atlas   LIST  PAGE  PREMULTIPLIED      a page list of the index, in its order (0 or 1)
  frame   NAME  X  Y  W  H  ROTATED  OFFSET_X  OFFSET_Y  SOURCE_W  SOURCE_H
A frame belongs to the atlas line above it. The last line is "end" and the hash of all before it.
"""
import os
import plistlib
import struct
import sys

INDEX = "pages/index.plist"
COMPACT = "pages/index.compact"
HEADER = "compact page index 1"


def content_hash(data):
    """FNV-1a over little-endian eight-byte words, then the bytes left, each step folded
    (engine/render/AtlasFile.cpp computes the same)."""
    h = 0xcbf29ce484222325
    words = len(data) // 8
    for (w,) in struct.iter_unpack("<Q", data[:words * 8]):
        h = ((h ^ w) * 0x100000001b3) & 0xffffffffffffffff
        h ^= h >> 32
    for b in data[words * 8:]:
        h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
        h ^= h >> 32
    return h


def number(value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError("not a number: %r" % (value,))
    return repr(value) if isinstance(value, float) else str(value)


def field(text):
    if not text or any(c in text for c in "\t\n\r"):
        raise ValueError("cannot be written as a field: %r" % (text,))
    return text


def compact(root):
    def read(rel):
        data = open(os.path.join(root, rel), "rb").read()
        sources.append("source\t%s\t%d\t%016x" % (field(rel), len(data), content_hash(data)))
        return plistlib.loads(data)

    sources, body = [], []
    index = read(INDEX)
    for name, fmt in sorted(index.get("formats", {}).items()):
        body.append("format\t%s\t%s" % (field(name), field(fmt)))
    for rel in index["pages"]:
        atlas = read(rel)
        meta = atlas["metadata"]
        folder = rel[:rel.rfind("/") + 1]
        body.append("atlas\t%s\t%s\t%d" % (field(rel), field(folder + meta["textureFileName"]),
                                          1 if meta.get("premultipliedAlpha") else 0))
        for name, f in sorted(atlas["frames"].items()):
            w, h = f["w"], f["h"]
            body.append("\t".join(["frame", field(name)] + [number(v) for v in (
                f["x"], f["y"], w, h, 1 if f.get("rotated") else 0, f.get("offsetX", 0),
                f.get("offsetY", 0), f.get("sourceW", w), f.get("sourceH", h))]))
    text = "\n".join([HEADER] + sources + body) + "\n"
    return text + "end\t%016x\n" % content_hash(text.encode("utf-8"))


if __name__ == "__main__":
    with open(os.path.join(sys.argv[1], COMPACT), "w", encoding="utf-8", newline="\n") as out:
        out.write(compact(sys.argv[1]))
