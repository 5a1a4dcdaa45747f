"""The text of sym values: Octave syntax both ways, display, save/load and numeric code."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import sympy as sp

import kulsym
from kulsym import elementary, errors, numbers, parser, payloads, saved
# The modules after this one, loaded as the adapter loads them: they add the
# names of their functions to the shared table the printer and parser use.
import kulsym.arguments  # noqa: F401
import kulsym.calculus  # noqa: F401
import kulsym.transforms  # noqa: F401
import kulsym.algebra  # noqa: F401
import kulsym.solve  # noqa: F401
import kulsym.linalg  # noqa: F401
import kulsym.higher  # noqa: F401

x, y, z, t, k, n = sp.symbols('x y z t k n')
f, Y = sp.Function('f'), sp.Function('y')
I, R = sp.Integer, sp.Rational


def A(rows, cols, *flat):
    return kulsym.Array(rows, cols, flat)


def F(digits, dps=32):
    return sp.Float(digits, dps)


# value -> char(value): the forms of the interface's text
TEXTS = [
    (2 * x**2 + 1, '2*x^2 + 1'),
    (x**3 + 2 * x**2 * y - x + 5, 'x^3 + 2*x^2*y - x + 5'),
    (sp.sqrt(2) / 2, 'sqrt(2)/2'),
    (x**R(1, 3), 'x^(1/3)'),
    (1 / x, '1/x'),
    (x**-2, '1/x^2'),
    (x**R(-1, 3), '1/x^(1/3)'),
    ((x**2)**y, '(x^2)^y'),
    (x**(y**z), 'x^(y^z)'),
    ((-2)**x, '(-2)^x'),
    (2**(x + 1), '2^(x + 1)'),
    (-x**2, '-x^2'),
    (x / 3, 'x/3'),
    (x * y / (z + 1), 'x*y/(z + 1)'),
    (sp.pi, 'pi'), (sp.E, 'exp(1)'), (sp.exp(-x), 'exp(-x)'),
    (sp.oo, 'Inf'), (-sp.oo, '-Inf'), (sp.nan, 'NaN'), (sp.zoo, 'Inf'),
    (sp.EulerGamma, 'eulergamma'), (sp.Catalan, 'catalan'), (R(1, 10) + numbers.eps / 40, 'eps/40 + 1/10'),
    (sp.I, '1i'), (-sp.I, '-1i'), (2 + 3 * sp.I, '2 + 3i'), (x * sp.I, 'x*1i'),
    (x - y * sp.I, 'x - y*1i'), (sp.I * (x + 1), '(x + 1)*1i'),
    (sp.I / 2, '1i/2'), (R(-2, 3) * sp.I, '-2i/3'), (F('2.5') * sp.I, '2.5i'),
    (R(1, 3), '1/3'), (F('0.1'), '0.1'), (F('1') / 3, '0.33333333333333333333333333333333'),
    (sp.Abs(x), 'abs(x)'), (sp.conjugate(x), 'conj(x)'), (sp.re(x), 'real(x)'),
    (sp.im(x), 'imag(x)'), (sp.arg(x), 'angle(x)'), (sp.sign(x), 'sign(x)'),
    (sp.ceiling(x), 'ceil(x)'), (sp.Mod(x, 3), 'mod(x, 3)'), (sp.log(x), 'log(x)'),
    (sp.besselj(n, x), 'besselj(n, x)'), (sp.Heaviside(x), 'heaviside(x)'),
    (sp.LambertW(x), 'lambertw(0, x)'), (sp.LambertW(x, -1), 'lambertw(-1, x)'),
    (sp.DiracDelta(x, 2), 'dirac(2, x)'), (sp.polygamma(0, x), 'psi(x)'),
    (sp.zeta(x, y), 'hurwitzZeta(x, y)'), (sp.expint(1, x), 'expint(x)'),
    (sp.sinc(sp.pi * x), 'sinc(x)'), (sp.airybi(x), 'airy(2, x)'),
    (sp.hankel1(n, x), 'besselh(n, 1, x)'), (sp.hyper([1, 2], [3], x), 'hypergeom([1, 2], 3, x)'),
    (sp.Max(x, y), 'max(x, y)'), (sp.Max(x, y, z), 'max([x, y, z])'),
    (sp.binomial(n, k), 'nchoosek(n, k)'), (sp.uppergamma(x, y), 'igamma(x, y)'),
    (sp.Piecewise((-1, x < 0), (1, sp.Lt(0, x))), 'piecewise(x < 0, -1, 0 < x, 1)'),
    (sp.Piecewise((-1, x < 0), (1, True)), 'piecewise(x < 0, -1, 1)'),
    (sp.Integral(f(x), x), 'int(f(x), x)'),
    (sp.Integral(f(x), (x, 0, 1)), 'int(f(x), x, 0, 1)'),
    (sp.Limit(sp.sin(x) / x, x, 0, '+-'), 'limit(sin(x)/x, x, 0)'),
    (sp.Limit(1 / x, x, 0, '-'), "limit(1/x, x, 0, 'left')"),
    (sp.Sum(1 / k**2, (k, 1, sp.oo)), 'symsum(1/k^2, k, 1, Inf)'),
    (sp.Derivative(Y(t), t), 'diff(y(t), t)'),
    (sp.Derivative(Y(t), (t, 2)), 'diff(y(t), t, t)'),
    (sp.Subs(sp.Derivative(Y(t), t), t, 0), 'subs(diff(y(t), t), t, 0)'),
    (sp.CRootOf(x**5 + x + 3, 0), 'root(z^5 + z + 3, z, 1)'),
    (sp.Eq(x, 1), 'x == 1'), (sp.Ne(x, 1), 'x ~= 1'), (sp.Lt(1, x), '1 < x'),
    (sp.Le(x, 2), 'x <= 2'), (sp.Gt(x, 1), '1 < x'), (sp.Ge(x, 1), '1 <= x'),
    (sp.And(x < 1, sp.Lt(0, y)), '0 < y & x < 1'),
    (sp.Or(x < -1, sp.Lt(1, x)), '1 < x | x < -1'),
    (sp.And(sp.Or(x < 1, y < 1), z < 1), '(x < 1 | y < 1) & z < 1'),
    (sp.Not(sp.Eq(x, 1)), 'x ~= 1'), (sp.Not(sp.Lt(0, x), evaluate=False), '~(0 < x)'), (sp.Not(sp.And(x < 1, y < 1)), '~(x < 1 & y < 1)'),
    (sp.Contains(k, sp.S.Integers), "in(k, 'integer')"),
    (sp.Not(sp.Contains(k, sp.S.Integers)), "~in(k, 'integer')"),
    (sp.Xor(x < 1, y < 1), 'xor(x < 1, y < 1)'),
    (sp.true, 'symtrue'), (sp.false, 'symfalse'),
    (A(2, 2, x, I(1), x**2 + 1, y), '[x, x^2 + 1; 1, y]'),
    (A(1, 3, x, y, z), '[x, y, z]'), (A(2, 1, x, y), '[x; y]'),
    (A(0, 0), '[]'), (A(0, 3), 'zeros(0, 3)'),
    (kulsym.SymFun(x**2 + 1, (x,)), 'x^2 + 1'),
]

# text -> the value str2sym reads: Octave's grammar and number forms
READS = [
    ('2^3^2', I(64)),                      # ^ is left-associative
    ('-2^2', I(-4)), ('2^-1', R(1, 2)), ('2^-x', 2**-x),
    ('x.^2.*y./z', x**2 * y / z),
    ('x\\y', y / x), ('x.\\y', y / x), ('x\\y*z', y * z / x), ('x*y\\z', z / (x * y)),
    ('x - y - z', x - y - z), ('x/y/z', x / (y * z)),
    ('x = 1', sp.Eq(x, 1)), ('x ~= 1', sp.Ne(x, 1)), ('x != 1', sp.Ne(x, 1)),
    ('x > 2', sp.Lt(2, x)), ('x >= 2', sp.Le(2, x)),
    ('~(x == 1)', sp.Not(sp.Eq(x, 1))),
    ('!(x < 1)', sp.Not(x < 1, evaluate=False)),
    ('x < 1 & y > 0 | z < 2', sp.Or(sp.And(x < 1, sp.Lt(0, y)), z < 2)),
    ('x < 1 && y < 1', sp.And(x < 1, y < 1)),
    ('x | y && z', sp.And(sp.Or(x, y), z)), ('x & y | z & t', sp.Or(sp.And(x, y), sp.And(z, t))),
    ('1i', sp.I), ('2.5i', F('2.5') * sp.I), ('3j', 3 * sp.I), ('1e3', F('1e3')),
    ('0.3333', F('0.3333')), ('1/3', R(1, 3)), ('98765432109876543210', I(98765432109876543210)),
    ('Inf', sp.oo), ('-Inf', -sp.oo), ('NaN', sp.nan), ('pi', sp.pi), ('exp(1)', sp.E),
    ('sqrt(x)', sp.sqrt(x)), ('abs(x) + conj(y)', sp.Abs(x) + sp.conjugate(y)),
    ('hypot(x, y)', sp.sqrt(sp.Abs(x)**2 + sp.Abs(y)**2)),
    ('fix(x) + round(y)', elementary.OCTAVE_FUNCTIONS['fix'](x) + elementary.OCTAVE_FUNCTIONS['round'](y)),
    ('rem(x, 3)', elementary.OCTAVE_FUNCTIONS['rem'](x, 3)),
    ('nthroot(x, 3)', elementary.OCTAVE_FUNCTIONS['nthroot'](x, 3)),   # not a Piecewise
    ('log10(x)', sp.log(x) / sp.log(10)), ('lambertw(-1, x)', sp.LambertW(x, -1)),
    ('f(x, y)', f(x, y)), ('sin([x, y])', A(1, 2, sp.sin(x), sp.sin(y))),
    ('lambda + in', sp.Symbol('lambda') + sp.Symbol('in')),   # Python keywords are names
    ("in(k, 'integer')", sp.Contains(k, sp.S.Integers)),
    ('int(x, 0, 1)', sp.Integral(x, (x, 0, 1))), ('int(x, x, [0 1])', sp.Integral(x, (x, 0, 1))),
    ('diff(x^3, x, 2)', 6 * x), ('diff(y(t), t)', sp.Derivative(Y(t), t)),
    ("limit(1/x, x, 0, 'right')", sp.Limit(1 / x, x, 0, '+')),
    ('subs(x^2, x, 3)', I(9)),
    ('[x y]', A(1, 2, x, y)), ('[x -y]', A(1, 2, x, -y)), ('[x - y]', x - y),
    ('[x, y; 1 2]', A(2, 2, x, I(1), y, I(2))), ('[x; y]', A(2, 1, x, y)),
    ('[[x y]; 1 2]', A(2, 2, x, I(1), y, I(2))), ('[]', A(0, 0)),
    ('[1 2; 3 4]*[x; y]', A(2, 1, x + 2 * y, 3 * x + 4 * y)),
    ('[1 2; 3 4].*[x y]', A(2, 2, x, 3 * x, 2 * y, 4 * y)),
    ('[1 1; 0 1]^2', A(2, 2, I(1), I(0), I(2), I(1))),
    ('[x y] + [1; 2]', A(2, 2, x + 1, x + 2, y + 1, y + 2)),
    ('[x\ny]', A(2, 1, x, y)),
]

# text that is no sym expression, or that tries to reach Python
HOSTILE = [
    '__import__("os").system("true")', '_x', 'x.__class__', 'x.real', 'x[0]', 'x(1)(2)',
    '(lambda: 1)()', 'x if y else z', '"text"', 'open("f")', 'sympify("x")',
    'getattr(x, "y")', 'x; y', 'x = ', '', '   ', '[x, y', 'x)', "x'",
    '{x}', '@(x) x', '1:3', 'x y', '2 +* 3', '(' * 5000 + 'x' + ')' * 5000,
    '[x, y] * [x, y]', '[x y; 1]', 'diff(x, x + 1)', "in(x, 'os')", 'x < [1 2; 3 4 5]',
]

NAMES_AND_NUMBERS = [
    ('x', x), (' alpha_2 ', sp.Symbol('alpha_2')), ('pi', sp.Symbol('pi')), ('1/3', R(1, 3)),
    ('-1/3', R(-1, 3)), ('98765432109876543210', I(98765432109876543210)),
    ('0.3333', F('0.3333')), ('-2.5e-3', -F('2.5e-3')), ('12', I(12)),
]


def same(a, b):
    if isinstance(a, kulsym.Array) or isinstance(b, kulsym.Array):
        return a == b
    return a == b or (isinstance(a, sp.Float) and isinstance(b, sp.Float)
                      and a._prec == b._prec and a == b)


class Text(unittest.TestCase):
    def test_char(self):
        for value, shown in TEXTS:
            with self.subTest(value=value):
                self.assertEqual(kulsym.text(value), shown)

    def test_char_reads_back(self):
        """str2sym(char(s)) is s for every printed form (complex infinity and
        Octave's Inf are one text; vpa numbers agree to their digits; > is
        read as < with the sides swapped)."""
        def swapped(e):
            return e.replace(lambda r: isinstance(r, (sp.Gt, sp.Ge)), lambda r: r.reversed)
        for value, shown in TEXTS:
            if value is sp.zoo:
                continue
            with self.subTest(value=value):
                back = parser.parse(shown)
                expected = value.formula if isinstance(value, kulsym.SymFun) else value
                self.assertEqual(payloads.size(back), payloads.size(expected))
                for got, element in zip(kulsym.parts(back)[2], kulsym.parts(expected)[2]):
                    if element.has(sp.Float):
                        self.assertLess(abs(complex(got - element)), 1e-31)
                    else:
                        self.assertEqual(swapped(got), swapped(element))

    def test_long_integers_both_ways(self):
        big = I(7)**9000
        self.assertEqual(parser.parse(kulsym.text(big)), big)
        self.assertEqual(kulsym.load_text(kulsym.save_text(big * x)), big * x)

    def test_long_forms_read_back(self):
        """A sum of thousands of terms and a long chain of conditions read
        back (Python's own parser nests at most a few hundred levels)."""
        for value in (sp.Add(*[(-1)**j * j * x**j for j in range(2000)]),
                      sp.And(*[x < j for j in range(1, 500)])):
            self.assertEqual(parser.parse(kulsym.text(value)), value)

    def test_never_python_syntax(self):
        python = re.compile(r'\*\*|\b(I|oo|zoo|nan|E|Abs|Eq|Ne|conjugate|re|im|Integral|Sum)\b')
        for value, _ in TEXTS:
            with self.subTest(value=value):
                self.assertIsNone(python.search(kulsym.text(value)))

    def test_parse(self):
        for source, value in READS:
            with self.subTest(source=source):
                got = parser.parse(source)
                self.assertTrue(same(got, value), f'{source} read as {got!r}')

    def test_decimal_text_keeps_its_digits(self):
        self.assertEqual(parser.parse('0.1'), sp.Float('0.1', 32))
        long = '0.' + '3' * 40
        self.assertEqual(parser.parse(long), sp.Float(long, 40))

    def test_hostile_text_is_an_error_and_runs_nothing(self):
        for source in HOSTILE:
            with self.subTest(source=source[:40]):
                with self.assertRaises(kulsym.Error) as caught:
                    parser.parse(source)
                self.assertTrue(str(caught.exception).startswith('str2sym: '))
        with self.assertRaises(kulsym.Error) as caught:
            parser.parse('__import__("os")', 'sym')
        self.assertTrue(str(caught.exception).startswith('sym: '))

    def test_python_names_are_symbolic_functions(self):
        """eval, exec and the like are names like any other: calling one makes
        an unknown symbolic function, nothing runs."""
        for name in ('eval', 'exec', 'compile', 'lambdify', 'parse_expr', 'system'):
            got = parser.parse(f'{name}(x)')
            self.assertIsInstance(got, sp.core.function.AppliedUndef)
            self.assertEqual(got.func.__name__, name)

    def test_name_or_number(self):
        for source, value in NAMES_AND_NUMBERS:
            with self.subTest(source=source):
                self.assertTrue(same(parser.parse_name_or_number(source), value))
        for source in ('x + 1', '2*x', '__import__("os")', '1/0x', '', 'x y'):
            with self.subTest(source=source):
                with self.assertRaises(kulsym.Error) as caught:
                    parser.parse_name_or_number(source)
                self.assertTrue(str(caught.exception).startswith('sym: '))

    def test_str2sym_row(self):
        self.assertEqual(kulsym.call('str2sym', ['x^2 = 2'], 1), (sp.Eq(x**2, 2),))
        self.assertEqual(kulsym.call('str2sym', [['x', 'y^2']], 1), (A(1, 2, x, y**2),))


class Display(unittest.TestCase):
    def test_show(self):
        cases = [
            (x**2 + 2 * x, 'x^2 + 2*x'),
            (A(2, 2, x, I(1), x**2 + 1, y), '[x, x^2 + 1]\n[1,       y]'),
            (A(2, 1, x, x + 1), '[    x]\n[x + 1]'),
            (A(1, 2, x, y), '[x, y]'),
            (A(0, 1), 'Empty sym: 0-by-1'), (A(1, 0), 'Empty sym: 1-by-0'),
            (kulsym.SymFun(A(1, 2, x, 2 * x), (x,)), '[x, 2*x]'),
        ]
        for value, shown in cases:
            with self.subTest(value=value):
                self.assertEqual(kulsym.show(value), shown)

    def test_name_tag(self):
        self.assertEqual(kulsym.name_tag(kulsym.SymFun(x * y, (x, y)), 'f'), 'f(x, y)')
        self.assertEqual(kulsym.name_tag(x, 'f'), 'f')

    def test_pretty_latex_code(self):
        cases = [
            ('pretty', x**2 / 2, ' 2\nx \n--\n2 '),
            ('latex', x**2 / 2, '\\frac{x^{2}}{2}'),
            ('latex', A(2, 2, x, sp.I, I(1), x**2),
             '\\left(\\begin{array}{cc} x & 1\\\\ \\mathrm{i} & x^{2} \\end{array}\\right)'),
            ('ccode', x**2 + sp.sin(x), 't0 = pow(x, 2) + sin(x);'),
            ('ccode', A(1, 2, x, I(2)), 'A0[0][0] = x;\nA0[0][1] = 2;'),
            ('fortran', x**2 + sp.sin(x), 't0 = x**2 + sin(x)'),
            # a function the language lacks: the call, named in a comment (no error)
            ('ccode', sp.besselj(1, x), '/* Not supported in C: */\n/* besselj */\n'
                                        't0 = besselj(1, x);'),
            ('fortran', sp.jn(1, x), '! Not supported in Fortran:\n! jn\nt0 = jn(1.0, x)'),
            ('mathml', x, '<math xmlns="http://www.w3.org/1998/Math/MathML" display="block">'
                          '<mi>x</mi></math>'),
        ]
        for name, value, expected in cases:
            with self.subTest(name=name, value=value):
                self.assertEqual(kulsym.call(name, [value], 1), (expected,))

    def test_code_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'code.c')
            self.assertEqual(kulsym.call('ccode', [x**2, 'File', path], 1), (None,))
            with open(path) as written:
                self.assertEqual(written.read(), 't0 = pow(x, 2);\n')

    def test_text_rows_need_a_sym(self):
        with self.assertRaises(kulsym.Error) as caught:
            kulsym.call('latex', ['x'], 1)
        self.assertEqual(str(caught.exception), 'latex: the argument must be a sym value')


