"""Text of sym values: Octave syntax both ways, display, save/load, numeric code.

  text(payload)                 char(s): Octave input syntax (x^2 + 2*x, 1i, pi, exp(1))
  show(payload)                 what Octave prints after 'name =' (arrays one row a line)
  name_tag(payload, name)       'f(x)' for a symbolic function, else name
  parse(text)                   str2sym: Octave syntax read safely into a payload
  parse_name_or_number(text)    sym('x'), sym('1/3'), sym('0.3333')
  save_text(payload)            one str holding the value, for save
  load_text(text)               the value back, running nothing from the text
and the Octave functions str2sym, pretty, latex, mathml, ccode, fortran,
matlabFunction and function_handle (char, disp and display are the value
type's own, through text and show).

The printer and the parser share one table of names (MATLAB name <-> SymPy
function, with the argument orders that differ): `register_name` adds to it,
for functions the other modules define.

Square roots print as sqrt(2), sqrt(x) (as Octave users write them and as the
display of sym values shows them); other roots as powers, x^(1/3).
"""
import ast
import keyword
import os
import re
import sys

import mpmath.libmp as mlib
import sympy as sp
from sympy.core.assumptions import _assume_defined
from sympy.core.function import AppliedUndef
from sympy.printing.octave import OctaveCodePrinter
from sympy.printing.precedence import PRECEDENCE
from sympy.printing.repr import ReprPrinter
from sympy.printing.str import StrPrinter

import kulsym

# ---- helpers ----------------------------------------------------------------


def _digits():
    """The working precision of vpa (digits): decimal text gets at least it."""
    return kulsym.digits


def _symbol(name):
    """The engine's variable called name, with the assumptions made on it."""
    return kulsym.symbol(name)


def _symvar(value):
    """The free variables of a payload in symvar order (a SymFun: its arguments first)."""
    return tuple(kulsym.symvar(value))


def _default_variable(expr):
    """symvar(expr, 1), or x for a constant."""
    return kulsym.default_variable(expr)


def _later_module(name):
    """A module loaded after this one (kulsym_higher, ...), or None before it
    is loaded (or in a test of this module alone). Looked up, never imported:
    a lookup must not load a file of that name from the working folder."""
    return sys.modules.get(name)


def _int_text(n):
    """Decimal text of an int of any length (Python refuses very long ones by
    default, as a guard against slow conversion of untrusted text)."""
    try:
        return str(n)
    except ValueError:
        return _unlimited(str, n)


def _text_int(digits):
    try:
        return int(digits)
    except ValueError:
        return _unlimited(int, digits)


def _unlimited(convert, value):
    old = sys.get_int_max_str_digits()
    sys.set_int_max_str_digits(0)
    try:
        return convert(value)
    finally:
        sys.set_int_max_str_digits(old)


def _is_payload(value):
    return isinstance(value, (sp.Basic, kulsym.Array))


# ---- the shared table of names ------------------------------------------------
#
# READS: MATLAB name -> builder(*args) making the SymPy object (args are
#        payloads, or str for a quoted option); used by the parser.
# SHOWS: SymPy class -> shower(printer, expr) giving the MATLAB text; used by
#        the printer.
# A SymPy function whose MATLAB name and argument order are its own needs no
# row: the printer writes its SymPy name and the parser reads SymPy names.

READS = {}
SHOWS = {}
ELEMENTWISE = set()  # MATLAB names whose builder is applied element by element
LOADABLE = {}        # class name -> class, beyond SymPy's own, that load_text accepts


def register_name(matlab, sympy_class=None, build=None, show=None, elementwise=True):
    """Adds MATLAB's `matlab` to the table: read by build (default
    sympy_class(*args)), sympy_class printed by show(printer, expr) (default
    matlab(args...)). Either side may be left out (sympy_class None: read only;
    build False: printed only)."""
    if build is not False:
        READS[matlab] = build if build is not None else sympy_class
        if elementwise:
            ELEMENTWISE.add(matlab)
    if sympy_class is not None:
        SHOWS[sympy_class] = show if show is not None else _call_text(matlab)
        LOADABLE[sympy_class.__name__] = sympy_class


def _call_text(name):
    return lambda p, e: p.call(name, e.args)


# Same functions, other names.
for _matlab, _cls in [
        ('abs', sp.Abs), ('conj', sp.conjugate), ('real', sp.re), ('imag', sp.im),
        ('angle', sp.arg), ('ceil', sp.ceiling), ('mod', sp.Mod),
        ('xor', sp.Xor), ('implies', sp.Implies)]:
    register_name(_matlab, _cls)

# Read only: MATLAB functions that are SymPy expressions, not classes.
for _matlab, _build in [
        ('sqrt', sp.sqrt),
        ('log2', lambda x: sp.log(x, 2)), ('log10', lambda x: sp.log(x, 10)),
        ('hypot', lambda x, y: sp.sqrt(sp.Abs(x)**2 + sp.Abs(y)**2)),
        ('nchoosek', sp.binomial),
        ('and', sp.And), ('or', sp.Or), ('not', sp.Not),
        ('sym', lambda v: parse_name_or_number(v) if isinstance(v, str) else v)]:
    register_name(_matlab, None, _build)


def _max_min(cls, name):
    def build(*args):
        if len(args) == 1 and isinstance(args[0], kulsym.Array):
            return cls(*args[0].flat)
        return cls(*args)

    def show(p, e):
        if len(e.args) == 2:
            return p.call(name, e.args)
        return f'{name}([{", ".join(p._print(a) for a in e.args)}])'
    register_name(name, cls, build, show, elementwise=False)


_max_min(sp.Max, 'max')
_max_min(sp.Min, 'min')


def _build_gammainc(x, a, kind='lower'):
    if kind not in ('lower', 'upper'):
        raise _ParseError("gammainc: the third argument is 'lower' or 'upper'")
    return (sp.lowergamma if kind == 'lower' else sp.uppergamma)(a, x) / sp.gamma(a)


def _vector_text(p, items):
    if len(items) == 1:
        return p._print(items[0])
    return '[' + ', '.join(p._print(a) for a in items) + ']'


def _build_hypergeom(a, b, z):
    return sp.hyper(kulsym.parts(a)[2], kulsym.parts(b)[2], z)


register_name('gammainc', None, _build_gammainc)

# Special functions shown under the interface's names and argument orders
# (kulsym_higher adds the readers of these names, the same values its
# functions give).
for _matlab, _cls in [
        ('ei', sp.Ei), ('sinint', sp.Si), ('cosint', sp.Ci), ('sinhint', sp.Shi),
        ('coshint', sp.Chi), ('logint', sp.li), ('igamma', sp.uppergamma),
        ('pochhammer', sp.RisingFactorial), ('nchoosek', sp.binomial), ('eulerPhi', sp.totient),
        ('chebyshevT', sp.chebyshevt), ('chebyshevU', sp.chebyshevu), ('legendreP', sp.legendre),
        ('hermiteH', sp.hermite), ('jacobiP', sp.jacobi), ('gegenbauerC', sp.gegenbauer),
        ('laguerreL', sp.laguerre), ('laguerreL', sp.assoc_laguerre),
        ('ellipticK', sp.elliptic_k), ('ellipticE', sp.elliptic_e),
        ('ellipticF', sp.elliptic_f), ('ellipticPi', sp.elliptic_pi),
        ('kroneckerDelta', sp.KroneckerDelta)]:
    register_name(_matlab, _cls, False)


def _show_heaviside(p, e):
    """heaviside(x) with the value 1/2 at 0; another value keeps SymPy's form."""
    if len(e.args) == 1 or e.args[1] == sp.S.Half:
        return p.call('heaviside', e.args[:1])
    return p.call('Heaviside', e.args)


def _show_dirac(p, e):
    if len(e.args) == 1 or e.args[1] == 0:
        return p.call('dirac', e.args[:1])
    return p.call('dirac', (e.args[1], e.args[0]))


for _matlab, _cls, _show in [
        ('heaviside', sp.Heaviside, _show_heaviside),
        ('dirac', sp.DiracDelta, _show_dirac),
        ('lambertw', sp.LambertW,
         lambda p, e: p.call('lambertw', (e.args[1] if len(e.args) > 1 else 0, e.args[0]))),
        ('psi', sp.polygamma, lambda p, e: p.call('psi', e.args[1:] if e.args[0] == 0 else e.args)),
        ('zeta', sp.zeta, lambda p, e: p.call('zeta' if len(e.args) == 1 else 'hurwitzZeta', e.args)),
        ('expint', sp.expint, lambda p, e: p.call('expint', e.args[1:] if e.args[0] == 1 else e.args)),
        ('sinc', sp.sinc, lambda p, e: p.call('sinc', (e.args[0] / sp.pi,))),
        ('airy', sp.airyai, lambda p, e: p.call('airy', (0,) + e.args)),
        ('airy', sp.airyaiprime, lambda p, e: p.call('airy', (1,) + e.args)),
        ('airy', sp.airybi, lambda p, e: p.call('airy', (2,) + e.args)),
        ('airy', sp.airybiprime, lambda p, e: p.call('airy', (3,) + e.args)),
        ('besselh', sp.hankel1, lambda p, e: p.call('besselh', (e.args[0], 1, e.args[1]))),
        ('besselh', sp.hankel2, lambda p, e: p.call('besselh', (e.args[0], 2, e.args[1])))]:
    register_name(_matlab, _cls, False, _show)
