"""Runs the sessions a page shows and compares their output with the page's.

    python3 run_page.py PAGE --kulsh path/kulsh --octave path/octave-cli --path build/octave

A session is a fenced block with lines that start with ">> ": those lines,
without the prompt, are the script; every other line is the output the
script must print, in order. A first line "$ build/kulsh" runs the block in
kulsh; any other first line "$ ..." or none runs it in Octave, with the
adapter's folder on its path and plots drawn headless. Each block runs in a temporary folder of its
own (so a block may write files) and must end with status 0 and nothing on
standard error.
"""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

PROMPT = ">> "
FENCE = "```"
# Before an Octave session: plots go to an invisible figure through a gnuplot
# whose own warnings stay out of the output (the page shows none).
QUIET_GNUPLOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "octave", "checks",
                             "quiet_gnuplot")
HEADLESS = ["warning ('off', 'Octave:gnuplot-graphics');", "graphics_toolkit ('gnuplot');",
            f"gnuplot_binary ('{QUIET_GNUPLOT}');", "set (0, 'defaultfigurevisible', 'off');"]


def sessions(lines):
    """Yields (line number, program, script lines, expected lines) for each
    fenced block of the page that has a prompt in it."""
    block, start = None, 0
    for number, line in enumerate(lines, 1):
        if line.startswith(FENCE):
            if block is None:
                block, start = [], number + 1
                continue
            if any(text.startswith(PROMPT) for text in block):
                program = "octave"
                if block[0].startswith("$ "):
                    if block[0].split()[1:2] == ["build/kulsh"]:
                        program = "kulsh"
                    block = block[1:]
                script = [text[len(PROMPT):] for text in block if text.startswith(PROMPT)]
                expected = [text for text in block if not text.startswith(PROMPT)]
                yield start, program, script, expected
            block = None
        elif block is not None:
            block.append(line)


def run(program, script, options, folder):
    name = "session.kul" if program == "kulsh" else "session.m"
    if program == "octave":
        script = HEADLESS + script
    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
        file.write("".join(line + "\n" for line in script))
    if program == "kulsh":
        command = [options.kulsh, name]
    else:
        command = [options.octave, "--no-gui", "--norc", "--no-history", "--no-window-system",
                   "--quiet", "--path", options.path, name]
    return subprocess.run(command, cwd=folder, capture_output=True, text=True, check=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--kulsh", required=True)
    parser.add_argument("--octave", required=True)
    parser.add_argument("--path", required=True, help="the adapter's folder")
    options = parser.parse_args()
    options.kulsh, options.path = os.path.abspath(options.kulsh), os.path.abspath(options.path)
    with open(options.page, encoding="utf-8") as file:
        lines = file.read().splitlines()
    failed, count = False, 0
    for start, program, script, expected in sessions(lines):
        count += 1
        with tempfile.TemporaryDirectory() as folder:
            result = run(program, script, options, folder)
        where = f"{options.page}:{start} ({program})"
        got = result.stdout.splitlines()
        if got != expected:
            failed = True
            print(f"{where}: the output differs from the page's")
            sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
                expected, got, "the page", "the output", lineterm=""))
        if result.stderr or result.returncode != 0:
            failed = True
            print(f"{where}: status {result.returncode}, standard error:\n{result.stderr}")
    if count == 0:
        print(f"{options.page}: no session (a fenced block with '{PROMPT}' lines)")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
