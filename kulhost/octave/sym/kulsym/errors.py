"""Errors meant for the user and the warnings a call queues.

An Error's message is shown alone; warn() queues an Octave warning the
adapter issues after the call returns.
"""


# ---- errors and warnings ----------------------------------------------------


class Error(Exception):
    """A misuse the adapter reports with this message alone."""


pending_warnings = []


def warn(message):
    """Queues an Octave warning; the adapter issues it when the call returns."""
    pending_warnings.append(message)


def take_warnings():
    taken = list(pending_warnings)
    pending_warnings.clear()
    return taken
