"""kulsym.linalg: linear algebra and array functions, called as the adapter calls them."""
import unittest

import sympy as sp

import kulsym
from kulsym import errors
import kulsym.linalg  # noqa: F401  (registers the rows)
from kulsym import Array, Error, Numbers, call

x, y, a, b, c, d = sp.symbols('x y a b c d')
xr, yr = sp.symbols('xr yr', real=True)
xp = sp.Symbol('xp', positive=True)
I, R = sp.Integer, sp.Rational
EMPTY = Array(0, 0, ())


def M(rows, *values):
    """A rows x n payload of values given row by row (as typed in Octave)."""
    cols = len(values) // rows
    return kulsym.array(rows, cols, [sp.sympify(values[i * cols + j])
                                     for j in range(cols) for i in range(rows)])


def _numbers(rows, values, logical):
    cols = len(values) // rows if rows else 0
    return Numbers(rows, cols, [values[i * cols + j] for j in range(cols) for i in range(rows)],
                   logical=logical)


def D(rows, *values):
    """Octave doubles given row by row, as kulsym.Numbers carries them."""
    return _numbers(rows, [float(v) for v in values], False)


def L(rows, *values):
    """Octave logicals given row by row."""
    return _numbers(rows, list(values), True)


def equal(got, want):
    """Same value: payloads element by element (simplify(a - b) == 0), doubles
    and logicals with their shape."""
    if isinstance(want, Numbers):
        return (isinstance(got, Numbers) and (got.rows, got.cols, got.logical) ==
                (want.rows, want.cols, want.logical) and
                all(abs(g - w) < 1e-12 for g, w in zip(got.values, want.values)))
    if isinstance(want, Array) or isinstance(got, Array):
        if not (isinstance(got, Array) and isinstance(want, Array) and got.shape == want.shape):
            return False
        return all(equal(g, w) for g, w in zip(got.flat, want.flat))
    if isinstance(want, (bool, int, float)):
        return type(got) is type(want) and got == want
    return got == want or sp.simplify(got - want) == 0


def matrix(payload):
    return payload.matrix() if isinstance(payload, Array) else sp.ImmutableMatrix([[payload]])


def zero(m):
    return all(sp.simplify(e) == 0 for e in m)