SAVED = [x, I(3), R(-7, 3), F('0.1'), F('0.1', 15), sp.Symbol('p', positive=True, integer=True),
         sp.pi + sp.E + sp.I + sp.EulerGamma, sp.oo, -sp.oo, sp.zoo, sp.nan,
         sp.sin(x)**2 + sp.besselj(1, x), f(x, y) + Y(t), sp.Eq(x, 1), sp.And(x < 1, sp.Ne(y, 2)),
         sp.Piecewise((x, x > 0), (0, True)), sp.Integral(sp.exp(x**x), (x, 0, 1)),
         sp.Limit(1 / x, x, 0, '+-'), sp.Derivative(Y(t), (t, 2)),
         sp.Subs(sp.Derivative(Y(t), t), t, 0), sp.CRootOf(x**5 + x + 3, 2),
         sp.Contains(x, sp.S.Integers), sp.hyper([1, 2], [3], x), sp.Heaviside(x, 1),
         sp.Dummy('d') + 1, sp.true, R(1, 10) + numbers.eps / 40, elementary.OCTAVE_FUNCTIONS['round'](x), A(2, 2, x, I(1), y, x * y), A(0, 3),
         kulsym.SymFun(x * y + 1, (y, x)), kulsym.SymFun(A(1, 2, t, t**2), (t,))]

