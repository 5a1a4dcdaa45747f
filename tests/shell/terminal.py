"""kulsh at a pseudo-terminal: tab completion, continuation lines, Ctrl-C at
the prompt, in a long SymPy call and in loops, Ctrl-D, and Ctrl-C in a
script (status 130).

    python3 terminal.py path/to/kulsh
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_session  # noqa: E402
from pty_session import TIMEOUT  # noqa: E402

KULSH = sys.argv[1]


class Session(pty_session.Session):
    def __init__(self):
        super().__init__([KULSH])

    def statement(self, text, answer, what):
        """Sends a line, waits for answer (if any) and the next prompt, and
        returns what came before the answer."""
        self.send(text + "\n")
        before = self.expect(answer, what) if answer else ""
        self.expect(">> ", what + " (the prompt after it)")
        return before


s = Session()
s.expect(">> ", "the first prompt")
s.statement("sp = sympy__sp();", None, "a statement")

# Completion of a variable, and of a Python attribute after 'obj.' (the
# echo of typed text varies with the terminal: only results are checked).
s.statement("a_long_variable_name = 7;", None, "an assignment")
s.statement("a_long_var\t", "a_long_variable_name = 7", "completing a variable")
s.statement("sp.solv\t(sp.Symbol('x')^2 - 4)", "ans = [-2, 2]", "completing sp.solv to sp.solve")
s.statement("numel\t(1:4)", "ans = 4", "completing a builtin")

# A block over several lines waits for its end at a continuation prompt.
s.send("for k = 1:2\n")
s.expect("   ", "the continuation prompt")
s.send("fprintf('pass %d\\n', k)\n")
s.send("end\n")
s.expect("pass 1\npass 2\n", "the loop typed over three lines")
s.expect(">> ", "the prompt after the loop")

# Every statement of a block typed over several lines runs, once its end comes.
s.send("if true\n")
s.expect("   ", "the continuation prompt of an if")
s.send("a = 1\n")
s.send("b = 2\n")
s.send("end\n")
before = s.expect("b = 2\n", "the if typed over four lines")
if "a = 1\n" not in before:
    sys.exit(f"the if's first statement did not run: {before!r}")
s.expect(">> ", "the prompt after the if")

# Ctrl-C abandons the line being typed, and an unfinished block. Each Ctrl-C
# goes once its moment has shown (the echo, the prompt), however loaded the
# machine: a Ctrl-C right after a prompt must end the wait for a key too.
s.send("this_is_abandoned")
s.expect("this_is_abandoned", "the echo of a typed line")
s.send("\x03")
s.expect(">> ", "the prompt after Ctrl-C on a typed line")
s.send("if true\n")
s.expect("   ", "the continuation prompt of an if")
s.send("\x03")
s.expect(">> ", "the prompt after Ctrl-C in a block")
before = s.statement("1 + 1", "ans = 2", "a statement after the abandoned ones")
if "error" in before:
    sys.exit(f"an abandoned line ran: {before!r}")

# Ctrl-C stops a long SymPy call, a loop of SymPy calls at once, and a loop
# of the shell's own; the workspace stays and no Python error is left.
for what, code in [
    ("a long SymPy call", "sp.factorint(sp.Integer(2)^512 + 1)"),
    ("a loop of SymPy calls",
     "for k = 1:100000, sp.factorint(sp.Integer(2)^64 + k); end"),
    ("a loop of the shell", "n = 0; while true, n = n + 1; end"),
]:
    # Ctrl-C goes once the statement is running, however slowly it starts.
    s.send("disp('running'), " + code + "\n")
    s.expect("running\n", what + ": the statement started")
    time.sleep(0.5)
    started = time.monotonic()
    s.send("\x03")
    s.expect("error: KeyboardInterrupt", what)
    if time.monotonic() - started > 10:
        sys.exit(f"{what}: Ctrl-C took {time.monotonic() - started:.1f} s")
    s.expect(">> ", what + ": the prompt after Ctrl-C")
    s.statement("sp.Integer(3) + 1", "ans = 4", what + ": Python at once afterwards")
    s.statement("a_long_variable_name", "a_long_variable_name = 7", what + ": the workspace")

# Ctrl-D on an empty line ends the session with status 0.
s.send("\x04")
_, status = os.waitpid(s.pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit(f"Ctrl-D: the session ended with {status}")

# A script stopped by Ctrl-C reports it with its line and exits with 130,
# also when the statement Ctrl-C came in then fails with another error (here
# Python catches the KeyboardInterrupt, and a name is undefined): one error
# line, the interrupt's. Ctrl-C goes once the script says it is running.
RUNNING = "b = sp.external.import_module('builtins');\nb.print('running', flush=true);\n"
CATCHING = ("b = sp.external.import_module('builtins'); g = b.dict();\n"
            "b.exec(sprintf('import time\\ntry:\\n    print(\"running\", flush=True)\\n"
            "    time.sleep(60)\\nexcept KeyboardInterrupt:\\n    pass\\n'), g) + undefined_name\n"
            "disp('went on')\n")
for what, body, expected in [
    ("a script stopped by Ctrl-C",
     RUNNING + "for k = 1:100000\n  sp.factorint(sp.Integer(2)^64 + k);\nend\n",
     # the line running when it came: the marker's, the loop's or its body's
     r"error: line [345]: KeyboardInterrupt\n"),
    ("a script whose Ctrl-C'd statement fails otherwise", CATCHING,
     r"error: line 3: 'undefined_name' is undefined\n"),
]:
    with tempfile.NamedTemporaryFile("w", suffix=".kul") as script:
        script.write("sp = sympy__sp();\n" + body)  # the line numbers count this one
        script.flush()
        run = subprocess.Popen([KULSH, "--keep-going", script.name], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        line = run.stdout.readline()
        if line != b"running\n":
            sys.exit(f"{what}: the script did not start: {line!r}")
        run.send_signal(signal.SIGINT)
        out, err = run.communicate(timeout=TIMEOUT)
        if run.returncode != 130 or not re.fullmatch(expected, err.decode()) or out:
            sys.exit(f"{what}: status {run.returncode}, {err!r}, {out!r}")