register_name('hypergeom', sp.hyper, _build_hypergeom,
              lambda p, e: f'hypergeom({_vector_text(p, e.args[0])}, '
                           f'{_vector_text(p, e.args[1])}, {p._print(e.args[2])})',
              elementwise=False)


# Calls shown unevaluated: read back as the same unevaluated objects (so that
# text(e) reads back to e, quickly and with no side effect); simplify or the
# calculus functions evaluate them.

def _scalar_arg(name, value):
    if not isinstance(value, sp.Basic):
        raise _ParseError(f'{name}: expected a scalar expression, not {_kind(value)}')
    return value


def _var_and_bounds(name, f, rest):
    """(var, a, b) or (var,) of int/symsum/symprod's forms after f: (), (var),
    ([a b]), (var, [a b]), (a, b), (var, a, b)."""
    rest, bounds = list(rest), ()
    if rest and isinstance(rest[-1], kulsym.Array) and len(rest[-1].flat) == 2:
        bounds = rest.pop().flat
        if len(rest) > 1:
            raise _ParseError(f'{name}: expected {name}(f, var, [a b])')
    elif len(rest) == 2:
        bounds, rest = rest, []
    elif len(rest) == 3:
        bounds, rest = rest[1:], rest[:1]
    elif len(rest) > 3:
        raise _ParseError(f'{name}: expected {name}(f, var, a, b) or a form of it')
    var = rest[0] if rest else _default_variable(f)
    if not isinstance(var, sp.Symbol):
        raise _ParseError(f'{name}: the variable must be a symbol, not {_kind(var)}')
    return (var,) + tuple(_scalar_arg(name, b) for b in bounds)


def _limits_builder(name, cls):
    def build(f, *rest):
        return cls(_scalar_arg(name, f), _var_and_bounds(name, f, rest))
    return build


def _show_limits(name):
    def show(p, e):
        text = p._print(e.function)
        for limit in e.limits:
            text = f'{name}({text}, {", ".join(p._print(a) for a in limit)})'
        return text
    return show


def _build_limit(f, *rest):
    direction = '+-'
    if rest and isinstance(rest[-1], str):
        side = rest[-1].lower()
        if side not in ('left', 'right'):
            raise _ParseError("limit: the direction is 'left' or 'right'")
        direction, rest = ('-' if side == 'left' else '+'), rest[:-1]
    if len(rest) == 0:
        var, point = _default_variable(f), sp.S.Zero
    elif len(rest) == 1:
        var, point = _default_variable(f), rest[0]
    elif len(rest) == 2:
        var, point = rest
    else:
        raise _ParseError('limit: expected limit(f, var, a) or a form of it')
    return sp.Limit(_scalar_arg('limit', f), var, _scalar_arg('limit', point), dir=direction)


def _show_limit(p, e):
    f, var, point, direction = e.args
    side = {'+': ", 'right'", '-': ", 'left'"}.get(str(direction), '')
    return p.call('limit', (f, var, point))[:-1] + side + ')'


def _build_diff(f, *rest):
    """diff(f, x, y, ...), diff(f, x, n), diff(f, n): derivatives, evaluated
    (a derivative of an unknown function stays diff(y(t), t))."""
    variables = []  # [variable, order]
    for item in rest:
        if isinstance(item, sp.Integer) and item >= 0:
            if variables:
                variables[-1][1] = int(item)     # diff(f, x, n): the n-th in x
            else:
                variables.append([_default_variable(f), int(item)])
        elif isinstance(item, (sp.Symbol, AppliedUndef, sp.Derivative)):
            variables.append([item, 1])
        else:
            raise _ParseError(f'diff: {_kind(item)} is not a variable or an order')
    if not variables:
        variables = [[_default_variable(f), 1]]
    return sp.diff(_scalar_arg('diff', f), *((v, n) for v, n in variables))


def _show_diff(p, e):
    variables = []
    for var, count in e.variable_count:
        variables += [var] * int(count) if count.is_Integer and count <= 3 else [var, count]
    return p.call('diff', (e.expr, *variables))


def _build_subs(f, old, new):
    olds, news = kulsym.parts(old)[2], kulsym.parts(new)[2]
    if len(olds) != len(news):
        raise _ParseError('subs: the old and the new values differ in number')
    return kulsym.elementwise('subs', lambda e: e.subs(list(zip(olds, news)), simultaneous=True), f)


def _show_subs(p, e):
    def group(items):
        return items[0] if len(items) == 1 else kulsym.Array(1, len(items), items)
    return p.call('subs', (e.expr, group(e.variables), group(e.point)))


def _build_root(poly, var, k):
    if not (isinstance(var, sp.Symbol) and isinstance(k, sp.Integer) and k >= 1):
        raise _ParseError('root: expected root(p, z, k), z a symbol and k a positive integer')
    return sp.CRootOf(poly, var, int(k) - 1)


def _show_root(p, e):
    z = sp.Symbol('z')
    return p.call('root', (e.poly.as_expr(z), z, e.index + 1))


def _build_piecewise(*args):
    pairs = [(args[k + 1], args[k]) for k in range(0, len(args) - 1, 2)]
    if len(args) % 2:
        pairs.append((args[-1], True))
    if not pairs:
        raise _ParseError('piecewise: expected conditions and values')
    return sp.Piecewise(*pairs)


def _show_piecewise(p, e):
    items = []
    for value, condition in e.args:
        items += [value] if condition is sp.true else [condition, value]
    return p.call('piecewise', items)


SETS = {'integer': sp.S.Integers, 'real': sp.S.Reals, 'rational': sp.S.Rationals,
        'positive': sp.Interval.open(0, sp.oo)}


def _build_in(x, name):
    if not isinstance(name, str) or name not in SETS:
        raise _ParseError(f"in: the set is one of {', '.join(repr(s) for s in SETS)}")
    return sp.Contains(x, SETS[name])


def _show_in(p, e):
    for name, s in SETS.items():
        if e.args[1] == s:
            return f"in({p._print(e.args[0])}, '{name}')"
    return p.call('Contains', e.args)


def _build_zeros(rows, cols):
    if not all(isinstance(n, sp.Integer) and n >= 0 for n in (rows, cols)):
        raise _ParseError('zeros: expected zeros(rows, columns) of nonnegative integers')
    return kulsym.array(int(rows), int(cols), [sp.S.Zero] * (int(rows) * int(cols)))


for _matlab, _cls, _build, _show in [
        ('int', sp.Integral, _limits_builder('int', sp.Integral), _show_limits('int')),
        ('symsum', sp.Sum, _limits_builder('symsum', sp.Sum), _show_limits('symsum')),
        ('symprod', sp.Product, _limits_builder('symprod', sp.Product), _show_limits('symprod')),
        ('limit', sp.Limit, _build_limit, _show_limit),
        ('diff', sp.Derivative, _build_diff, _show_diff),
        ('subs', sp.Subs, _build_subs, _show_subs),
        ('root', sp.CRootOf, _build_root, _show_root),
        ('piecewise', sp.Piecewise, _build_piecewise, _show_piecewise),
        ('in', sp.Contains, _build_in, _show_in),
        ('zeros', None, _build_zeros, None)]:
    register_name(_matlab, _cls, _build, _show, elementwise=False)


# ---- the printer ----------------------------------------------------------------


