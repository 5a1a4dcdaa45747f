"""Octave at a pseudo-terminal: Ctrl-C during a long Python call or a long
command stops it within a second, assigns nothing, keeps the workspace,
releases what the command made and leaves no Python error pending; the next
command works, and Octave's own Ctrl-C outside Python calls is unchanged.

    python3 interrupt.py path/to/octave-cli path/to/build/octave
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_session  # noqa: E402

OCTAVE, FOLDER = sys.argv[1], sys.argv[2]
PROMPT = ">> "


class Session(pty_session.Session):
    def __init__(self):
        super().__init__([OCTAVE, "--no-gui", "--norc", "--no-history", "--quiet",
                          "--no-line-editing", "--path", FOLDER])

    def interrupt(self, statement, what, settle=0.5):
        """Runs statement, sends Ctrl-C settle seconds after it has started,
        and returns the seconds until the prompt came back; what came before
        it is kept in shown."""
        self.send(statement + "\n")
        self.expect("now running", what + " (its start)")
        time.sleep(settle)
        start = time.monotonic()
        self.send("\x03")
        self.shown = self.expect(PROMPT, what + " (the prompt after Ctrl-C)")
        return time.monotonic() - start

    def check(self, statement, answer, what):
        self.send(statement + "\n")
        if answer:
            self.expect(answer, what)
        self.expect(PROMPT, what + " (the prompt after it)")


s = Session()
s.send("PS1('>> '); sp = sympy__sp(); x = 1;\n")
s.expect(PROMPT, "the first prompt")
# The marker is printed by the statement, not echoed with it.
seconds = s.interrupt("disp(['now' ' running']), r = sp.factorint(sp.Integer(2)^128 + 1)",
                      "Ctrl-C in a long SymPy call")
if seconds > 1.5:
    sys.exit(f"the SymPy call went on for {seconds:.1f} s after Ctrl-C")
s.check("printf('x %d, r %d\\n', x, exist('r', 'var'))", "x 1, r 0", "the workspace kept")
s.check("sympy__double2sym(0.5)", "ans = 1/2", "the next command")
s.check("sp.Integer(3) + 1", "ans = 4", "no Python error pending")
# Octave puts its own handler back after an error at the prompt.
s.check("error('an error at the prompt')", "an error at the prompt", "an error")
seconds = s.interrupt("disp(['now' ' running']), r = sp.factorint(sp.Integer(2)^128 + 1)",
                      "Ctrl-C in a SymPy call after an error")
if seconds > 1.5:
    sys.exit(f"the SymPy call after an error went on for {seconds:.1f} s after Ctrl-C")
s.check("n0 = __kulsympy__('cstructs');", None, "a count of C-structs")
seconds = s.interrupt("big = rand(1000) + 0.5; disp(['now' ' running']), m = sympy__double2sym(big)",
                      "Ctrl-C in a long command")
if seconds > 1.5:
    sys.exit(f"the command went on for {seconds:.1f} s after Ctrl-C")
s.check("printf('m %d, %+d C-structs\\n', exist('m', 'var'), __kulsympy__('cstructs') - n0)",
        "m 0, +0 C-structs", "nothing of the command kept")
# Python code that catches the KeyboardInterrupt ends its call normally: the
# Ctrl-C then stops the statement as Octave's, and no later call sees it.
s.check("b = sp.external.import_module('builtins'); g = b.dict();", None, "builtins")
s.interrupt("disp(['now' ' running']), b.exec(sprintf('import time\\ntry:\\n"
            "    while True: time.sleep(0.01)\\nexcept KeyboardInterrupt:\\n    pass\\n'), g);"
            " disp('went on')",
            "Ctrl-C caught in Python")
if "went on" in s.shown:
    sys.exit("the statement went on after a Ctrl-C Python caught")
s.check("sp.Integer(3) + 1", "ans = 4", "no KeyboardInterrupt left for a later call")
# A Ctrl-C while a call is past its Python part (here cell(L) making two
# million Octave values) leaves Python's signal tripped and the call runs to
# its end: Octave stops the statement, and the next, unrelated call must not
# fail with the KeyboardInterrupt Python would raise. Python prints the
# marker, so that Ctrl-C follows it at once.
s.check("L = b.list(b.range(2000000));", None, "a long list")
s.interrupt("b.print(['now' ' running'], pyargs('flush', true)); c = cell(L); disp('went on')",
            "Ctrl-C in a call past its Python part", settle=0)
if "went on" in s.shown:
    sys.exit("the statement went on after a Ctrl-C in a call that ran to its end")
s.check("sp.Integer(3) + 1", "ans = 4", "no tripped signal left for a later call")
s.check("clear L c", None, "the long list gone")
s.interrupt("disp(['now' ' running']), while true, end", "Ctrl-C in an Octave loop")
s.check("y = sp.Symbol('y') + 1", "y = y + 1", "Python after an Octave interrupt")
s.send("exit\n")
_, status = os.waitpid(s.pid, 0)
if status != 0:
    sys.exit(f"Octave's exit status: {status}")

# In a fresh session, right after the first Python call, Ctrl-C stops a plain
# Octave loop at once.
s = Session()
s.send("PS1('>> '); sp = sympy__sp();\n")
s.expect(PROMPT, "the first prompt of a fresh session")
seconds = s.interrupt("disp(['now' ' running']), while true, end",
                      "Ctrl-C in an Octave loop after the first Python call")
if seconds > 1.5:
    sys.exit(f"the Octave loop after the first Python call went on for {seconds:.1f} s")
s.send("exit\n")
_, status = os.waitpid(s.pid, 0)
if status != 0:
    sys.exit(f"Octave's exit status in the fresh session: {status}")
# Loading the package starts no Python: the first sym value loads SymPy and
# kulsym. A Ctrl-C during that load stops the statement, early or late in it
# (at a share of the load's time measured first; a pause after the load keeps
# a late Ctrl-C inside the statement should the load be quicker this time);
# the session goes on, and the next use works: a Ctrl-C inside one of SymPy's
# imports would leave it half made in Python's modules, and every later load
# failing.
s = Session()
s.send("PS1('>> '); tic; x = sym('x'); printf(['first' ' load %.3f\\n'], toc);\n")
s.expect("first load ", "the time of a first load")
load = float(s.expect("\n", "the time of a first load"))
s.expect(PROMPT, "the prompt after a first load")
s.send("exit\n")
os.waitpid(s.pid, 0)
for share in (0.05, 0.4, 0.65, 0.8):
    s = Session()
    s.send("PS1('>> ');\n")
    s.expect(PROMPT, "the first prompt of a session without Python")
    what = f"Ctrl-C at {share:.0%} of the first load"
    s.interrupt("disp(['now' ' running']), x = sym('x'), pause(5)", what, settle=share * load)
    if share < 0.1 and "x = x" in s.shown:
        sys.exit(f"{what}: the statement went on")
    s.check("y = sym('y'), diff(y^2)", "ans = 2*y", f"the load after {what}")
    s.send("exit\n")
    _, status = os.waitpid(s.pid, 0)
    if status != 0:
        sys.exit(f"Octave's exit status after {what}: {status}")
print("Ctrl-C stopped the SymPy call, the command, the loop and the first load; the session "
      "went on")
