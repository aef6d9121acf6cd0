#!/usr/bin/python3
"""Holds the source tree to its folder order: every quoted include must point at the including
file's own folder or at one its folder's line in the order file allows; the allowed arrows
must not close a circle.

Usage: check-include-order.py [--root DIR] [--order FILE]
       check-include-order.py --self-test
Exit status 0 when the tree keeps the order, 1 with one line per include the wrong way.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")
CHECKED = ("engine", "classes", "platform")


def read_order(path):
    """{folder: [allowed folder or pattern]}, in the file's order."""
    order = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, rest = line.partition(":")
            if not sep or not name.strip():
                raise ValueError(f"{path}:{number}: expected 'folder: folders it may include'")
            order[name.strip()] = rest.split()
    return order


def allows(allowed, target):
    for entry in allowed:
        if entry == target or (entry.endswith("/*") and target.startswith(entry[:-1])):
            return True
    return False


def folder_of(relative, order):
    """The order's folder a file of the tree belongs to: its longest listed prefix."""
    best = None
    for folder in order:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def circles(order):
    """Folders whose allowed arrows lead back to themselves."""
    folders = list(order)

    def targets(folder):
        return [other for other in folders if other != folder and allows(order[folder], other)]

    found = []
    for start in folders:
        seen, stack = set(), list(targets(start))
        while stack:
            folder = stack.pop()
            if folder == start:
                found.append(start)
                break
            if folder not in seen:
                seen.add(folder)
                stack.extend(targets(folder))
    return found


def resolve(root, including, name):
    """The tree-relative path an include names, or None for a header outside the tree."""
    for base in (os.path.dirname(including), root, os.path.join(root, "classes")):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def check(root, order_path):
    order = read_order(order_path)
    problems = [f"{order_path}: the allowed arrows make a circle through {folder}"
                for folder in circles(order)]
    for top in CHECKED:
        for directory, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith(SOURCES):
                    continue
                path = os.path.join(directory, file)
                relative = os.path.relpath(path, root)
                own = folder_of(relative, order)
                if own is None:
                    problems.append(f"{relative}: its folder has no line in {order_path}")
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = resolve(root, path, match.group(1))
                        if target is None:
                            continue
                        theirs = folder_of(target, order)
                        if theirs is None or theirs == own or allows(order[own], theirs):
                            continue
                        problems.append(f"{relative}:{number}: {own} may not include "
                                        f"{match.group(1)} ({theirs})")
    return problems


def self_test():
    """A tree that keeps the order passes; one planted include the wrong way fails."""
    order = os.path.join(HERE, "include-order.txt")
    with tempfile.TemporaryDirectory() as root:
        def write(relative, text):
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

        write("engine/base/Object.h", "#pragma once\n#include <vector>\n")
        write("engine/scene/Node.h", '#pragma once\n#include "engine/base/Object.h"\n')
        write("classes/GameThing.h", '#pragma once\n#include "engine/scene/Node.h"\n')
        write("platform/Main.cpp", '#include "GameThing.h"\n')
        clean = check(root, order)
        if clean:
            print("self-test: a tree in order was refused:", *clean, sep="\n  ")
            return 1
        write("engine/base/Planted.h", '#pragma once\n#include "engine/scene/Node.h"\n')
        write("engine/scene/Game.cpp", '#include "GameThing.h"\n')
        found = check(root, order)
        expected = [
            "engine/base/Planted.h:2: engine/base may not include engine/scene/Node.h "
            "(engine/scene)",
            "engine/scene/Game.cpp:1: engine/scene may not include GameThing.h (classes)",
        ]
        if sorted(found) != sorted(expected):
            print("self-test: planted wrong-way includes gave:", *found, sep="\n  ")
            return 1
        looped = os.path.join(root, "order.txt")
        shutil.copy(order, looped)
        with open(looped, "a", encoding="utf-8") as f:
            f.write("engine/base: engine/scene\n")
        if not any("circle" in problem for problem in check(root, looped)):
            print("self-test: an order with a circle was accepted")
            return 1
    print("include order self-test: passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(HERE))
    parser.add_argument("--order", default=os.path.join(HERE, "include-order.txt"))
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    problems = check(arguments.root, arguments.order)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the folder order ({arguments.order})")
        return 1
    print("include order: every folder includes only what it may")
    return 0


if __name__ == "__main__":
    sys.exit(main())
