#!/usr/bin/python3
"""Runs what the docs tell a newcomer to run, through ./run.sh on the build under test.

usage: docs_commands.py REPOSITORY PRESET CASE
  commands  every fenced example of README.md and docs/*.md: a block without a language is
            shell commands (one a line; "$ " marks a command followed by its output), a
            "driver" block is a script for the automation driver (its first line may name
            the command line, "# ./run.sh ... --script FILE"); blocks in another language
            (json, text, xml, cpp) are formats and output, not commands, and are listed so
  run_sh    run.sh's own promises: standard output is the game's alone, and the command line
            is checked before the display

Every block is reported: run, not a command, or not run here and why. Exit status 77 (a skip)
when a command needed a virtual display that this machine lacks; the rest still ran.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Commands the docs show that this test does not run, by their first word, and why.
NOT_RUN_HERE = {
    "./test.sh": "it is the suite that runs this test (CI runs it through .ci/run)",
    "tools/bake-assets.sh": "it rewrites the committed resources/; tools/check-assets.sh bakes "
                            "the same into a temporary folder",
    "tools/check-assets.sh": "./test.sh runs it (tests/extra-checks.sh)",
    "tools/balance.py": "its table plays hundreds of rounds (minutes); the balance.bands test "
                        "runs it short on the build under test",
}
FORMATS = {"json", "text", "xml", "cpp"}
DRIVER_QUERIES = {"scene", "game", "tree", "find", "store", "sounds", "log", "screenshot",
                  "objects"}
NO_DISPLAY_OPTIONS = ("--headless", "--dump-plist", "--version", "--help")

failures = []
skips = []


def report(where, what):
    print("%s: %s" % (where, what))


def fail(where, message):
    failures.append(where)
    report(where, "FAIL: " + message)


def blocks(path):
    """(line number, language, lines) of each fenced block of a Markdown file."""
    found, current = [], None
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip("\n")
            if current is None:
                match = re.match(r"^```(\w*)\s*$", line)
                if match:
                    current = (number, match.group(1), [])
            elif line.startswith("```"):
                found.append(current)
                current = None
            else:
                current[2].append(line)
    return found


def strip_comment(line):
    """The line without a trailing "# comment" (a # outside quotes that follows a space)."""
    quote = None
    for i, char in enumerate(line):
        if quote:
            if char == quote:
                quote = None
        elif char in "'\"":
            quote = char
        elif char == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i].rstrip(), line[i + 1:].strip()
    return line.rstrip(), ""


def environment(preset, display):
    env = dict(os.environ, CARROTFIELD_PRESET=preset, SDL_AUDIODRIVER="dummy")
    if not display:
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
    return env


def run_shell(repo, preset, command, stdin=b"", display=False, timeout=300):
    return subprocess.run(["bash", "-c", command], cwd=repo, input=stdin, capture_output=True,
                          env=environment(preset, display), timeout=timeout)


def json_lines(stdout):
    """The documents of a stdout that must hold one JSON document a line, or None."""
    try:
        return [json.loads(line) for line in stdout.decode("utf-8").splitlines()]
    except ValueError:
        return None


def fill_placeholders(command, work):
    """FILE and DIR of the docs' command lines made concrete."""
    script = os.path.join(work, "script.txt")
    with open(script, "w") as out:
        out.write("frames 1\nscene\n")
    command = re.sub(r"--script FILE\b", "--script " + script, command)
    command = re.sub(r"--dump-plist FILE\b", "--dump-plist CarrotType.plist", command)
    return re.sub(r"\bDIR\b", os.path.join(work, "dir"), command)


def run_command(repo, preset, where, command, expected_output, work):
    first = command.split()[0]
    if first in NOT_RUN_HERE:
        report(where, "not run here: %s: %s" % (command, NOT_RUN_HERE[first]))
        return
    if re.search(r"(^|[\s=])build/", command):
        # A newcomer has what ./run.sh builds (and only in the preset it builds).
        fail(where, "%s names a build folder; go through ./run.sh, which builds what it runs" %
             command)
        return
    command = fill_placeholders(command, work)
    window = "./run.sh" in command and not any(o in command for o in NO_DISPLAY_OPTIONS)
    if window:
        # A window plays until it is closed: it shows 30 frames here, on a virtual display.
        if "--frames" not in command and "--quit-after" not in command:
            command += " --frames 30"
        if "xvfb-run" not in command:
            command = "xvfb-run -a " + command
        if not shutil.which("xvfb-run"):
            skips.append(where)
            report(where, "SKIPPED (no xvfb-run on this machine): " + command)
            return
    result = run_shell(repo, preset, command)
    if result.returncode != 0:
        fail(where, "%s exited %d\n%s" % (command, result.returncode, result.stderr.decode()))
        return
    if any(o in command for o in ("--headless", "--dump-plist")):
        if json_lines(result.stdout) is None:
            fail(where, "%s: standard output is not one JSON document a line:\n%s" %
                 (command, result.stdout.decode()))
            return
    if expected_output:
        shown = expected_output[0].split("…")[0]
        if not result.stdout.decode().startswith(shown):
            fail(where, "%s printed\n%s\nwhere the docs show\n%s" %
                 (command, result.stdout.decode()[:300], expected_output[0]))
            return
    report(where, "ran: " + command)