class OctaveTextPrinter(StrPrinter):
    """SymPy objects in Octave's input syntax (the text of char and display)."""

    printmethod = '_octave_text'

    def call(self, name, args):
        return f'{name}({", ".join(self._print(a) for a in args)})'

    def _print_Function(self, expr):
        show = SHOWS.get(type(expr))
        if show is not None:
            return show(self, expr)
        return self.call(expr.func.__name__, expr.args)

    def _print_Basic(self, expr):
        show = SHOWS.get(type(expr))
        if show is not None:
            return show(self, expr)
        return self.call(type(expr).__name__, expr.args)

    # numbers and constants
    def _print_Integer(self, expr):
        return _int_text(expr.p)

    def _print_Rational(self, expr):
        return f'{_int_text(expr.p)}/{_int_text(expr.q)}'

    def _print_Float(self, expr):
        if expr._mpf_ in (mlib.finf, mlib.fninf):
            return 'Inf' if expr > 0 else '-Inf'
        if expr._mpf_ == mlib.fnan:
            return 'NaN'
        dps = max(1, mlib.prec_to_dps(expr._prec))
        return mlib.to_str(expr._mpf_, dps, strip_zeros=True).lstrip('+')

    def _print_ImaginaryUnit(self, expr):
        return '1i'

    def _print_Exp1(self, expr):
        return 'exp(1)'

    def _print_Pi(self, expr):
        return 'pi'

    def _print_Infinity(self, expr):
        return 'Inf'

    def _print_NegativeInfinity(self, expr):
        return '-Inf'

    _print_ComplexInfinity = _print_Infinity  # Octave's 1/0 is Inf

    def _print_NaN(self, expr):
        return 'NaN'

    def _print_EulerGamma(self, expr):
        return 'eulergamma'

    def _print_Catalan(self, expr):
        return 'catalan'

    def _print_BooleanTrue(self, expr):
        return 'symtrue'

    def _print_BooleanFalse(self, expr):
        return 'symfalse'

    def _print_Symbol(self, expr):
        return expr.name

    _print_Dummy = _print_Symbol

    # arithmetic
    def _print_Pow(self, expr, rational=False):
        base, exp = expr.args
        if exp is sp.S.Half:
            return f'sqrt({self._print(base)})'
        if exp.is_Number and exp < 0 and expr.is_commutative:
            if exp is sp.S.NegativeOne:
                return '1/' + self.parenthesize(base, PRECEDENCE['Mul'], strict=True)
            return '1/' + self._print(sp.Pow(base, -exp, evaluate=False))
        return f'{self._power_base(base)}^{self._power_exponent(exp)}'

    def _power_base(self, base):
        text = self._print(base)
        atomic = (base.is_Symbol or (base.is_Integer and base >= 0)
                  or isinstance(base, (sp.Function, sp.Derivative)) or base.is_NumberSymbol)
        return text if atomic else f'({text})'

    def _power_exponent(self, exp):
        """Octave's ^ is left-associative (2^3^2 is 64): any exponent but an
        atom gets parentheses."""
        text = self._print(exp)
        atomic = exp.is_Symbol or (exp.is_Integer and exp >= 0) or exp.is_NumberSymbol
        return text if atomic else f'({text})'

    def _print_Mul(self, expr):
        factors = sp.Mul.make_args(expr)
        if sp.I in factors:
            rest = sp.Mul(*[f for f in factors if f is not sp.I])
            if rest.is_Number:
                return self._imaginary_number(rest)
            if rest.could_extract_minus_sign():
                return '-' + self.parenthesize(-rest, PRECEDENCE['Mul'], strict=True) + '*1i'
            return self.parenthesize(rest, PRECEDENCE['Mul'], strict=True) + '*1i'
        return super()._print_Mul(expr)

    def _imaginary_number(self, c):
        """c*1i for a real number c as Octave writes it: 3i, -1i, 1i/2, 2.5i."""
        if c.is_Rational and c.q != 1:
            return f'{_int_text(c.p)}i/{_int_text(c.q)}'
        return self._print(c) + 'i'

    # relations and logic
    # > and >= shown as < and <= with the sides swapped, as the interface stores them
    _RELATIONS = {'==': ('==', False), '!=': ('~=', False), '<': ('<', False),
                  '<=': ('<=', False), '>': ('<', True), '>=': ('<=', True)}

    def _print_Relational(self, expr):
        op, swap = self._RELATIONS[expr.rel_op]
        left, right = (expr.rhs, expr.lhs) if swap else (expr.lhs, expr.rhs)
        return f'{self._logic_operand(left, 1)} {op} {self._logic_operand(right, 1)}'

    # How loosely each kind of condition binds in Octave (| below & below the
    # relations; ~ binds tightest): an operand binding at least as loosely as
    # its place allows gets parentheses.
    _LOOSENESS = ((sp.Or, 3), (sp.And, 2), (sp.Rel, 1))

    def _logic_operand(self, arg, place):
        """arg as a side of a relation (place 1), an operand of & (3) or of | (4)."""
        text = self._print(arg)
        looseness = next((v for cls, v in self._LOOSENESS if isinstance(arg, cls)), 0)
        return f'({text})' if looseness >= place else text

    def _print_And(self, expr):
        return ' & '.join(self._logic_operand(a, 3) for a in self._logic_args(expr))

    def _print_Or(self, expr):
        return ' | '.join(self._logic_operand(a, 4) for a in self._logic_args(expr))

    def _logic_args(self, expr):
        return sorted(expr.args, key=sp.default_sort_key)

    def _print_Not(self, expr):
        arg = expr.args[0]
        text = self._print(arg)
        if arg.is_Symbol or isinstance(arg, (sp.Function, sp.Contains)):
            return '~' + text
        return f'~({text})'

    def _print_Xor(self, expr):
        return self.call('xor', expr.args)

    def _print_Poly(self, expr):
        return self._print(expr.as_expr())

    _print_PurePoly = _print_Poly

    # containers
    def _print_Array(self, expr):
        return text(expr)

    def _print_Tuple(self, expr):
        return '[' + ', '.join(self._print(a) for a in expr.args) + ']'

    def _print_ExprCondPair(self, expr):
        return self.call('piecewise', (expr.cond, expr.expr))


# One printing method a class of the table: StrPrinter's own methods for some of
# them (Heaviside, Integral, Sum, Limit, Derivative, Subs, ...) would come first.
# A subclass SymPy returns in its place (NonElementaryIntegral for an Integral)
# shows as its class of the table.
def _print_by_table(self, expr):
    return next(SHOWS[cls] for cls in type(expr).__mro__ if cls in SHOWS)(self, expr)


def _install_table_methods():
    for cls in SHOWS:
        setattr(OctaveTextPrinter, '_print_' + cls.__name__, _print_by_table)


_install_table_methods()
_PRINTER = OctaveTextPrinter({'order': None})


def _element_text(e):
    return _PRINTER.doprint(e)


def text(value):
    """char(s): the value in Octave's input syntax ([a, b; c, d] for an array,
    the formula of a symbolic function)."""
    if isinstance(value, kulsym.SymFun):
        value = value.formula
    if not isinstance(value, kulsym.Array):
        return _element_text(value)
    rows, cols = value.shape
    if rows * cols == 0:
        return '[]' if rows == cols == 0 else f'zeros({rows}, {cols})'
    cells = [_element_text(e) for e in value.flat]
    return '[' + '; '.join(', '.join(cells[j * rows + i] for j in range(cols))
                           for i in range(rows)) + ']'


# ---- display -------------------------------------------------------------------


def show(value):
    """What Octave prints after 'name =': a scalar on one line; an array one
    bracketed row a line, each column right-aligned to its widest entry."""
    if isinstance(value, kulsym.SymFun):
        value = value.formula
    if not isinstance(value, kulsym.Array):
        return _element_text(value)
    rows, cols = value.shape
    if rows * cols == 0:
        return f'Empty sym: {rows}-by-{cols}'
    cells = [_element_text(e) for e in value.flat]
    widths = [max(len(cells[j * rows + i]) for i in range(rows)) for j in range(cols)]
    return '\n'.join('[' + ', '.join(cells[j * rows + i].rjust(widths[j]) for j in range(cols)) + ']'
                     for i in range(rows))


def name_tag(value, name):
    """The header Octave shows before a value: f(x, y) for a symbolic function."""
    if isinstance(value, kulsym.SymFun):
        return f'{name}({", ".join(v.name for v in value.vars)})'
    return name


def _formula(value):
    return value.formula if isinstance(value, kulsym.SymFun) else value


def pretty(value):
    """SymPy's 2-D ASCII layout of the value."""
    value = _formula(value)
    if isinstance(value, kulsym.Array):
        if 0 in value.shape:
            return show(value)
        if all(isinstance(e, sp.Expr) for e in value.flat):
            return sp.pretty(value.matrix(), use_unicode=False)
        return show(value)
    return sp.pretty(value, use_unicode=False)


def latex(value):
    """LaTeX of the value; an array as \\left(\\begin{array}{cc}...\\end{array}\\right)."""
    value = _formula(value)
    if not isinstance(value, kulsym.Array):
        return sp.latex(value, imaginary_unit='ri')
    rows, cols = value.shape
    body = '\\\\ '.join(' & '.join(sp.latex(value[i, j], imaginary_unit='ri') for j in range(cols))
                        for i in range(rows))
    return f'\\left(\\begin{{array}}{{{"c" * cols}}} {body} \\end{{array}}\\right)'


def mathml(value):
    value = _formula(value)
    if isinstance(value, kulsym.Array):
        value = value.matrix() if 0 not in value.shape else sp.ImmutableMatrix(0, 0, [])
    return ('<math xmlns="http://www.w3.org/1998/Math/MathML" display="block">'
            + sp.mathml(value, printer='presentation') + '</math>')


def _code(value, element_code, scalar_name, element_name):
    """C or Fortran statements assigning the value (an array element by element)."""
    value = _formula(value)
    if not isinstance(value, kulsym.Array):
        return element_code(value, scalar_name)
    return '\n'.join(element_code(value[i, j], element_name(i, j))
                     for i in range(value.rows) for j in range(value.cols))


def c_code(value):
    return _code(value, lambda e, name: sp.ccode(e, assign_to=name, standard='C99'),
                 't0', lambda i, j: f'A0[{i}][{j}]')


def fortran_code(value):
    return _code(value, lambda e, name: sp.fcode(e, assign_to=name, source_format='free',
                                                 standard=95),
                 't0', lambda i, j: f'A0({i + 1},{j + 1})')


# ---- the safe parser ------------------------------------------------------------
#
# Octave text is read in three steps, none of which runs anything from it:
#   1. a tokenizer and a precedence reader for Octave's grammar write a fully
#      parenthesized Python expression, every literal replaced by a fresh name
#      bound to the value the reader made of it;
#   2. ast.parse reads that expression;
#   3. a walk over the tree accepts only names, the arithmetic, comparison and
#      boolean operators, calls of plain names and lists (array rows), and
#      builds the SymPy object itself.
# Operators stay distinct in Python as: .* -> *, * -> @, ./ -> /, / -> //,
# .^ -> **, ^ -> ^ (all parenthesized, so Python's precedence plays no part).


class _ParseError(Exception):
    """A fault in the text; parse() reports it as an Error naming the function."""


