"""The sym value's core rules (the package kulsym) called as the adapter calls them."""
import math
import unittest

import sympy as sp

import kulsym
from kulsym import assumptions, elementary, elementwise, errors, numbers, payloads, variables
from kulsym import Array, SymFun, binary, unary

x, y, a, b, t, z = sp.symbols('x y a b t z')
I, R = sp.Integer, sp.Rational


def call(name, *args, nargout=1):
    """One output of a table function, as Octave asks for it."""
    return kulsym.call(name, list(args), nargout)[0]


def row(*elements):
    return kulsym.array(1, len(elements), [sp.sympify(e) for e in elements])


def column(*elements):
    return kulsym.array(len(elements), 1, [sp.sympify(e) for e in elements])


def matrix(rows):
    """A payload from a list of rows (as written), stored column by column."""
    return payloads.from_matrix(sp.Matrix(rows))


class Fresh(unittest.TestCase):
    """Each test starts with no assumptions and the default precision."""

    def setUp(self):
        kulsym.forget_assumptions()
        numbers.digits = 32
        errors.take_warnings()


class Numbers(Fresh):
    def test_r_rule_finds_the_plain_value_within_round_off(self):
        cases = [
            (0.1, R(1, 10)), (0.5, R(1, 2)), (1 / 3, R(1, 3)), (3.14159, R(314159, 100000)),
            (0.1 + 0.2, R(3, 10)), (12345 / 9871, R(12345, 9871)), (1e-20, R(1, 10 ** 20)),
            (1.5e-7, R(3, 20000000)), (-2.5e-12, R(-1, 400000000000)), (0.000123, R(123, 10 ** 6)),
            (1.5e17, I(15) * 10 ** 16),
            (1e20, I(10) ** 20), (2.0 ** 60, I(2) ** 60), (123456789012.0, I(123456789012)),
            (math.pi, sp.pi), (-math.pi, -sp.pi), (2 * math.pi / 3, 2 * sp.pi / 3),
            (math.pi / 180, sp.pi / 180), (math.sqrt(2), sp.sqrt(2)),
            (math.sqrt(3) / 2, sp.sqrt(3) / 2), (3 * math.sqrt(2), 3 * sp.sqrt(2)),
            (math.e, sp.E), (-0.0, I(0)),
            (math.inf, sp.oo), (-math.inf, -sp.oo),
            # nothing plain fits: the exact binary value
            (math.exp(2), R(4159668786720471, 562949953421312)),
        ]
        for v, expected in cases:
            with self.subTest(v=v):
                self.assertEqual(numbers.r_value(v), expected)
                self.assertEqual(kulsym.exact(v), expected)
        self.assertIs(numbers.r_value(math.nan), sp.nan)

    def test_what_double2sym_made_is_read_again(self):
        # double2sym's far-fetched rational for 2*pi/3 and its Float for 2^60
        converted = sp.Matrix([[R(1025994224, 489876157), sp.pi], [sp.Float(2.0 ** 60), sp.E]])
        self.assertEqual(kulsym.exact(converted),
                         Array(2, 2, (2 * sp.pi / 3, I(2) ** 60, sp.pi, sp.E)))
        self.assertEqual(kulsym.exact(R(1, 10)), R(1, 10))
        self.assertEqual(kulsym.exact(sp.Float(math.sqrt(2))), sp.sqrt(2))

    def test_flags(self):
        cases = [
            (0.1, 'f', R(3602879701896397, 36028797018963968)),
            (0.1, 'e', R(1, 10) + numbers.eps / 40),
            (0.5, 'e', R(1, 2)),                      # exact: no error term
            (math.pi, 'e', sp.pi - R(198, 359) * numbers.eps),
            (0.1, 'r', R(1, 10)),
        ]
        for v, flag, expected in cases:
            with self.subTest(v=v, flag=flag):
                self.assertEqual(kulsym.flagged(1, 1, [v], flag), expected)
        d = kulsym.flagged(1, 2, [0.1, 0.5 + 2j], 'd')
        self.assertEqual(str(d.flat[0]), '0.10000000000000000555111512312578')
        self.assertEqual(kulsym.flagged(1, 1, [0.5 + 2j], 'r'), R(1, 2) + 2 * sp.I)
        self.assertAlmostEqual(float(numbers.eps), 2.0 ** -52)
        with self.assertRaisesRegex(kulsym.Error, "sym: FLAG must be 'r', 'd', 'e' or 'f'"):
            kulsym.flagged(1, 1, [0.1], 'q')

    def test_complex_exact(self):
        self.assertEqual(kulsym.complex_exact(R(1, 2), I(2)), R(1, 2) + 2 * sp.I)
        self.assertEqual(kulsym.complex_exact(row(1, 2), I(0)), row(1, 2))

    def test_vpa_and_digits(self):
        self.assertEqual(str(call('vpa', sp.pi * x)), '3.1415926535897932384626433832795*x')
        self.assertEqual(str(call('vpa', R(1, 3), I(10))), '0.3333333333')
        self.assertEqual(call('digits', I(50)), 32)        # the old precision back
        self.assertEqual(call('digits'), 50)
        self.assertEqual(len(str(call('vpa', sp.pi))), 51)
        with self.assertRaisesRegex(kulsym.Error, 'digits: D must be an integer'):
            call('digits', R(1, 2))