class Values(unittest.TestCase):
    # (function, arguments, nargout, expected outputs)
    CASES = [
        ('det', [M(2, a, b, c, d)], 1, (a * d - b * c,)),
        ('det', [x], 1, (x,)),
        ('inv', [M(2, 2, 1, 1, 1)], 1, (M(2, 1, -1, -1, 2),)),
        ('inv', [M(2, a, b, c, d)], 1, (M(2, *(e / (a * d - b * c) for e in (d, -b, -c, a))),)),
        ('rank', [M(2, 1, 2, 2, 4)], 1, (1,)),
        ('rank', [M(2, x, 0, 0, y)], 1, (2,)),
        ('trace', [M(2, x, 1, 2, y)], 1, (x + y,)),
        ('eig', [M(2, 2, 0, 0, 2)], 1, (M(2, 2, 2),)),
        ('eig', [M(2, 4, 1, 2, 3)], 1, (M(2, 2, 5),)),
        ('eig', [M(2, 1, 1, 0, 1)], 3, (M(2, 1, 0), M(2, 1, 0, 0, 1), D(1, 1))),
        ('charpoly', [M(2, 1, 2, 3, 4)], 1, (M(1, 1, -5, -2),)),
        ('charpoly', [M(2, 1, 2, 3, 4), x], 1, (x ** 2 - 5 * x - 2,)),
        ('null', [M(2, 1, 1, 1, 1)], 1, (M(2, -1, 1),)),
        ('null', [M(2, 1, 0, 0, 1)], 1, (Array(2, 0, ()),)),
        ('orth', [M(2, 1, 1, 1, 1)], 1, (M(2, sp.sqrt(2) / 2, sp.sqrt(2) / 2),)),
        ('orth', [M(2, 1, 1, 1, 1), 'skipnormalization'], 1, (M(2, 1, 1),)),
        ('rref', [M(2, 1, 2, 2, 4)], 2, (M(2, 1, 2, 0, 0), D(1, 1))),
        ('jordan', [M(2, 1, 1, 0, 1)], 1, (M(2, 1, 1, 0, 1),)),
        ('svd', [M(2, 3, 0, 0, -4)], 1, (M(2, 4, 3),)),
        ('expm', [M(2, 0, 1, 0, 0)], 1, (M(2, 1, 1, 0, 1),)),
        ('expm', [M(2, 0, 1, -1, 0)], 1, (M(2, sp.cos(1), sp.sin(1), -sp.sin(1), sp.cos(1)),)),
        ('kron', [M(1, 1, x), M(2, 1, 2)], 1, (M(2, 1, x, 2, 2 * x),)),
        ('dot', [M(1, x, y), M(1, 1, 2)], 1, (sp.conjugate(x) + 2 * sp.conjugate(y),)),
        ('dot', [M(2, 1, 2, 3, 4), M(2, 1, 1, 1, 1)], 1, (M(1, 4, 6),)),
        ('cross', [M(1, 1, 0, 0), M(3, 0, 1, 0)], 1, (M(1, 0, 0, 1),)),
        ('norm', [M(1, x, y)], 1, (sp.sqrt(sp.Abs(x) ** 2 + sp.Abs(y) ** 2),)),
        ('norm', [M(1, 3, -4), I(1)], 1, (I(7),)),
        ('norm', [M(1, 3, -4), sp.oo], 1, (I(4),)),
        ('norm', [M(1, 3, -4), -sp.oo], 1, (I(3),)),
        ('norm', [M(1, 3, -4), 'fro'], 1, (I(5),)),
        ('norm', [M(1, xr, yr), I(3)], 1, ((sp.Abs(xr) ** 3 + sp.Abs(yr) ** 3) ** R(1, 3),)),
        ('norm', [M(2, 1, 2, 3, 4), I(1)], 1, (I(6),)),
        ('norm', [M(2, 1, 2, 3, 4), 'inf'], 1, (I(7),)),
        ('norm', [M(2, 1, 2, 3, 4), 'fro'], 1, (sp.sqrt(30),)),
        ('norm', [M(2, 3, 0, 0, -4)], 1, (I(4),)),
        ('diag', [M(1, 1, x)], 1, (M(2, 1, 0, 0, x),)),
        ('diag', [M(1, 1, 2), I(-1)], 1, (M(3, 0, 0, 0, 1, 0, 0, 0, 2, 0),)),
        ('diag', [M(2, 1, 2, 3, 4)], 1, (M(2, 1, 4),)),
        ('diag', [M(2, 1, 2, 3, 4, 5, 6), I(1)], 1, (M(2, 2, 6),)),
        ('tril', [M(2, 1, 2, 3, 4)], 1, (M(2, 1, 0, 3, 4),)),
        ('triu', [M(2, 1, 2, 3, 4), I(1)], 1, (M(2, 0, 2, 0, 0),)),
        ('fliplr', [M(2, 1, 2, 3, 4)], 1, (M(2, 2, 1, 4, 3),)),
        ('flipud', [M(2, 1, 2, 3, 4)], 1, (M(2, 3, 4, 1, 2),)),
        ('repmat', [M(1, x, 1), I(2), I(2)], 1, (M(2, x, 1, x, 1, x, 1, x, 1),)),
        ('repmat', [x, M(1, 1, 3)], 1, (M(1, x, x, x),)),
        ('repmat', [x, I(0), I(2)], 1, (Array(0, 2, ()),)),
        ('linspace', [I(0), I(1), I(5)], 1, (M(1, 0, R(1, 4), R(1, 2), R(3, 4), 1),)),
        ('linspace', [x, y, I(1)], 1, (y,)),
        ('colon', [x, x + 2], 1, (M(1, x, x + 1, x + 2),)),
        ('colon', [I(2), R(-1, 2), I(1)], 1, (M(1, 2, R(3, 2), 1),)),
        ('colon', [I(2), I(1)], 1, (Array(1, 0, ()),)),
        ('colon', [I(0), I(2), I(5)], 1, (M(1, 0, 2, 4),)),        # 6 would pass 5: ends at 4
        ('colon', [I(5), I(-2), I(0)], 1, (M(1, 5, 3, 1),)),
    ]

    # Sums, products and the first non-singleton dimension.
    CASES += [
        ('sum', [M(2, x, y, 1, 2)], 1, (M(1, x + 1, y + 2),)),
        ('sum', [M(2, x, y, 1, 2), I(2)], 1, (M(2, x + y, 3),)),
        ('sum', [M(1, x, y, 1)], 1, (x + y + 1,)),
        ('sum', [M(2, x, y), I(3)], 1, (M(2, x, y),)),
        ('sum', [EMPTY], 1, (I(0),)),
        ('sum', [Array(0, 3, ())], 1, (M(1, 0, 0, 0),)),
        ('prod', [M(1, x, y, 3)], 1, (3 * x * y,)),
        ('prod', [EMPTY], 1, (I(1),)),
        ('cumsum', [M(1, x, y, 3)], 1, (M(1, x, x + y, x + y + 3),)),
        ('cumprod', [M(2, 1, 2, 3, 4), I(2)], 1, (M(2, 1, 2, 3, 12),)),
        ('cumsum', [EMPTY], 1, (EMPTY,)),
    ]

    # min, max, sort: by value, complex by magnitude, NaN left out, indices doubles.
    CASES += [
        ('max', [M(1, 1, 5, 3)], 2, (I(5), D(1, 2))),
        ('min', [M(2, 1, 5, 3, 0)], 2, (M(1, 1, 0), D(1, 1, 2))),
        ('max', [M(1, sp.pi, R(22, 7), 3)], 2, (R(22, 7), D(1, 2))),
        ('max', [M(1, 2, 2)], 2, (I(2), D(1, 1))),
        ('max', [M(1, sp.nan, 2, -3 * sp.I)], 2, (-3 * sp.I, D(1, 3))),
        ('min', [M(1, sp.nan, sp.nan)], 2, (sp.nan, D(1, 1))),
        ('max', [M(2, 1, 5, 3, 0), EMPTY, I(2)], 2, (M(2, 5, 3), D(2, 2, 1))),
        ('max', [M(1, 1, 5, 3), I(2)], 1, (M(1, 2, 5, 3),)),
        ('min', [M(2, 1, 5), M(1, 3, 4)], 1, (M(2, 1, 1, 3, 4),)),
        ('max', [M(1, x, y)], 1, (sp.Max(x, y),)),
        ('max', [M(1, xr, xr + 1)], 2, (xr + 1, D(1, 2))),
        ('max', [x, x + 1], 1, (x + 1,)),
        ('max', [EMPTY], 2, (EMPTY, D(0))),
        ('max', [Array(0, 3, ())], 1, (Array(0, 3, ()),)),
        ('sort', [M(1, 3, 1, 2)], 2, (M(1, 1, 2, 3), D(1, 2, 3, 1))),
        ('sort', [M(1, 3, 1, 2), 'descend'], 2, (M(1, 3, 2, 1), D(1, 1, 3, 2))),
        ('sort', [M(1, 1, 2, 1), 'descend'], 2, (M(1, 2, 1, 1), D(1, 2, 1, 3))),
        ('sort', [M(2, 3, 1, 2, 0), I(2)], 1, (M(2, 1, 3, 0, 2),)),
        ('sort', [M(2, 3, 1, 2, 0)], 1, (M(2, 2, 0, 3, 1),)),
        ('sort', [M(1, x, sp.nan, sp.pi, 1)], 2, (M(1, 1, sp.pi, sp.nan, x), D(1, 4, 3, 2, 1))),
        ('sort', [M(1, -2, sp.I, 1)], 1, (M(1, 1, sp.I, -2),)),
        ('sort', [M(1, sp.sqrt(2), R(7, 5), R(3, 2))], 1, (M(1, R(7, 5), sp.sqrt(2), R(3, 2)),)),
        # equal as doubles, told apart exactly
        ('sort', [M(1, R(14142135623730951, 10 ** 16), sp.sqrt(2))], 2,
         (M(1, sp.sqrt(2), R(14142135623730951, 10 ** 16)), D(1, 2, 1))),
        ('max', [M(1, sp.sqrt(2), R(14142135623730951, 10 ** 16))], 2,
         (R(14142135623730951, 10 ** 16), D(1, 2))),
        ('sort', [M(1, sp.oo, -sp.oo, 0)], 1, (M(1, -sp.oo, 0, sp.oo),)),
    ]

    # find, nnz, any, all.
    CASES += [
        ('find', [M(2, 0, x, 1, 0)], 1, (D(2, 2, 3),)),
        ('find', [M(2, 0, x, 1, 0)], 3, (D(2, 2, 1), D(2, 1, 2), M(2, 1, x))),
        ('find', [M(2, 0, 1, 0, 2, 3, 0, 0, 4)], 3,                 # wide: columns beyond the rows
         (D(4, 2, 1, 1, 2), D(4, 1, 2, 4, 4), M(4, 3, 1, 2, 4))),
        ('find', [M(1, 0, x, 1, 0)], 1, (D(1, 2, 3),)),
        ('find', [M(1, x, 1, y), I(2), 'last'], 1, (D(1, 2, 3),)),
        ('find', [M(1, 0, 0)], 1, (Numbers(1, 0, []),)),
        ('find', [M(2, 0, 0)], 1, (Numbers(0, 1, []),)),
        ('find', [M(1, sp.S.false, sp.S.true)], 1, (D(1, 2),)),
        # a relation counts where isAlways holds it true under the assumptions;
        # an undecidable or false one does not, an expression where nonzero
        ('find', [M(1, sp.Eq(x, x, evaluate=False), sp.Eq(y, 2), sp.S.true, sp.Gt(xp, 0),
                    sp.Lt(xp, 0), sp.Gt(x, 0), x, 0, sp.Or(sp.Gt(xp, 0), sp.Eq(y, 1)))], 1,
         (D(1, 1, 3, 4, 7, 9),)),
        ('find', [M(2, sp.Eq(x, x, evaluate=False), sp.Gt(xp, 0), sp.Eq(y, 2), y)], 3,
         (D(3, 1, 1, 2), D(3, 1, 2, 2), M(3, sp.Eq(x, x, evaluate=False), sp.Gt(xp, 0), y))),
        ('nnz', [M(1, sp.Gt(xp, 0), sp.Eq(y, 2), y, 0)], 1, (2,)),
        ('nnz', [M(2, 0, x, 1, 0)], 1, (2,)),
        ('any', [M(2, 0, 0, 1, 0)], 1, (L(1, True, False),)),
        ('any', [M(2, 0, 0, 1, 0), I(2)], 1, (L(2, False, True),)),
        ('all', [M(1, 1, sp.pi)], 1, (True,)),
        ('all', [M(1, sp.Eq(1, 1), sp.Lt(xr ** 2, -1))], 1, (False,)),
        ('any', [M(1, 0, sp.Le(0, xr ** 2))], 1, (True,)),
        ('any', [M(1, 0, sp.sin(x) ** 2 + sp.cos(x) ** 2 - 1)], 1, (False,)),
        ('all', [M(1, sp.Eq(sp.sin(x) ** 2 + sp.cos(x) ** 2, 1), 2)], 1, (True,)),
        ('any', [M(1, 0, x)], 1, (False,)),
        ('all', [EMPTY], 1, (True,)),
        ('any', [EMPTY], 1, (False,)),
    ]

    def test_values(self):
        for name, args, nargout, expected in self.CASES:
            with self.subTest(call=name, args=args):
                got = call(name, args, nargout)
                self.assertEqual(len(got), len(expected))
                for g, w in zip(got, expected):
                    self.assertTrue(equal(g, w), f'{name}{tuple(args)} gave {g!r}, expected {w!r}')