_TOKEN = re.compile(r"""
   (?P<space>[ \t]+)
 | (?P<newline>\r?\n)
 | (?P<number>(?:\d+(?:\.(?![*/\\^'])\d*)?|\.\d+)(?:[eEdD][+-]?\d+)?)(?P<imag>[ijIJ](?![A-Za-z0-9_]))?
 | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
 | (?P<string>'(?:[^'\n]|'')*'|"(?:[^"\\\n]|\\.)*")
 | (?P<op>\.\^|\.\*|\./|\.\\|==|~=|!=|<=|>=|&&|\|\||[-+*/\\^<>=&|~!(),;\[\]'])
""", re.X)

_BINARY = {  # Octave's binary operators: precedence and Python spelling
    '||': (1, 'or'), '&&': (2, 'and'), '|': (3, 'or'), '&': (4, 'and'),
    '==': (5, '=='), '=': (5, '=='), '~=': (5, '!='), '!=': (5, '!='),
    '<': (5, '<'), '<=': (5, '<='), '>': (5, '>'), '>=': (5, '>='),
    '+': (7, '+'), '-': (7, '-'),
    '*': (8, '@'), '/': (8, '//'), '.*': (8, '*'), './': (8, '/'),
    '\\': (8, '//'), '.\\': (8, '/'),
}
_SUM_LEVEL, _RELATION_LEVEL = 7, 5
_TERMS_PER_GROUP = 400
_UNARY = {'-': '-', '+': '+', '~': '~', '!': '~'}
_UNARY_PRECEDENCE = 9
_POWER = {'^': '^', '.^': '**'}


class _Token:
    __slots__ = ('kind', 'text', 'space', 'at')

    def __init__(self, kind, text, space, at):
        self.kind, self.text, self.space, self.at = kind, text, space, at


def _tokens(source):
    tokens, at, space = [], 0, False
    while at < len(source):
        m = _TOKEN.match(source, at)
        if m is None:
            raise _ParseError(f"unexpected character {source[at]!r} at position {at + 1}")
        kind = m.lastgroup if m.lastgroup != 'imag' else 'number'
        if kind == 'space':
            space = True
        else:
            if kind == 'name' and m.group().startswith('_'):
                raise _ParseError(f"names may not start with '_' ({m.group()})")
            if kind == 'string' and tokens and _ends_operand(tokens[-1]) and not space:
                raise _ParseError(f"the transpose ' is not supported in text (position {at + 1})")
            tokens.append(_Token(kind, m.group(), space, at + 1))
            space = False
        at = m.end()
    return tokens


def _ends_operand(token):
    return token.kind in ('number', 'name', 'string') or token.text in (')', ']')


class _Reader:
    """Octave's expression grammar (precedence as Octave's: || && | & relations
    + - * / unary ^, ^ left-associative, whitespace separating elements inside
    brackets) written out as Python text."""

    def __init__(self, tokens, literals, alias):
        self.tokens, self.at, self.literals, self.alias = tokens, 0, literals, alias
        self.in_brackets = [False]

    def peek(self, ahead=0):
        k = self.at + ahead
        return self.tokens[k] if k < len(self.tokens) else None

    def take(self, text=None):
        token = self.peek()
        if token is None:
            raise _ParseError('the text ends too early')
        if text is not None and token.text != text:
            raise _ParseError(f"expected '{text}' at position {token.at}, not '{token.text}'")
        self.at += 1
        return token

    def whole(self):
        if not self.tokens:
            raise _ParseError('the text is empty')
        python = self.expression(0)
        if self.peek() is not None:
            token = self.peek()
            raise _ParseError(f"unexpected '{token.text}' at position {token.at}")
        return python

    def separates(self, token):
        """Inside brackets, whitespace before an operand starts a new element
        ([a -b] is two elements, [a - b] one)."""
        if not self.in_brackets[-1] or not token.space:
            return False
        if token.kind in ('number', 'name', 'string') or token.text in ('(', '[', '~', '!'):
            return True
        following = self.peek(1)
        return token.text in ('+', '-') and following is not None and not following.space

    def expression(self, least):
        """Arithmetic is written as it stands (Python's + - * / @ // have
        Octave's precedence and associativity); every few hundred terms of a
        sum open a parenthesized group, so that the tree of a long sum stays
        shallow (Python builds its trees recursively). The rest is
        parenthesized, a chain of one & or | as one group."""
        left, chain, terms, grouped = self.unary(), None, 0, False
        while True:
            token = self.peek()
            if token is None or token.text not in _BINARY or self.separates(token) \
                    or _BINARY[token.text][0] < least:
                return left + ')' if grouped else left
            level, python = _BINARY[token.text]
            self.take()
            right = self.expression(level + 1)
            if level == _SUM_LEVEL:
                terms += 1
                if terms % _TERMS_PER_GROUP:
                    left = f'{left} {python} {right}'
                else:
                    sign = '- ' if python == '-' else ''
                    left = f'{left + ")" if grouped else left} + ({sign}{right}'
                    grouped = True
                continue
            if grouped:
                left, grouped = left + ')', False
            if token.text in ('\\', '.\\'):
                left, chain = f'({right} {python} ({left}))', None
            elif level >= _SUM_LEVEL:
                left, chain = f'{left} {python} {right}', None
            elif chain == (level, python):
                left = f'{left[:-1]} {python} {right})'
            else:
                left = f'({left} {python} {right})'
                chain = (level, python) if level < _RELATION_LEVEL else None

    def unary(self):
        token = self.peek()
        if token is not None and token.text in _UNARY:
            self.take()
            return f'({_UNARY[token.text]} {self.expression(_UNARY_PRECEDENCE)})'
        return self.power()

    def power(self):
        base = self.primary()
        while self.peek() is not None and self.peek().text in _POWER and not self.separates(self.peek()):
            python = _POWER[self.take().text]
            base = f'({base} {python} {self.power_operand()})'
        return base

    def power_operand(self):
        token = self.peek()
        if token is not None and token.text in _UNARY:
            self.take()
            return f'({_UNARY[token.text]} {self.power_operand()})'
        return self.primary()

    def primary(self):
        token = self.take()
        if token.kind in ('number', 'string'):
            return self.literal(token)
        if token.kind == 'name':
            name = self.alias.get(token.text, token.text)
            following = self.peek()
            if following is not None and following.text == '(' and not self.separates(following):
                self.take('(')
                return f'{name}({self.arguments()})'
            return name
        if token.text == '(':
            self.in_brackets.append(False)
            inner = self.expression(0)
            self.in_brackets.pop()
            self.take(')')
            return f'({inner})'
        if token.text == '[':
            return self.brackets()
        raise _ParseError(f"unexpected '{token.text}' at position {token.at}")

    def arguments(self):
        self.in_brackets.append(False)
        items = []
        if self.peek() is not None and self.peek().text == ')':
            self.take(')')
        else:
            while True:
                items.append(self.expression(0))
                if self.take().text == ')':
                    break
                if self.tokens[self.at - 1].text != ',':
                    raise _ParseError(f"expected ',' or ')' at position {self.tokens[self.at - 1].at}")
        self.in_brackets.pop()
        return ', '.join(items)

    def brackets(self):
        self.in_brackets.append(True)
        rows, row = [], []
        while True:
            token = self.peek()
            if token is None:
                raise _ParseError("a '[' is not closed")
            if token.text == ']':
                self.take()
                break
            if token.text in (';', ',') or token.kind == 'newline':
                self.take()
                if token.text != ',':
                    rows.append(row)
                    row = []
                continue
            row.append(self.expression(0))
        rows.append(row)
        self.in_brackets.pop()
        rows = [r for r in rows if r]
        return '[' + ', '.join('[' + ', '.join(r) + ']' for r in rows) + ']'

    def literal(self, token):
        name = f'{self.alias[None]}{len(self.literals)}'
        self.literals[name] = _string_value(token.text) if token.kind == 'string' \
            else _number_value(token.text)
        return name


def _string_value(quoted):
    body = quoted[1:-1]
    return body.replace("''", "'") if quoted[0] == "'" else re.sub(r'\\(.)', r'\1', body)


def _number_value(literal):
    imaginary = literal[-1] in 'ijIJ'
    digits = literal[:-1] if imaginary else literal
    value = _decimal(digits.replace('d', 'e').replace('D', 'e'))
    return value * sp.I if imaginary else value


def _decimal(digits):
    """Integer text exactly; decimal text as a Float with those digits (and at
    least the working precision)."""
    if re.fullmatch(r'\d+', digits):
        return sp.Integer(_text_int(digits))
    mantissa = re.split('[eE]', digits)[0].replace('.', '').lstrip('0')
    return sp.Float(digits, max(len(mantissa), _digits()))


_CONSTANTS = {
    'pi': sp.pi, 'Inf': sp.oo, 'inf': sp.oo, 'NaN': sp.nan, 'nan': sp.nan,
    'eulergamma': sp.EulerGamma, 'catalan': sp.Catalan,
    'symtrue': sp.true, 'symfalse': sp.false, 'true': sp.true, 'false': sp.false,
    'GoldenRatio': sp.GoldenRatio, 'TribonacciConstant': sp.TribonacciConstant,
    'eps': kulsym.eps,  # the error term sym(x, 'e') shows
}


