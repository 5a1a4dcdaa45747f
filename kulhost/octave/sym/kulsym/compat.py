"""What differs between the SymPy releases the package supports (1.11 to
1.14), in one place. Each difference is found by looking for the feature,
not by comparing versions; the one version compared is the oldest supported,
which this module refuses to run below."""
import re
import sys

import sympy as sp

OLDEST = (1, 11)


def _release(version):
    """(1, 11) of '1.11.1', '1.14.0' or '1.13.0rc1'."""
    found = re.match(r'(\d+)\.(\d+)', version)
    return (int(found[1]), int(found[2])) if found else (0, 0)


if _release(sp.__version__) < OLDEST:
    raise ImportError(
        f'kulsympy needs SymPy {OLDEST[0]}.{OLDEST[1]} or newer, and {sys.executable} has SymPy '
        f"{sp.__version__} (Debian: apt-get install python3-sympy; or pip install 'sympy>={OLDEST[0]}.{OLDEST[1]}')")

# The error of inverting a singular matrix: sympy.matrices.exceptions from
# 1.13 on, sympy.matrices.common before.
try:
    from sympy.matrices.exceptions import NonInvertibleMatrixError
except ImportError:  # SymPy 1.11, 1.12
    from sympy.matrices.common import NonInvertibleMatrixError

# Never at SymPy's top level, in every release.
from sympy.core.function import ArgumentIndexError


def printer_settings(printer_class, **settings):
    """settings without those printer_class does not know: a code printer's
    'strict' (raise on what it cannot print) came in 1.13; before it, such
    parts were only collected, which is what strict=False asks for."""
    known = getattr(printer_class, '_default_settings', {})
    return {name: value for name, value in settings.items() if name in known}


__all__ = ['ArgumentIndexError', 'NonInvertibleMatrixError', 'OLDEST', 'printer_settings']
