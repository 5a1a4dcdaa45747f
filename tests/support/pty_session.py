"""A program at a pseudo-terminal, for the tests that type at its prompt."""
import os
import pty
import select
import sys
import time

TIMEOUT = 60


class Session:
    def __init__(self, argv):
        self.name = os.path.basename(argv[0])
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = "dumb"
            os.execv(argv[0], argv)
        self.seen = ""

    def expect(self, text, what):
        """Reads until text has come and returns what came before it."""
        deadline = time.monotonic() + TIMEOUT
        while text not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                sys.exit(f"{what}: no {text!r} within {TIMEOUT} s; got {self.seen[-500:]!r}")
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit(f"{what}: {self.name} ended before {text!r}; got {self.seen[-500:]!r}")
            self.seen += chunk.decode(errors="replace").replace("\r", "")
        before, self.seen = self.seen.split(text, 1)
        return before

    def send(self, text):
        os.write(self.fd, text.encode())
