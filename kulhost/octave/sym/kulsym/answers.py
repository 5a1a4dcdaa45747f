"""Numbers and truths back: double, logical, isAlways, isequal and the
searches for variables.
"""
import itertools as _itertools
import math as _math

import sympy as _sp

from .errors import Error, warn
from .payloads import Array, Numbers, SymFun, array, parts, size
from .table import octave_function
from .numbers import _positive_integer
from .printer import _text
from .convert import _as_operand
from .elementwise import has_free_symbols
from .truth import _element_truth, _literal_truth
from .variables import _by_name, symvar
from .assumptions import _condition_names, _conditions, _current, _plain, _replaced
from .construction import _sym_of_object


# ---- numbers and truths back ------------------------------------------------------


def _to_double(e):
    """One element as a Python float or complex; Error naming a free variable."""
    if e is _sp.true or e is _sp.false:
        return 1.0 if e is _sp.true else 0.0
    if not isinstance(e, _sp.Expr):
        raise Error(f"double: cannot convert the condition '{_text(e)}' to a number "
                    '(logical or isAlways decide it)')
    if has_free_symbols(e):
        names = ', '.join(s.name for s in _by_name(e.free_symbols))
        raise Error(f"double: cannot convert '{_text(e)}' to a number: it has the free "
                    f'variable{"s" if len(e.free_symbols) > 1 else ""} {names}')
    if e is _sp.zoo:
        return _math.inf
    if e is _sp.nan:
        return _math.nan
    value = e.evalf(17)
    if not value.is_Number:
        re, im = value.as_real_imag()
        if not (re.is_Number and im.is_Number):
            raise Error(f"double: cannot evaluate '{_text(e)}' to a number")
        return complex(float(re), float(im)) if im != 0 else float(re)
    return float(value)


def _numbers(f, payload, logical=False):
    rows, cols, flat = parts(payload)
    return Numbers(rows, cols, [f(e) for e in flat], logical=logical)


@octave_function('double', help='''
-- double (S)
The double (or complex) array of a sym array of numbers; a free variable is
an error naming it.

    double (sym (1)/3)            % 0.3333
    double (subs (x^2, x, 2))     % 4
''')
def _double(s):
    if _is_scalar_sym(s):  # a scalar, the common case, kept short: Octave's
        return _to_double(s)      # double (or complex) of the Python float (or complex)
    return _numbers(_to_double, _sym_of_object(s))


@octave_function('logical', help='''
-- logical (COND)
The logical array of a sym condition (or array), judged literally: numbers
compared exactly, no simplification, assumptions ignored. An equation is
true when its sides are the same expression (neither NaN) and false
otherwise; ~= is its negation. An inequality whose sides hold variables
(x < 1) cannot be decided so and is an error naming it; isAlways decides
mathematically. if and while judge a condition the same way.

    logical (sym (1)/3 < sym (1)/2)                 % true
    logical (x + 1 == (x^2 + 2*x + 1)/(x + 1))      % false: the sides differ
''')
def _logical(c):
    return _numbers(lambda e: _element_truth(e, 'logical'), _sym_of_object(c), logical=True)


def _decided(e):
    """True or False when SymPy settles e (a Boolean), else None."""
    if e is _sp.true:
        return True
    if e is _sp.false:
        return False
    return None


def _sign_truth(kind, d):
    """The truth of d <kind> 0 from the signs SymPy knows of d."""
    facts = {'==': d.is_zero, '~=': None if d.is_zero is None else not d.is_zero,
             '<': d.is_extended_negative, '<=': d.is_extended_nonpositive}[kind]
    if kind in ('<', '<=') and facts is False and not d.is_extended_real:
        return None        # not negative because not real: no order to judge
    return facts


def _relation_truth(e):
    lhs, rhs = e.lhs, e.rhs
    kind = {_sp.Eq: '==', _sp.Ne: '~=', _sp.Lt: '<', _sp.Le: '<=',
            _sp.Gt: '<', _sp.Ge: '<='}[type(e)]
    small, large = (lhs, rhs) if type(e) not in (_sp.Gt, _sp.Ge) else (rhs, lhs)
    if kind in ('==', '~=') and not (isinstance(lhs, _sp.Expr) and isinstance(rhs, _sp.Expr)):
        same = _decided(_sp.Equivalent(lhs, rhs).simplify()) if lhs != rhs else True
        return same if kind == '==' or same is None else not same
    d = small - large
    found = _sign_truth(kind, d)
    if found is None:
        d = _sp.simplify(d)
        found = _sign_truth(kind, d)
    return found


