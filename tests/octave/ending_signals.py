"""SIGTERM, SIGHUP and SIGQUIT end Octave during a long sym call as they do
during an Octave loop: within seconds, with the status Octave gives and the
workspace saved as Octave saves it. So does SIGINT, which ends Octave run
with --eval (Octave's handler calls exit() on the thread that took it,
while the interpreter thread is inside Python).

    python3 ending_signals.py path/to/octave-cli path/to/build/octave
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

OCTAVE, FOLDER = sys.argv[1], os.path.abspath(sys.argv[2])
SECONDS = 5  # how long Octave may take to end after the signal
START = "syms x; y = x + 1; disp(['now' ' running']); fflush(stdout); "
OCTAVE_LOOP = START + "while true, end"
SYM_CALLS = [START + "nthprime(sym(10)^13)", START + "str2sym('10^(10^10)')"]


def ended(code, sig):
    """Runs code, sends sig half a second after it has started, and returns
    (status, seconds until Octave ended, whether it saved its workspace),
    status None for an Octave still running after SECONDS."""
    with tempfile.TemporaryDirectory() as folder:
        p = subprocess.Popen([OCTAVE, "--no-gui", "--norc", "--no-history", "--quiet",
                              "--no-window-system", "--path", FOLDER, "--eval", code],
                             cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        if p.stdout.readline() != b"now running\n":
            p.kill()
            p.wait()
            sys.exit(f"{code!r}: Octave ended before its marker")
        time.sleep(0.5)
        p.send_signal(sig)
        start = time.monotonic()
        try:
            p.wait(timeout=SECONDS)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return None, SECONDS, False
        return (p.returncode, time.monotonic() - start,
                os.path.exists(os.path.join(folder, "octave-workspace")))


SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGINT)
runs = [(code, sig) for sig in SIGNALS
        for code in [OCTAVE_LOOP] + SYM_CALLS[: 2 if sig == signal.SIGTERM else 1]]
results = {}


def run(code, sig):
    try:
        results[code, sig] = ended(code, sig)
    except BaseException as e:  # noqa: B036 (reported by the main thread)
        results[code, sig] = e


threads = [threading.Thread(target=run, args=r) for r in runs]
for t in threads:
    t.start()
for t in threads:
    t.join()

for r in results.values():
    if isinstance(r, BaseException):
        sys.exit(str(r))
failed = False
for sig in SIGNALS:
    expected = results[OCTAVE_LOOP, sig]
    if expected[0] is None:
        sys.exit(f"{sig.name} did not end an Octave loop within {SECONDS} s")
    for code in SYM_CALLS:
        if (code, sig) not in results:
            continue
        status, seconds, saved = results[code, sig]
        call = code[len(START):]
        if status is None:
            print(f"{sig.name} during {call}: Octave still running after {SECONDS} s")
            failed = True
        elif (status, saved) != expected[::2]:
            print(f"{sig.name} during {call}: status {status}, workspace saved {saved}; "
                  f"in an Octave loop: status {expected[0]}, workspace saved {expected[2]}")
            failed = True
if failed:
    sys.exit(1)
print("SIGTERM, SIGHUP, SIGQUIT and SIGINT ended the sym calls as they end an Octave loop")
