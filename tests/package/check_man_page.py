"""Checks that the manual page documents exactly the options `carrotfield --help` lists, and
names the version `--version` prints.

Usage: check_man_page.py CARROTFIELD MANPAGE
"""
import re
import subprocess
import sys


def help_options(text):
    # "--name=value" is how the text spells the form every option takes, not an option.
    return set(re.findall(r"--[a-z][a-z-]*\b(?!=)", text))


def man_options(roff):
    """The options the OPTIONS section gives an entry of its own (.TP, then the option)."""
    section = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", roff, re.S | re.M)
    if not section:
        return None
    found = set()
    for entry in re.findall(r"^\.TP\n(\.[BI][RI]? [^\n]*)", section.group(1), re.M):
        found.update(re.findall(r"--[a-z][a-z-]*", entry.replace("\\-", "-")))
    return found


def main():
    binary, page = sys.argv[1], sys.argv[2]
    shown = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    version = subprocess.run([binary, "--version"], capture_output=True, text=True, check=True).stdout
    roff = open(page, encoding="utf-8").read()
    problems = []
    documented = man_options(roff)
    if documented is None:
        problems.append("no OPTIONS section")
    else:
        wanted = help_options(shown)
        problems += ["--help lists %s; the manual page has no entry for it" % o for o in sorted(wanted - documented)]
        problems += ["the manual page documents %s, which --help does not list" % o
                     for o in sorted(documented - wanted)]
    title = re.search(r'^\.TH \S+ \S+ "[^"]*" "([^"]*)"', roff, re.M)
    if not title or title.group(1) != version.strip():
        problems.append("the title line names %r; --version prints %r" % (title and title.group(1), version.strip()))
    for p in problems:
        print("%s: %s" % (page, p))
    if problems:
        sys.exit(1)
    print("man page: %d options, as --help lists them" % len(documented))


if __name__ == "__main__":
    main()
