"""Copies a fresh bake into resources/ or the icons' folder (or, with --check, compares them),
leaving the data tables alone and removing baked files that the bake no longer makes."""
import filecmp
import os
import shutil
import sys

TABLES = {"CarrotType.plist", "CarrotSeedlingType.plist", "CarrotGenerateRule.plist", "MapType.plist",
          "StatusType.plist", "ItemType.plist", "RankType.plist", "CardType.plist", "AlbumType.plist"}


def baked(rel):
    """Only files of the kinds the bake makes are compared or removed; others are not ours."""
    ext = os.path.splitext(rel)[1]
    if rel in TABLES:
        return False
    if ext in (".png", ".jpg", ".mp3", ".fnt", ".ttf"):
        return True
    if ext == ".plist":
        return rel.startswith(("pages/", "rankicon/", "seedling_"))
    if ext == ".compact":
        return rel.startswith("pages/")
    return rel.startswith("fonts/")


def files(root):
    out = set()
    for d, _, names in os.walk(root):
        for n in names:
            rel = os.path.relpath(os.path.join(d, n), root)
            if baked(rel):
                out.add(rel)
    return out


def main():
    src, dst = sys.argv[1], sys.argv[2]
    check = "--check" in sys.argv
    new, old = files(src), files(dst) if os.path.isdir(dst) else set()
    problems = []
    for rel in sorted(new):
        a, b = os.path.join(src, rel), os.path.join(dst, rel)
        same = os.path.exists(b) and filecmp.cmp(a, b, shallow=False)
        if check:
            if not same:
                problems.append("differs from a fresh bake: " + b if os.path.exists(b) else "missing: " + b)
        elif not same:
            os.makedirs(os.path.dirname(b) or ".", exist_ok=True)
            shutil.copyfile(a, b)
    for rel in sorted(old - new):
        if check:
            problems.append("not made by the bake (stale): " + os.path.join(dst, rel))
        else:
            os.remove(os.path.join(dst, rel))
    for p in problems:
        print(p)
    if problems:
        print("%d file(s) out of date; run tools/bake-assets.sh" % len(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