def run_shell_block(repo, preset, where, lines, work):
    commands = []  # (command, the output the docs show after it)
    # In a block that starts with "$ ", the lines without it are the output shown.
    shows_output = bool(lines) and lines[0].startswith("$ ")
    for line in lines:
        if shows_output and not line.startswith("$ "):
            commands[-1][1].append(line)
            continue
        command = strip_comment(line[2:] if shows_output else line)[0]
        if command:
            commands.append((command, []))
    for command, output in commands:
        run_command(repo, preset, where, command, output, work)


def run_driver_block(repo, preset, where, lines, work):
    command = "./run.sh --headless --script FILE"
    body = lines
    if lines and lines[0].startswith("# ./run.sh"):
        command, body = lines[0][2:].strip(), lines[1:]
    script = os.path.join(work, "example.txt")
    with open(script, "w") as out:
        out.write("\n".join(body) + "\n")
    command = command.replace("--script FILE", "--script " + script)
    result = run_shell(repo, preset, command)
    if result.returncode != 0:
        fail(where, "%s exited %d\n%s" % (command, result.returncode, result.stderr.decode()))
        return
    documents = json_lines(result.stdout)
    if documents is None:
        fail(where, "standard output is not one JSON document a line:\n" +
             result.stdout.decode())
        return
    # What the comments of the queries claim.
    queries = [strip_comment(line) for line in body
               if strip_comment(line)[0].split()[:1] and
               strip_comment(line)[0].split()[0] in DRIVER_QUERIES]
    if len(queries) != len(documents):
        fail(where, "%d queries gave %d documents" % (len(queries), len(documents)))
        return
    for (query, comment), document in zip(queries, documents):
        if comment.startswith("{") and json.loads(comment) != document:
            fail(where, "%s gave %s, the docs say %s" % (query, json.dumps(document), comment))
            return
        at = re.search(r"at \((-?[\d.]+), (-?[\d.]+)\)", comment)
        if at and query.startswith("find"):
            x, y = float(at.group(1)), float(at.group(2))
            # The docs give whole points.
            if not any(abs(node["x"] - x) < 0.5 and abs(node["y"] - y) < 0.5
                       for node in document["nodes"]):
                fail(where, "%s: no node at (%g, %g): %s" % (query, x, y, json.dumps(document)))
                return
    report(where, "ran the script with: " + command)


def case_commands(repo, preset, work):
    files = [os.path.join(repo, "README.md")] + sorted(glob.glob(os.path.join(repo, "docs",
                                                                               "*.md")))
    for path in files:
        for number, language, lines in blocks(path):
            where = "%s:%d" % (os.path.relpath(path, repo), number)
            if language in FORMATS:
                report(where, "not a command (%s)" % language)
            elif language == "driver":
                run_driver_block(repo, preset, where, lines, work)
            elif language in ("", "sh"):
                run_shell_block(repo, preset, where, lines, work)
            else:
                fail(where, "a block in %r: name it as a format (%s), \"driver\" or a shell "
                     "block" % (language, ", ".join(sorted(FORMATS))))


def case_run_sh(repo, preset, work):
    # Standard output is the game's: the build's progress goes to standard error.
    result = run_shell(repo, preset, "./run.sh --headless --script -", stdin=b"scene\n")
    documents = json_lines(result.stdout)
    if result.returncode != 0 or documents is None or len(documents) != 1:
        fail("run.sh", "headless answers: exit %d, stdout %r" % (result.returncode,
                                                                 result.stdout))
    if b"run.sh: building the game" not in result.stderr:
        fail("run.sh", "no build progress on standard error: %r" % result.stderr)
    # The command line is checked before the display.
    for args, status, said in (("--frames abc", 2, b'"abc"'), ("--frames 5", 1, b"no display")):
        result = run_shell(repo, preset, "./run.sh " + args, display=False)
        if result.returncode != status or said not in result.stderr:
            fail("run.sh", "%s without a display: exit %d (expected %d), stderr %r" %
                 (args, result.returncode, status, result.stderr))
    report("run.sh", "checked")


def main():
    repo, preset, case = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="docs_commands_") as work:
        globals()["case_" + case](repo, preset, work)
    if failures:
        print("FAILED: " + ", ".join(failures))
        sys.exit(1)
    if skips:
        print("SKIPPED (needs a virtual display): " + ", ".join(skips))
        sys.exit(77)
    print("ok: " + case)


if __name__ == "__main__":
    main()
