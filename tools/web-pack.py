#!/usr/bin/python3
"""Packs files for the web page to fetch after it has started: one data file of the files'
bytes end to end, and an index of where each one lies.

usage: web-pack.py DATA INDEX ROOT MOUNT FILE...

Each FILE is relative to ROOT and is mounted at MOUNT/FILE in the page's file system. The
index is JSON: {"size": total bytes, "files": [[path, start, end], ...]}.
"""
import json
import os
import sys


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    data_path, index_path, root, mount = sys.argv[1:5]
    files, at = [], 0
    with open(data_path + ".part", "wb") as data:
        for name in sys.argv[5:]:
            with open(os.path.join(root, name), "rb") as source:
                content = source.read()
            data.write(content)
            files.append([mount.rstrip("/") + "/" + name, at, at + len(content)])
            at += len(content)
    with open(index_path + ".part", "w") as index:
        json.dump({"size": at, "files": files}, index)
    # Both appear whole or not at all: a page never finds one without the other's bytes.
    os.replace(data_path + ".part", data_path)
    os.replace(index_path + ".part", index_path)


if __name__ == "__main__":
    main()
