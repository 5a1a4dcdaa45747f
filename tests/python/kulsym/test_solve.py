"""kulsym.solve: solving equations, systems and differential equations, called
as the adapter calls them."""
import unittest

import sympy as sp

from kulsym import errors
from kulsym import Array, SymFun, call
from math_checks import (Check, EMPTY_COLUMN, ErrorCheck, F, G, I, M, R, Y, a, b, col, eq, equal,
                        k, nan, near, oo, pi, row, t, x, xp, y)


class Solving(Check):
    def test_forms(self):
        two = row(eq(x + y, 3), eq(x - y, 1))
        self.check_rows([
            ('solve', (eq(x ** 2, 2), x), 1, col(-sp.sqrt(2), sp.sqrt(2))),
            ('solve', (x ** 2 - 4,), 1, col(-2, 2)),                   # an expression is = 0
            ('solve', (eq(a * x, b),), 1, b / a),                      # symvar picks x
            ('solve', (eq(xp ** 2, 4),), 1, I(2)),                     # assumptions filter
            ('solve', (eq(xp ** 2, 4), 'IgnoreProperties', True), 1, col(-2, 2)),
            ('solve', (eq(x ** 2, -1), 'Real', True), 1, EMPTY_COLUMN),
            ('solve', (eq(x ** 2, a), x, 'Real', True), 1, col(-sp.sqrt(a), sp.sqrt(a))),
            ('solve', (x,), 1, I(0)),
            ('solve', (x, x), 1, I(0)),
            ('solve', (eq(x ** R(5, 2), 8 ** R(10, 3)), x, 'IgnoreAnalyticConstraints', True), 1, I(16)),
            ('solve', (eq(x ** 2, 2), 'PrincipalValue', True), 1, -sp.sqrt(2)),
            ('solve', (eq(sp.exp(x), -1), x), 1, sp.I * pi),
            ('solve', (eq(sp.sin(x), R(1, 2)),), 1, col(pi / 6, 5 * pi / 6)),
            ('solve', (eq(x, x + 1),), 1, EMPTY_COLUMN),
            ('solve', (two, row(x, y)), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (two,), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (eq(x + y, 3), eq(x - y, 1), x, y), 1, {'x': I(2), 'y': I(1)}),
            ('solve', (two, row(x, y)), 2, (I(2), I(1))),
            ('solve', (row(eq(x ** 2, y), eq(x, y)), row(x, y)), 1, {'x': col(0, 1), 'y': col(0, 1)}),
            ('solve', (eq(sp.cos(x), 1), x, 'ReturnConditions', True), 1,
             {'x': 2 * pi * k, 'parameters': k, 'conditions': sp.Contains(k, sp.S.Integers)}),
            ('solve', (eq(a * x, 1), x, 'ReturnConditions', True), 1,
             {'x': 1 / a, 'parameters': Array(1, 0, ()), 'conditions': sp.Ne(a, 0)}),
            ('solve', (sp.sin(x), x, 'ReturnConditions', True), 3,         # one family, not two
             (pi * k, k, sp.Contains(k, sp.S.Integers))),
            ('solve', (sp.cos(x),), 1, pi / 2),
            ('solve', (eq(x ** 2, 4), x, 'ReturnConditions', True), 3,
             (col(-2, 2), Array(1, 0, ()), col(sp.true, sp.true))),
            ('solve', (x ** 2 > 4, x, 'ReturnConditions', True), 1,
             {'x': x, 'parameters': x, 'conditions': sp.Or(x < -2, sp.Lt(2, x))}),
            ('solve', (eq(x + y, 1), row(x, y), 'ReturnConditions', True), 1,
             {'x': 1 - y, 'y': y, 'parameters': y, 'conditions': sp.true}),
        ])

    def test_max_degree(self):
        cubic = x ** 3 - x - 1
        got = call('solve', [cubic], 1)[0]
        self.assertEqual(got, col(*(sp.CRootOf(cubic, j) for j in range(3))))
        explicit = call('solve', [cubic, 'MaxDegree', I(3)], 1)[0]
        self.assertFalse(explicit.matrix().has(sp.CRootOf))
        self.assertTrue(all(abs(sp.N(cubic.subs(x, r))) < 1e-12 for r in explicit.flat))
        # rational factors come out first, explicitly
        self.assertTrue(equal(call('solve', [x ** 3 - 1], 1)[0],
                              col(1, -R(1, 2) - sp.sqrt(3) * sp.I / 2, -R(1, 2) + sp.sqrt(3) * sp.I / 2)))
        # explicit roots come in root(p, z, k)'s order: real ascending, then complex
        for r, j in zip(explicit.flat, range(3)):
            self.assertLess(abs(complex(r) - complex(sp.CRootOf(cubic, j))), 1e-12)
        with_parameter = call('solve', [x ** 3 + a * x + 1, x], 1)[0]
        self.assertEqual(str(with_parameter.flat[0].func), 'root')

    def test_a_range_without_conditions_warns(self):
        errors.take_warnings()
        self.assertEqual(call('solve', [x ** 2 > 4, x], 1)[0], EMPTY_COLUMN)
        self.assertIn('ReturnConditions', errors.take_warnings()[0])

    def test_numeric(self):
        cubic = x ** 3 - 2 * x - 5
        roots = call('vpasolve', [eq(cubic, 0), x], 1)[0]
        self.assertEqual(roots.shape, (3, 1))
        self.assertTrue(all(abs(sp.N(cubic.subs(x, r), 40)) < 1e-28 for r in roots.flat))
        self.assertTrue(near(call('vpasolve', [eq(sp.cos(x), x), x, row(0, 1)], 1)[0],
                             sp.nsolve(sp.cos(x) - x, x, 0.7, prec=40)))
        self.assertTrue(near(call('vpasolve', [sp.sin(x), x, I(3)], 1)[0], pi))
        self.assertTrue(near(call('vpasolve', [x ** 2 - 4, x, row(0, 5)], 1)[0], I(2)))
        both = call('vpasolve', [col(x ** 2 + y ** 2 - 4, x - y), row(x, y), col(1, 1)], 2)
        self.assertTrue(near(both[0], sp.sqrt(2)) and near(both[1], sp.sqrt(2)))
        ranged = call('vpasolve', [col(x ** 2 + y ** 2 - 4, x - y), row(x, y), M(2, -3, 0, nan, nan)], 2)
        self.assertTrue(near(ranged[0], -sp.sqrt(2)) and near(ranged[1], -sp.sqrt(2)))
        # a polynomial system: all its solutions, as of one polynomial (Newton's
        # method from the symmetric starts would stall on x = y)
        every = call('vpasolve', [row(eq(x + y, 3), eq(x * y, 2)), row(x, y)], 2)
        self.assertTrue(near(every[0], col(1, 2)) and near(every[1], col(2, 1)))

    def test_linear_systems(self):
        self.check_rows([
            ('linsolve', (M(2, 2, 1, 1, 3), col(3, 5)), 1, col(R(4, 5), R(7, 5))),
            ('linsolve', (M(2, 2, 1, 1, 3), col(3, 5)), 2, (col(R(4, 5), R(7, 5)), R(5, 16))),
            ('linsolve', (M(2, a, 0, 0, b), col(1, 1)), 1, col(1 / a, 1 / b)),
            ('linsolve', (M(1, 1, 1), I(2)), 2, (col(2, 0), I(1))),
            ('equationsToMatrix', (row(eq(x + y, 1), eq(x - 2 * y, 4)), row(x, y)), 2,
             (M(2, 1, 1, 1, -2), col(1, 4))),
            ('equationsToMatrix', (eq(2 * y + x, 1), x - y - 4), 1, M(2, 1, 2, 1, -1)),
        ])
        errors.take_warnings()
        none = call('linsolve', [M(2, 1, 1, 1, 1), col(1, 2)], 1)[0]
        self.assertEqual(none, col(oo, oo))
        self.assertIn('no solution', errors.take_warnings()[0])

    def test_dsolve(self):
        dy = Y.diff(t)
        self.check_rows([
            ('dsolve', (SymFun(eq(dy, a * Y), (t,)),), 1, sp.Symbol('C1') * sp.exp(a * t)),
            ('dsolve', (eq(Y.diff(t, 2), -Y), eq(Y.subs(t, 0), 1)), 1,
             sp.cos(t) + sp.Symbol('C1') * sp.sin(t)),
            ('dsolve', (eq(Y.diff(t, 2), -Y), row(eq(Y.subs(t, 0), 1), eq(dy.subs(t, 0), 0))), 1,
             sp.cos(t)),
            ('dsolve', (eq(dy, Y), eq(Y.subs(t, 1), sp.E)), 1, sp.exp(t)),
            ('dsolve', (row(eq(F.diff(t), G), eq(G.diff(t), -F)),
                        row(eq(F.subs(t, 0), 0), eq(G.subs(t, 0), 1))), 1,
             {'f': sp.sin(t), 'g': sp.cos(t)}),
            ('dsolve', (row(eq(G.diff(t), -F), eq(F.diff(t), G)),
                        row(eq(F.subs(t, 0), 0), eq(G.subs(t, 0), 1))), 2, (sp.sin(t), sp.cos(t))),
            ('dsolve', (eq(Y.diff(t, 2) + t * Y, 0), 'ExpansionPoint', I(0)), 1,
             sp.Symbol('C2') * (1 - t ** 3 / 6) + sp.Symbol('C1') * t * (1 - t ** 3 / 12)),
        ])