def _sympy_function(name):
    """A SymPy function class by its SymPy name, or None: only classes of
    applied functions (sin, besselj, Heaviside, Max, ...), never other SymPy
    names (sympify, lambdify, ...)."""
    found = getattr(sp, name, None)
    if (isinstance(found, type) and issubclass(found, sp.core.function.Application)
            and found is not sp.Function and not issubclass(found, AppliedUndef)):
        return found
    return None


def _kind(value):
    if isinstance(value, str):
        return 'text'
    if isinstance(value, kulsym.Array):
        return f'a {value.rows}x{value.cols} array'
    return f"'{_element_text(value)}'"


class _Builder:
    """The walk over the Python tree: builds SymPy objects from an allowlist
    of node types."""

    def __init__(self, literals, alias):
        self.literals = literals
        self.names = {python: octave for octave, python in alias.items() if octave is not None}

    def build(self, node):
        method = getattr(self, 'node_' + type(node).__name__, None)
        if method is None:
            raise _ParseError(f'{type(node).__name__} is not allowed in sym text')
        return method(node)

    def payload(self, node):
        value = self.build(node)
        if not _is_payload(value):
            raise _ParseError(f'{_kind(value)} cannot be used as a value here')
        return value

    def node_Expression(self, node):
        return self.payload(node.body)

    def node_Name(self, node):
        if node.id in self.literals:
            return self.literals[node.id]
        name = self.names.get(node.id, node.id)
        if name in _CONSTANTS:
            return _CONSTANTS[name]
        return _symbol(name)

    def node_BinOp(self, node):
        """A chain of + and - (or of * and /) at once: a long sum neither
        recurses deeply nor makes SymPy merge terms once a term."""
        group = _CHAINS.get(type(node.op).__name__)
        steps = []
        while isinstance(node, ast.BinOp) and (not steps or _CHAINS.get(type(node.op).__name__) == group):
            op = type(node.op).__name__
            if op not in _ARITHMETIC:
                raise _ParseError(f'the operator {op} is not allowed in sym text')
            steps.append((op, node.right))
            node = node.left
            if group is None:
                break
        value = self.payload(node)
        operands = [(op, self.payload(right)) for op, right in reversed(steps)]
        if group is not None and isinstance(value, sp.Expr) and \
                all(isinstance(v, sp.Expr) for _, v in operands):
            if group == 'sum':
                return sp.Add(value, *(v if op == 'Add' else -v for op, v in operands))
            return sp.Mul(value, *(v if op in ('Mult', 'MatMult') else 1 / v for op, v in operands))
        for op, right in operands:
            value = _ARITHMETIC[op](value, right)
        return value

    def node_UnaryOp(self, node):
        op = type(node.op).__name__
        if op not in _UNARY_BUILD:
            raise _ParseError(f'the operator {op} is not allowed in sym text')
        return kulsym.elementwise('unary', _UNARY_BUILD[op], self.payload(node.operand))

    def node_Compare(self, node):
        left = self.payload(node.left)
        for op, right in zip(node.ops, node.comparators):
            make = _RELATIONS[type(op).__name__]
            left = kulsym.elementwise('relation', make, left, self.payload(right))
        return left

    def node_BoolOp(self, node):
        make = sp.And if isinstance(node.op, ast.And) else sp.Or
        return kulsym.elementwise('logic', make, *(self.payload(v) for v in node.values))

    def node_List(self, node):
        rows = []
        for row in node.elts:
            if not isinstance(row, ast.List):
                raise _ParseError('array rows must be lists')
            rows.append([self.payload(e) for e in row.elts])
        return _concatenate(rows)

    def node_Call(self, node):
        if not isinstance(node.func, ast.Name) or node.keywords:
            raise _ParseError('only calls of functions by name are allowed')
        name = self.names.get(node.func.id, node.func.id)
        args = [self.build(a) for a in node.args]
        for a in args:
            if not (_is_payload(a) or isinstance(a, str)):
                raise _ParseError(f'{name}: bad argument')
        own = getattr(kulsym, 'OCTAVE_FUNCTIONS', {}).get(name)
        if own is not None:
            return _map(name, own, args)
        if name in READS:
            build = READS[name]
            if name in ELEMENTWISE:
                return _map(name, build, args)
            return build(*args)
        cls = _sympy_function(name)
        if cls is not None:
            return _map(name, cls, args)
        if any(isinstance(a, str) for a in args):
            raise _ParseError(f'{name}: text arguments are not allowed')
        return _map(name, sp.Function(name), args)


def _map(name, build, args):
    """build applied element by element over array arguments (text passed on)."""
    payloads = [a for a in args if not isinstance(a, str)]
    if not any(isinstance(a, kulsym.Array) for a in payloads):
        return build(*args)
    slots = [k for k, a in enumerate(args) if not isinstance(a, str)]

    def element(*values):
        full = list(args)
        for k, v in zip(slots, values):
            full[k] = v
        return build(*full)
    return kulsym.elementwise(name, element, *payloads)


def _elementwise(f):
    return lambda a, b: kulsym.elementwise('arithmetic', f, a, b)


def _matrix_product(a, b):
    if isinstance(a, kulsym.Array) and isinstance(b, kulsym.Array):
        if a.cols != b.rows:
            raise _ParseError(f'operator *: nonconformant arguments (op1 is {a.rows}x{a.cols}, '
                              f'op2 is {b.rows}x{b.cols})')
        return kulsym.from_matrix(a.matrix() * b.matrix())
    return _elementwise(lambda x, y: x * y)(a, b)


def _matrix_division(a, b):
    if isinstance(b, kulsym.Array):
        raise _ParseError('matrix division by an array is not supported in text')
    return _elementwise(lambda x, y: x / y)(a, b)


def _matrix_power(a, b):
    if isinstance(a, kulsym.Array) or isinstance(b, kulsym.Array):
        if isinstance(a, kulsym.Array) and a.rows == a.cols and isinstance(b, sp.Integer):
            return kulsym.from_matrix(a.matrix() ** b)
        raise _ParseError('^ of arrays needs a square matrix and an integer power (.^ works element-wise)')
    return a ** b


_ARITHMETIC = {
    'Add': _elementwise(lambda x, y: x + y), 'Sub': _elementwise(lambda x, y: x - y),
    'Mult': _elementwise(lambda x, y: x * y), 'Div': _elementwise(lambda x, y: x / y),
    'Pow': _elementwise(lambda x, y: x ** y),
    'MatMult': _matrix_product, 'FloorDiv': _matrix_division, 'BitXor': _matrix_power,
}
_CHAINS = {'Add': 'sum', 'Sub': 'sum', 'Mult': 'product', 'Div': 'product',
           'MatMult': 'product', 'FloorDiv': 'product'}
def _negation(e):
    """~e as the operator builds it: a negated inequality stays so."""
    if isinstance(e, (sp.StrictLessThan, sp.LessThan)):
        return sp.Not(e, evaluate=False)
    return sp.Not(e)


_UNARY_BUILD = {'USub': lambda x: -x, 'UAdd': lambda x: x, 'Invert': _negation}
_RELATIONS = {  # > and >= stored as < and <= with the sides swapped
    'Eq': sp.Eq, 'NotEq': sp.Ne, 'Lt': sp.Lt, 'LtE': sp.Le,
    'Gt': lambda a, b: sp.Lt(b, a), 'GtE': lambda a, b: sp.Le(b, a),
}


def _concatenate(rows):
    """[a, b; c, d] of payloads: each row side by side, the rows stacked."""
    blocks = []
    for row in rows:
        parts = [kulsym.parts(p) for p in row]
        parts = [p for p in parts if p[0] * p[1] > 0 or p[:2] != (0, 0)]
        if not parts:
            continue
        height = parts[0][0]
        if any(p[0] != height for p in parts):
            raise _ParseError('horizontal dimensions mismatch in [...]')
        flat = []
        for rows_, cols_, f in parts:
            flat += f
        blocks.append((height, sum(p[1] for p in parts), flat))
    if not blocks:
        return kulsym.Array(0, 0, ())
    width = blocks[0][1]
    if any(b[1] != width for b in blocks):
        raise _ParseError('vertical dimensions mismatch in [...]')
    height = sum(b[0] for b in blocks)
    columns = []
    for j in range(width):
        for h, _, flat in blocks:
            columns += flat[j * h:(j + 1) * h]
    return kulsym.array(height, width, columns)


def _aliases(tokens):
    """Python names for the Octave names that are Python keywords (in, and,
    lambda, ...) and a prefix for literals, none of which the text uses."""
    used = {t.text for t in tokens if t.kind == 'name'}
    prefix = 'lit'
    while any(u.startswith(prefix) for u in used):
        prefix += 'q'
    alias = {None: prefix + '_'}
    for name in used:
        if keyword.iskeyword(name) or keyword.issoftkeyword(name):
            alias[name] = f'{prefix}_kw_{name}'
    return alias