class Operators(Fresh):
    def test_elementwise_and_matrix_operators(self):
        A = matrix([[1, 2], [3, 4]])
        cases = [
            ('+', x, I(1), x + 1),
            ('+', row(1, 2), column(x, y), matrix([[x + 1, x + 2], [y + 1, y + 2]])),
            ('-', A, x, matrix([[1 - x, 2 - x], [3 - x, 4 - x]])),
            ('.*', row(x, y), row(2, 3), row(2 * x, 3 * y)),
            ('./', I(1), I(0), sp.oo), ('./', I(-1), I(0), -sp.oo), ('./', I(0), I(0), sp.nan),
            ('.\\', row(2, 4), x, row(x / 2, x / 4)),
            ('.^', row(x, y), I(2), row(x ** 2, y ** 2)),
            ('*', A, A, matrix([[7, 10], [15, 22]])),
            ('*', x, A, matrix([[x, 2 * x], [3 * x, 4 * x]])),
            ('*', row(x, y), column(1, 2), x + 2 * y),
            ('\\', A, column(1, 2), column(0, R(1, 2))),
            ('\\', matrix([[x, 0], [0, y]]), column(1, 2), column(1 / x, 2 / y)),
            ('/', row(1, 2), A, row(1, 0)),
            ('/', x, I(2), x / 2),
            ('^', A, I(2), matrix([[7, 10], [15, 22]])),
            ('^', A, I(-1), matrix([[-2, 1], [R(3, 2), R(-1, 2)]])),
            ('^', I(2), matrix([[1, 0], [0, 1]]), matrix([[2, 0], [0, 2]])),
            ('^', x, I(2), x ** 2),
        ]
        for op, p, q, expected in cases:
            with self.subTest(op=op, p=p, q=q):
                self.assertEqual(binary[op](p, q), expected)

    def test_relations_are_built_never_decided(self):
        cases = [
            ('==', x, I(2), sp.Eq(x, 2)),
            ('==', I(1), I(1), sp.Eq(1, 1, evaluate=False)),
            ('~=', x, I(2), sp.Ne(x, 2)),
            ('<', x, I(1), sp.Lt(x, 1)),
            ('>', x, I(1), sp.Lt(1, x)),            # stored reversed: 1 < x
            ('>=', y, I(2), sp.Le(2, y)),
            ('==', row(x, y), I(0), row(sp.Eq(x, 0), sp.Eq(y, 0))),
        ]
        for op, p, q, expected in cases:
            with self.subTest(op=op):
                result = binary[op](p, q)
                self.assertEqual(result, expected)
                self.assertNotIn(result, (sp.true, sp.false, True, False))
        both = binary['&'](binary['>'](x, I(0)), binary['<'](y, I(1)))
        self.assertEqual(both, sp.And(sp.Lt(0, x), sp.Lt(y, 1)))
        self.assertEqual(binary['|'](I(1), binary['=='](x, I(0))), sp.true)

    def test_unary(self):
        v = row(x, 1 + sp.I)
        self.assertEqual(unary["'"](v), column(sp.conjugate(x), 1 - sp.I))
        self.assertEqual(unary[".'"](v), column(x, 1 + sp.I))
        self.assertEqual(unary[".'"](matrix([[1, 2, 3], [4, 5, 6]])), matrix([[1, 4], [2, 5], [3, 6]]))
        self.assertEqual(unary['-'](v), row(-x, -1 - sp.I))
        self.assertEqual(unary['!'](sp.Eq(x, 1)), sp.Ne(x, 1))
        self.assertEqual(unary['~'](sp.Lt(0, x)), sp.Not(sp.Lt(0, x), evaluate=False))  # not x <= 0
        self.assertEqual(kulsym.call('subs', [unary['~'](sp.Lt(0, x)), x, sp.Integer(-1)], 1)[0],
                         sp.Not(sp.Lt(0, -1, evaluate=False), evaluate=False))

    def test_symbolic_functions(self):
        f, g = SymFun(x ** 2, (x,)), SymFun(x + 1, (x,))
        self.assertEqual(binary['+'](f, g), SymFun(x ** 2 + x + 1, (x,)))
        self.assertEqual(binary['*'](f, I(2)), SymFun(2 * x ** 2, (x,)))
        self.assertEqual(unary['-'](f), SymFun(-x ** 2, (x,)))
        with self.assertRaisesRegex(kulsym.Error, r'operator \+: the symbolic functions have '
                                                  r'different arguments \(x and y\)'):
            binary['+'](f, SymFun(y, (y,)))

    def test_errors_use_octaves_wording(self):
        cases = [
            ('+', row(x, y), row(1, 2, 3), r'operator \+: nonconformant arguments '
                                           r'\(op1 is 1x2, op2 is 1x3\)'),
            ('*', row(x, y), row(1, 2), r'operator \*: nonconformant arguments '
                                        r'\(op1 is 1x2, op2 is 1x2\)'),
            ('^', row(x, y), I(2), r'for x\^y, only square matrix arguments are permitted'),
            ('&', x + 1, sp.true, r'operator &: .* is not a condition'),
        ]
        for op, p, q, message in cases:
            with self.subTest(op=op):
                with self.assertRaisesRegex(kulsym.Error, message):
                    binary[op](p, q)

    def test_singular_systems_warn(self):
        singular = matrix([[1, 2], [2, 4]])
        self.assertEqual(binary['\\'](singular, column(1, 2)), column(1, 0))
        self.assertIn('many solutions', errors.take_warnings()[0])
        self.assertEqual(binary['\\'](singular, column(1, 3)), column(sp.oo, sp.oo))
        self.assertIn('no solution', errors.take_warnings()[0])
        self.assertEqual(binary['^'](singular, I(-1)), matrix([[sp.oo, sp.oo], [sp.oo, sp.oo]]))
        self.assertIn('singular', errors.take_warnings()[0])


