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


def _expansion(M):
    """det of a square M by cofactors along the first row."""
    if M.rows == 1:
        return M[0, 0]
    if M.rows == 2:
        return M[0, 0] * M[1, 1] - M[0, 1] * M[1, 0]
    return sp.Add(*[(-1) ** j * M[0, j] * _expansion(M.minor_submatrix(0, j)) for j in range(M.rows)])


def laplace_determinant(M):
    """det(M) by cofactor expansion, dividing and simplifying nothing: det's
    method 'laplace', which SymPy 1.11 and 1.12 lack; there the same
    expansion of each diagonal block, as later releases make it."""
    try:
        return M.det(method='laplace')
    except ValueError:  # 'Determinant method 'laplace' unrecognized'
        if M.rows <= 3:  # the explicit formulas, before any method
            return M.det()
        return sp.Mul(*[_expansion(M[b, b]) for b in M.strongly_connected_components()])


def laplace_adjugate(M):
    """M.adjugate(method='laplace'): the transposed cofactors, each minor by
    laplace_determinant."""
    return sp.Matrix(M.rows, M.cols, lambda i, j:
                     (-1) ** ((i + j) % 2) * laplace_determinant(M.minor_submatrix(j, i)))


def printer_settings(printer_class, **settings):
    """settings without those printer_class does not know: a code printer's
    'strict' (raise on what it cannot print) came in 1.13; before it, such
    parts were only collected, which is what strict=False asks for."""
    known = getattr(printer_class, '_default_settings', {})
    return {name: value for name, value in settings.items() if name in known}


__all__ = ['ArgumentIndexError', 'NonInvertibleMatrixError', 'OLDEST', 'laplace_adjugate',
           'laplace_determinant', 'printer_settings']