class SolvingErrors(ErrorCheck):
    def test_bad_arguments_name_the_function_and_argument(self):
        self.check_errors([
            ('solve', [eq(x, 1), 'Real'], r"^solve: option 'Real' needs a value$"),
            ('solve', [eq(x, 1), 'Colour', True],
             r"^solve: 'Colour' is neither an equation, a variable nor an option of solve$"),
            ('solve', [row(eq(x + y, 3), eq(x - y, 1)), row(x, y)], r'^solve: 3 outputs for 2 unknowns', 3),
            ('solve', [I(3)], r'^solve: the equations have no variable to solve for$'),
            ('linsolve', [M(2, 1, 0, 0, 1), col(1, 2, 3)], r'^linsolve: A is 2x2 and B 3x1'),
            ('equationsToMatrix', [eq(x ** 2, 1), x], r'^equationsToMatrix: the equations are not linear'),
            ('dsolve', [eq(x, 1)], r'^dsolve: the equations have no unknown function'),
            ('dsolve', [eq(Y.diff(t), Y), Y.subs(t, 0) < 1],
             r'^dsolve: the condition .* must be an equation$'),
        ])

    def test_every_row_has_help_in_octave_form(self):
        self.check_help('kulsym.solve')


if __name__ == '__main__':
    unittest.main()