class Truth(Fresh):
    def test_literal_truth(self):
        cases = [
            (binary['<'](R(1, 3), R(1, 2)), True),
            (binary['=='](x, x), True),
            (binary['~='](x + 1, x + 1), False),
            (binary['=='](I(1), I(1)), True),
            (binary['=='](sp.pi, R(22, 7)), False),
            (binary['<'](sp.sqrt(2), R(3, 2)), True),
            (binary['&'](binary['=='](x, I(1)), binary['=='](I(1), I(2))), False),
            # an equation of sides that differ is false, whatever they mean
            (binary['=='](x, I(1)), False),
            (binary['=='](sp.sin(x) ** 2 + sp.cos(x) ** 2, 1), False),
            (binary['~='](x + 1, (x ** 2 + 2 * x + 1) / (x + 1)), True),
            (binary['=='](sp.nan, sp.nan), False),
            (binary['<'](sp.oo, I(3)), False),
            (binary['|'](binary['<'](x, I(1)), binary['<'](I(1), I(2))), True),
            (binary['~='](sp.nan, sp.nan), True), (binary['<'](sp.nan, I(1)), False),
            (binary['>='](sp.nan, sp.nan), False),
            (sp.Integer(2), True), (sp.Integer(0), False),
            (row(1, 2), True), (row(1, 0), False),
            (Array(0, 0, ()), False),              # an empty condition is false, as in Octave
        ]
        for condition, expected in cases:
            with self.subTest(condition=condition):
                self.assertIs(kulsym.truth(condition), expected)
        self.assertEqual(call('logical', row(binary['<'](1, 2), 0)).values, [True, False])

    def test_undecidable_is_an_error_naming_the_condition(self):
        undecided = binary['<'](I(0), x)
        for condition in (binary['<'](x, I(1)), x, binary['<='](sp.sin(x) ** 2, 1),
                          binary['&'](undecided, binary['<'](I(1), I(2))),     # true and unknown
                          binary['|'](undecided, binary['<'](I(2), I(1)))):    # false or unknown
            with self.subTest(condition=condition):
                with self.assertRaisesRegex(kulsym.Error, "logical: cannot decide whether "
                                                          "the condition '.*' is true"):
                    call('logical', condition)

    def test_is_always(self):
        cases = [
            (binary['=='](sp.sin(x) ** 2 + sp.cos(x) ** 2, I(1)), True),
            (binary['>='](sp.Abs(x), I(0)), True),
            (binary['=='](x, I(1)), False),             # 2 is a counterexample
            (binary['=='](sp.exp(x), sp.exp(y)), False),
            (binary['<'](R(1, 3), R(1, 2)), True),
            (binary['<'](sp.nan, I(1)), False),
        ]
        for condition, expected in cases:
            with self.subTest(condition=condition):
                self.assertEqual(call('isAlways', condition).values, [expected])
        self.assertEqual(errors.take_warnings(), [])

    def test_is_always_under_assumptions(self):
        call('assume', binary['&'](binary['<'](I(0), x), binary['<'](x, I(1))))
        X = assumptions.symbol('x')
        cases = [(binary['<'](X, I(2)), True), (binary['<'](X ** 2, I(1)), True),
                 (binary['>'](X, R(1, 2)), False), (binary['>'](X ** 2 + 1, I(0)), True),
                 (binary['=='](sp.sqrt(X ** 2), X), True)]
        for condition, expected in cases:
            with self.subTest(condition=condition):
                self.assertEqual(call('isAlways', condition).values, [expected])
        kulsym.forget_assumptions()
        call('assume', x, 'integer')
        X = assumptions.symbol('x')
        cases = [(call('in', X, 'integer'), True), (call('in', 2 * X, 'integer'), True),
                 (call('in', X / 2, 'integer'), False), (call('in', X, 'real'), True),
                 (call('in', y, 'real'), False)]
        for condition, expected in cases:
            with self.subTest(condition=condition):
                self.assertEqual(call('isAlways', condition).values, [expected])

    def test_unknown_modes(self):
        undecided = binary['>'](x ** 2 + 1, I(0))     # x complex: not ordered
        self.assertEqual(call('isAlways', undecided).values, [False])
        self.assertIn('isAlways: cannot prove', errors.take_warnings()[0])
        self.assertEqual(call('isAlways', undecided, 'Unknown', 'true').values, [True])
        self.assertEqual(call('isAlways', undecided, 'Unknown', 'false').values, [False])
        self.assertEqual(errors.take_warnings(), [])
        with self.assertRaisesRegex(kulsym.Error, 'isAlways: cannot decide'):
            call('isAlways', undecided, 'Unknown', 'error')