HOSTILE_FILES = [
    "__import__('os').system('true')",
    "('sym', 1, 1, (__import__('os').system('true'),))",
    "('sym', 1, 1, (os.system('true'),))",
    "('sym', 1, 1, (Symbol('x').__class__,))",
    "('sym', 1, 1, (sympify('x'),))",
    "('sym', 1, 1, (eval('1'),))",
    "('sym', 1, 1, (Symbol('x', real=print),))",
    "('sym', 1, 1, (Symbol('x', **{'real': True}),))",
    "('sym', 1, 1, (Lambda(Symbol('x'), Symbol('x'))(Integer(1)),))",
    "('sym', 1, 1, ((lambda: 1)(),))",
    "('sym', 1, 1, ([Integer(1)],))",
    "('sym', 1, 1, (Integer(1) + Integer(2),))",
    "('sym', 1, 1, (Integer('12'),))",
    "('sym', 2, 2, (Symbol('x'),))",
    "('sym', -1, 1, ())",
    "('pyobject', 1, 1, (Symbol('x'),))",
    "('symfun', 1, 1, (Symbol('x'),), (Integer(1),))",
    "('sym', 1, 1, (" + 'Add(' * 3000 + 'Integer(1)' + ')' * 3000 + ',))',
    'garbage (', '', "('sym', 1, 1, ('x',))",
    "('sym', 1, 1, (Pow(Integer(3), Integer(10000000000)),))",
    # over the limits: numbers a power or a product of powers would make at
    # the first use, a precision, a shape, a size only sharing makes small
    "('sym', 1, 1, (Pow(Rational(3, 2), Integer(1000000000)),))",
    "('sym', 1, 1, (Pow(Integer(2), Rational(2000000001, 2)),))",
    "('sym', 1, 1, (Mul(Pow(Integer(2), Integer(600000)), Pow(Integer(3), Integer(400000))),))",
    "('sym', 1, 1, (Float('1.5', precision=1000000000),))",
    "('sym', 1, 1, (Float('1.5', dps=1000000000),))",
    "('sym', 0, 9223372036854775807, ())",
    "('sym', 1, 1, (ComplexRootOf(Add(Pow(Symbol('x'), Integer(1000000000)), Integer(-1)), Integer(0)),))",
    'kulsym-saved 2 sym 1 1\nq 3 2\ni 1000000000\np 0 1\n= 2',
    'kulsym-saved 2 sym 1 1\ni 2\ni 600000\np 0 1\ni 3\ni 400000\np 3 4\nm 2 5\n= 6',
    'kulsym-saved 2 sym 1 1\nf 0 3 -1 2 1000000000\n= 0',
    'kulsym-saved 2 sym 1 1\ni 1\ni 1000000000\nk Float 0 1\n= 2',
    'kulsym-saved 2 sym 0 9223372036854775807\n=',
    'kulsym-saved 2 sym 1 1\ns x -\n' + ''.join(f'a {k} {k}\n' for k in range(60)) + '= 60',
    'kulsym-saved 2 sym 1 1\ns x -\n' + ''.join(f'k sin {k}\n' for k in range(3000)) + '= 3000',
    'kulsym-saved 2 sym 1 1\ni 0x' + 'f' * 300000 + '\n= 0',
    # not a saved value: references, codes, names, classes, counts
    'kulsym-saved 2 sym 1 1\ns x -\na 0 1\n= 1',
    'kulsym-saved 2 sym 1 1\ns x -\na 0 -1\n= 1',
    'kulsym-saved 2 sym 2 2\ns x -\n= 0',
    'kulsym-saved 2 sym 1 1\ns x -\nk __import__ 0\n= 1',
    'kulsym-saved 2 sym 1 1\ns x -\nk sympify 0\n= 1',
    'kulsym-saved 2 sym 1 1\ns x real=print\n= 0',
    'kulsym-saved 2 sym 1 1\nu os.system\n= 0',
    'kulsym-saved 2 sym 1 1\nx 1\n= 0',
    'kulsym-saved 2 sym 1 1\ni 1e5\n= 0',
    'kulsym-saved 2 sym 1 1\nq 1 0\n= 0',
    'kulsym-saved 2 sym 1 1\nf 0 4 -1 3 53\n= 0',
    'kulsym-saved 2 sym 1 1\nc __builtins__\n= 0',
    'kulsym-saved 2 sym 1 1\ns x -\nt 0\na 0 1\n= 2',
    'kulsym-saved 2 symfun 1 1\ns x -\ni 1\n= 0\n= 1',
    'kulsym-saved 2 sym 1 1\ns x -',
    'kulsym-saved 2 pyobject 1 1\ns x -\n= 0',
]