def parse(source, name='str2sym'):
    """str2sym(text): the payload Octave text describes; an Error naming the
    function for text that is not an expression of sym values."""
    if not isinstance(source, str):
        raise kulsym.Error(f'{name}: the argument must be text')
    try:
        tokens = _tokens(source.strip())
        literals, alias = {}, _aliases(tokens)
        python = _Reader(tokens, literals, alias).whole()
        tree = ast.parse(python, mode='eval')
        return _Builder(literals, alias).build(tree)
    except _ParseError as e:
        raise kulsym.Error(f'{name}: {e}') from None
    except kulsym.Error:
        raise
    except RecursionError:
        raise kulsym.Error(f'{name}: the text is nested too deeply') from None
    except MemoryError:
        raise kulsym.Error(f'{name}: the text makes a value too large to hold') from None
    except SyntaxError as e:
        raise kulsym.Error(f'{name}: cannot read the text ({e.msg})') from None
    except (TypeError, ValueError, AttributeError, sp.SympifyError,
            sp.PolynomialError, NotImplementedError) as e:
        raise kulsym.Error(f'{name}: cannot make a sym value of {source!r}: {e}') from None


_NAME = re.compile(r'[A-Za-z][A-Za-z0-9_]*')
_NUMBER = re.compile(r'[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?')
_RATIONAL = re.compile(r'([+-]?\d+)/(\d+)')


def parse_name_or_number(source, name='sym'):
    """sym(text) of a variable name (the engine's variable of that name) or a
    number: integers and p/q exactly, decimal text as a Float of its digits."""
    text_ = source.strip() if isinstance(source, str) else None
    if text_ is None:
        raise kulsym.Error(f'{name}: the argument must be text')
    if _NAME.fullmatch(text_):
        return _symbol(text_)
    fraction = _RATIONAL.fullmatch(text_)
    if fraction:
        if int(fraction.group(2).lstrip('0') or '0') == 0:
            return sp.Integer(_text_int(fraction.group(1))) / sp.S.Zero
        return sp.Rational(_text_int(fraction.group(1)), _text_int(fraction.group(2)))
    if _NUMBER.fullmatch(text_):
        sign = -1 if text_.startswith('-') else 1
        return sign * _decimal(text_.lstrip('+-'))
    raise kulsym.Error(f"{name}: '{source}' is not a variable name or a number "
                       f"(str2sym reads expressions)")


# ---- save and load -------------------------------------------------------------
#
# save_text writes ('sym', rows, cols, (elements...)) or ('symfun', rows, cols,
# (elements...), (vars...)), each element in SymPy's srepr form. load_text reads
# it with ast and builds each element from an allowlist of SymPy constructors.


class _SaveRepr(ReprPrinter):
    """srepr, with integers too long for decimal text written in hex."""

    def _number(self, n):
        return _int_text(n) if n.bit_length() < 12000 else hex(n)

    def _print_Integer(self, expr):
        return f'Integer({self._number(expr.p)})'

    def _print_Rational(self, expr):
        return f'Rational({self._number(expr.p)}, {self._number(expr.q)})'


def save_text(value):
    """The value as one str that load_text reads back."""
    printer = _SaveRepr()
    if isinstance(value, kulsym.SymFun):
        kind, extra = 'symfun', value.vars
        value = value.formula
    else:
        kind, extra = 'sym', None
    rows, cols, flat = kulsym.parts(value)

    def tuple_text(items):
        return '(' + ''.join(printer.doprint(e) + ', ' for e in items) + ')'
    text_ = f"('{kind}', {rows}, {cols}, {tuple_text(flat)}"
    if extra is not None:
        text_ += ', ' + tuple_text(extra)
    return text_ + ')'


_LOAD_SINGLETONS = {
    'pi': sp.pi, 'E': sp.E, 'I': sp.I, 'oo': sp.oo, 'zoo': sp.zoo, 'nan': sp.nan,
    'EulerGamma': sp.EulerGamma, 'Catalan': sp.Catalan, 'GoldenRatio': sp.GoldenRatio,
    'TribonacciConstant': sp.TribonacciConstant, 'true': sp.true, 'false': sp.false,
    'Integers': sp.S.Integers, 'Reals': sp.S.Reals, 'Rationals': sp.S.Rationals,
    'Naturals': sp.S.Naturals, 'Naturals0': sp.S.Naturals0, 'Complexes': sp.S.Complexes,
    'EmptySet': sp.S.EmptySet, 'UniversalSet': sp.S.UniversalSet,
    'eps': kulsym.eps,  # the error term of sym(x, 'e') writes itself so
}
_LOAD_CLASSES = {cls.__name__: cls for cls in (
    sp.Integer, sp.Rational, sp.Float, sp.Add, sp.Mul, sp.Pow, sp.Tuple,
    sp.Equality, sp.Unequality, sp.StrictLessThan, sp.LessThan, sp.StrictGreaterThan,
    sp.GreaterThan, sp.And, sp.Or, sp.Not, sp.Xor, sp.Implies, sp.Equivalent, sp.ITE,
    sp.Piecewise, sp.functions.elementary.piecewise.ExprCondPair, sp.Integral, sp.Sum, sp.Product, sp.Limit,
    sp.Derivative, sp.Subs, sp.CRootOf, sp.RootSum, sp.Lambda, sp.Order, sp.Contains,
    sp.Interval, sp.FiniteSet, sp.Union, sp.Intersection, sp.Complement,
    sp.UnevaluatedExpr, sp.functions.special.hyper.TupleArg)}
_LOAD_CLASSES.update({'ComplexRootOf': sp.CRootOf, 'Eq': sp.Eq, 'Ne': sp.Ne,
                      'Lt': sp.Lt, 'Le': sp.Le, 'Gt': sp.Gt, 'Ge': sp.Ge})
_ASSUMPTIONS = frozenset(_assume_defined)
_NAMED = {'Symbol': sp.Symbol, 'Dummy': sp.Dummy, 'Function': sp.Function}
_LARGEST_POWER_BITS = 10**7


def _later_function_class(name):
    """A SymPy function class the later modules define (zetaDerivative, ...)."""
    for module in ('kulsym_math', 'kulsym_linalg', 'kulsym_higher'):
        found = getattr(_later_module(module), name, None)
        if (isinstance(found, type) and issubclass(found, sp.Function)
                and not issubclass(found, AppliedUndef)):
            return found
    return None


class _Loader:
    """Builds SymPy objects from srepr text: literals, tuples and calls of the
    allowed constructors only."""

    def __init__(self, where):
        self.where = where

    def fail(self, what):
        raise kulsym.Error(f'load: {self.where}{what}')

    def value(self, node):
        if isinstance(node, ast.Constant) and type(node.value) in (int, str, bool):
            return node.value
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            inner = self.value(node.operand)
            if isinstance(inner, (bool, str)):
                self.fail('a minus sign before text or a truth value')
            return -inner
        if isinstance(node, ast.Tuple):
            return tuple(self.value(e) for e in node.elts)
        if isinstance(node, ast.Name):
            if node.id in _LOAD_SINGLETONS:
                return _LOAD_SINGLETONS[node.id]
            self.fail(f"the name '{node.id}' is not a SymPy constant")
        if isinstance(node, ast.Call):
            return self.call(node)
        self.fail(f'{type(node).__name__} is not part of a saved sym value')

    def call(self, node):
        func = node.func
        if isinstance(func, ast.Call) and isinstance(func.func, ast.Name) and func.func.id == 'Function':
            function = self.named(func, sp.Function)
            return function(*self.arguments(node), evaluate=False)
        if not isinstance(func, ast.Name):
            self.fail('only SymPy constructors called by name may appear')
        name = func.id
        if name in _NAMED and name != 'Function':
            return self.named(node, _NAMED[name])
        if name == 'Float':
            return self.float(node)
        cls = (_LOAD_CLASSES.get(name) or LOADABLE.get(name)
               or getattr(kulsym, 'OCTAVE_FUNCTIONS', {}).get(name)
               or _sympy_function(name) or _later_function_class(name))
        if cls is None:
            self.fail(f"'{name}' is not a SymPy constructor a sym value is made of")
        if node.keywords:
            self.fail(f'{name} takes no keyword arguments here')
        args = self.arguments(node)
        if issubclass(cls, sp.Function):
            # a saved call is already in its evaluated form: built as it
            # stands, factorial(10^9) in a file costs nothing
            return cls(*args, evaluate=False)
        if cls is sp.Pow and len(args) == 2 and all(isinstance(a, sp.Integer) for a in args) \
                and args[1] > 0 and args[0].p.bit_length() * int(args[1]) > _LARGEST_POWER_BITS:
            self.fail('an integer power too large to compute')
        return cls(*args)

    def arguments(self, node):
        args = [self.value(a) for a in node.args]
        for a in args:
            if isinstance(a, str) and not isinstance(a, sp.Basic):
                self.fail('text is only a name of a symbol or a function')
        return [sp.Integer(a) if isinstance(a, int) and not isinstance(a, bool) else a for a in args]

    def named(self, node, cls):
        """Symbol('x', real=True), Dummy('x', dummy_index=3), Function('f')."""
        if len(node.args) != 1 or not isinstance(node.args[0], ast.Constant) \
                or not isinstance(node.args[0].value, str):
            self.fail(f'{cls.__name__} needs its name as text')
        options = {}
        for k in node.keywords:
            literal = k.value.value if isinstance(k.value, ast.Constant) else None
            if k.arg in _ASSUMPTIONS and isinstance(literal, bool):
                options[k.arg] = literal
            elif k.arg == 'dummy_index' and cls is sp.Dummy and type(literal) is int:
                options[k.arg] = literal
            else:
                self.fail(f'{cls.__name__}: the option {k.arg} is not an assumption set to True or False')
        return cls(node.args[0].value, **options)

    def float(self, node):
        """Float('0.1', precision=53)."""
        options = {k.arg: k.value.value for k in node.keywords
                   if k.arg in ('precision', 'dps') and isinstance(k.value, ast.Constant)
                   and type(k.value.value) is int}
        if len(options) != len(node.keywords) or len(node.args) != 1 \
                or not isinstance(node.args[0], ast.Constant) \
                or type(node.args[0].value) not in (str, int):
            self.fail('Float needs its digits as text and an integer precision')
        return sp.Float(node.args[0].value, **options)


