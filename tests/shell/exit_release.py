"""kulsh releases its Python objects before Python ends: a file that an
object's __del__ and an atexit handler complete holds all of its text once
kulsh has exited, whether the script ends, stops at an error or calls exit.

    python3 exit_release.py path/to/kulsh
"""
import os
import subprocess
import sys
import tempfile

KULSH = sys.argv[1]

# W writes "opened " when made and "released" from __del__; the atexit
# handler appends " atexit" to a second file.
SCRIPT = r"""sp = sympy__sp(); builtins = sp.__builtins__; space = builtins.get('dict')();
run = builtins.get('exec');
run(sprintf('import atexit\nclass W:\n def __init__(s, p):\n  s.f = open(p, "w"); s.f.write("opened ")\n def __del__(s):\n  s.f.write("released"); s.f.close()\n'), space);
run(sprintf('def note(p):\n with open(p, "a") as f: f.write(" atexit")\n'), space);
held = space.get('W')('{object}');
kept = {{held, sp.Symbol('x')}};
space.get('atexit').register(space.get('note'), '{handler}');
{ending}
"""

failed = False
for ending, status in [("", 0), ("undefined_name", 1), ("exit", 0)]:
    with tempfile.TemporaryDirectory() as work:
        paths = {"object": os.path.join(work, "object.txt"),
                 "handler": os.path.join(work, "handler.txt")}
        script = os.path.join(work, "run.kul")
        with open(script, "w") as f:
            f.write(SCRIPT.format(ending=ending, **paths))
        run = subprocess.run([KULSH, script], capture_output=True, text=True, timeout=120)
        got = {}
        for name, path in paths.items():
            got[name] = open(path).read() if os.path.exists(path) else None
        want = {"object": "opened released", "handler": " atexit"}
        if run.returncode != status or got != want:
            print(f"ending {ending or 'at the end'!r}: status {run.returncode} (want {status}), "
                  f"files {got} (want {want}), stderr {run.stderr!r}")
            failed = True
sys.exit(1 if failed else 0)
