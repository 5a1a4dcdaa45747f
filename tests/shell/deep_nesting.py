"""100,000 levels of brackets, operators and blocks given to kulsh: each is
an error naming the limit, the shell does not crash, and the statement after
them still runs.

    python3 deep_nesting.py path/to/kulsh
"""
import subprocess
import sys

LEVELS = 100_000
cases = [
    "a = " + "(" * LEVELS + "1" + ")" * LEVELS,
    "b = " + "[" * LEVELS + "1" + "]" * LEVELS,
    "c = " + "{" * LEVELS + "}" * LEVELS,
    "d = " + "-" * LEVELS + "1",
    "e = " + "~" * LEVELS + "1",
    "f = sin" + "(sin" * LEVELS + ")" * LEVELS,
    "if 1 " * LEVELS + "end " * LEVELS,
    "g = 1" + "+1" * LEVELS,
    "h = 1" + "'" * LEVELS,
    "k = x" + ".y" * LEVELS,
]
text = "\n".join(cases) + "\nz = 2\n"
run = subprocess.run([sys.argv[1], "--keep-going"], input=text.encode(),
                     capture_output=True, timeout=300)
out, err = run.stdout.decode(), run.stderr.decode()
lines = err.splitlines()
failures = []
if run.returncode != 1:
    failures.append(f"status {run.returncode}, not 1")
if out != "z = 2\n":
    failures.append(f"standard output {out[:200]!r}")
if len(lines) != len(cases):
    failures.append(f"{len(lines)} errors for {len(cases)} statements")
for line in lines:
    if "deeper than" not in line:
        failures.append(f"unexpected error {line[:200]!r}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
