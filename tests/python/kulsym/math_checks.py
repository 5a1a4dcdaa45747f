"""The values, payload builders and checks the tests of the calculus,
transform, algebra and solving rows share."""
import unittest

import sympy as sp

import kulsym
# the row modules, loaded as the adapter loads them
import kulsym.arguments  # noqa: F401
import kulsym.calculus  # noqa: F401
import kulsym.transforms  # noqa: F401
import kulsym.algebra  # noqa: F401
import kulsym.solve  # noqa: F401
from kulsym import Array, Error, Numbers, SymFun, call

x, y, z, t, s, v, w, n, k, a, b, c = sp.symbols('x y z t s v w n k a b c')
xp = sp.Symbol('x', positive=True)
I, R = sp.Integer, sp.Rational
pi, oo, nan = sp.pi, sp.oo, sp.nan
Y = sp.Function('y')(t)
F, G = sp.Function('f')(t), sp.Function('g')(t)


def M(rows, *values):
    """A rows x n payload of values given row by row (as typed in Octave)."""
    cols = len(values) // rows if rows else 0
    return kulsym.array(rows, cols, [sp.sympify(values[i * cols + j])
                                     for j in range(cols) for i in range(rows)])


def row(*values):
    return M(1, *values)


def col(*values):
    return M(len(values), *values)


EMPTY_COLUMN = Array(0, 1, ())


def eq(lhs, rhs):
    """An equation as the == operator builds it."""
    return sp.Eq(lhs, rhs, evaluate=False)


def equal(got, want):
    """Same value: payloads element by element (structurally, else
    simplify(a - b) == 0), structs field by field, doubles with a tolerance."""
    if isinstance(want, dict):
        return isinstance(got, dict) and got.keys() == want.keys() and all(
            equal(got[key], want[key]) for key in want)
    if isinstance(want, Numbers):
        return (isinstance(got, Numbers) and (got.rows, got.cols) == (want.rows, want.cols)
                and all(abs(g - v) < 1e-12 for g, v in zip(got.values, want.values)))
    if isinstance(want, SymFun):
        return isinstance(got, SymFun) and got.vars == want.vars and equal(got.formula, want.formula)
    if isinstance(want, Array) or isinstance(got, Array):
        return (isinstance(got, Array) and isinstance(want, Array) and got.shape == want.shape
                and all(equal(g, v) for g, v in zip(got.flat, want.flat)))
    if got == want:
        return True
    if isinstance(want, sp.Expr) and isinstance(got, sp.Expr):
        return sp.simplify(got - want) == 0
    return False


def near(got, want, tolerance=1e-25):
    """Numeric payloads within tolerance, element by element."""
    if isinstance(want, Array):
        return (isinstance(got, Array) and got.shape == want.shape
                and all(near(g, v, tolerance) for g, v in zip(got.flat, want.flat)))
    return abs(sp.N(got - want, 40)) < tolerance


def same_form(got, want):
    """Structurally equal: the form itself, not only the value."""
    return got == want


class Check(unittest.TestCase):
    def check_rows(self, rows, equal=equal):
        for name, args, nargout, want in rows:
            with self.subTest(call=f'{name}{args}'):
                got = call(name, list(args), nargout)
                got = got[0] if nargout == 1 else got
                if nargout == 1:
                    self.assertTrue(equal(got, want), f'{got!r} is not {want!r}')
                else:
                    self.assertEqual(len(got), nargout)
                    for g, v in zip(got, want):
                        self.assertTrue(equal(g, v), f'{g!r} is not {v!r}')


class ErrorCheck(unittest.TestCase):
    def check_errors(self, rows):
        """(name, args, pattern[, nargout]): the call raises Error matching pattern."""
        for name, args, pattern, *nargout in rows:
            with self.subTest(call=f'{name}{args}'):
                with self.assertRaisesRegex(Error, pattern):
                    call(name, args, nargout[0] if nargout else 1)

    def check_help(self, module):
        """Every row of module has help whose first line is its usage."""
        for name, row_ in kulsym.FUNCTIONS.items():
            if row_.function.__module__ == module:
                usage = row_.help.split('\n')[0]
                with self.subTest(name=name):
                    self.assertTrue(usage.startswith(f'-- {name} (') or
                                    usage.startswith('-- ') and f' = {name} (' in usage)