class SaveLoad(unittest.TestCase):
    def test_round_trip(self):
        for value in SAVED:
            with self.subTest(value=value):
                text = kulsym.save_text(value)
                self.assertIsInstance(text, str)
                back = kulsym.load_text(text)
                self.assertEqual(back, value)
                if isinstance(value, sp.Float):
                    self.assertEqual(back._prec, value._prec)

    def test_files_of_the_earlier_form_still_load(self):
        for value in SAVED:
            with self.subTest(value=value):
                self.assertEqual(kulsym.load_text(saved._srepr_text(value)), value)

    def test_shared_parts_are_written_once(self):
        """A subexpression the elements share is one node of the file, and
        one object again after loading."""
        common = sp.exp(x) * sp.besselj(1, y) + sp.Rational(1, 3)
        value = A(2, 2, sp.sin(common), sp.cos(common), common**2, common)
        text = kulsym.save_text(value)
        self.assertEqual(text.count('k besselj'), 1)
        back = kulsym.parts(kulsym.load_text(text))[2]
        self.assertEqual(back, kulsym.parts(value)[2])
        self.assertIs(back[3], back[0].args[0])
        self.assertIs(back[3], back[2].args[0])

    def test_values_at_the_limits_load(self):
        for value in (I(2)**(saved.LIMIT_BITS - 1), sp.Float(1.5, precision=saved.LIMIT_FLOAT_BITS),
                      sp.Pow(I(3), I(600000), evaluate=False), sp.Rational(1, 7)**200):
            with self.subTest(value=type(value)):
                self.assertEqual(kulsym.load_text(kulsym.save_text(value)), value)

    def test_saved_calls_are_not_evaluated_again(self):
        """A call in a file is built as it stands: a huge factorial costs
        nothing to load."""
        text = "('sym', 1, 1, (factorial(Integer(1000000000000)),))"
        self.assertEqual(kulsym.load_text(text), sp.factorial(I(10**12), evaluate=False))

    def test_assumptions_kept(self):
        p = sp.Symbol('p', positive=True)
        self.assertIs(kulsym.load_text(kulsym.save_text(p)).is_positive, True)

    def test_hostile_files(self):
        for text in HOSTILE_FILES:
            with self.subTest(text=text[:60]):
                with self.assertRaises(kulsym.Error) as caught:
                    kulsym.load_text(text, 'A')
                self.assertTrue(str(caught.exception).startswith("load: variable 'A': "))