class Factorisations(unittest.TestCase):
    """The identities each output form promises, and the shapes."""

    SQUARE = [M(2, 0, 1, 2, 3), M(3, 1, 2, 3, 2, 4, 7, 1, 1, 1), M(2, a, b, c, d),
              M(3, 0, 1, 2, 0, 0, 3, 4, 5, 6)]     # rows taken 3, 1, 2: P is not its own inverse

    def test_lu(self):
        for A in self.SQUARE + [M(3, 1, 2, 3, 4, 5, 6), M(2, 1, 2, 3, 4, 5, 6)]:
            with self.subTest(A=A):
                Am = matrix(A)
                Lm, U = (matrix(v) for v in call('lu', [A], 2))
                self.assertTrue(zero(Lm * U - Am))
                Lo, U, P = (matrix(v) for v in call('lu', [A], 3))
                self.assertTrue(zero(P * Am - Lo * U))
                self.assertTrue(Lo.is_lower and U.is_upper and all(e == 1 for e in Lo.diagonal()))
                Lv, Uv, p = call('lu', [A, 'vector'], 3)
                rows = [int(k) - 1 for k in p.values]
                self.assertTrue(zero(Am.extract(rows, list(range(Am.cols))) - matrix(Lv) * matrix(Uv)))
                Y = matrix(call('lu', [A], 1)[0])
                self.assertTrue(zero(Y - (Lo.row_join(sp.zeros(Lo.rows, Y.cols - Lo.cols)) +
                                          U.col_join(sp.zeros(Y.rows - U.rows, U.cols)) -
                                          sp.eye(*Y.shape))))
                _, _, P5, Q5, R5 = (matrix(v) for v in call('lu', [A], 5))
                self.assertEqual((Q5, R5), (sp.eye(Am.cols), sp.eye(Am.rows)))

    def test_qr(self):
        for A in [M(2, 1, 1, 0, 1), M(3, 1, 2, 2, 4, 3, 6), M(3, 1, 0, 0, 1, 1, 1), M(2, xr, 1, 1, yr)]:
            with self.subTest(A=A):
                Am = matrix(A)
                Q, Rm = (matrix(v) for v in call('qr', [A], 2))
                self.assertEqual(Q.shape, (Am.rows, Am.rows))
                at_point = {xr: 2, yr: R(1, 3)}
                self.assertTrue(zero((Q * Rm - Am).subs(at_point)))
                self.assertTrue(zero((Q.H * Q).subs(at_point) - sp.eye(Am.rows)))
                self.assertTrue(Rm.is_upper)
                Qe, Re = (matrix(v) for v in call('qr', [A, I(0)], 2))
                self.assertEqual(Qe.shape, (Am.rows, min(Am.shape)))
                self.assertTrue(zero((Qe * Re - Am).subs(at_point)))
        Q, Rm = (matrix(v) for v in call('qr', [M(2, x, 1, 1, y), 'real'], 2))
        self.assertTrue(zero(Q * Rm - matrix(M(2, x, 1, 1, y))) and not Q.has(sp.conjugate))
        Q, Rm, P = call('qr', [M(2, 1, 2, 3, 4), 'vector'], 3)
        self.assertTrue(equal(P, D(1, 1, 2)))

    def test_chol(self):
        A = M(2, 4, 2, 2, 3)
        Rm = matrix(call('chol', [A], 1)[0])
        self.assertTrue(Rm.is_upper and zero(Rm.H * Rm - matrix(A)))
        Lm = matrix(call('chol', [A, 'lower'], 1)[0])
        self.assertTrue(Lm.is_lower and zero(Lm * Lm.H - matrix(A)))
        Rm = matrix(call('chol', [M(2, x ** 2 + 1, 0, 0, 1), 'real'], 1)[0])
        self.assertTrue(zero(Rm - sp.Matrix([[sp.sqrt(x ** 2 + 1), 0], [0, 1]])))
        Rm = matrix(call('chol', [M(2, xr ** 2 + 1, 0, 0, 1)], 1)[0])
        self.assertTrue(zero(Rm - sp.Matrix([[sp.sqrt(xr ** 2 + 1), 0], [0, 1]])))
        partial, p = call('chol', [M(3, 1, 0, 0, 0, 1, 0, 0, 0, -1)], 2)
        self.assertEqual(p, 3.0)
        self.assertTrue(equal(partial, M(2, 1, 0, 0, 1)))
        self.assertEqual(call('chol', [A], 2)[1], 0.0)
        self.assertTrue(equal(call('chol', [A, 'vector'], 3)[2], D(1, 1, 2)))
        # with P no error: P the first pivot not proven positive (1: A not
        # Hermitian), R the factor of the rows before it
        for args, (want_R, want_p) in [
                ([M(3, 4, 2, 1, 2, 1, 3, 1, 3, 5)], (M(1, 2), 2.0)),
                ([M(3, 4, 2, 1, 2, 1, 3, 1, 3, 5), 'lower'], (M(1, 2), 2.0)),
                ([M(2, 1, 2, 3, 1)], (EMPTY, 1.0)),
                ([M(2, xr, 1, 1, xr)], (EMPTY, 1.0)),               # xr may be negative
                ([M(2, xp, 1, 1, xp)], (M(1, sp.sqrt(xp)), 2.0)),   # xp - 1/xp may be too
                ([M(2, xp, 1, 1, xp), 'nocheck'], (M(2, sp.sqrt(xp), 1 / sp.sqrt(xp),
                                                     0, sp.sqrt(xp - 1 / xp)), 0.0)),
                # 'nocheck' checks nothing, not even a negative pivot
                ([M(2, 1, 2, 2, 1), 'nocheck'], (M(2, 1, 2, 0, sp.sqrt(3) * sp.I), 0.0))]:
            with self.subTest(args=args):
                got_R, got_p = call('chol', args, 2)
                self.assertTrue(equal(got_R, want_R) and got_p == want_p, (got_R, got_p))
        # proven positive under the assumptions: once a fraction, xp + 2 - 1/(xp + 2) is
        Rm = matrix(call('chol', [M(2, xp + 2, 1, 1, xp + 2)], 1)[0])
        self.assertTrue(zero(Rm.T * Rm - matrix(M(2, xp + 2, 1, 1, xp + 2))))
        # 'real': A = R.'*R without conjugates, symmetric A (a complex entry too)
        for args, want in [([M(2, a, b, b, a), 'real', 'nocheck'],
                            M(2, sp.sqrt(a), b / sp.sqrt(a), 0, sp.sqrt(a - b ** 2 / a))),
                           ([M(2, a, b, b, a), 'real', 'nocheck', 'lower'],
                            M(2, sp.sqrt(a), 0, b / sp.sqrt(a), sp.sqrt(a - b ** 2 / a))),
                           ([M(2, 2, sp.I, sp.I, 2), 'real'], M(2, sp.sqrt(2), sp.I / sp.sqrt(2), 0,
                                                                sp.sqrt(10) / 2))]:
            with self.subTest(args=args):
                got = call('chol', args, 1)[0]
                self.assertTrue(equal(got, want) and not matrix(got).has(sp.conjugate), got)
        # 'lower' without 'real' conjugates each element (no adjoint of a scalar)
        Lm = matrix(call('chol', [M(2, a, b, b, a), 'lower', 'nocheck'], 1)[0])
        upper = matrix(call('chol', [M(2, a, b, b, a), 'nocheck'], 1)[0])
        self.assertTrue(zero(Lm - upper.T.applyfunc(sp.conjugate))
                        and not Lm.has(sp.adjoint) and Lm[0, 1] == 0)

    def test_eig_vectors(self):
        for A in [M(2, 1, 2, 3, 4), M(3, 2, 0, 0, 0, 3, 4, 0, 4, 9), M(2, a, 1, 0, b)]:
            with self.subTest(A=A):
                V, Dm = (matrix(v) for v in call('eig', [A], 2))
                self.assertTrue(zero(matrix(A) * V - V * Dm))
        V, Dm, p = call('eig', [M(3, 1, 1, 0, 0, 1, 0, 0, 0, 2)], 3)
        index = [int(k) - 1 for k in p.values]
        self.assertEqual(matrix(V).cols, 2)
        self.assertTrue(zero(matrix(M(3, 1, 1, 0, 0, 1, 0, 0, 0, 2)) * matrix(V) -
                             matrix(V) * matrix(Dm).extract(index, index)))

    def test_jordan_and_svd(self):
        A = M(3, 1, 1, 0, 0, 1, 0, 0, 0, 2)
        V, J = (matrix(v) for v in call('jordan', [A], 2))
        self.assertTrue(zero(V.inv() * matrix(A) * V - J))
        U, S, V = (matrix(v) for v in call('svd', [M(2, 1, 2, 3, 4)], 3))
        self.assertLess(max(abs(e) for e in (U * S * V.H - sp.Matrix([[1, 2], [3, 4]]))), 1e-25)
        self.assertEqual(matrix(call('svd', [M(3, 1, 2, 3, 4, 5, 6), 'econ'], 3)[1]).shape, (2, 2))


    def test_vpa_matrices_numerically(self):
        """eig and svd of variable-precision numbers work at digits digits."""
        A = M(3, *(sp.Float(v, 32) for v in (1, 2, 3, 4, 5, 6, 7, 8, 10)))
        values = call('eig', [A], 1)[0]
        self.assertEqual(values.shape, (3, 1))
        self.assertTrue(all(isinstance(v, sp.Float) and v._prec > 100 for v in values.flat))
        self.assertEqual(list(values.flat), sorted(values.flat))
        V, Dm = (matrix(v) for v in call('eig', [A], 2))
        self.assertLess(max(abs(e) for e in matrix(A) * V - V * Dm), 1e-28)
        singular = call('svd', [M(2, sp.Float(3, 32), 0, 0, sp.Float(-4, 32))], 1)[0]
        self.assertLess(max(abs(g - w) for g, w in zip(singular.flat, (4, 3))), 1e-30)


