"""The printer: a payload as Octave input syntax (text), as char() and
messages show it.

Square roots print as sqrt(2), sqrt(x) (as Octave users write them and as the
display of sym values shows them); other roots as powers, x^(1/3).
"""
import sys

import mpmath.libmp as mlib
import sympy as sp
from sympy.printing.precedence import PRECEDENCE
from sympy.printing.str import StrPrinter

from .payloads import Array, SymFun
from .names import SHOWS


def _text(e):
    """The Octave text of a payload, for messages."""
    try:
        return text(e)
    except Exception:       # a value the printer cannot write
        return str(e)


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
    """Called by name_rows once the table's rows are in."""
    for cls in SHOWS:
        setattr(OctaveTextPrinter, '_print_' + cls.__name__, _print_by_table)


_PRINTER = OctaveTextPrinter({'order': None})


def _element_text(e):
    return _PRINTER.doprint(e)


def text(value):
    """char(s): the value in Octave's input syntax ([a, b; c, d] for an array,
    the formula of a symbolic function)."""
    if isinstance(value, SymFun):
        value = value.formula
    if not isinstance(value, Array):
        return _element_text(value)
    rows, cols = value.shape
    if rows * cols == 0:
        return '[]' if rows == cols == 0 else f'zeros({rows}, {cols})'
    cells = [_element_text(e) for e in value.flat]
    return '[' + '; '.join(', '.join(cells[j * rows + i] for j in range(cols))
                           for i in range(rows)) + ']'