class MatlabFunction(unittest.TestCase):
    CODES = [
        ([sp.sin(x)**2], '@(x) sin(x).^2'),
        ([x**2 * y], '@(x, y) x.^2.*y'),
        ([x + 3], '@(x) x + 3'),
        ([x / 3 + sp.pi + sp.E], '@(x) x/3 + exp(1) + pi'),
        ([x * sp.I], '@(x) 1i*x'),
        ([I(3)], '@() 3'),
        ([I(3), 'Vars', x], '@(x) 3 + zeros(size(x))'),
        ([A(2, 2, x, I(1), x * y, y + 1)], '@(x, y) [x, x.*y; 1, (y + 1)]'),
        ([x, y**2], '@(x, y) deal(x, y.^2)'),
        ([x + y, 'Vars', A(1, 2, y, x)], '@(y, x) x + y'),
        ([x + y * z, 'vars', [x, A(1, 2, y, z)]], '@(x, in2) in2(:,1).*in2(:,2) + x'),
        ([x + y, 'Vars', [A(2, 1, x, y)]], '@(in1) in1(1,:) + in1(2,:)'),
        ([kulsym.SymFun(x * y, (y, x))], '@(y, x) x.*y'),
        ([sp.Heaviside(x)], '@(x) (((x) > 0) + 1/2*((x) == 0))'),
        ([A(1, 2, x, y), 'Sparse', True], '@(x, y) sparse([x, y])'),
        ([sp.Symbol('end') + 1], '@(in1) in1 + 1'),
    ]

    def handle(self, args):
        return kulsym.call('matlabFunction', args, 1)[0]

    def test_code(self):
        for args, code in self.CODES:
            with self.subTest(args=args):
                got = self.handle(args)
                self.assertIsInstance(got, kulsym.Handle)
                self.assertEqual(got.code, code)
                self.assertEqual(errors.take_warnings(), [])
        self.assertEqual(kulsym.call('function_handle', [x**2], 1)[0].code, '@(x) x.^2')

    def test_errors(self):
        cases = [
            ([x + y, 'Vars', x], "matlabFunction: the free variables y are not among the inputs ('Vars')"),
            ([x, 'Optimize', False], "matlabFunction: 'Optimize' needs 'File'"),
            ([x, 'Colour', 1], "matlabFunction: unknown option 'Colour' (known: Vars, File, "
                               "Optimize, Outputs, Sparse, Comments)"),
            ([x, 'Vars'], 'matlabFunction: options come in name, value pairs'),
            (['x'], 'matlabFunction: expected a sym expression'),
            ([x, 'Vars', [x + 1]], "matlabFunction: 'Vars' must hold symbols or vectors of symbols"),
            ([x, 'File', '/tmp/1bad'], "matlabFunction: '1bad' is not a valid Octave function name"),
            # code from the expression alone: nothing of a text becomes a call or a statement
            ([parser.parse('system(x)')], 'matlabFunction: system is a symbolic function with no '
                                          'numeric meaning in Octave: no code is generated for it'),
            ([parser.parse('f(x) + g(x)'), 'File', '/tmp/kulsym_fg'],
             'matlabFunction: f, g are symbolic functions with no numeric meaning in Octave: '
             'no code is generated for them'),
            ([sp.Derivative(sp.Function('f')(x), x)], 'matlabFunction: f is a symbolic function '
                                                      'with no numeric meaning in Octave: no code is generated for it'),
            ([sp.Integral(x, (sp.Symbol('t; system(1)'), 0, 1))],
             "matlabFunction: the variable 't; system(1)' cannot be written as Octave code"),
            ([x, 'File', '/tmp/kulsym_o', 'Outputs', ['y; system(1)']],
             "matlabFunction: 'Outputs' must name the 1 outputs, each a different variable name Octave allows"),
            ([x, y, 'File', '/tmp/kulsym_o', 'Outputs', ['a', 'a']],
             "matlabFunction: 'Outputs' must name the 2 outputs, each a different variable name Octave allows"),
            ([x, 'File', '/tmp/kulsym_o', 'Outputs', ['end']],
             "matlabFunction: 'Outputs' must name the 1 outputs, each a different variable name Octave allows"),
            ([x, 'File', 'name\nsystem(1)'], "matlabFunction: 'File' must be a file name (without control characters)"),
            ([x, 'File', 'a\0b'], "matlabFunction: 'File' must be a file name (without control characters)"),
            ([x, 'File', 'a;b'], "matlabFunction: 'a;b' is not a valid Octave function name"),
            ([x, 'Vars', ['x; 1']], "matlabFunction: 'x; 1' is not a variable name or a number "
                                    "(str2sym reads expressions)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                with self.assertRaises(kulsym.Error) as caught:
                    self.handle(args)
                self.assertEqual(str(caught.exception), message)

    def test_missing_functions_warn(self):
        self.assertEqual(self.handle([sp.LambertW(x)]).code, '@(x) lambertw(x)')
        warnings = errors.take_warnings()
        self.assertEqual(len(warnings), 1)
        self.assertIn('lambertw', warnings[0])

    def test_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'twoout')
            got = self.handle([sp.sin(x + y)**2 + sp.sin(x + y), A(1, 2, x, x * y), 'File', path,
                               'Outputs', ['a', 'b'], 'Comments', 'made in a test'])
            self.assertEqual(got.code, '@twoout')
            with open(path + '.m') as written:
                self.assertEqual(written.read(), '\n'.join([
                    'function [a, b] = twoout(x, y)',
                    '%TWOOUT',
                    '%    [A, B] = TWOOUT(X, Y)',
                    '%    made in a test',
                    '  t2 = sin(x + y);',
                    '  a = t2.^2 + t2;',
                    '  b = [x, x.*y];',
                    'end', '']))
            self.handle([x + 1, 'File', path, 'Optimize', False])
            with open(path + '.m') as written:
                self.assertIn('  out1 = x + 1;', written.read())

    def test_file_holds_the_expression_alone(self):
        """A comment is one line of the file whatever it holds; the handle
        names the file written, for the adapter to drop Octave's old copy;
        the file replaces a link of its name instead of writing through it."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'commented')
            got = self.handle([x**2, 'File', path, 'Comments',
                               ['x\nsystem("touch X")', "it's\r\u2028%{\tend"]])
            self.assertEqual((got.code, got.written), ('@commented', 'commented'))
            with open(path + '.m') as written:
                self.assertEqual(written.read().splitlines()[3:6], [
                    '%    x\\nsystem("touch X")', "%    it's\\r\\u2028%{\\tend", '  out1 = x.^2;'])
            elsewhere = os.path.join(folder, 'elsewhere.m')
            os.symlink(elsewhere, os.path.join(folder, 'linked.m'))
            self.handle([x, 'File', os.path.join(folder, 'linked')])
            self.assertFalse(os.path.exists(elsewhere))
            self.assertFalse(os.path.islink(os.path.join(folder, 'linked.m')))
            self.assertEqual(sorted(os.listdir(folder)), ['commented.m', 'linked.m'])
        self.assertIsNone(self.handle([x**2]).written)

    @unittest.skipUnless(shutil.which('octave-cli'), 'no octave-cli')
    def test_handles_compute_in_octave(self):
        """The handles' code run by Octave on arrays gives SymPy's values."""
        cases = [sp.sin(x)**2 / 3 + sp.sqrt(x) * sp.besselj(1, x), sp.Heaviside(x),
                 sp.Piecewise((x, x > 0), (-x**2, True)), sp.Abs(x) * sp.floor(x) + sp.Mod(x, 2),
                 sp.atan2(x, 2) + sp.gamma(x + 3) + sp.erf(x) + sp.exp(-x) * sp.log(x + 2),
                 sp.Max(x, R(1, 2)) + sp.EulerGamma * x, I(3)]
        points = [R(-1), I(0), R(1, 2), I(2)]
        script = []
        for e in cases:
            code = self.handle([e, 'Vars', x]).code
            script.append(f'g = {code}; printf("%.15g ", real(g([-1 0 0.5 2]))); printf("\\n");')
        run = subprocess.run(['octave-cli', '--no-gui', '--eval', '\n'.join(script)],
                             capture_output=True, text=True, timeout=120)
        lines = [line for line in run.stdout.splitlines() if line.strip()]
        self.assertEqual(len(lines), len(cases), run.stderr)
        for e, line in zip(cases, lines):
            values = [float(v) for v in line.split()]
            for p, got in zip(points, values):
                expected = complex(e.subs(x, p).evalf()).real
                with self.subTest(e=e, at=p):
                    self.assertAlmostEqual(got, expected, places=9)


if __name__ == '__main__':
    unittest.main()