def load_text(source, name=None):
    """The value save_text wrote; an Error (naming the variable, given its
    name) for text that is not such a value. Nothing in the text runs."""
    where = f"variable '{name}': " if name else ''
    loader = _Loader(where)
    if not isinstance(source, str):
        loader.fail('the saved form is not text')
    try:
        tree = ast.parse(source, mode='eval').body
        if not isinstance(tree, ast.Tuple) or len(tree.elts) not in (4, 5):
            loader.fail('not a saved sym value')
        head = [e.value if isinstance(e, ast.Constant) else None for e in tree.elts[:3]]
        kind, rows, cols = head
        if kind not in ('sym', 'symfun') or (kind == 'symfun') != (len(tree.elts) == 5) \
                or type(rows) is not int or type(cols) is not int or rows < 0 or cols < 0:
            loader.fail('not a saved sym value')
        if not isinstance(tree.elts[3], ast.Tuple) or len(tree.elts[3].elts) != rows * cols:
            loader.fail(f'a {rows}x{cols} value needs {rows * cols} elements')
        flat = [loader.value(e) for e in tree.elts[3].elts]
        if not all(isinstance(e, sp.Basic) for e in flat):
            loader.fail('an element is not a SymPy object')
        value = kulsym.array(rows, cols, flat) if rows * cols != 1 else flat[0]
        if kind == 'sym':
            return value
        variables = loader.value(tree.elts[4])
        if not isinstance(variables, tuple) or not all(isinstance(v, sp.Symbol) for v in variables):
            loader.fail('the arguments of a symbolic function must be symbols')
        return kulsym.SymFun(value, variables)
    except kulsym.Error:
        raise
    except RecursionError:
        loader.fail('the saved form is nested too deeply')
    except MemoryError:
        loader.fail('the saved form makes a value too large to hold')
    except SyntaxError as e:
        loader.fail(f'the saved form is not readable ({e.msg})')
    except (TypeError, ValueError, AttributeError, sp.SympifyError, sp.PolynomialError) as e:
        loader.fail(f'the saved form does not make a SymPy object ({type(e).__name__}: {e})')


# ---- numeric code: matlabFunction ------------------------------------------------
#
# A handle is plain Octave code (element-wise operators, numbers as doubles), so
# that calling it costs what the same anonymous function typed by hand costs:
# nothing in it calls back into Python.

# Functions SymPy's Octave printer writes that core Octave does not have (or has
# with another meaning: legendre gives associated Legendre functions).
_NOT_IN_OCTAVE = frozenset((
    'lambertw', 'zeta', 'polylog', 'coshint', 'sinhint', 'logint', 'fresnelc', 'fresnels',
    'chebyshevT', 'chebyshevU', 'legendre', 'hermite', 'laguerre', 'harmonic', 'bernoulli',
    'euler', 'fibonacci', 'CRootOf'))
_OCTAVE_KEYWORDS = frozenset((
    'break', 'case', 'catch', 'continue', 'do', 'else', 'elseif', 'end', 'end_try_catch',
    'end_unwind_protect', 'endfor', 'endfunction', 'endif', 'endparfor', 'endswitch',
    'endwhile', 'for', 'function', 'global', 'if', 'otherwise', 'parfor', 'persistent',
    'return', 'switch', 'try', 'until', 'unwind_protect', 'unwind_protect_cleanup', 'while'))
_IDENTIFIER = re.compile(r'[A-Za-z][A-Za-z0-9_]*')


class _NumericCode(OctaveCodePrinter):
    """Octave code evaluating an expression element by element on doubles."""

    def __init__(self):
        super().__init__({'strict': False, 'inline': True})
        self._not_supported, self._number_symbols = set(), set()  # doprint's, as _print is used

    def _print_Heaviside(self, expr):
        x = self._print(expr.args[0])
        at_origin = expr.args[1] if len(expr.args) > 1 else sp.S.Half
        return f'((({x}) > 0) + {self._print(at_origin)}*(({x}) == 0))'

    def _print_DiracDelta(self, expr):
        # Inf where the argument is 0, else 0 (Inf^1 - 1 and Inf^0 - 1)
        return f'(Inf.^(({self._print(expr.args[0])}) == 0) - 1)'

    def _print_ComplexRootOf(self, expr):
        return self._print(expr.evalf(17))

    _print_CRootOf = _print_ComplexRootOf

    def _print_ComplexInfinity(self, expr):
        return 'Inf'

    def _print_EulerGamma(self, expr):
        return self._print(expr.evalf(17))

    _print_Catalan = _print_GoldenRatio = _print_EulerGamma


def _handle_inputs(name, entries):
    """(input names, {symbol: its Octave text}) of the handle's inputs: a symbol
    is one input, a vector one input whose elements are its columns (a row) or
    rows (a column), as in a call on stacked points."""
    names, replace = [], {}
    for k, entry in enumerate(entries, 1):
        flat = kulsym.parts(entry)[2] if _is_payload(entry) else None
        if flat is None or not all(isinstance(s, sp.Symbol) for s in flat):
            raise kulsym.Error(f"{name}: 'Vars' must hold symbols or vectors of symbols")
        if isinstance(entry, sp.Symbol):
            valid = _IDENTIFIER.fullmatch(entry.name) and entry.name not in _OCTAVE_KEYWORDS
            input_name = entry.name if valid and entry.name not in names else f'in{k}'
            names.append(input_name)
            replace[entry] = sp.Symbol(input_name)
            continue
        input_name = f'in{k}'
        names.append(input_name)
        rows, cols, _ = kulsym.parts(entry)
        for j, s in enumerate(flat, 1):
            index = f'(:,{j})' if rows == 1 else f'({j},:)' if cols == 1 else f'({j})'
            replace[s] = sp.Symbol(input_name + index)
    return names, replace


def _vars_entries(name, value):
    if isinstance(value, list):
        return [parse_name_or_number(v, name) if isinstance(v, str) else v for v in value]
    if isinstance(value, str):
        return [parse_name_or_number(value, name)]
    if isinstance(value, kulsym.Array):
        return list(value.flat)
    if isinstance(value, sp.Symbol):
        return [value]
    raise kulsym.Error(f"{name}: 'Vars' must be a sym vector or a cell of symbols and vectors")


def _options(name, args, known):
    options = {}
    if len(args) % 2:
        raise kulsym.Error(f'{name}: options come in name, value pairs')
    for k in range(0, len(args), 2):
        key = args[k]
        match = [o for o in known if isinstance(key, str) and o.lower() == key.lower()]
        if not match:
            raise kulsym.Error(f"{name}: unknown option {key!r} (known: {', '.join(known)})")
        options[match[0]] = args[k + 1]
    return options


def _flag(name, option, value):
    if isinstance(value, bool):
        return value
    if isinstance(value, sp.Basic) and value in (sp.S.Zero, sp.S.One, sp.true, sp.false):
        return bool(value)
    raise kulsym.Error(f"{name}: '{option}' must be true or false")


def _expression_code(printer, value, first_input):
    """The Octave expression of one output: an array as [a, b; c, d] (each
    entry parenthesized where a space in it would split the row)."""
    value = _formula(value)
    rows, cols, flat = kulsym.parts(value)
    if rows * cols == 0:
        return f'zeros({rows}, {cols})'
    cells = []
    for e in flat:
        code = printer._print(e)
        cells.append(f'({code})' if ' ' in code else code)
    if rows == cols == 1:
        code = printer._print(flat[0])
        if first_input is not None and not getattr(flat[0], 'free_symbols', None):
            code = f'{code} + zeros(size({first_input}))'  # a constant gets the input's shape
        return code
    return '[' + '; '.join(', '.join(cells[j * rows + i] for j in range(cols))
                           for i in range(rows)) + ']'


def _check_code(name, printer, code, values=()):
    """Warns of what the code cannot compute in Octave: SymPy objects with no
    Octave code, functions core Octave lacks, unknown symbolic functions."""
    missing = sorted({type(e).__name__ if isinstance(e, sp.Basic) else str(e)
                      for e in printer._not_supported})
    missing += sorted(set(re.findall(r'\b([A-Za-z]\w*)\(', code)) & _NOT_IN_OCTAVE)
    missing += sorted({u.func.__name__ for v in values for e in kulsym.parts(v)[2]
                       for u in e.atoms(AppliedUndef)})
    if missing:
        missing = sorted(set(missing))
        kulsym.warn(f"{name}: Octave has no numeric equivalent of {', '.join(missing)}: "
                    f"the function errors where it is needed")