def _set_truth(e):
    """e decided over the set of values the assumptions leave its one real
    variable, or None."""
    variables = e.free_symbols
    if len(variables) != 1:
        return None
    (v,) = variables
    if not v.is_real:
        return None
    if any(not c.args[0].is_Symbol for c in e.atoms(_sp.Contains)):
        return None         # as_set reads in(x/2, 'integer') as x in Integers
    domain = _sp.S.Reals
    for flag, d in (('integer', _sp.S.Integers), ('rational', _sp.S.Rationals)):
        if v.assumptions0.get(flag):
            domain = d
    for c in _conditions:
        if _condition_names(c) == {v.name}:
            domain = domain.intersect(c.as_set())
    for flag, d in (('positive', _sp.Interval.open(0, _sp.oo)),
                    ('negative', _sp.Interval.open(-_sp.oo, 0)),
                    ('nonnegative', _sp.Interval(0, _sp.oo)),
                    ('nonpositive', _sp.Interval(-_sp.oo, 0))):
        if v.assumptions0.get(flag):
            domain = domain.intersect(d)
    wanted = _plain(e).as_set()
    if domain.is_subset(wanted):
        return True
    if domain.intersect(wanted) is _sp.S.EmptySet:
        return False
    return None


def _always(e):
    """Is e true for all values of its variables under the assumptions:
    True, False, or None when that cannot be decided."""
    found = _literal_truth(e)
    if found is None:
        found = _proven(e)
    if found is None:
        try:
            found = _set_truth(e)
        except (TypeError, NotImplementedError, ValueError, AttributeError):
            found = None
    if found is None and _counterexample(e):
        found = False
    return found


def _proven(e):
    """e decided by the parts SymPy can judge: signs of relation sides
    (simplified if need be) and the logical operators over them."""
    if isinstance(e, _sp.And):
        found = [_always(a) for a in e.args]
        return True if all(found) else (False if False in found else None)
    if isinstance(e, _sp.Or):
        found = [_always(a) for a in e.args]
        return True if True in found else None
    if isinstance(e, _sp.Not):
        inner = e.args[0]
        negated = inner.negated if isinstance(inner, _sp.core.relational.Relational) else None
        return _always(negated) if negated is not None else None
    if isinstance(e, _sp.core.relational.Relational):
        try:
            return _relation_truth(e)
        except (TypeError, NotImplementedError, ValueError):
            return None
    if isinstance(e, _sp.Contains):
        element, domain = e.args
        known = {_sp.S.Integers: 'is_integer', _sp.S.Rationals: 'is_rational',
                 _sp.S.Reals: 'is_real'}.get(domain)
        return getattr(element, known) if known else None
    if isinstance(e, _sp.Expr):
        return None if e.is_zero is None else not e.is_zero
    return None


_SAMPLES = (_sp.Rational(7, 5), _sp.Rational(-3, 7), _sp.Integer(2), _sp.Rational(1, 3),
            _sp.Integer(-5), _sp.Rational(31, 10), _sp.Integer(0), _sp.Rational(7, 5) + _sp.I / 3)


def _fits(sample, v):
    """Does the sample value have every flag the variable has?"""
    for flag, value in v.assumptions0.items():
        known = getattr(sample, f'is_{flag}', None)
        if known is not None and known != value:
            return False
    return True


def _counterexample(e):
    """Is there a point (of a few simple values meeting the assumptions)
    where e is plainly false? Decided exactly, so a point found is proof."""
    variables = _by_name(e.free_symbols)
    if not variables or len(variables) > 3:
        return False
    choices = [[s for s in _SAMPLES if _fits(s, v)][:5] for v in variables]
    names = {v.name for v in variables}
    assumed = [_current(c) for c in _conditions if _condition_names(c) & names]
    for point in _itertools.product(*choices):
        mapping = dict(zip(variables, point))

        def at_point(part):
            return part.xreplace(mapping)
        try:
            if all(_literal_truth(_replaced(c, at_point)) is True for c in assumed) \
                    and _literal_truth(_replaced(e, at_point)) is False:
                return True
        except (TypeError, ValueError, ZeroDivisionError):
            continue
    return False


_UNKNOWN = ('falseWithWarning', 'false', 'true', 'error')


@octave_function('isAlways', help='''
-- isAlways (COND)
-- isAlways (COND, 'Unknown', MODE)
Whether a sym condition (element by element for arrays) holds for all values
of its variables under their assumptions, decided mathematically. A condition
that cannot be decided gives MODE's answer: 'falseWithWarning' (the default:
false and a warning), 'false', 'true', or 'error'.

    isAlways (x^2 + 1 > 0)       % false: x is complex; true after assume (x, 'real')
    isAlways (sin (x)^2 + cos (x)^2 == 1)    % true
''')
def _is_always(cond, *options):
    mode = 'falseWithWarning'
    if options:
        if len(options) != 2 or not isinstance(options[0], str) or options[0].lower() != 'unknown':
            raise Error("isAlways: options are 'Unknown', MODE")
        modes = {m.lower(): m for m in _UNKNOWN}
        mode = modes.get(str(options[1]).lower())
        if mode is None:
            raise Error("isAlways: MODE must be 'falseWithWarning', 'false', 'true' or 'error'")

    def element(e):
        found = _always(e)
        if found is not None:
            return found
        if mode == 'error':
            raise Error(f"isAlways: cannot decide whether '{_text(e)}' always holds")
        if mode == 'falseWithWarning':
            warn(f"isAlways: cannot prove '{_text(e)}'; the answer is false")
        return mode == 'true'
    return _numbers(element, _sym_of_object(cond), logical=True)