class Errors(unittest.TestCase):
    CASES = [
        ('det', [M(1, 1, 2)], 1, 'det: A must be a square matrix (1x2)'),
        ('eig', [M(2, 1, 2, 3, 4, 5, 6)], 1, 'eig: A must be a square matrix (2x3)'),
        ('chol', [M(2, 1, 2, 3, 1)], 1, 'chol: A must be a Hermitian matrix'),
        ('chol', [M(2, 1, 2, 2, 1)], 1, 'chol: A must be positive definite'),
        ('chol', [M(2, a, b, b, c)], 1, 'chol: cannot prove that A is Hermitian'),
        ('chol', [M(2, xr, 1, 1, xr)], 1, 'chol: cannot prove that A is positive definite'),
        ('chol', [M(2, a, b, b, a), 'real'], 1, 'chol: cannot prove that A is positive definite'),
        ('chol', [M(2, 1, 2, 3, 1), 'real'], 1, 'chol: A must be a symmetric matrix'),
        ('svd', [M(1, x, 1)], 3, 'svd: [U, S, V] needs a matrix of numbers; A has the variable x'),
        ('max', [M(1, x, y)], 2, 'max: cannot decide'),
        ('max', [M(1, 1, 2), M(1, 2, 1)], 2, 'max: two outputs only'),
        ('max', [M(1, sp.Lt(x, 1), 2)], 1, 'max: A must hold expressions or numbers'),
        ('min', [M(1, 1, 2), M(1, 2, 1, 3)], 1, 'min: nonconformant arguments (op1 is 1x2, op2 is 1x3)'),
        ('sort', [M(1, 1, 2), 'upward'], 1, "sort: option must be one of 'ascend', 'descend'"),
        ('sum', [M(1, 1, 2), I(0)], 1, 'sum: DIM must be at least 1'),
        ('cross', [M(1, 1, 2), M(1, 1, 2)], 1, 'cross: A and B must have 3 elements'),
        ('dot', [M(1, 1, 2), M(1, 1, 2, 3)], 1, 'dot: sizes of A and B must match (1x2 and 1x3)'),
        ('colon', [x, y], 1, 'colon: the number of steps from x to y is not a number'),
        ('norm', [M(2, 1, 2, 3, 4), I(3)], 1, "norm: a matrix norm needs P = 1, 2, Inf or 'fro'"),
        ('diag', ['text'], 1, 'diag: A must be a sym or numeric array'),
        ('det', [M(1, sp.Eq(x, 1), 2)], 1, 'det: A must be a matrix of expressions or numbers'),
        ('orth', [M(1, 1, 2), 'normalise'], 1, "orth: option must be one of 'skipnormalization'"),
        ('lu', [M(2, 1, 2, 3, 4)], 6, 'lu: called with too many outputs'),
        ('kron', [x], 1, 'kron: called with too few inputs'),
        ('trace', [x, x], 1, 'trace: called with too many inputs'),
    ]

    def test_errors(self):
        for name, args, nargout, message in self.CASES:
            with self.subTest(call=name, args=args):
                with self.assertRaises(Error) as caught:
                    call(name, args, nargout)
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))

    def test_singular_inverse_warns(self):
        errors.take_warnings()
        got = call('inv', [M(2, 1, 2, 2, 4)], 1)[0]
        self.assertEqual(got, M(2, sp.oo, sp.oo, sp.oo, sp.oo))
        self.assertEqual(errors.take_warnings(), ['inv: matrix is singular'])


if __name__ == '__main__':
    unittest.main()