def matlab_function(name, args):
    """matlabFunction(f1, ..., fN, options...): a Handle, or the handle of the
    function file it wrote."""
    count = next((k for k, a in enumerate(args) if isinstance(a, str)), len(args))
    if count == 0:
        raise kulsym.Error(f'{name}: expected a sym expression')
    expressions, options = args[:count], _options(
        name, args[count:], ('Vars', 'File', 'Optimize', 'Outputs', 'Sparse', 'Comments'))
    for e in expressions:
        if not (_is_payload(e) or isinstance(e, kulsym.SymFun)):
            raise kulsym.Error(f'{name}: expected sym expressions before the options')
    if 'Vars' in options:
        entries = _vars_entries(name, options['Vars'])
    else:
        symfun = next((e for e in expressions if isinstance(e, kulsym.SymFun)), None)
        everything = [x for e in expressions for x in kulsym.parts(e)[2]]
        entries = list(symfun.vars) if symfun is not None else \
            list(_symvar(kulsym.Array(1, len(everything), everything)))
    inputs, replace = _handle_inputs(name, entries)
    for e in expressions:
        unknown = kulsym.free_symbols(_formula(e)) - set(replace)
        if unknown:
            names = ', '.join(sorted(s.name for s in unknown))
            raise kulsym.Error(f"{name}: the free variables {names} are not among the inputs ('Vars')")
    values = [_replace_all(_formula(e), replace) for e in expressions]
    if 'File' in options:
        return _function_file(name, options, inputs, values)
    if 'Optimize' in options:
        raise kulsym.Error(f"{name}: 'Optimize' needs 'File'")
    sparse = _flag(name, 'Sparse', options.get('Sparse', False))
    printer = _NumericCode()
    first = inputs[0] if inputs else None
    codes = [_expression_code(printer, v, first) for v in values]
    if sparse:
        codes = [f'sparse({c})' for c in codes]
    body = codes[0] if len(codes) == 1 else f'deal({", ".join(codes)})'
    _check_code(name, printer, body, values)
    return kulsym.Handle(f'@({", ".join(inputs)}) {body}')


def _replace_all(value, replace):
    rows, cols, flat = kulsym.parts(value)
    return kulsym.array(rows, cols, [e.xreplace(replace) for e in flat])


def _function_file(name, options, inputs, values):
    """Writes the Octave function file of 'File' (temporaries t2, t3, ... for
    common subexpressions with 'Optimize', the default) and returns its handle."""
    path = options['File']
    if not isinstance(path, str) or not path:
        raise kulsym.Error(f"{name}: 'File' must be a file name")
    if not path.endswith('.m'):
        path += '.m'
    function = os.path.basename(path)[:-2]
    if not _IDENTIFIER.fullmatch(function) or function in _OCTAVE_KEYWORDS:
        raise kulsym.Error(f"{name}: '{function}' is not a valid Octave function name")
    outputs = options.get('Outputs', [f'out{k}' for k in range(1, len(values) + 1)])
    if isinstance(outputs, str):
        outputs = [outputs]
    if not isinstance(outputs, list) or len(outputs) != len(values) \
            or not all(isinstance(o, str) and _IDENTIFIER.fullmatch(o) for o in outputs):
        raise kulsym.Error(f"{name}: 'Outputs' must be a cell of {len(values)} names")
    optimize = _flag(name, 'Optimize', options.get('Optimize', True))
    sparse = _flag(name, 'Sparse', options.get('Sparse', False))
    comments = options.get('Comments', [])
    comments = [comments] if isinstance(comments, str) else comments
    if not isinstance(comments, list) or not all(isinstance(c, str) for c in comments):
        raise kulsym.Error(f"{name}: 'Comments' must be text or a cell of texts")

    shapes = [kulsym.parts(v)[:2] for v in values]
    flat = [e for v in values for e in kulsym.parts(v)[2]]
    temporaries = []
    if optimize and flat:
        temporaries, flat = sp.cse(flat, symbols=sp.numbered_symbols('t', start=2))
    printer = _NumericCode()
    lines = [f'function [{", ".join(outputs)}] = {function}({", ".join(inputs)})',
             f'%{function.upper()}',
             f'%    [{", ".join(o.upper() for o in outputs)}] = {function.upper()}'
             f'({", ".join(i.upper() for i in inputs)})']
    lines += [f'%    {c}' for c in comments]
    lines += [f'  {t} = {printer._print(e)};' for t, e in temporaries]
    at = 0
    for output, (rows, cols) in zip(outputs, shapes):
        value = kulsym.array(rows, cols, flat[at:at + rows * cols])
        at += rows * cols
        code = _expression_code(printer, value, inputs[0] if inputs else None)
        lines.append(f'  {output} = {"sparse(" + code + ")" if sparse else code};')
    lines.append('end')
    source = '\n'.join(lines) + '\n'
    _check_code(name, printer, source, values)
    try:
        with open(path, 'w', encoding='utf-8') as f:
            f.write(source)
    except OSError as e:
        raise kulsym.Error(f"{name}: cannot write '{path}': {e.strerror}") from None
    return kulsym.Handle(f'@{function}')


# ---- the Octave functions ------------------------------------------------------


def _sym_argument(name, value):
    if not (_is_payload(value) or isinstance(value, kulsym.SymFun)):
        raise kulsym.Error(f'{name}: the argument must be a sym value')
    return value


@kulsym.octave_function('str2sym', help='''
-- str2sym (TEXT)
Reads TEXT in Octave syntax into a sym value: operators (+ - * / ^ and
the element-wise .* ./ .^), relations (== ~= < <= > >=, and = read as ==),
logic (& | ~), numbers (1/3 exact, 0.25 kept as the decimal written, 2i),
pi, Inf, NaN, arrays [a, b; c, d] and the functions of the symbolic
interface by name (an unknown name called is a symbolic function). int,
limit, symsum and symprod are read unevaluated, as char shows them.
No variable is made or used: every name is a symbolic variable. Nothing
in TEXT runs: text that is not such an expression is an error.

    str2sym ('x^2 + sin(y)')
    str2sym ('diff(f(t), t) = -f(t)')
''')
def _str2sym(source):
    if isinstance(source, list):
        if not source:
            return kulsym.Array(0, 0, ())
        return _concatenate([[parse(s) for s in source]])
    return parse(source)


# char, disp and display are the value type's own (the adapter calls text and
# show); these give other renderings.
_TEXT_ROWS = [
    ('pretty', pretty, '''
-- pretty (S)
Shows a sym value in a 2-D layout of ASCII characters (fractions stacked,
exponents raised). With an output, the text.

    pretty (x^2/(y + 1))
'''),
    ('latex', latex, '''
-- latex (S)
LaTeX of a sym value; an array as
\\left(\\begin{array}{cc} a & b\\\\ c & d \\end{array}\\right).

    latex (x^2/2)     % \\frac{x^{2}}{2}
'''),
    ('mathml', mathml, '''
-- mathml (S)
Presentation MathML of a sym value, in a <math> element.
'''),
]


def _text_row(name, render, help_text):
    @kulsym.octave_function(name, help=help_text)
    def row(value):
        return render(_sym_argument(name, value))
    return row


for _row in _TEXT_ROWS:
    _text_row(*_row)


def _code_row(name, render, help_text):
    @kulsym.octave_function(name, help=help_text)
    def row(value, *options):
        code = render(_sym_argument(name, value))
        path = _options(name, options, ('File',)).get('File')
        if path is None:
            return code
        if not isinstance(path, str) or not path:
            raise kulsym.Error(f"{name}: 'File' must be a file name")
        try:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(code + '\n')
        except OSError as e:
            raise kulsym.Error(f"{name}: cannot write '{path}': {e.strerror}") from None
        return None
    return row


_code_row('ccode', c_code, '''
-- ccode (S)
-- ccode (S, 'File', NAME)
C code (C99) of a sym value: the statement t0 = ...; an array one
statement an element, A0[i][j] = ...;. With 'File', written to NAME.

    ccode (x^2 + sin(x))   % t0 = pow(x, 2) + sin(x);
''')
_code_row('fortran', fortran_code, '''
-- fortran (S)
-- fortran (S, 'File', NAME)
Fortran code of a sym value: the statement t0 = ...; an array one
statement an element, A0(i,j) = .... With 'File', written to NAME.

    fortran (x^2 + sin(x))   % t0 = x**2 + sin(x)
''')


_MATLAB_FUNCTION_HELP = '''
-- {name} (F)
-- {name} (F1, ..., FN)
-- {name} (..., 'Vars', VARS)
-- {name} (..., 'File', FILE, 'Optimize', TF, 'Outputs', NAMES, 'Comments', TEXT)
A function handle evaluating sym expressions on doubles, element by
element: plain Octave code with .* ./ .^, running as fast as the same
anonymous function typed by hand. The inputs are symvar (F) in order (a
symbolic function: its arguments), or VARS: a sym vector (one input a
variable) or a cell whose vector entries are one input each (its elements
the columns of a row, the rows of a column). An array F gives an array of
its shape; several F a handle of as many outputs. With 'File' the code is
written to the function file FILE (with temporaries t2, t3, ... for common
parts unless 'Optimize' is false) and the handle calls it. Functions core
Octave lacks give a warning.

    g = {name} (x^2*y)         % @(x, y) x.^2.*y
    g = {name} (sin (x)^2); g (linspace (0, 1, 5))
'''

for _name in ('matlabFunction', 'function_handle'):
    kulsym.octave_function(_name, help=_MATLAB_FUNCTION_HELP.format(name=_name))(
        lambda *args, _name=_name: matlab_function(_name, list(args)))