def _same(a, b, nan_equal):
    if _is_scalar_sym(a) and _is_scalar_sym(b):  # the common case, decided at once
        return a == b and (nan_equal or not a.has(_sp.nan))
    if isinstance(a, SymFun) or isinstance(b, SymFun):
        if not (isinstance(a, SymFun) and isinstance(b, SymFun)) or a.vars != b.vars:
            return False
        a, b = a.formula, b.formula
    if isinstance(a, str) or isinstance(b, str) or isinstance(a, (list, dict)) \
            or isinstance(b, (list, dict)):
        return a == b
    a, b = _sym_of_object(a), _sym_of_object(b)
    if size(a) != size(b):
        return False
    for x, y in zip(parts(a)[2], parts(b)[2]):
        if x != y:
            return False
        if not nan_equal and x.has(_sp.nan):
            return False
    return True


def _is_scalar_sym(v):
    """Whether v is one SymPy object that is its own sym (not a matrix)."""
    return isinstance(v, _sp.Basic) and not isinstance(v, _sp.MatrixBase)


def _isequal_row(name, nan_equal):
    def isequal(a, b, *more):
        if not more:  # two values, the common case, kept short
            return _same(a, b, nan_equal)
        values = (a, b) + more
        return all(_same(values[0], v, nan_equal) for v in values[1:])
    return isequal


octave_function('isequal', help='''
-- isequal (A, B, ...)
Whether the values have the same size and structurally identical elements
(isequal ((x+1)^2, x^2+2*x+1) is false); NaN is not equal to itself.
''')(_isequal_row('isequal', False))

octave_function('isequaln', help='''
-- isequaln (A, B, ...)
As isequal, with NaN equal to NaN.
''')(_isequal_row('isequaln', True))


@octave_function('has', help='''
-- has (EXPR, SUB)
Whether SUB occurs in EXPR, element by element over an array EXPR (SUB an
array: any of its elements).

    has (x^2 + y, x)          % true
    has ([x, y+1], y)         % [false, true]
''')
def _has(expr, sub):
    subs_ = [_as_operand(s) for s in parts(sub)[2]]
    if isinstance(sub, SymFun):
        subs_ = [sub.formula] if not isinstance(sub.formula, Array) else list(sub.formula.flat)
    return _numbers(lambda e: any(e.has(s) for s in subs_), _sym_of_object(expr), logical=True)


@octave_function('symvar', help='''
-- symvar (S)
-- symvar (S, N)
The free variables of S as a sym row, sorted by character code (upper case
before lower case); of a symbolic function, its arguments first. With N, the
N variables closest to x (of equal first letters, by character order).

    symvar (b + A + a)          % [A, a, b]
    symvar (a + t + z, 2)       % [t, z]
''')
def _symvar(s, n=None):
    if isinstance(s, str):
        raise Error('symvar: S must be a sym value (use str2sym for text)')
    if n is not None:
        n = _positive_integer('symvar', 'N', n, 0)
    found = symvar(s if isinstance(s, SymFun) else _sym_of_object(s), n)
    return array(1, len(found), found) if len(found) != 1 else found[0]


@octave_function('findsym', help='''
-- findsym (S)
-- findsym (S, N)
The free variables of S as text, comma separated, in symvar's order (N: the
N closest to x).

    findsym (y + x*a)       % 'a,x,y'
''')
def _findsym(s, n=None):
    if n is not None:
        n = _positive_integer('findsym', 'N', n, 0)
    return ','.join(v.name for v in symvar(s if isinstance(s, SymFun) else _sym_of_object(s), n))


def _children_of(e):
    if isinstance(e, (_sp.Symbol, _sp.Number, _sp.NumberSymbol)) or not e.args \
            or e in (_sp.I, _sp.true, _sp.false):
        return [e]
    if isinstance(e, _sp.Contains):
        return [e.args[0]]
    return list(e.args)


@octave_function('children', help='''
-- children (EXPR)
-- children (EXPR, IND)
The operands of EXPR as a cell row: terms of a sum, factors of a product,
base and exponent, a function's arguments, the sides of a relation (a
variable or a number: itself). An array gives a cell of cells, one per
element column by column. IND picks operands.

    children (x^2 + sin (y))       % {x^2, sin(y)} in an internal order
''')
def _children(expr, ind=None):
    value = _sym_of_object(expr.formula if isinstance(expr, SymFun) else expr)

    def pick(found):
        if ind is None:
            return found
        chosen = []
        for k in parts(ind)[2]:
            k = _positive_integer('children', 'IND', k, 1)
            if k > len(found):
                raise Error(f'children: index ({k}) out of bound {len(found)}')
            chosen.append(found[k - 1])
        return chosen if len(chosen) != 1 or isinstance(ind, Array) else chosen[0]
    if isinstance(value, Array):
        return [pick(_children_of(e)) for e in value.flat]
    return pick(_children_of(value))