class Variables(Fresh):
    def test_symvar_order(self):
        A, Y, xa, xb = sp.symbols('A Y xa xb')
        cases = [
            ((b + A + a,), row(A, a, b)),
            ((a + t + z, I(2)), row(t, z)),
            ((Y + xb + xa, I(1)), xa),
            ((sp.Symbol('w') + y, I(1)), y), ((sp.Symbol('v') + z, I(1)), z),
            ((SymFun(a * t + z, (t, a)),), row(t, a, z)),
            ((SymFun(a * t, (t, a)), I(1)), t),
            ((I(3),), Array(1, 0, ())),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(call('symvar', *args), expected)
        self.assertEqual(call('findsym', y + x * a), 'a,x,y')
        self.assertEqual(variables.default_variable(I(3)), x)
        self.assertEqual(variables.default_variable(a * y + b), y)

    def test_has_free_symbols_agrees_with_free_symbols(self):
        n = sp.Symbol('n', integer=True)
        bound = sp.Integral(x * y, (x, 0, 1))
        cases = [I(3), R(1, 7) + sp.sqrt(2), sp.pi + sp.I, sp.exp(2) * sp.E**x, x**2,
                 2 * sp.sqrt(3) + sp.sin(1) * y, 2 * sp.Integral(x, (x, 0, 1)) + sp.sqrt(2),
                 3 * bound + 1, sp.Derivative(sp.Function('g')(t), t) ** 2,
                 sp.Sum(1 / n**2, (n, 1, sp.oo)) + 1, sp.Lambda(x, x + 1)(2) * sp.pi,
                 sp.Piecewise((1, a > 0), (2, True)) + 1, sp.true]
        for e in cases:
            with self.subTest(e=e):
                self.assertEqual(elementwise.has_free_symbols(e), bool(e.free_symbols))
        self.assertEqual(call('double', 2 * sp.Integral(x, (x, 0, 1)) + sp.sqrt(2)),
                         1 + math.sqrt(2))
        with self.assertRaisesRegex(errors.Error, 'free variable y$'):
            call('double', 3 * bound + 1)

    def test_sym_of_text_and_sizes(self):
        cases = [
            (('x',), x), (('1/3',), R(1, 3)),
            (('98765432109876543210',), I(98765432109876543210)),
            (('Inf',), sp.oo),
            (('a', row(1, 3)), row(*sp.symbols('a1:4'))),
            (('a', row(3, 1)), column(*sp.symbols('a1:4'))),
            (('A', row(2, 3)), matrix([sp.symbols('A1_1 A1_2 A1_3'), sp.symbols('A2_1 A2_2 A2_3')])),
            (('A', I(2)), matrix([sp.symbols('A1_1 A1_2'), sp.symbols('A2_1 A2_2')])),
            (('x_%d', row(1, 3)), row(*sp.symbols('x_1:4'))),
            (('A%d%d', row(2, 2)), matrix([sp.symbols('A11 A12'), sp.symbols('A21 A22')])),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(call('sym', *args), expected)
        decimal = call('sym', '0.3333')
        self.assertTrue(decimal.is_Float)
        self.assertEqual(sp.nsimplify(decimal), R(3333, 10000))

    def test_sym_of_values(self):
        self.assertEqual(call('sym', x + 1), x + 1)
        self.assertEqual(call('sym', sp.Matrix([[1, 2]])), row(1, 2))
        self.assertEqual(call('sym', True), sp.true)
        self.assertEqual(call('sym', R(1, 10), 'f'), R(3602879701896397, 36028797018963968))

    def test_sym_errors(self):
        cases = [
            (('x^2',), "sym: 'x\\^2' is not a variable name or a number"),
            (('__import__("os")',), 'sym: .* is not a variable name or a number'),
            (('x', 'weird'), "sym: unknown set 'weird'"),
            (('A', row(1, 2, 3)), 'a 1x2x3 array cannot be a sym value: sym arrays have two'),
            (('A', row(10 ** 9, 1)), 'sym: a 1000000000x1 sym array is more than the 10000000'),
            (('for',), "sym: 'for' is a keyword of Octave, not a variable name"),
            (([x],), 'sym: X must be .* not a cell'),
            ((I(1), 'q'), "sym: the second input of sym \\(X, FLAG\\)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                with self.assertRaisesRegex(kulsym.Error, message):
                    call('sym', *args)

    def test_syms_reads_the_command_words(self):
        f_xy = SymFun(sp.Function('f')(x, y), (x, y))
        a_row = row(*sp.symbols('a1:4'))
        cases = [
            (('x', 'y'), {'x': x, 'y': y}),
            (('f(x,', 'y)'), {'f': f_xy, 'x': x, 'y': y}),
            (('f(x,y)',), {'f': f_xy, 'x': x, 'y': y}),
            (('a', '[1', '3]'), {'a': a_row, 'a1': a_row.flat[0], 'a2': a_row.flat[1],
                                 'a3': a_row.flat[2]}),
            (('a', row(1, 3)), {'a': a_row, 'a1': a_row.flat[0], 'a2': a_row.flat[1],
                                'a3': a_row.flat[2]}),
            (('f(t)', '[1 2]'), {'f': SymFun(row(sp.Function('f1')(t), sp.Function('f2')(t)), (t,)),
                                 't': t}),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                made = call('syms', *words)
                self.assertIsInstance(made, kulsym.Assign)
                self.assertEqual(made.variables, expected)
        self.assertEqual(len(call('syms', 'A', '3').variables['A'].flat), 9)

    def test_syms_with_sets_retags_the_workspace(self):
        made = call('syms', 'n', 'positive', 'integer')
        self.assertIsInstance(made, kulsym.Retag)
        n = made.result.variables['n']
        self.assertTrue(n.is_positive and n.is_integer)
        self.assertEqual(made.mapping, {sp.Symbol('n'): n})
        again = call('syms', 'n')                   # syms clears the assumptions
        self.assertEqual(again.mapping, {n: sp.Symbol('n')})
        self.assertEqual(assumptions.symbol('n'), sp.Symbol('n'))

    def test_syms_errors(self):
        for words, message in [(('x+1',), "syms: cannot read 'x\\+1'"),
                               (('y', '3q'), "syms: cannot read '3q'"),
                               (('end',), "syms: 'end' is a keyword of Octave"),
                               (('f(end)',), "syms: 'end' is a keyword of Octave"),
                               (('a', '[2', '2', '2]'), 'a 2x2x2 array cannot be a sym value'),
                               (('[1', '3]'), 'syms: a size must follow a name'),
                               (('x', 'real', 'y'), 'syms: assumption sets come after the names')]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(kulsym.Error, message):
                    call('syms', *words)

    def test_symbolic_function_parts(self):
        f = call('symfun', x * y + 1, row(x, y))
        self.assertEqual(f, SymFun(x * y + 1, (x, y)))
        self.assertEqual(call('formula', f), x * y + 1)
        self.assertEqual(call('argnames', SymFun(a * t, (t, a))), row(t, a))
        with self.assertRaisesRegex(kulsym.Error, 'symfun: VARS must be a variable'):
            call('symfun', x, row(x + 1))


class Assumptions(Fresh):
    def test_assume_retags_and_lists(self):
        made = call('assume', x, 'positive')
        X = assumptions.symbol('x')
        self.assertTrue(X.is_positive)
        self.assertEqual(made.mapping, {x: X})
        self.assertEqual(call('sym', 'x'), X)            # sym('x') keeps them
        call('assumeAlso', X, 'integer')
        both = assumptions.symbol('x')
        self.assertTrue(both.is_integer and both.is_positive)
        self.assertEqual(len(parts_of(call('assumptions', both))), 2)
        cleared = call('assume', both, 'clear')
        self.assertEqual(cleared.mapping, {both: x})
        self.assertEqual(assumptions.symbol('x'), x)
        self.assertEqual(call('assumptions'), Array(1, 0, ()))

    def test_values_made_before_swap_the_symbol_and_nothing_else(self):
        T = sp.Symbol('t', positive=True)
        made = (sp.DiracDelta(t), sp.sqrt(t ** 2), sp.Piecewise((t, t > 0), (0, True)),
                sp.And(t > 0, t < 1), x + 1)
        swapped = kulsym.retagged(made, [{t: T}])
        self.assertEqual([str(e) for e in swapped], [str(e) for e in made])   # nothing evaluated
        self.assertEqual([e.free_symbols for e in swapped[:4]], [{T}] * 4)
        self.assertIs(swapped[4], made[4])                 # untouched when it holds none
        self.assertEqual(kulsym.retagged(made, []), made)
        # the retaggings since, in order: t -> positive, then positive -> plain again
        self.assertEqual(kulsym.retagged((t * x,), [{t: T}, {T: t}]), (t * x,))
        P = sp.Symbol('x', positive=True)
        self.assertEqual(kulsym.retagged((t * x,), [{t: T}, {x: P}]), (T * P,))

    def test_conditions_and_their_flags(self):
        cases = [
            (binary['>'](x, I(0)), {'real': True, 'positive': True}),
            (binary['<='](x, I(0)), {'real': True, 'nonpositive': True}),
            (binary['>='](x, I(0)), {'real': True, 'nonnegative': True}),
            (binary['>'](x, I(2)), {'real': True, 'positive': True}),
            (binary['<'](x, I(5)), {'real': True}),
            (binary['~='](x, I(0)), {'zero': False}),
            (call('in', x, 'integer'), {'integer': True}),
            (unary['!'](call('in', x, 'integer')), {'integer': False}),
            (binary['|'](binary['<'](x, I(-1)), binary['>'](x, I(1))), {'real': True}),
        ]
        for condition, flags in cases:
            with self.subTest(condition=condition):
                kulsym.forget_assumptions()
                call('assume', condition)
                self.assertEqual(assumptions._flags.get('x'), flags)

    def test_transitive_assumptions(self):
        call('assume', binary['&'](binary['<'](I(0), a), binary['<'](a, b)))
        call('assume', y, 'real')
        listed = parts_of(call('assumptions', b))
        self.assertEqual(len(listed), 1)
        self.assertEqual(listed[0].free_symbols, {assumptions.symbol('a'), assumptions.symbol('b')})
        self.assertEqual(len(parts_of(call('assumptions'))), 2)
        kulsym.forget_assumptions()
        call('assume', binary['<'](I(0), a))
        call('assumeAlso', binary['<'](a, b))       # b reaches 0 < a through a
        self.assertEqual(len(parts_of(call('assumptions', b))), 2)

    def test_inconsistent_assumptions_change_nothing(self):
        call('assume', x, 'positive')
        X = assumptions.symbol('x')
        for condition in (binary['<'](X, I(0)), binary['<'](X, I(-3))):
            with self.subTest(condition=condition):
                with self.assertRaisesRegex(kulsym.Error, 'assumeAlso: the assumptions .*inconsistent'):
                    call('assumeAlso', condition)
                self.assertEqual(assumptions.symbol('x'), X)
                self.assertEqual(len(assumptions._conditions), 1)
        with self.assertRaisesRegex(kulsym.Error, "assume: unknown set 'even'"):
            call('assume', X, 'even')
        self.assertEqual(assumptions.symbol('x'), X)


def parts_of(payload):
    return kulsym.parts(payload)[2]


class Subs(Fresh):
    def test_forms(self):
        A, B = row(1, 2), row(3, 4)
        cases = [
            ((x ** 2 + y, x, I(2)), y + 4),
            ((x ** 2 + 1, I(3)), I(10)),                       # old: the default variable
            ((x * y, row(x, y), row(2, 3)), I(6)),
            ((x * y, [x, y], [I(2), I(3)]), I(6)),
            ((x ** 2 + 1, x, row(1, 2, 3)), row(2, 5, 10)),    # new's shape
            ((I(5), x, row(1, 2)), row(5, 5)),                # constants spread
            ((x * y, [x, y], [A, B]), row(3, 8)),              # A.*B
            ((row(x, 2 * x), x, I(3)), row(3, 6)),
            ((x * y + 1, x * y, a), a + 1),                     # a subexpression
            ((binary['=='](x, I(2)), x, I(2)), sp.Eq(2, 2, evaluate=False)),  # not decided
            ((SymFun(x ** 2 + y, (x, y)), y, I(1)), SymFun(x ** 2 + 1, (x, y))),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(call('subs', *args), expected)
        derivative = call('subs', sp.Function('f')(t).diff(t), t, I(0))
        self.assertIsInstance(derivative, sp.Subs)

    def test_errors(self):
        with self.assertRaisesRegex(kulsym.Error, 'subs: OLD and NEW must have the same number '
                                                  'of elements \\(1x2 and 1x3\\)'):
            call('subs', x, row(x, y), row(1, 2, 3))
        with self.assertRaisesRegex(kulsym.Error, 'subs: give OLD and NEW'):
            call('subs', x)


class Conversions(Fresh):
    def test_double(self):
        numbers = call('double', row(R(1, 3), sp.pi, 1 + sp.I, sp.oo))
        self.assertEqual((numbers.rows, numbers.cols), (1, 4))
        self.assertAlmostEqual(numbers.values[0], 1 / 3)
        self.assertAlmostEqual(numbers.values[1], math.pi)
        self.assertEqual(numbers.values[2:], [1 + 1j, math.inf])
        self.assertEqual(call('double', sp.ImmutableMatrix([[R(1, 2), 2]])).values, [0.5, 2.0])
        with self.assertRaisesRegex(kulsym.Error, "double: cannot convert 'x \\+ y \\+ 1' to a "
                                                  'number: it has the free variables x, y'):
            call('double', x + y + 1)

    def test_structure(self):
        cases = [
            (('isequal', (x + 1) ** 2, x ** 2 + 2 * x + 1), False),
            (('isequal', x + 1, 1 + x, x + 1), True),
            (('isequal', row(x, 1), row(x, 1)), True),
            (('isequal', row(x, 1), column(x, 1)), False),
            (('isequal', sp.nan, sp.nan), False),
            (('isequaln', row(sp.nan, x), row(sp.nan, x)), True),
        ]
        for (name, *args), expected in cases:
            with self.subTest(name=name, args=args):
                self.assertIs(call(name, *args), expected)
        self.assertEqual(call('has', row(x, y + 1), y).values, [False, True])
        self.assertEqual(call('children', x ** 2), [x, 2])
        self.assertEqual(call('children', x), [x])
        self.assertEqual(set(call('children', row(x + y, a * b))[1]), {a, b})
        tests = call('isinf', row(sp.nan, x + sp.oo, 1 / sp.sin(sp.pi), x)).values
        self.assertEqual(tests, [False, True, True, False])
        self.assertEqual(call('isnan', row(sp.nan, x)).values, [True, False])
        self.assertEqual(call('isfinite', row(x, sp.oo, sp.nan)).values, [True, False, False])

    def test_cells_and_class_constructors(self):
        for value, shape, values in ((matrix([[x, y], [a, b]]), (2, 2), [x, a, y, b]),
                                     (column(x, y), (2, 1), [x, y]), (row(x, y), (1, 2), [x, y])):
            cells = call('sym2cell', value)
            self.assertEqual(((cells.rows, cells.cols), cells.values), (shape, values))
        self.assertEqual(call('cell2sym', [x, R(1, 2), row(y, 1)]), row(x, R(1, 2), y, 1))
        self.assertEqual(call('cell2sym', [[x, y], [a, b]]), matrix([[x, y], [a, b]]))
        self.assertEqual(call('cell2sym', kulsym.Column([x, y])), column(x, y))
        self.assertEqual(call('cell2sym', kulsym.Column([row(x, y), row(1, 2)])),
                         matrix([[x, y], [1, 2]]))
        self.assertEqual(call('zeros', I(2), I(3), 'sym'), kulsym.array(2, 3, [I(0)] * 6))
        self.assertEqual(call('eye', I(2), 'sym'), matrix([[1, 0], [0, 1]]))
        self.assertEqual(call('ones', row(1, 2), 'sym'), row(1, 1))
        with self.assertRaisesRegex(kulsym.Error, "zeros: the class must be 'sym'"):
            call('zeros', I(2), 'double')


class Elementary(Fresh):
    def test_octave_conventions(self):
        cases = [
            ('sin', (sp.pi / 4,), sp.sqrt(2) / 2),
            ('log', (I(-1),), sp.pi * sp.I),
            ('log10', (x,), sp.log(x) / sp.log(10)),
            ('log2', (I(8),), I(3)),
            ('nthroot', (I(-27), I(3)), I(-3)),
            ('sign', (1 + sp.I,), (1 + sp.I) / sp.sqrt(2)),
            ('sign', (I(0),), I(0)),
            ('angle', (sp.I,), sp.pi / 2),
            ('fix', (R(-5, 2),), I(-2)),
            ('round', (R(5, 2),), I(3)),
            ('round', (R(-5, 2),), I(-3)),
            ('round', (row(R(1, 2), R(3, 2)),), row(1, 2)),
            ('mod', (I(-7), I(3)), I(2)),
            ('mod', (x, I(0)), x),
            ('rem', (I(-7), I(3)), I(-1)),
            ('atan2', (I(1), I(-1)), 3 * sp.pi / 4),
            ('hypot', (I(3), I(4)), I(5)),
            ('abs', (I(-3) + 4 * sp.I,), I(5)),
            ('conj', (row(x, sp.I),), row(sp.conjugate(x), -sp.I)),
            ('mod', (row(5, 7), I(3)), row(2, 1)),
            ('sin', (SymFun(x ** 2, (x,)),), SymFun(sp.sin(x ** 2), (x,))),
        ]
        for name, args, expected in cases:
            with self.subTest(name=name, args=args):
                self.assertEqual(sp.simplify(call(name, *args) - expected)
                                 if isinstance(expected, sp.Expr) else call(name, *args),
                                 0 if isinstance(expected, sp.Expr) else expected)

    def test_unevaluated_calls_keep_octave_names(self):
        for name, args in [('fix', (x,)), ('round', (x,)), ('rem', (x, I(3))), ('nthroot', (x, I(3)))]:
            with self.subTest(name=name):
                e = call(name, *args)
                self.assertEqual(e.func.__name__, name)
                self.assertIs(elementary.OCTAVE_FUNCTIONS[name], e.func)
        self.assertEqual(call('round', x).subs(x, R(5, 2)), I(3))

    def test_every_row_has_usage_help(self):
        for name, row_ in kulsym.FUNCTIONS.items():
            with self.subTest(name=name):
                self.assertTrue(row_.help.startswith(f'-- {name} ') or
                                row_.help.startswith(f'-- {name}'), row_.help[:40])


if __name__ == '__main__':
    unittest.main()
