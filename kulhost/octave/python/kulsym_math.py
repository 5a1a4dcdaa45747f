"""Calculus, transforms, algebra and solving on sym values (diff, int, limit,
taylor, laplace, simplify, factor, coeffs, solve, dsolve, ...).

Each Octave function is a row of kulsym's table. The argument forms the rows
share (an optional variable, bounds given apart or as [a b], trailing
'Name', value options) are read by the helpers at the top, once for all; a
row is then the SymPy call with this interface's conventions where they
differ from SymPy's: taylor's order counts exponents and drops the order
term, a two-sided limit whose sides differ is NaN, solve answers in columns
or a struct, transforms use the kernel e^(-iwx), coeffs lists the lowest
degree first, factor returns a row of factors.

Element-by-element functions keep the shape of an array argument, and a
symbolic function argument gives a symbolic function of the same arguments.
"""
import functools
import itertools
import random
import textwrap

import sympy as sp
from sympy.core.function import AppliedUndef
from sympy.solvers.solvers import check_assumptions

import kulsym
import kulsym_text
from kulsym import Array, Error, SymFun, array, parts

# ---- rows and arguments -------------------------------------------------------


def _octave_function(name, help, nargout=False):
    """kulsym.octave_function, with SymPy's own failures (an exception other
    than Error) reported as the user's error naming the function."""
    def register(f):
        @functools.wraps(f)
        def guarded(*args, **options):
            try:
                return f(*args, **options)
            except Error:
                raise
            except Exception as error:      # noqa: BLE001 (SymPy raises many kinds)
                raise Error(f'{name}: SymPy could not do it: {type(error).__name__}: {error}') from None
        return kulsym.octave_function(name, help=help, nargout=nargout)(guarded)
    return register


def _formula(value):
    return value.formula if isinstance(value, SymFun) else value


def _is_value(value):
    return isinstance(value, (sp.Basic, Array, SymFun))


def _value(name, value, what='F'):
    """A sym (or numeric) argument as a payload; a logical as true/false."""
    if isinstance(value, bool):
        return sp.true if value else sp.false
    if not _is_value(value):
        raise Error(f'{name}: {what} must be a sym expression or array')
    return value


def _scalar(name, value, what='F'):
    value = _formula(_value(name, value, what))
    if isinstance(value, Array):
        raise Error(f'{name}: {what} must be a scalar, not {value.rows}x{value.cols}')
    return value


def _elements(value):
    return parts(value)[2]


def _map(value, element):
    """element(e) for every element e; a SymFun stays a SymFun of its arguments."""
    if isinstance(value, SymFun):
        return SymFun(_map(value.formula, element), value.vars)
    if isinstance(value, Array):
        return Array(value.rows, value.cols, tuple(element(e) for e in value.flat))
    return element(value)


def _on_sides(element):
    """element extended to relations: applied to both sides."""
    def on(e):
        if isinstance(e, sp.Rel):
            return e.func(on(e.lhs), on(e.rhs), evaluate=False)
        return element(e)
    return on


def _variable(name, value, what='VAR', functions=False):
    """A symbolic variable (with functions: also y(t) or diff(y(t), t))."""
    value = _formula(value)
    if isinstance(value, sp.Symbol):
        return value
    if functions and isinstance(value, (AppliedUndef, sp.Derivative)):
        return value
    raise Error(f'{name}: {what} must be a symbolic variable')


def _variables(name, value, what='VARS'):
    """A variable, a sym vector or a cell of variables, as a list."""
    items = value if isinstance(value, list) else _elements(_formula(value))
    return [_variable(name, v, what) for v in items]


def _is_integer(value):
    value = _formula(value)
    return isinstance(value, sp.Integer) or (isinstance(value, int) and not isinstance(value, bool))


def _count(name, value, what, minimum=0):
    """A whole-number argument, at least minimum (0 or 1); doubles arrive as
    exact Integers."""
    if not _is_integer(value) or int(_formula(value)) < minimum:
        kind = 'a nonnegative' if minimum == 0 else 'a positive'
        raise Error(f'{name}: {what} must be {kind} integer')
    return int(_formula(value))


def _default_variable(value):
    return kulsym.default_variable(value)


def _symvar(value, n=None):
    return kulsym.symvar(value, n)


def _named(value, name):
    """The free variable of value called name, else a new one of that name."""
    for s in kulsym.free_symbols(value):
        if s.name == name:
            return s
    return sp.Symbol(name)


def _split_options(name, args, names):
    """(positional, options): the arguments before the first 'Name' of names
    (matched without regard to case), and the Name, value pairs from there."""
    lookup = {n.lower(): n for n in names}
    for i, a in enumerate(args):
        if isinstance(a, str) and a.lower() in lookup:
            break
    else:
        return list(args), {}
    positional, rest, options = list(args[:i]), args[i:], {}
    for k in range(0, len(rest), 2):
        key = rest[k]
        if not isinstance(key, str) or key.lower() not in lookup:
            known = ', '.join(f"'{n}'" for n in names)
            raise Error(f'{name}: expected an option name ({known}), not {_shown(key)}')
        if k + 1 == len(rest):
            raise Error(f"{name}: option '{key}' needs a value")
        options[lookup[key.lower()]] = rest[k + 1]
    return positional, options


def _shown(value):
    if isinstance(value, str):
        return f"'{value}'"
    if isinstance(value, Array):
        return f'a {value.rows}x{value.cols} array'
    return str(value)


def _flag(name, option, value):
    """A true/false option value: a logical, a number or 'true'/'false'."""
    value = _formula(value)
    if isinstance(value, bool):
        return value
    if value in (sp.true, sp.false):
        return bool(value)
    if isinstance(value, sp.Number) and value.is_real:
        return value != 0
    if isinstance(value, str) and value.lower() in ('true', 'false'):
        return value.lower() == 'true'
    raise Error(f"{name}: the value of '{option}' must be true or false")


def _choice(name, what, value, choices):
    if not isinstance(value, str) or value.lower() not in choices:
        shown = ', '.join(f"'{c}'" for c in choices)
        raise Error(f'{name}: {what} must be one of {shown}')
    return value.lower()


def _pair(name, value, what):
    """The two elements of a [a b] argument."""
    value = _formula(value)
    if not isinstance(value, Array) or len(value.flat) != 2:
        raise Error(f'{name}: {what} must be a vector of two elements [A B]')
    return value.flat


def _column(items):
    items = tuple(items)
    return array(len(items), 1, items)


def _row(items):
    items = tuple(items)
    return array(1, len(items), items)


def _outputs(name, nargout, most):
    if nargout > most:
        raise Error(f'{name}: called with too many outputs')


def _failed(name, error):
    """A SymPy failure as the user's error, with SymPy's message."""
    return Error(f'{name}: SymPy could not do it: {type(error).__name__}: {error}')


def _positive_version(e, keep=()):
    """(e', swap, back): e with its free variables (but keep) made positive,
    for the options that ignore analytic constraints (swap: each variable's
    stand-in); back(r) undoes it."""
    swap = _positive_stand_ins(s for s in e.free_symbols if s not in keep)
    undo = {d: s for s, d in swap.items()}
    return e.xreplace(swap), swap, lambda r: r.xreplace(undo)


def _positive_stand_ins(symbols):
    """A positive stand-in for each of the symbols not already positive."""
    return {s: sp.Dummy(s.name, positive=True) for s in symbols if not s.is_positive}


# ---- derivatives and integrals -------------------------------------------------


@_octave_function('diff', help='''
-- diff (F)
-- diff (F, N)
-- diff (F, VAR)
-- diff (F, VAR, N)
-- diff (F, VAR1, ..., VARN)
Derivative of a sym expression or array, element by element: by the
default variable (symvar (F, 1)), or by VAR, N times; with several
variables, the successive partial derivatives. VAR may be a symbolic
function call y(t) or a derivative diff (y(t), t). A symbolic function gives
a symbolic function.

    syms x y
    diff (sin (x)^2)        % 2*cos(x)*sin(x)
    diff (x^3*y, x, 2)      % 6*x*y
    diff (x^2*y^2, x, y)    % 4*x*y
''')
def _diff(f, *args):
    f = _value('diff', f)
    is_order = [isinstance(_formula(a), (sp.Number, int)) for a in args]
    orders = [a for a, o in zip(args, is_order) if o]
    variables = [_variable('diff', a, functions=True) for a, o in zip(args, is_order) if not o]
    if len(orders) > 1:
        raise Error('diff: give at most one order N')
    n = _count('diff', orders[0], 'N') if orders else 1
    if not variables:
        variables = [_default_variable(f)]
    if len(variables) > 1 and orders:
        raise Error('diff: give the order N with one variable only')
    if n == 0:
        return f
    spec = [(variables[0], n)] if len(variables) == 1 and n > 1 else variables
    return _map(f, _on_sides(lambda e: sp.diff(e, *spec)))


_INT_OPTIONS = ('IgnoreAnalyticConstraints', 'IgnoreSpecialCases', 'PrincipalValue', 'Hold')


def _integration_form(name, f, positional):
    """(var, bounds or None) of int's forms: (), (var), ([a b]), (a, b),
    (var, [a b]), (var, a, b)."""
    if len(positional) > 3:
        raise Error(f'{name}: called with too many inputs')
    if not positional:
        return _default_variable(f), None
    if len(positional) == 1:
        if isinstance(_formula(positional[0]), Array):
            return _default_variable(f), _pair(name, positional[0], 'the bounds')
        return _variable(name, positional[0]), None
    if len(positional) == 2:
        if isinstance(_formula(positional[1]), Array):
            return _variable(name, positional[0]), _pair(name, positional[1], 'the bounds')
        return _default_variable(f), tuple(_scalar(name, b, 'a bound') for b in positional)
    return (_variable(name, positional[0]),
            tuple(_scalar(name, b, 'a bound') for b in positional[1:]))


def _in_matlab_order(r):
    """x^n's integral as piecewise(n == -1, log(x), n ~= -1, ...): SymPy puts
    the general case first with the special one as 'otherwise'."""
    if (isinstance(r, sp.Piecewise) and len(r.args) == 2 and r.args[1].cond is sp.true
            and isinstance(r.args[0].cond, sp.Ne)):
        general, special = r.args
        a, b = general.cond.args
        return sp.Piecewise((special.expr, sp.Eq(a, b)), (general.expr, general.cond),
                            evaluate=False)
    return r


def _general_case(r):
    """The case of a piecewise result that holds for general parameters (the
    one whose condition is an inequation, else the last)."""
    if not isinstance(r, sp.Piecewise):
        return r
    for piece in r.args:
        if isinstance(piece.cond, sp.Ne):
            return piece.expr
    return r.args[-1].expr


@_octave_function('int', help='''
-- int (F)
-- int (F, VAR)
-- int (F, A, B)
-- int (F, [A B])
-- int (F, VAR, A, B)
-- int (F, VAR, [A B])
-- int (..., NAME, VALUE)
Integral of a sym expression or array, element by element: indefinite (no
constant added) by the default variable or VAR, or definite from A to B
(symbolic or infinite bounds). Options, all false by default:
'IgnoreAnalyticConstraints' (treat the variables as positive, so
log(a) + log(b) = log(a*b)), 'IgnoreSpecialCases' (keep only the general
case of a piecewise result), 'PrincipalValue' (Cauchy principal value),
'Hold' (return the integral unevaluated; release evaluates it). An integral
without closed form stays int(...). A definite integral over a pole is NaN.

    syms x n
    int (x*exp (x))             % exp(x)*(x - 1)
    int (1/x, -1, 1)            % NaN
    int (1/x, -1, 1, 'PrincipalValue', true)   % 0
    int (x^n)                   % piecewise(n == -1, log(x), n ~= -1, ...)
''')
def _int(f, *args):
    f = _value('int', f)
    positional, options = _split_options('int', args, _INT_OPTIONS)
    flags = {k: _flag('int', k, v) for k, v in options.items()}
    unknown = next((a for a in positional if isinstance(a, str)), None)
    if unknown is not None:   # text where a variable or bound goes: a misspelt option
        raise Error(f"int: unknown option '{unknown}' (the options are "
                    + ', '.join(f"'{n}'" for n in _INT_OPTIONS) + ')')
    var, bounds = _integration_form('int', f, positional)
    spec = (var,) + tuple(bounds) if bounds else var

    def integral(e):
        if flags.get('Hold'):
            return sp.Integral(e, spec)
        if flags.get('PrincipalValue') and bounds:
            try:
                return sp.Integral(e, spec).principal_value()
            except (ValueError, NotImplementedError):
                pass
        back, over = (lambda r: r), spec
        if flags.get('IgnoreAnalyticConstraints'):
            e, swap, back = _positive_version(e, keep=(var,) if bounds else ())
            over = (swap.get(var, var),) + tuple(bounds) if bounds else swap.get(var, var)
        try:
            conds = 'none' if flags.get('IgnoreSpecialCases') else 'piecewise'
            r = sp.integrate(e, over, conds=conds)
        except (NotImplementedError, sp.PolynomialError, ValueError):
            return sp.Integral(e, spec)
        if flags.get('IgnoreSpecialCases'):
            r = _general_case(r)
        return back(_in_matlab_order(r))
    return _map(f, _on_sides(integral))


@_octave_function('release', help='''
-- release (F)
Evaluates what was held: integrals, sums, products and limits kept
unevaluated ('Hold', true), element by element.

    syms x
    F = int (x^2, x, 0, 1, 'Hold', true);
    release (F)      % 1/3
''')
def _release(f):
    return _map(_value('release', f), lambda e: e.doit())


@_octave_function('vpaintegral', help='''
-- vpaintegral (F, A, B)
-- vpaintegral (F, [A B])
-- vpaintegral (F, VAR, A, B)
Numeric definite integral of F from A to B (numbers, Inf allowed) at digits
significant digits, by quadrature: for integrands without closed form.
Element by element.

    syms x
    vpaintegral (exp (-x^3), 0, 1)     % 0.80751118213967145285833318338091
''')
def _vpaintegral(f, *args):
    f = _value('vpaintegral', f)
    var, bounds = _integration_form('vpaintegral', f, list(args))
    if bounds is None:
        raise Error('vpaintegral: needs the bounds A and B (vpaintegral (F, A, B))')
    for b in bounds:
        if kulsym.free_symbols(b):
            raise Error(f'vpaintegral: the bounds must be numbers, not {kulsym_text.text(b)}')

    def integral(e):
        others = kulsym.free_symbols(e) - {var}
        if others:
            raise Error('vpaintegral: F must have no variable but '
                        f'{var} (it has {", ".join(sorted(s.name for s in others))})')
        return sp.Integral(e, (var,) + tuple(bounds)).evalf(kulsym.digits)
    return _map(f, integral)


# ---- limits and series -----------------------------------------------------------


_DIRECTIONS = {'left': '-', 'right': '+'}


@_octave_function('limit', help='''
-- limit (F)
-- limit (F, A)
-- limit (F, VAR, A)
-- limit (F, VAR, A, 'left')
-- limit (F, VAR, A, 'right')
Limit of a sym expression or array as VAR (the default variable) tends to A
(0 by default; Inf and -Inf allowed), element by element. Two-sided unless
'left' or 'right' is given; where the two sides differ the limit is NaN. A
limit SymPy cannot find stays limit(...).

    syms x
    limit (sin (x)/x)                   % 1
    limit (1/x, x, 0)                   % NaN
    limit (1/x, x, 0, 'right')          % Inf
    limit ((1 + 1/x)^x, x, Inf)         % exp(1)
''')
def _limit(f, *args):
    f = _value('limit', f)
    args = list(args)
    direction = None
    if args and isinstance(args[-1], str):
        direction = _DIRECTIONS[_choice('limit', 'the direction', args.pop(), _DIRECTIONS)]
        if len(args) != 2:
            raise Error("limit: give VAR and A with 'left' or 'right'")
    if len(args) > 2:
        raise Error('limit: called with too many inputs')
    if len(args) == 2:
        var, point = _variable('limit', args[0]), _scalar('limit', args[1], 'A')
    else:
        var = _default_variable(f)
        point = _scalar('limit', args[0], 'A') if args else sp.S.Zero

    def limit(e):
        if point in (sp.oo, -sp.oo):
            side = '-' if point is sp.oo else '+'
        else:
            side = direction or '+-'
        try:
            r = sp.limit(e, var, point, side)
        except ValueError:          # the sides differ
            return sp.nan
        except NotImplementedError:
            return sp.Limit(e, var, point, side)
        if side == '+-' and r is sp.zoo:
            return sp.nan
        return r
    return _map(f, _on_sides(limit))


_SERIES_OPTIONS = ('ExpansionPoint', 'Order', 'OrderMode', 'Direction')


def _series_form(name, f, args, names):
    """(variables, points, order, relative, options) of taylor's and series'
    forms: (f), (f, var), (f, var, a), options 'ExpansionPoint', 'Order'
    (exponents below it, 6 by default) and 'OrderMode'."""
    positional, options = _split_options(name, args, names)
    if len(positional) > 2:
        raise Error(f'{name}: called with too many inputs')
    if positional:
        variables = _variables(name, positional[0], 'VAR')
    else:
        variables = [_default_variable(f)]
    point = positional[1] if len(positional) == 2 else options.get('ExpansionPoint', sp.S.Zero)
    points = list(_elements(_formula(_value(name, point, 'the expansion point'))))
    if len(points) == 1:
        points = points * len(variables)
    if len(points) != len(variables):
        raise Error(f'{name}: {len(points)} expansion points for {len(variables)} variables')
    order = _count(name, options.get('Order', sp.Integer(6)), "'Order'", minimum=1)
    mode = _choice(name, "'OrderMode'", options.get('OrderMode', 'absolute'),
                   ('absolute', 'relative'))
    return variables, points, order, mode == 'relative', options


def _lowest_power(e, x, a):
    """The exponent of the leading term of e at x = a (0 for a constant)."""
    h = sp.Dummy('h')
    shifted = e.subs(x, a + h) if a not in (sp.oo, -sp.oo) else e.subs(x, 1 / h)
    try:
        lead = shifted.as_leading_term(h)
    except (ValueError, NotImplementedError):
        return 0
    return lead.as_coeff_exponent(h)[1]


def _expansion(name, e, x, a, order, relative, direction='+'):
    """The terms of e's series at x = a with exponents below order (counted
    from the lowest exponent when relative), without the order term."""
    if relative:
        order = order + _lowest_power(e, x, a)
    try:
        return sp.series(e, x, a, order, dir=direction).removeO()
    except (NotImplementedError, ValueError, sp.PoleError) as error:
        raise _failed(name, error)


def _is_polynomial_at(e, x, a):
    h = sp.Dummy('h')
    return sp.expand(e.subs(x, a + h)).is_polynomial(h)


@_octave_function('taylor', help='''
-- taylor (F)
-- taylor (F, VAR)
-- taylor (F, VAR, A)
-- taylor (..., 'Order', N, 'ExpansionPoint', A, 'OrderMode', MODE)
Taylor polynomial of a sym expression or array at A (0 by default), element
by element: the terms with exponents below N (6 by default), without an
order term. 'OrderMode', 'relative' counts N from the lowest exponent. With
a vector of variables [x y] (and of points), the multivariate polynomial of
total degree below N. F must be analytic at A (else use series).

    syms x y
    taylor (exp (x))                    % x^5/120 + x^4/24 + ... + x + 1
    taylor (log (x), x, 1, 'Order', 3)  % x - (x - 1)^2/2 - 1
    taylor (exp (x + y), [x y], 'Order', 3)
''')
def _taylor(f, *args):
    f = _value('taylor', f)
    variables, points, order, relative, _ = _series_form(
        'taylor', f, args, ('ExpansionPoint', 'Order', 'OrderMode'))
    if any(p in (sp.oo, -sp.oo, sp.zoo) for p in points):
        raise Error('taylor: the expansion point must be finite (use series at Inf)')

    if len(variables) == 1:
        x, a = variables[0], points[0]

        def taylor(e):
            r = _expansion('taylor', e, x, a, order, relative)
            if not _is_polynomial_at(r, x, a):
                raise Error(f'taylor: {kulsym_text.text(e)} is not analytic at {x} = {a}; use series')
            return r
    else:
        t = sp.Dummy('t')
        along = {x: a + t * (x - a) for x, a in zip(variables, points)}

        def taylor(e):
            r = _expansion('taylor', e.subs(along, simultaneous=True), t, 0, order, relative)
            if not r.is_polynomial(t):
                raise Error(f'taylor: {kulsym_text.text(e)} is not analytic at the expansion point')
            return sp.expand(r.subs(t, 1)) if all(a == 0 for a in points) else r.subs(t, 1)
    return _map(f, _on_sides(taylor))


_SERIES_DIRECTIONS = {'complexplane': '+', 'realaxis': '+', 'right': '+', 'left': '-'}


@_octave_function('series', help='''
-- series (F)
-- series (F, VAR)
-- series (F, VAR, A)
-- series (..., 'Order', N, 'ExpansionPoint', A, 'OrderMode', MODE, 'Direction', DIR)
Puiseux series of a sym expression or array at A (0 by default, Inf
allowed), element by element: the terms with exponents below N (6 by
default), negative and fractional exponents included, without an order
term. 'Direction' is 'complexPlane' (default), 'realAxis', 'left' or
'right'.

    syms x
    series (cot (x))              % 1/x - x/3 - x^3/45 - 2*x^5/945
    series (1/(1 + x), x, Inf)    % 1/x - 1/x^2 + 1/x^3 - 1/x^4 + 1/x^5
''')
def _series(f, *args):
    f = _value('series', f)
    variables, points, order, relative, options = _series_form('series', f, args, _SERIES_OPTIONS)
    if len(variables) != 1:
        raise Error('series: expands in one variable only (use taylor for several)')
    direction = _SERIES_DIRECTIONS[_choice('series', "'Direction'",
                                           options.get('Direction', 'complexPlane'),
                                           _SERIES_DIRECTIONS)]
    x, a = variables[0], points[0]
    return _map(f, _on_sides(lambda e: _expansion('series', e, x, a, order, relative, direction)))


# ---- sums and products ------------------------------------------------------------


def _summation_form(name, f, args):
    """(index, bounds or None) of symsum's and symprod's forms: (), (k),
    (k, [a b]), (k, a, b)."""
    if len(args) > 3:
        raise Error(f'{name}: called with too many inputs')
    k = _variable(name, args[0], 'K') if args else _default_variable(f)
    if len(args) == 2:
        return k, _pair(name, args[1], 'the bounds')
    if len(args) == 3:
        return k, tuple(_scalar(name, b, 'a bound') for b in args[1:])
    return k, None


def _antidifference(e, k):
    """F with F(k + 1) - F(k) = e(k): the sum of e from 0 (or, where e(0) is
    not finite, from 1) to k - 1."""
    j = sp.Dummy(k.name, integer=True)
    term = e.subs(k, j)
    start = 0 if term.subs(j, 0).is_finite is not False else 1
    r = sp.summation(term, (j, start, k - 1))
    return r if not r.has(j) else sp.Sum(e, (k, start, k - 1))


@_octave_function('symsum', help='''
-- symsum (F)
-- symsum (F, K)
-- symsum (F, K, A, B)
-- symsum (F, K, [A B])
Sum of F over K (the default variable) from A to B (symbolic or infinite
bounds), element by element. Without bounds, the indefinite sum: F(k) with
F(k + 1) - F(k) = f(k). A sum without closed form stays symsum(...).

    syms k n
    symsum (k^2, k, 1, n)        % n^3/3 + n^2/2 + n/6
    symsum (1/k^2, k, 1, Inf)    % pi^2/6
    symsum (k, k)                % k^2/2 - k/2
''')
def _symsum(f, *args):
    f = _value('symsum', f)
    k, bounds = _summation_form('symsum', f, args)
    if bounds is None:
        return _map(f, lambda e: _antidifference(e, k))
    return _map(f, lambda e: sp.summation(e, (k,) + tuple(bounds)))


def _product(e, k, a, b):
    """The product of e for k from a to b; an infinite product SymPy leaves
    alone as the limit of its partial products."""
    r = sp.product(e, (k, a, b))
    if isinstance(r, sp.Product) and b is sp.oo:
        m = sp.Dummy('m', integer=True, positive=True)
        partial = sp.gammasimp(sp.product(e, (k, a, m)))
        if not partial.has(sp.Product):
            try:
                found = sp.limit(partial, m, sp.oo)
            except (NotImplementedError, ValueError):
                return r
            if not found.has(sp.Limit):
                return found
    return r


def _product_to(e, k):
    """The product of e from 1 to k."""
    j = sp.Dummy(k.name, integer=True)
    r = sp.product(e.subs(k, j), (j, 1, k))
    return r if not r.has(j) else sp.Product(e, (k, 1, k))


@_octave_function('symprod', help='''
-- symprod (F)
-- symprod (F, K)
-- symprod (F, K, A, B)
-- symprod (F, K, [A B])
Product of F over K (the default variable) from A to B, element by element;
without bounds, from 1 to K. A product without closed form stays
symprod(...).

    syms k n
    symprod (k, k, 1, n)          % factorial(n)
    symprod (1 - 1/k^2, k, 2, Inf)  % 1/2
''')
def _symprod(f, *args):
    f = _value('symprod', f)
    k, bounds = _summation_form('symprod', f, args)
    if bounds is None:
        return _map(f, lambda e: _product_to(e, k))
    return _map(f, lambda e: _product(e, k, *bounds))


# ---- vector calculus --------------------------------------------------------------


def _field(name, value, what='V'):
    """The elements of a scalar or vector argument."""
    value = _formula(_value(name, value, what))
    if isinstance(value, Array) and min(value.rows, value.cols) > 1:
        raise Error(f'{name}: {what} must be a vector, not {value.rows}x{value.cols}')
    return list(_elements(value))


def _field_variables(name, f, given, count=None):
    """The variables of a vector calculus function: given, else symvar of f
    (a symbolic function: its arguments); count, where the field needs so many."""
    variables = _variables(name, given, 'X') if given is not None else _symvar(f)
    if count is not None and given is None:
        variables = variables[:count]
    if count is not None and len(variables) != count:
        raise Error(f'{name}: needs {count} variables, got {len(variables)}')
    return variables


@_octave_function('jacobian', help='''
-- jacobian (F)
-- jacobian (F, V)
Jacobian matrix of a scalar or vector F with respect to the vector of
variables V (symvar (F) by default): entry (i, j) is the derivative of
F(i) by V(j). A scalar F gives a row.

    syms x y
    jacobian ([x*y; x + y], [x y])   % [y, x; 1, 1]
''')
def _jacobian(f, v=None):
    elements = _field('jacobian', f, 'F')
    variables = _field_variables('jacobian', f, v)
    rows, cols = len(elements), len(variables)
    return array(rows, cols, (sp.diff(elements[i], variables[j])
                              for j in range(cols) for i in range(rows)))


@_octave_function('hessian', help='''
-- hessian (F)
-- hessian (F, V)
Hessian matrix of a scalar F with respect to the variables V (symvar (F) by
default): entry (i, j) is the second derivative by V(i) and V(j).

    syms x y
    hessian (x^2*y, [x y])     % [2*y, 2*x; 2*x, 0]
''')
def _hessian(f, v=None):
    e = _scalar('hessian', f)
    variables = _field_variables('hessian', f, v)
    n = len(variables)
    return array(n, n, (sp.diff(e, variables[i], variables[j]) for j in range(n) for i in range(n)))


@_octave_function('gradient', help='''
-- gradient (F)
-- gradient (F, V)
Gradient of a scalar F with respect to the variables V (symvar (F) by
default), as a column.

    syms x y
    gradient (x^2*y, [x y])    % [2*x*y; x^2]
''')
def _gradient(f, v=None):
    e = _scalar('gradient', f)
    return _column(sp.diff(e, x) for x in _field_variables('gradient', f, v))


@_octave_function('divergence', help='''
-- divergence (V)
-- divergence (V, X)
Divergence of the vector field V with respect to the variables X (symvar
(V) by default): the sum of the derivatives of V(i) by X(i).

    syms x y z
    divergence ([x^2, y*z, z], [x y z])    % 2*x + z + 1
''')
def _divergence(v, x=None):
    field = _field('divergence', v)
    variables = _field_variables('divergence', v, x)
    if len(field) != len(variables):
        raise Error(f'divergence: V has {len(field)} elements and X {len(variables)}')
    return sp.Add(*(sp.diff(c, x) for c, x in zip(field, variables)))


def _curl_of(field, variables):
    (a, b, c), (x, y, z) = field, variables
    return [sp.diff(c, y) - sp.diff(b, z), sp.diff(a, z) - sp.diff(c, x),
            sp.diff(b, x) - sp.diff(a, y)]


def _field3(name, v, x):
    field = _field(name, v)
    if len(field) != 3:
        raise Error(f'{name}: V must have 3 elements, not {len(field)}')
    return field, _field_variables(name, v, x, 3)


@_octave_function('curl', help='''
-- curl (V)
-- curl (V, X)
Curl of a three-dimensional vector field V with respect to the variables X
(the first three of symvar (V) by default), as a column.

    syms x y z
    curl ([-y, x, 0], [x y z])     % [0; 0; 2]
''')
def _curl(v, x=None):
    return _column(_curl_of(*_field3('curl', v, x)))


@_octave_function('laplacian', help='''
-- laplacian (F)
-- laplacian (F, X)
Laplacian of a scalar F with respect to the variables X (symvar (F) by
default): the sum of the second derivatives.

    syms x y
    laplacian (x^2*y + y^3, [x y])   % 8*y
''')
def _laplacian(f, x=None):
    e = _scalar('laplacian', f)
    return sp.Add(*(sp.diff(e, v, 2) for v in _field_variables('laplacian', f, x)))


def _is_zero(e):
    return e == 0 or sp.simplify(e) == 0


@_octave_function('potential', help='''
-- potential (V)
-- potential (V, X)
-- potential (V, X, Y)
Scalar potential of the gradient field V with respect to the variables X
(symvar (V) by default): a function whose gradient is V; with the base
point Y, the one that is 0 at Y. NaN if V is not a gradient field.

    syms x y z
    potential ([x, y, z*exp(z)], [x y z])   % x^2/2 + y^2/2 + exp(z)*(z - 1)
''')
def _potential(v, x=None, y=None):
    field = _field('potential', v)
    variables = _field_variables('potential', v, x)
    if len(field) != len(variables):
        raise Error(f'potential: V has {len(field)} elements and X {len(variables)}')
    for (i, a), (j, b) in itertools.combinations(enumerate(field), 2):
        if not _is_zero(sp.diff(a, variables[j]) - sp.diff(b, variables[i])):
            return sp.nan
    phi = sp.S.Zero
    for component, var in zip(field, variables):
        rest = sp.simplify(component - sp.diff(phi, var))
        phi += sp.integrate(rest, var)
    if y is not None:
        base = _field('potential', y, 'Y')
        if len(base) != len(variables):
            raise Error(f'potential: Y has {len(base)} elements and X {len(variables)}')
        phi -= phi.subs(dict(zip(variables, base)), simultaneous=True)
    return sp.simplify(phi)


@_octave_function('vectorPotential', help='''
-- vectorPotential (V)
-- vectorPotential (V, X)
Vector potential of a three-dimensional field V with respect to the
variables X (the first three of symvar (V) by default): a field A, with
third component 0, whose curl is V; NaN entries if the divergence of V is
not 0.

    syms x y z
    vectorPotential ([x^2*y, -x*y^2/2, -x*y*z], [x y z])
    % [-x*y^2*z/2; -x^2*y*z; 0]
''')
def _vector_potential(v, x=None):
    (u, w, c), (x1, x2, x3) = field, variables = _field3('vectorPotential', v, x)
    if not _is_zero(sum(sp.diff(f, var) for f, var in zip(field, variables))):
        return _column((sp.nan,) * 3)
    a1 = sp.integrate(w, x3)
    a2 = -sp.integrate(u, x3)
    rest = sp.simplify(c - (sp.diff(a2, x1) - sp.diff(a1, x2)))
    a2 += sp.integrate(rest, x1)
    return _column((sp.simplify(a1), sp.simplify(a2), sp.S.Zero))


# ---- integral transforms ------------------------------------------------------------


def _transform_variables(f, args, preferred, target, alternative):
    """(var, transVar) of T(f), T(f, transVar), T(f, var, transVar): var is the
    variable named preferred if f has it (else symvar (f, 1)); transVar is
    named target, or alternative when var is so named."""
    if len(args) == 2:
        return args
    var = None
    if preferred is not None:
        var = next((s for s in kulsym.free_symbols(f) if s.name == preferred), None)
        if var is None and not kulsym.free_symbols(f):
            var = sp.Symbol(preferred)
    if var is None:
        var = _default_variable(f)
    if args:
        return var, args[0]
    return var, _named(f, alternative if var.name == target else target)


def _transform(name, preferred, target, alternative, element):
    """The Octave function of a transform: element(e, var, transVar) over
    f's elements, with scalar expansion of var and transVar."""
    def transform(f, *args):
        f = _formula(_value(name, f))
        if len(args) > 2:
            raise Error(f'{name}: called with too many inputs')
        var, new = _transform_variables(f, args, preferred, target, alternative)
        for v in (var, new):
            for e in _elements(_formula(_value(name, v, 'a variable'))):
                _variable(name, e, functions=True)
        return kulsym.elementwise(name, element, f, _formula(var), _formula(new))
    return transform


def _linear(transform_term, tidy=None):
    """A transform applied term by term, factors free of the variable taken
    out (then tidy(total), where given)."""
    def transform(e, x, w):
        e = sp.expand(e) if e.is_Add else e
        total = sp.S.Zero
        for term in sp.Add.make_args(e):
            constant, rest = term.as_independent(x, as_Add=False)
            total += constant * transform_term(rest, x, w)
        return tidy(total) if tidy else total
    return transform


def _laplace_term(e, t, s):
    try:
        return sp.laplace_transform(e, t, s, noconds=True)
    except (NotImplementedError, ValueError, TypeError):
        return sp.LaplaceTransform(e, t, s)


def _ilaplace_term(e, s, t):
    if isinstance(e, sp.LaplaceTransform) and e.args[2] == s:   # laplace(f(t)) held
        return e.args[0].subs(e.args[1], t)
    try:
        r = sp.inverse_laplace_transform(e, s, t)
    except (NotImplementedError, ValueError, TypeError):
        return sp.InverseLaplaceTransform(e, s, t, None)
    # only t >= 0 is meant: the step at 0 is 1 there
    return r.subs(sp.Heaviside(t), 1)


def _parity(e, x):
    """1 for an even e, -1 for an odd one, else 0."""
    mirrored = e.subs(x, -x)
    if mirrored == e or sp.expand(mirrored - e) == 0:
        return 1
    if mirrored == -e or sp.expand(mirrored + e) == 0:
        return -1
    return 0


def _with_parity(r, e, x, w):
    """SymPy's Fourier transforms can hold for w > 0 only (pi*exp(-w) for
    1/(x^2 + 1)): an even e has an even transform and an odd e an odd one,
    so the transform at |w| (times sign(w)) is right on both sides."""
    parity = _parity(e, x)
    if parity == 0 or _parity(r, w) == parity:
        return r
    at_abs = r.subs(w, sp.Abs(w))
    return at_abs if parity == 1 else sp.sign(w) * at_abs


def _fourier_term(e, x, w):
    """SymPy's transform has the kernel e^(-2*pi*i*x*k): F(w) is its value at
    k = w/(2*pi). Constants, impulses, steps and e^(i*a*x) factors, which have
    no integral in SymPy's sense, are taken first."""
    if not e.has(x):
        return 2 * sp.pi * e * sp.DiracDelta(w)
    if isinstance(e, sp.DiracDelta) and len(e.args) == 1:
        a = sp.solve(e.args[0], x)
        if len(a) == 1 and sp.diff(e.args[0], x).is_number:
            return sp.exp(-sp.I * a[0] * w) / abs(sp.diff(e.args[0], x))
    if isinstance(e, sp.Heaviside):
        # a step at c: pi*dirac(w) - 1i*exp(-1i*c*w)/w (the impulse times
        # exp(-1i*c*w) is the impulse: that factor is 1 at w = 0)
        slope = sp.diff(e.args[0], x)
        if slope.is_positive and not slope.has(x):
            c = -e.args[0].subs(x, 0) / slope
            return sp.pi * sp.DiracDelta(w) - sp.I * sp.exp(-sp.I * c * w) / w
    # only a frequency shift that may be real: exp(-x)*heaviside(x) is an
    # integral, and a step or impulse shifted off the real line means nothing
    shift, rest = sp.S.Zero, sp.S.One
    for factor in sp.Mul.make_args(e):
        exponent = factor.exp if isinstance(factor, sp.exp) else None
        a = sp.simplify(exponent / (sp.I * x)) if exponent is not None else None
        if a is not None and not a.has(x) and a.is_real is not False:
            shift += a
        else:
            rest *= factor
    if shift != 0:
        return _fourier(rest, x, w - shift)
    if e.has(sp.sin, sp.cos):
        rewritten = sp.expand(e.rewrite(sp.exp))
        if rewritten != e:
            return _fourier(rewritten, x, w)
    try:
        r = sp.fourier_transform(e, x, w / (2 * sp.pi))
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is not None and r.has(sp.meijerg):
        r = sp.hyperexpand(r)
    if r is None or r.has(sp.FourierTransform, sp.meijerg):
        return _held('fourier')(e, x, w)
    return _with_parity(r, e, x, w)


_fourier = _linear(_fourier_term)


def _ifourier_term(e, w, x):
    """f(x) = 1/(2*pi) * integral of F(w) e^(i*w*x) dw, SymPy's inverse at
    w = 2*pi*k."""
    if not e.has(w):
        return e * sp.DiracDelta(x)
    if isinstance(e, sp.DiracDelta) and len(e.args) == 1 and sp.diff(e.args[0], w) == 1:
        return sp.exp(-sp.I * (e.args[0] - w) * x) / (2 * sp.pi)
    k = sp.Dummy('k', real=True)
    try:
        r = sp.inverse_fourier_transform(e.subs(w, 2 * sp.pi * k), k, x)
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is None or r.has(sp.InverseFourierTransform) or r.has(k):
        return _held('ifourier')(e, w, x)
    return _with_parity(r, e, w, x)


# sympref: the session's preferences the functions read, each a (default,
# check) where check makes a given value the stored one or raises. They are
# kept in kulsym.preferences (only those set), where heaviside finds its own.
def _fourier_parameters(value):
    flat = kulsym.parts(value)[2] if isinstance(value, (sp.Basic, Array)) else ()
    if len(flat) != 2 or not all(isinstance(v, sp.Expr) and v.is_real and v.is_number for v in flat) \
            or flat[1] == 0:
        raise Error("sympref: 'FourierParameters' must be two real numbers [c s], s nonzero")
    return Array(1, 2, tuple(flat))


def _heaviside_value(value):
    if not (isinstance(value, sp.Expr) and value.is_number):
        raise Error("sympref: 'HeavisideAtOrigin' must be a number")
    return value


_PREFERENCES = {
    'FourierParameters': (Array(1, 2, (sp.S.One, sp.S.NegativeOne)), _fourier_parameters),
    'HeavisideAtOrigin': (sp.S.Half, _heaviside_value),
}
kulsym.preferences = getattr(kulsym, 'preferences', {})


def _preference(name):
    return kulsym.preferences.get(name, _PREFERENCES[name][0])


@_octave_function('sympref', help='''
-- sympref ()
-- sympref (PREF)
-- sympref (PREF, VALUE)
-- sympref (PREF, 'default')
-- sympref ('default')
Reads or sets a preference of the symbolic functions for this session:
'FourierParameters' ([c s] of fourier's kernel c*exp(1i*s*w*x), [1 -1] by
default) and 'HeavisideAtOrigin' (heaviside (0), 1/2 by default). Setting
one returns its old value; 'default' restores the default (of all, alone).
All preferences at once are a struct.

    old = sympref ('FourierParameters', [1/(2*pi) 1]);
    sympref ('FourierParameters', 'default');
''')
def _sympref(name=None, value=None):
    def everything():
        return {n: _preference(n) for n in _PREFERENCES}
    if name is None:
        return everything()
    if not isinstance(name, str):
        raise Error('sympref: PREF must be the name of a preference')
    if name.lower() == 'default' and value is None:
        old = everything()
        kulsym.preferences.clear()
        return old
    known = {n.lower(): n for n in _PREFERENCES}
    if name.lower() not in known:
        raise Error(f"sympref: unknown preference '{name}' (known: "
                    + ', '.join(f"'{n}'" for n in _PREFERENCES) + ')')
    name = known[name.lower()]
    old = _preference(name)
    if isinstance(value, str) and value.lower() == 'default':
        kulsym.preferences.pop(name, None)
    elif value is not None:
        kulsym.preferences[name] = _PREFERENCES[name][1](value)
    return old


def _with_fourier_parameters(transform, inverse):
    """fourier with the kernel c*exp(1i*s*w*x) of sympref: c*F(-s*w), F the
    transform of kernel exp(-1i*w*x); ifourier accordingly |s|/c*f(-s*x)."""
    def scaled(e, x, w):
        c, s = _preference('FourierParameters').flat
        if (c, s) == (1, -1):
            return transform(e, x, w)
        at = sp.Dummy(w.name)
        return (abs(s) / c if inverse else c) * transform(e, x, at).subs(at, -s * w)
    return scaled


def _held(name):
    """An unevaluated call name(f, var, transVar), shown as such (held by
    an undefined function of that name, which nothing evaluates)."""
    function = sp.Function(name)
    return lambda e, x, y: function(e, x, y)


def _convergent_case(r):
    """The value of a summation where it converges (SymPy adds the divergent
    case as an unevaluated sum)."""
    if isinstance(r, sp.Piecewise):
        for piece in r.args:
            if not piece.expr.has(sp.Sum):
                return piece.expr
    return r


def _linear_coefficients(e, n):
    """(k, c) with e = k*n + c, or None."""
    if not e.is_polynomial(n):
        return None
    p = sp.Poly(e, n)
    if p.degree() != 1:
        return None
    return tuple(p.all_coeffs())


# Z-transforms of the waves sin(w*n), cos(w*n), sinh(w*n), cosh(w*n) as
# (F of the wave, F of its partner, sign): f(w*n + p) is
# cos(p)*f(w*n) + sign*sin(p)*partner(w*n) (cosh/sinh of p for the hyperbolic).
def _wave_transforms(w, z):
    trig = z ** 2 - 2 * z * sp.cos(w) + 1
    hyper = z ** 2 - 2 * z * sp.cosh(w) + 1
    return {
        sp.sin: (z * sp.sin(w) / trig, z * (z - sp.cos(w)) / trig, 1, sp.cos, sp.sin),
        sp.cos: (z * (z - sp.cos(w)) / trig, z * sp.sin(w) / trig, -1, sp.cos, sp.sin),
        sp.sinh: (z * sp.sinh(w) / hyper, z * (z - sp.cosh(w)) / hyper, 1, sp.cosh, sp.sinh),
        sp.cosh: (z * (z - sp.cosh(w)) / hyper, z * sp.sinh(w) / hyper, 1, sp.cosh, sp.sinh),
    }


def _ztrans_by_rules(e, n, z):
    """The Z-transform of const * n^m * b^n * (a wave of n, or 1), or None:
    z/(z - 1) or the wave's transform, at z/b, then (-z d/dz)^m."""
    const, base, power, wave = sp.S.One, sp.S.One, 0, None
    for f in sp.Mul.make_args(e):
        if not f.has(n):
            const *= f
        elif f == n:
            power += 1
        elif f.is_Pow and f.base == n and f.exp.is_Integer and f.exp > 0:
            power += int(f.exp)
        elif type(f) in (sp.sin, sp.cos, sp.sinh, sp.cosh) and wave is None:
            wave = (type(f), _linear_coefficients(f.args[0], n))
            if wave[1] is None:
                return None
        else:
            b, exponent = (sp.E, f.args[0]) if isinstance(f, sp.exp) else f.as_base_exp()
            kc = _linear_coefficients(exponent, n)
            if b.has(n) or kc is None:
                return None
            base, const = base * b ** kc[0], const * b ** kc[1]
    if wave is None:
        F = z / (z - 1)
    else:
        kind, (w, p) = wave
        own, partner, sign, even, odd = _wave_transforms(w, z)[kind]
        F = sp.trigsimp(sp.cancel(even(p) * own + sign * odd(p) * partner)) if p != 0 else own
    F = F.subs(z, z / base) if base != 1 else F
    for _ in range(power):
        F = -z * sp.diff(F, z)
    return sp.factor(sp.cancel(const * F))


def _ztrans_term(e, n, z):
    by_rules = _ztrans_by_rules(e, n, z)
    if by_rules is not None:
        return by_rules
    j = sp.Dummy(n.name, integer=True, nonnegative=True)
    try:
        r = _convergent_case(sp.summation(e.subs(n, j) * z ** (-j), (j, 0, sp.oo)))
    except (NotImplementedError, ValueError, TypeError):
        r = None
    if r is None or r.has(sp.Sum) or r.has(j):
        return _held('ztrans')(e, n, z)
    return sp.factor(sp.simplify(r))


def _iztrans_term(e, z, n):
    """f(n) from a rational F(z): the partial fractions of F(z)/z, each
    c*z/(z - p)^m being c*nchoosek(n, m - 1)*p^(n - m + 1) and each c*z^(1 - m)
    a kroneckerDelta at n = m - 1 (SymPy may write z - p as (a*z - a*p))."""
    if not e.has(z):
        return e * sp.KroneckerDelta(n, 0)
    g = sp.cancel(e / z)
    if not g.is_rational_function(z):
        return _held('iztrans')(e, z, n)
    total = sp.S.Zero
    for term in sp.Add.make_args(sp.apart(g, z, full=True).doit()):
        c, rest = term.as_independent(z, as_Add=False)
        base, m = rest.as_base_exp()
        m = -m
        if base == z and m.is_integer and m >= 1:
            total += c * sp.KroneckerDelta(n, m - 1)
            continue
        slope = sp.diff(base, z)
        if slope == 0 or slope.has(z) or not m.is_integer or m < 1:
            return _held('iztrans')(e, z, n)
        p = z - base / slope        # base = slope*(z - p)
        total += c / slope ** m * sp.expand_func(sp.binomial(n, m - 1)) * p ** (n - m + 1)
    return sp.simplify(total)


def _real_sequence(r):
    """An inverse Z-transform tidied: powers merged, and powers of complex
    poles (1i^n) turned back into sines and cosines where that is real."""
    r = sp.powsimp(r)
    if r.has(sp.I):
        real = sp.simplify(r.rewrite(sp.exp))
        if not real.has(sp.I):
            return real
    return r


def _one_fraction(r):
    """A rational result with complex partial fractions (t*sin(t)'s) as one
    fraction, so that the imaginary units cancel."""
    if r.has(sp.I) and r.is_rational_function():
        return sp.factor(sp.cancel(r))
    return r


_TRANSFORMS = [
    # name, variable, its default name, transform variable, its alternative, term
    ('laplace', 't', 's', 'z', _linear(_laplace_term, _one_fraction),
     'Laplace transform F(s), the integral of f(t)*exp(-s*t) from 0 to Inf',
     'syms t a\n    laplace (exp (-a*t))     % 1/(a + s)'),
    ('ilaplace', 's', 't', 'x', _linear(_ilaplace_term),
     'inverse Laplace transform f(t) (for t >= 0)',
     'syms s a\n    ilaplace (1/(s - a))     % exp(a*t)'),
    ('fourier', None, 'w', 'v', _with_fourier_parameters(_fourier, False),
     'Fourier transform F(w), the integral of f(x)*exp(-1i*w*x) over the real line',
     'syms x\n    fourier (exp (-x^2))     % sqrt(pi)*exp(-w^2/4)'),
    ('ifourier', 'w', 'x', 't', _with_fourier_parameters(_linear(_ifourier_term), True),
     'inverse Fourier transform f(x), 1/(2*pi) times the integral of '
     'F(w)*exp(1i*w*x) over the real line',
     'syms w\n    ifourier (sqrt (sym (pi))*exp (-w^2/4))   % exp(-x^2)'),
    ('ztrans', 'n', 'z', 'w', _linear(_ztrans_term),
     'Z-transform F(z), the sum of f(n)*z^(-n) over n >= 0',
     'syms n a\n    ztrans (a^n)             % z/(z - a)'),
    ('iztrans', 'z', 'n', 'k', _linear(_iztrans_term, _real_sequence),
     'inverse Z-transform f(n) of a rational F(z)',
     'syms z\n    iztrans (z/(z - 2))      % 2^n'),
]

# A Laplace transform SymPy holds shows, and reads back, as the call
# laplace(f, t, s). (SymPy's held Fourier transforms have its own kernel: a
# Fourier transform without closed form is held as a plain call instead.)
for _name, _held_class, _build in [
        ('laplace', sp.LaplaceTransform, None),
        ('ilaplace', sp.InverseLaplaceTransform, lambda f, s, t: sp.InverseLaplaceTransform(f, s, t, None))]:
    kulsym_text.register_name(_name, _held_class, _build, lambda p, e, name=_name: p.call(name, e.args[:3]),
                              elementwise=False)

for _name, _var, _target, _alternative, _term, _what, _example in _TRANSFORMS:
    _defaults = (f"{_var} if F has it, else symvar (F, 1)" if _var else 'symvar (F, 1)')
    _paragraph = textwrap.fill(
        f'The {_what}, element by element (VAR and TRANSVAR may be arrays, with '
        f'scalar expansion). VAR is {_defaults}; TRANSVAR is {_target}, or '
        f'{_alternative} when VAR is {_target}. Without closed form the call '
        'stays unevaluated.', 76)
    _octave_function(_name, help=f'''
-- {_name} (F)
-- {_name} (F, TRANSVAR)
-- {_name} (F, VAR, TRANSVAR)
{_paragraph}

    {_example}
''')(_transform(_name, _var, _target, _alternative, _term))


# ---- rewriting --------------------------------------------------------------------


def _simpler(candidates):
    """The candidate with the fewest operations (the first of equals)."""
    return min(candidates, key=sp.count_ops)


def _simplified_forms(e, steps, iac):
    """Equivalent forms of e, SymPy's simplify first; with more steps, the
    factored, expanded and trigonometric ones too."""
    back = lambda r: r  # noqa: E731
    if iac and isinstance(e, sp.Expr):
        e, _, back = _positive_version(e)
        e = sp.logcombine(sp.powdenest(sp.powsimp(e, force=True), force=True), force=True)
    forms = [sp.simplify(e)]
    if steps > 1 and isinstance(e, sp.Expr):
        for form in (sp.factor, sp.expand, sp.trigsimp, sp.cancel):
            try:
                forms.append(form(forms[0]))
            except (sp.PolynomialError, NotImplementedError):
                pass
    distinct = []
    for form in forms:
        form = back(form)
        if form not in distinct:
            distinct.append(form)
    return distinct


@_octave_function('simplify', help='''
-- simplify (F)
-- simplify (F, NAME, VALUE, ...)
Simpler form of a sym expression, relation or array, element by element.
Options: 'Steps' (1; more tries further forms), 'IgnoreAnalyticConstraints'
(false; true merges logarithms and powers as if the variables were
positive), 'Seconds' and 'Criterion' (accepted), 'All' (false; true gives a
column of the equivalent forms found).

    syms x
    simplify (sin (x)^2 + cos (x)^2)     % 1
    simplify (log (x) + log (sym (3)), 'IgnoreAnalyticConstraints', true)  % log(3*x)
''')
def _simplify(f, *args):
    f = _value('simplify', f)
    _, options = _split_options('simplify', ('Steps', sp.S.One) + args,
                                ('Steps', 'IgnoreAnalyticConstraints', 'Seconds', 'Criterion', 'All'))
    steps = _count('simplify', options['Steps'], "'Steps'", minimum=1)
    iac = _flag('simplify', 'IgnoreAnalyticConstraints', options.get('IgnoreAnalyticConstraints', False))
    if _flag('simplify', 'All', options.get('All', False)):
        forms = _simplified_forms(_scalar('simplify', f), max(steps, 2), iac)
        return _column(forms)
    if steps == 1 and not iac:
        return _map(f, sp.simplify)
    return _map(f, lambda e: _simpler(_simplified_forms(e, steps, iac)))


@_octave_function('simplifyFraction', help='''
-- simplifyFraction (F)
-- simplifyFraction (F, 'Expand', true)
A sym expression as one fraction whose numerator and denominator have no
common factor, element by element; with 'Expand', true, both multiplied out.

    syms x
    simplifyFraction ((x^2 - 1)/(x + 1))     % x - 1
''')
def _simplify_fraction(f, *args):
    f = _value('simplifyFraction', f)
    _, options = _split_options('simplifyFraction', args, ('Expand',))
    expand = _flag('simplifyFraction', 'Expand', options.get('Expand', False))

    def fraction(e):
        n, d = sp.fraction(sp.cancel(sp.together(e)))
        if expand:
            n, d = sp.expand(n), sp.expand(d)
        return n / d
    return _map(f, _on_sides(fraction))


@_octave_function('expand', help='''
-- expand (F)
-- expand (F, 'ArithmeticOnly', true)
-- expand (F, 'IgnoreAnalyticConstraints', true)
Multiplies out products and powers of sums and applies the addition
theorems (sin(x + y), exp(a + b), ...), element by element. 'ArithmeticOnly'
only multiplies out; 'IgnoreAnalyticConstraints' also splits logarithms
and powers of products as if the variables were positive.

    syms x y
    expand ((x + 1)^3)       % x^3 + 3*x^2 + 3*x + 1
    expand (sin (x + y))     % cos(x)*sin(y) + cos(y)*sin(x)
''')
def _expand(f, *args):
    f = _value('expand', f)
    _, options = _split_options('expand', args, ('ArithmeticOnly', 'IgnoreAnalyticConstraints'))
    if _flag('expand', 'ArithmeticOnly', options.get('ArithmeticOnly', False)):
        def expanded(e):
            return sp.expand(e, power_exp=False, power_base=False, log=False)
    elif _flag('expand', 'IgnoreAnalyticConstraints', options.get('IgnoreAnalyticConstraints', False)):
        def expanded(e):
            return sp.expand(e, trig=True, force=True)
    else:
        def expanded(e):
            return sp.expand(e, trig=True)
    return _map(f, _on_sides(expanded))


def _prime_factors(n):
    """A rational's primes with repetition, ascending (-1 first when negative,
    the denominator's as reciprocals)."""
    if n == 0 or n == 1:
        return [n]
    found = [sp.S.NegativeOne] if n < 0 else []
    for part, sign in ((sp.numer(abs(n)), 1), (sp.denom(abs(n)), -1)):
        for p, k in sorted(sp.factorint(part).items()):
            found += [sp.Integer(p) ** sign] * k
    return found


def _irreducible(e, variables, mode):
    """(content, [(factor, multiplicity), ...]) of a polynomial e."""
    gens = variables or ()
    if mode == 'full':
        roots = sp.roots(e, *gens) if len(gens) <= 1 and e.free_symbols else {}
        x = gens[0] if gens else (list(e.free_symbols)[0] if len(e.free_symbols) == 1 else None)
        if x is not None and roots and sum(roots.values()) == sp.degree(e, x):
            return sp.LC(e, x), [(x - r, m) for r, m in roots.items()]
    if mode in ('real', 'complex'):
        x = gens[0] if gens else (list(e.free_symbols)[0] if len(e.free_symbols) == 1 else None)
        if x is None:
            raise Error(f"factor: 'FactorMode', '{mode}' needs a polynomial in one variable")
        poly = sp.Poly(e, x)
        roots = poly.nroots(n=kulsym.digits)
        if mode == 'complex':
            return poly.LC(), [(x - r, 1) for r in roots]
        real = [(x - r, 1) for r in roots if r.is_real]
        pairs = [(x ** 2 - 2 * sp.re(r) * x + abs(r) ** 2, 1) for r in roots if sp.im(r) > 0]
        return poly.LC(), real + pairs
    return sp.factor_list(e, *gens)


@_octave_function('factor', help='''
-- factor (N)
-- factor (F)
-- factor (F, VARS)
-- factor (F, 'FactorMode', MODE)
A row of factors. Of a sym integer (or rational): its primes ascending,
with repetition (-1 first when negative). Of an expression: the factors
irreducible over the rationals, the numeric content first, the
denominator's factors as reciprocals; with VARS, the factors free of VARS
multiplied into the first. 'FactorMode' is 'rational' (default), 'full'
(exact linear factors where the roots are known), 'real' or 'complex'
(floating-point roots).

    factor (sym (-60))            % [-1, 2, 2, 3, 5]
    syms x y
    factor (2*x^2 - 2)            % [2, x - 1, x + 1]
    factor (y^2*x^2, x)           % [y^2, x, x]
''')
def _factor(f, *args):
    e = _scalar('factor', f)
    positional, options = _split_options('factor', args, ('FactorMode',))
    mode = _choice('factor', "'FactorMode'", options.get('FactorMode', 'rational'),
                   ('rational', 'full', 'real', 'complex'))
    if len(positional) > 1:
        raise Error('factor: called with too many inputs')
    variables = _variables('factor', positional[0]) if positional else None
    if e.is_Rational:
        return _row(_prime_factors(e))
    if not isinstance(e, sp.Expr):
        raise Error('factor: F must be an expression or a number')
    numerator, denominator = sp.fraction(sp.together(e))
    content, factors = sp.S.One, []
    for part, sign in ((numerator, 1), (denominator, -1)):
        if part.is_number:
            content *= part ** sign
            continue
        try:
            c, found = _irreducible(part, variables, mode)
        except (sp.PolynomialError, sp.polys.polyerrors.GeneratorsNeeded):
            c, found = sp.S.One, [(part, 1)]
        content *= c ** sign
        for g, k in found:
            factors += [g ** sign] * k
    if variables:
        free = [g for g in factors if not g.has(*variables)]
        factors = [g for g in factors if g.has(*variables)]
        content *= sp.Mul(*free)
    if content != 1 or not factors:
        factors.insert(0, content)
    return _row(factors)


@_octave_function('collect', help='''
-- collect (P)
-- collect (P, V)
Gathers the terms of P by the powers of the default variable, of V, of each
of a vector of variables [x y], or of an expression such as exp(x), element
by element.

    syms x y
    collect ((x + 1)*(x + y))       % x^2 + (y + 1)*x + y
    collect (x*exp (x) + 2*exp (x), exp (x))   % (x + 2)*exp(x)
''')
def _collect(p, v=None):
    p = _value('collect', p)
    if v is None:
        by = [_default_variable(p)]
    else:
        by = list(v) if isinstance(v, list) else list(_elements(_formula(_value('collect', v, 'V'))))

    def collected(e):
        e = sp.expand(e, power_exp=False, power_base=False, log=False)
        # several variables: one coefficient per monomial in all of them
        # (SymPy's collect would nest, the first variable outermost)
        if len(by) > 1 and all(isinstance(v, sp.Symbol) for v in by) and e.is_polynomial(*by):
            return sp.Poly(e, *by).as_expr()
        return sp.collect(e, by)
    return _map(p, _on_sides(collected))


def _combine_atan(e):
    """atan(a) + atan(b) as atan((a + b)/(1 - a*b)), where a*b < 1 is known."""
    while True:
        terms = [t for t in sp.Add.make_args(e) if isinstance(t, sp.atan)]
        for s, t in itertools.combinations(terms, 2):
            a, b = s.args[0], t.args[0]
            if (a * b - 1).is_negative:
                e = e - s - t + sp.atan(sp.simplify((a + b) / (1 - a * b)))
                break
        else:
            return e


def _combine_integrals(e):
    """A sum of integrals over the same range (times constants) as one."""
    by_range, rest = {}, sp.S.Zero
    for term in sp.Add.make_args(e):
        c, integral = term.as_independent(sp.Integral, as_Add=False)
        if isinstance(integral, sp.Integral):
            by_range.setdefault(integral.limits, []).append(c * integral.function)
        else:
            rest += term
    return rest + sp.Add(*(sp.Integral(sp.Add(*fs), *limits) for limits, fs in by_range.items()))


def _combine_sinhcosh(e):
    from sympy.simplify.fu import TR8, hyper_as_trig
    trig, back = hyper_as_trig(e)
    return back(TR8(trig))


def _combine_sincos(e):
    from sympy.simplify.fu import TR8
    return TR8(e)


_COMBINERS = {
    'powers': lambda e, force: sp.powsimp(e, force=force),
    'exp': lambda e, force: sp.powsimp(e, combine='exp', force=force),
    'log': lambda e, force: sp.logcombine(e, force=force),
    'gamma': lambda e, force: sp.gammasimp(e),
    'sincos': lambda e, force: _combine_sincos(e),
    'sinhcosh': lambda e, force: _combine_sinhcosh(e),
    'atan': lambda e, force: _combine_atan(e),
    'int': lambda e, force: _combine_integrals(e),
}


@_octave_function('combine', help='''
-- combine (S)
-- combine (S, T)
-- combine (..., 'IgnoreAnalyticConstraints', true)
Merges subexpressions of S, element by element: by default powers of one
base (a^b*a^c = a^(b + c)) where valid; with T, 'exp', 'log', 'gamma',
'sincos' (products of sines and cosines to sums), 'sinhcosh', 'atan'
(sums of arctangents, where valid) or 'int' (sums of integrals).
'IgnoreAnalyticConstraints' merges also where it is valid only for positive
variables.

    syms x y
    combine (exp (x)*exp (y), 'exp')        % exp(x + y)
    combine (sin (x)*cos (y), 'sincos')     % sin(x - y)/2 + sin(x + y)/2
    combine (log (x) + log (y), 'log', 'IgnoreAnalyticConstraints', true)
''')
def _combine(s, *args):
    s = _value('combine', s)
    positional, options = _split_options('combine', args, ('IgnoreAnalyticConstraints',))
    if len(positional) > 1:
        raise Error('combine: called with too many inputs')
    target = _choice('combine', 'T', positional[0], _COMBINERS) if positional else 'powers'
    force = _flag('combine', 'IgnoreAnalyticConstraints', options.get('IgnoreAnalyticConstraints', False))
    return _map(s, _on_sides(lambda e: _COMBINERS[target](e, force)))


def _sincos(e):
    """tan, cot, sec, csc and exponentials of i*x in sines and cosines."""
    e = e.replace(sp.tan, lambda a: sp.sin(a) / sp.cos(a)).replace(
        sp.cot, lambda a: sp.cos(a) / sp.sin(a)).replace(
        sp.sec, lambda a: 1 / sp.cos(a)).replace(sp.csc, lambda a: 1 / sp.sin(a))
    return e.rewrite(sp.cos) if e.has(sp.exp) else e


def _in_sines(e):
    """In sines: cos(a) = 1 - 2*sin(a/2)^2."""
    return _sincos(e).replace(sp.cos, lambda a: 1 - 2 * sp.sin(a / 2) ** 2)


def _in_cosines(e):
    """In cosines: sin(a) = cos(a - pi/2)."""
    return _sincos(e).replace(sp.sin, lambda a: sp.cos(a - sp.pi / 2))


_REWRITE_TARGETS = {
    'exp': sp.exp, 'log': sp.log, 'sqrt': sp.sqrt, 'tan': sp.tan, 'cot': sp.cot,
    'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh, 'coth': sp.coth,
    'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan, 'acot': sp.acot,
    'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'acoth': sp.acoth,
    'heaviside': sp.Heaviside, 'piecewise': sp.Piecewise, 'gamma': sp.gamma,
}
_REWRITE_FORMS = {'sincos': _sincos, 'sin': _in_sines, 'cos': _in_cosines}


@_octave_function('rewrite', help='''
-- rewrite (EXPR, TARGET)
EXPR written in terms of TARGET, element by element: 'exp', 'log',
'sincos', 'sin', 'cos', 'tan', 'cot', 'sqrt', 'sinh', 'cosh', 'tanh',
'coth', the inverse trigonometric and hyperbolic names ('asin', 'atanh',
...), 'heaviside', 'piecewise' or 'gamma'.

    syms x
    rewrite (cos (x), 'exp')          % exp(-x*1i)/2 + exp(x*1i)/2
    rewrite (tan (x), 'sincos')       % sin(x)/cos(x)
    rewrite (cos (x), 'sin')          % 1 - 2*sin(x/2)^2
''')
def _rewrite(expr, target):
    expr = _value('rewrite', expr)
    choices = list(_REWRITE_FORMS) + list(_REWRITE_TARGETS)
    target = _choice('rewrite', 'TARGET', target, choices)
    if target in _REWRITE_FORMS:
        form = _REWRITE_FORMS[target]
    else:
        function = _REWRITE_TARGETS[target]

        def form(e):
            return e.rewrite(function)
    return _map(expr, _on_sides(form))


def _numeric_fractions(e, x, real):
    """Partial fractions of e over the floating-point roots of its
    denominator (simple roots; e itself otherwise): c/(x - r) for each root,
    or, real, a conjugate pair as one fraction over a real quadratic."""
    n, d = sp.fraction(sp.together(e))
    d = sp.Poly(d, x)
    q, r = sp.div(sp.Poly(n, x), d)
    roots = d.nroots(n=kulsym.digits)
    if len(set(roots)) < len(roots):
        return e
    slope = d.diff(x)
    terms = [q.as_expr()]
    for root in roots:
        c = sp.N(r.eval(root) / slope.eval(root), kulsym.digits)
        if not real or root.is_real:
            terms.append(c / (x - root))
        elif sp.im(root) > 0:
            a, b = sp.re(c), sp.re(c * sp.conjugate(root))
            terms.append((2 * a * x - 2 * b) / (x ** 2 - 2 * sp.re(root) * x + abs(root) ** 2))
    return sp.Add(*terms)


@_octave_function('partfrac', help='''
-- partfrac (F)
-- partfrac (F, VAR)
-- partfrac (..., 'FactorMode', MODE)
Partial fraction decomposition of a rational expression in VAR (the default
variable), element by element. 'FactorMode': 'rational' (default: factors
over the rationals; F itself where the denominator does not split), 'full'
(linear factors, exact), 'real' or 'complex' (floating-point roots).

    syms x
    partfrac ((x^2 + 1)/(x^2 - 1))       % 1 - 1/(x + 1) + 1/(x - 1)
    partfrac (1/(x^2 + 1), x, 'FactorMode', 'full')
''')
def _partfrac(f, *args):
    f = _value('partfrac', f)
    positional, options = _split_options('partfrac', args, ('FactorMode',))
    mode = _choice('partfrac', "'FactorMode'", options.get('FactorMode', 'rational'),
                   ('rational', 'full', 'real', 'complex'))
    if len(positional) > 1:
        raise Error('partfrac: called with too many inputs')
    var = _variable('partfrac', positional[0]) if positional else _default_variable(f)

    def fractions(e):
        try:
            if mode == 'rational':
                return sp.apart(e, var)
            if mode == 'full':
                return sp.apart(e, var, full=True).doit()
            return _numeric_fractions(e, var, mode == 'real')
        except (sp.PolynomialError, NotImplementedError):
            return e
    return _map(f, fractions)


@_octave_function('horner', help='''
-- horner (P)
-- horner (P, VAR)
Nested (Horner) form of a polynomial in VAR (the default variable),
element by element.

    syms x
    horner (x^3 - 6*x^2 + 11*x - 6)      % x*(x*(x - 6) + 11) - 6
''')
def _horner(p, var=None):
    p = _value('horner', p)
    var = _variable('horner', var) if var is not None else _default_variable(p)

    def nested(e):
        try:
            return sp.horner(e, wrt=var)
        except sp.PolynomialError:
            return e
    return _map(p, nested)


def _num_den(e):
    """Numerator and denominator of e over a common denominator, without a
    common factor."""
    n, d = sp.fraction(sp.together(e))
    g = sp.gcd(n, d) if (n.is_polynomial() and d.is_polynomial()) else sp.S.One
    if g != 1 and g != 0:
        n, d = sp.cancel(n / g), sp.cancel(d / g)
    if d.could_extract_minus_sign():
        n, d = -n, -d
    return n, d


@_octave_function('numden', nargout=True, help='''
-- [N, D] = numden (A)
Numerators and denominators of a sym expression or array, element by
element, over a common denominator and without a common factor.

    syms x y
    [n, d] = numden (x/y + y/x)      % n = x^2 + y^2, d = x*y
''')
def _numden(a, nargout):
    _outputs('numden', nargout, 2)
    a = _formula(_value('numden', a, 'A'))
    pairs = [_num_den(e) for e in _elements(a)]
    rows, cols = kulsym.size(a)
    both = (array(rows, cols, (n for n, _ in pairs)), array(rows, cols, (d for _, d in pairs)))
    return both[:nargout]


# ---- polynomials and relations ------------------------------------------------------


def _polynomial(name, e, variables):
    try:
        return sp.Poly(e, *variables)
    except (sp.PolynomialError, sp.polys.polyerrors.GeneratorsNeeded):
        shown = ', '.join(str(v) for v in variables)
        raise Error(f'{name}: {kulsym_text.text(e)} is not a polynomial in {shown}')


@_octave_function('coeffs', nargout=True, help='''
-- C = coeffs (P)
-- C = coeffs (P, VAR)
-- C = coeffs (P, [X Y])
-- [C, T] = coeffs (...)
-- C = coeffs (..., 'All')
Coefficients of a polynomial in VAR (all of symvar (P) by default): with one
output the nonzero ones, lowest degree first; with two outputs, highest
first, with the terms T they multiply; with 'All', every coefficient of a
polynomial in one variable, zeros included, highest first.

    syms x
    coeffs (3*x^2 + 5)                % [5, 3]
    [c, t] = coeffs (3*x^2 + 5)       % c = [3, 5], t = [x^2, 1]
    coeffs (3*x^2 + 5, 'All')         % [3, 0, 5]
''')
def _coeffs(p, *args, nargout):
    _outputs('coeffs', nargout, 2)
    e = _scalar('coeffs', p, 'P')
    args = list(args)
    every = bool(args) and isinstance(args[-1], str)
    if every:
        _choice('coeffs', 'the option', args.pop(), ('all',))
    if len(args) > 1:
        raise Error('coeffs: called with too many inputs')
    variables = _variables('coeffs', args[0], 'VAR') if args else _symvar(p)
    if not variables:
        found = [(e, sp.S.One)] if e != 0 else []
    elif every:
        if len(variables) != 1:
            raise Error("coeffs: 'All' needs a polynomial in one variable")
        poly, x = _polynomial('coeffs', e, variables), variables[0]
        n = poly.degree()
        found = [(c, x ** (n - k)) for k, c in enumerate(poly.all_coeffs())]
    else:
        poly = _polynomial('coeffs', e, variables)
        found = [(c, sp.Mul(*(v ** k for v, k in zip(variables, powers))))
                 for powers, c in poly.terms() if c != 0]
    if nargout == 1 and not every:
        found.reverse()
    outputs = (_row(c for c, _ in found), _row(t for _, t in found))
    return outputs[:nargout]


def _number(name, c):
    if not c.is_number:
        raise Error(f'{name}: the coefficient {kulsym_text.text(c)} is not a number')
    value = complex(c)
    return value.real if value.imag == 0 else value


@_octave_function('sym2poly', help='''
-- sym2poly (P)
The coefficients of a polynomial in one variable with numeric coefficients,
as a double row, highest degree first, zeros included.

    syms x
    sym2poly (2*x^2 - 3)      % [2 0 -3]
''')
def _sym2poly(p):
    e = _scalar('sym2poly', p, 'P')
    variables = _symvar(p)
    if len(variables) > 1:
        raise Error(f'sym2poly: P must be a polynomial in one variable, not in {len(variables)}')
    coefficients = _polynomial('sym2poly', e, variables).all_coeffs() if variables else [e]
    values = [_number('sym2poly', c) for c in coefficients]
    return kulsym.Numbers(1, len(values), values)


@_octave_function('poly2sym', help='''
-- poly2sym (C)
-- poly2sym (C, VAR)
The polynomial in VAR (x by default) whose coefficients, highest degree
first, are the elements of C (doubles taken exactly).

    poly2sym ([1 0 -2])         % x^2 - 2
    syms t
    poly2sym ([1 2 3], t)       % t^2 + 2*t + 3
''')
def _poly2sym(c, var=None):
    if isinstance(c, list):
        c = _row(_scalar('poly2sym', e, 'an element of C') for e in c)
    coefficients = _elements(_formula(_value('poly2sym', c, 'C')))
    if var is None:
        x = sp.Symbol('x')
    elif isinstance(var, str):
        if not var.isidentifier() or var.startswith('_'):
            raise Error(f"poly2sym: '{var}' is not a variable name")
        x = sp.Symbol(var)
    else:
        x = _variable('poly2sym', var)
    n = len(coefficients)
    return sp.Add(*(a * x ** (n - 1 - k) for k, a in enumerate(coefficients)))


def _side(name, which):
    """lhs (which 0) or rhs (1) of relations, element by element; < and <=
    keep their sides as written (x > 0 is 0 < x)."""
    def side(eqn):
        def element(e):
            if isinstance(e, sp.Rel):
                if isinstance(e, (sp.Gt, sp.Ge)):
                    return e.args[1 - which]
                return e.args[which]
            raise Error(f'{name}: {kulsym_text.text(e)} is not an equation or inequality')
        return _map(_value(name, eqn, 'EQN'), element)
    return side


for _name, _which, _example in (('lhs', 0, "lhs (x^2 == 2*y)     % x^2\n    lhs (x > 0)          % 0"),
                                ('rhs', 1, "rhs (x^2 == 2*y)     % 2*y\n    rhs (x > 0)          % x")):
    _octave_function(_name, help=f'''
-- {_name} (EQN)
The {'left' if _which == 0 else 'right'} side of an equation or inequality, element by element
(x > 0 is kept as 0 < x).

    syms x y
    {_example}
''')(_side(_name, _which))


@_octave_function('isolate', help='''
-- isolate (EQN, EXPR)
EQN (an equation, or an expression equal to 0) rewritten as EXPR == value,
with the simplest solution for EXPR (a variable, a function call or a
subexpression).

    syms x a b c
    isolate (a*x^2 + b*x + c == 0, x)  % x == (-b + sqrt(-4*a*c + b^2))/(2*a)
''')
def _isolate(eqn, expr):
    e = _scalar('isolate', eqn, 'EQN')
    if isinstance(e, sp.Rel):
        if not isinstance(e, sp.Eq):
            raise Error('isolate: EQN must be an equation')
        e = e.lhs - e.rhs
    target = _scalar('isolate', expr, 'EXPR')
    try:
        solutions = sp.solve(e, target)
    except (NotImplementedError, ValueError) as error:
        raise _failed('isolate', error)
    if not solutions:
        raise Error(f'isolate: cannot isolate {kulsym_text.text(target)}')
    return sp.Eq(target, _simpler(solutions), evaluate=False)


def _condition(name, c):
    if isinstance(c, bool):
        return sp.true if c else sp.false
    if isinstance(c, (sp.Rel, sp.logic.boolalg.BooleanFunction, sp.logic.boolalg.BooleanAtom)):
        return c
    if isinstance(c, sp.Number) and c.is_real and c is not sp.nan:
        return sp.true if c != 0 else sp.false
    raise Error(f'{name}: {kulsym_text.text(c)} is not a condition')


@_octave_function('piecewise', help='''
-- piecewise (COND1, VAL1, COND2, VAL2, ...)
-- piecewise (COND1, VAL1, ..., OTHERWISE)
The value of the first condition that holds; OTHERWISE where none does (NaN
when not given). Conditions are relations combined with &, |, ~ and in;
arrays of conditions and values go element by element.

    syms x
    f = piecewise (x < 0, -1, x > 0, 1);
    subs (f, x, [-2 0 2])       % [-1, NaN, 1]
''')
def _piecewise(*args):
    if len(args) < 2:
        raise Error('piecewise: needs at least one condition and its value')
    vars_ = next((a.vars for a in args if isinstance(a, SymFun)), None)
    values = [_formula(_value('piecewise', a, 'an argument')) for a in args]
    otherwise = len(values) % 2 == 1

    def element(*items):
        pairs = [(items[k + 1], _condition('piecewise', items[k])) for k in range(0, len(items) - 1, 2)]
        if otherwise:
            pairs.append((items[-1], sp.true))
        return sp.Piecewise(*pairs)
    result = kulsym.elementwise('piecewise', element, *values)
    return SymFun(result, vars_) if vars_ is not None else result


def _common_subexpression(elements):
    """The largest subexpression occurring at least twice (None if none)."""
    counts = {}
    for e in elements:
        for sub in sp.preorder_traversal(e):
            if not sub.is_Atom and not isinstance(sub, sp.Rel):
                counts[sub] = counts.get(sub, 0) + 1
    repeated = [s for s, k in counts.items() if k >= 2 and not (s.is_Number or s == -1)]
    if not repeated:
        return None
    return max(repeated, key=lambda s: (sp.count_ops(s), -list(counts).index(s)))


@_octave_function('subexpr', nargout=True, help='''
-- [R, SIGMA] = subexpr (EXPR)
-- [R, VAR] = subexpr (EXPR, VAR)
-- R = subexpr (EXPR)
EXPR with its largest repeated subexpression abbreviated as sigma (or VAR,
a variable or its name): R is the rewritten expression, SIGMA the
subexpression. With one output, sigma is assigned in the workspace.

    syms a b c x
    [r, sigma] = subexpr (solve (a*x^2 + b*x + c == 0, x))
    % sigma = sqrt(-4*a*c + b^2)
''')
def _subexpr(expr, var='sigma', *, nargout):
    _outputs('subexpr', nargout, 2)
    expr = _value('subexpr', expr, 'EXPR')
    if isinstance(var, str):
        if not var.isidentifier() or var.startswith('_'):
            raise Error(f"subexpr: '{var}' is not a variable name")
        var = sp.Symbol(var)
    else:
        var = _variable('subexpr', var)
    found = _common_subexpression(_elements(_formula(expr)))
    if found is None:
        r, value = expr, Array(0, 0, ())
    else:
        r, value = _map(expr, lambda e: e.subs(found, var)), found
    if nargout == 1:
        return (kulsym.Assign({var.name: value}, r),)
    return r, value


# ---- solving ------------------------------------------------------------------------


def _flatten(name, values, what='an equation'):
    found = []
    for v in values:
        if isinstance(v, list):
            found += _flatten(name, v, what)
        else:
            found += list(_elements(_formula(_value(name, v, what))))
    return found


def _equations_and_unknowns(name, positional):
    """(equations, unknowns or None): the trailing arguments made only of
    variables are the unknowns (at least one argument stays an equation)."""
    if not positional:
        raise Error(f'{name}: needs at least one equation')
    for v in positional:
        if isinstance(v, str):
            raise Error(f"{name}: '{v}' is neither an equation, a variable nor an option of {name}")
    k = len(positional)
    while k > 1 and all(isinstance(e, sp.Symbol) for e in _flatten(name, [positional[k - 1]])):
        k -= 1
    unknowns = _flatten(name, positional[k:])
    return _flatten(name, positional[:k]), (unknowns or None)


def _as_equation(e):
    """An equation as an expression equal to 0; inequalities and logical
    values stay as they are."""
    if isinstance(e, sp.Eq):
        return e.lhs - e.rhs
    return e


def _parameter(taken, name='k'):
    """A fresh parameter k (k1, k2, ... when the equations have k)."""
    names = {s.name for s in taken}
    for candidate in itertools.chain([name], (f'{name}{i}' for i in itertools.count(1))):
        if candidate not in names:
            return sp.Symbol(candidate)


def _unique(items):
    found = []
    for item in items:
        if item not in found:
            found.append(item)
    return found


def _polynomial_roots(e, x, max_degree):
    """The roots of a polynomial in x, each once: explicit for factors of
    degree up to max_degree (and binomials), root(p, z, k) beyond (SymPy's
    CRootOf where the coefficients are numbers)."""
    found = sp.solve(e, x, cubics=max_degree >= 3, quartics=max_degree >= 4)
    if len(found) > 2 and all(v.is_number for v in found):
        found.sort(key=_root_order)
    if found or not (e.free_symbols - {x}) or sp.degree(e, x) <= max(max_degree, 2):
        return found
    # SymPy has no root object for symbolic coefficients: root(p, z, k) calls
    z, root = sp.Symbol('z'), sp.Function('root')
    for g, _ in sp.factor_list(e, x)[1]:
        d = sp.degree(g, x)
        if d <= max(max_degree, 2):
            found += sp.solve(g, x)
        else:
            found += [root(g.subs(x, z), z, k) for k in range(1, d + 1)]
    return _unique(found)


def _root_order(v):
    """The order of root(p, z, k): real roots ascending, then complex ones by
    real and imaginary part."""
    re, im = (float(part) for part in sp.N(v, 20).as_real_imag())
    real = abs(im) < 1e-15 * max(1.0, abs(re))
    return (not real, re, 0.0 if real else im)


def _from_solution_set(solutions, k):
    """(value, condition) pairs of a solveset answer, periodic families in
    the parameter k; None where the set is of another kind."""
    if isinstance(solutions, sp.FiniteSet):
        return [(v, sp.true) for v in solutions]
    if solutions is sp.EmptySet:
        return []
    if isinstance(solutions, sp.ImageSet) and solutions.base_set == sp.S.Integers:
        n = solutions.lamda.variables[0]
        return [(solutions.lamda.expr.subs(n, k), sp.Contains(k, sp.S.Integers))]
    if isinstance(solutions, sp.Union):
        found = []
        for part in solutions.args:
            pairs = _from_solution_set(part, k)
            if pairs is None:
                return None
            found += pairs
        return found
    return None


def _merged_families(pairs, k):
    """Families a*k + b whose offsets b lie evenly a/m apart merged into one
    of step a/m (2*pi*k and 2*pi*k + pi are pi*k)."""
    by_step, merged = {}, []
    for value, condition in pairs:
        kc = _linear_coefficients(value, k) if condition is not sp.true else None
        if kc is None:
            merged.append((value, condition))
        else:
            by_step.setdefault(kc[0], []).append((kc[1], condition))
    for step, members in by_step.items():
        turns = [sp.nsimplify(b / step) for b, _ in members]
        if len(members) > 1 and all(t.is_Rational for t in turns):
            fractions = sorted(t - sp.floor(t) for t in turns)
            m = len(fractions)
            if all(f == fractions[0] + sp.Rational(j, m) for j, f in enumerate(fractions)):
                merged.append((step / m * k + fractions[0] * step, members[0][1]))
                continue
        merged += [(step * k + b, c) for b, c in members]
    return merged


def _solved_condition(conditions, x):
    """Conditions on x (relations and logical formulas of them) solved for x."""
    both = sp.And(*conditions)
    try:
        return both.as_set().as_relational(x)
    except (NotImplementedError, ValueError, TypeError):
        return sp.reduce_inequalities(conditions, x)


def _without_infinite_bounds(condition):
    """A solved inequality without the bounds -Inf < x and x < Inf."""
    return condition.replace(lambda e: isinstance(e, sp.Rel) and e.has(sp.oo, -sp.oo),
                             lambda e: sp.true)


def _solve_one(e, x, real, max_degree, conditions):
    """(value, condition) pairs and the parameters of one equation in x."""
    if isinstance(e, sp.Expr) and e.is_polynomial(x) and e.has(x):
        return [(v, sp.true) for v in _polynomial_roots(e, x, max_degree)], []
    k = _parameter(e.free_symbols)
    domain = sp.S.Reals if real or x.is_real else sp.S.Complexes
    try:
        pairs = _from_solution_set(sp.solveset(e, x, domain), k)
    except (NotImplementedError, ValueError, TypeError):
        pairs = None
    if pairs is None:
        pairs = [(v, sp.true) for v in sp.solve(e, x)]
    pairs = _merged_families(pairs, k)
    if not conditions:      # the principal solutions: each family at k = 0
        pairs = [(v.subs(k, 0), sp.true) for v, _ in pairs]
    used = [k] if any(c != sp.true for _, c in pairs) else []
    return _unique(pairs), used


_NO_ASSUMPTIONS = sp.Symbol('x').assumptions0


def _fits(x, value, real):
    """Does value meet the unknown's assumptions (and, with real, is it real)?"""
    if real and value.is_real is False:
        return False
    facts = x.assumptions0
    return facts == _NO_ASSUMPTIONS or check_assumptions(value, **facts) is not False


def _solutions(equations, unknowns, real, max_degree, conditions):
    """(solutions, parameters): each solution a (values by unknown, condition)."""
    if any(e is sp.false for e in equations):
        return [], []
    equations = [e for e in equations if e is not sp.true]
    if not equations:
        return [({u: u for u in unknowns}, sp.true)], list(unknowns)
    if any(isinstance(e, (sp.Rel, sp.logic.boolalg.BooleanFunction)) for e in equations):
        if len(unknowns) != 1:
            raise Error('solve: inequalities are solved for one variable only')
        x = unknowns[0]
        return [({x: x}, _without_infinite_bounds(_solved_condition(equations, x)))], [x]
    if len(equations) == 1 and len(unknowns) == 1:
        x = unknowns[0]
        pairs, parameters = _solve_one(equations[0], x, real, max_degree, conditions)
        return [({x: v}, c) for v, c in pairs if _fits(x, v, real)], parameters
    found = sp.solve(equations, unknowns, dict=True)
    solutions, free = [], []
    for s in found:
        values = {u: s.get(u, u) for u in unknowns}
        free += [u for u in unknowns if u not in s]
        if all(_fits(u, values[u], real) for u in unknowns):
            solutions.append((values, sp.true))
    return solutions, _unique(free)


def _answer(name, unknowns, solutions, parameters, conditions, nargout):
    """solve's outputs: one unknown's column; a struct of columns (field per
    unknown, with 'parameters' and 'conditions'); or one output each."""
    columns = [_column(values[u] for values, _ in solutions) for u in unknowns]
    extra = [_row(parameters), _column(c for _, c in solutions)] if conditions else []
    if nargout == 1:
        if len(unknowns) == 1 and not conditions:
            return (columns[0],)
        struct = {u.name: column for u, column in zip(unknowns, columns)}
        if conditions:
            struct['parameters'], struct['conditions'] = extra
        return (struct,)
    wanted = len(unknowns) + len(extra)
    if nargout != wanted:
        raise Error(f'{name}: {nargout} outputs for {len(unknowns)} unknowns; '
                    f'give one output or {wanted}')
    return tuple(columns + extra)


def _default_unknowns(name, equations, nargout, extra):
    count = max(len(equations), nargout - extra if nargout > 1 else 1)
    unknowns = _symvar(array(len(equations), 1, equations), count)
    if not unknowns:
        raise Error(f'{name}: the equations have no variable to solve for')
    return unknowns


def _without_assumptions(equations, unknowns):
    """Equations and unknowns over variables without assumptions, and the map back."""
    swap = {s: sp.Symbol(s.name) for e in equations for s in getattr(e, 'free_symbols', ())
            if s.assumptions0 != sp.Symbol(s.name).assumptions0}
    back = {plain: s for s, plain in swap.items()}
    return [e.xreplace(swap) for e in equations], [u.xreplace(swap) for u in unknowns], back


def _nonzero_denominators(values):
    """The conditions d ~= 0 for the symbolic denominators d of values."""
    found = []
    for v in values:
        d = sp.denom(sp.together(v)) if isinstance(v, sp.Expr) else sp.S.One
        if d.free_symbols and sp.Ne(d, 0) not in found:
            found.append(sp.Ne(d, 0))
    return found


def _positive_variables(equations, unknowns):
    """Equations and unknowns over positive variables (so that powers and
    logarithms combine freely), and the map back."""
    swap = _positive_stand_ins({s for e in equations for s in getattr(e, 'free_symbols', ())})
    back = {d: s for s, d in swap.items()}
    return [e.xreplace(swap) for e in equations], [u.xreplace(swap) for u in unknowns], back


_SOLVE_OPTIONS = ('ReturnConditions', 'Real', 'PrincipalValue', 'MaxDegree',
                  'IgnoreAnalyticConstraints', 'IgnoreProperties')


@_octave_function('solve', nargout=True, help='''
-- S = solve (EQN)
-- S = solve (EQN, VAR)
-- S = solve (EQN1, ..., EQNN, VAR1, ..., VARN)
-- [S1, ..., SN] = solve (EQNS, VARS)
-- [S1, ..., SN, PARAMS, CONDS] = solve (..., 'ReturnConditions', true)
-- S = solve (..., NAME, VALUE)
Solves equations (EQN: a relation ==, or an expression equal to 0) or an
inequality for the unknowns VARS (by default symvar picks one per equation
or output). One unknown: a column of solutions. Several unknowns and one
output: a struct with a field per unknown, columns aligned row by row.
Several outputs: a column each. Nothing found: an empty 0x1 sym.
Options: 'ReturnConditions' (false; true gives the general solution with
its parameters and the conditions they meet, as fields or two more
outputs), 'Real' (false; real solutions only), 'PrincipalValue' (false;
one solution), 'MaxDegree' (2; polynomial factors of higher degree, up to
4, solved explicitly, else given as root(p, z, k)),
'IgnoreAnalyticConstraints' (false; true solves as if the variables were
positive, so that powers and logarithms combine), 'IgnoreProperties'
(false; true ignores the assumptions on the variables, which otherwise
filter the solutions).

    syms x y
    solve (x^2 == 2, x)                % [-sqrt(2); sqrt(2)]
    S = solve ([x + y == 3, x - y == 1], [x y]);   % S.x = 2, S.y = 1
    S = solve (cos (x) == 1, x, 'ReturnConditions', true);
    % S.x = 2*pi*k, S.parameters = k, S.conditions = in(k, 'integer')
''')
def _solve(*args, nargout):
    positional, options = _split_options('solve', args, _SOLVE_OPTIONS)
    flags = {k: _flag('solve', k, v) for k, v in options.items() if k != 'MaxDegree'}
    conditions = flags.get('ReturnConditions', False)
    max_degree = _count('solve', options.get('MaxDegree', sp.Integer(2)), "'MaxDegree'", minimum=1)
    equations, unknowns = _equations_and_unknowns('solve', positional)
    if unknowns is None:
        unknowns = _default_unknowns('solve', equations, nargout, 2 if conditions else 0)
    equations = [_as_equation(e) for e in equations]
    back = {}
    if flags.get('IgnoreProperties'):
        equations, unknowns_plain, back = _without_assumptions(equations, unknowns)
    elif flags.get('IgnoreAnalyticConstraints'):
        equations, unknowns_plain, back = _positive_variables(equations, unknowns)
    else:
        unknowns_plain = unknowns
    try:
        solutions, parameters = _solutions(equations, unknowns_plain, flags.get('Real', False),
                                           max_degree, conditions)
    except NotImplementedError as error:
        if len(equations) != len(unknowns):
            kulsym.warn(f'solve: no solution found ({error})')
            solutions, parameters = [], []
        else:
            kulsym.warn('solve: no symbolic solution found; the solution is numeric (vpasolve)')
            solutions, parameters = _numeric_solutions('solve', equations, unknowns_plain, None, False), []
    if back:
        solutions = [({back.get(u, u): v.xreplace(back) for u, v in values.items()}, c.xreplace(back))
                     for values, c in solutions]
    if conditions:
        solutions = [(values, sp.And(c, *_nonzero_denominators(values.values())))
                     for values, c in solutions]
    elif any(c is not sp.true for _, c in solutions):
        kulsym.warn("solve: the solutions are ranges of values; use 'ReturnConditions', true")
        solutions = []
    if flags.get('PrincipalValue'):
        solutions = solutions[:1]
    return _answer('solve', unknowns, solutions, parameters, conditions, nargout)


# ---- numeric solving ----------------------------------------------------------------


_STARTS = (0, 1, -1, 0.5, -0.5, 2, -2, 5, -5, 10, -10)


def _start_points(init, count, at_random):
    """Starting points (each a list, one per unknown) and the ranges results
    must fall in (None where free), from init: starts or [a b] ranges."""
    ranges = [None] * count
    if init is not None:
        rows, cols, flat = parts(init)
        if rows * cols == count:
            starts = [[v] for v in flat]
        elif cols == 2 and rows == count:
            starts = []
            for i in range(count):
                a, b = flat[i], flat[rows + i]
                if sp.nan in (a, b):
                    starts.append([sp.nan])
                    continue
                ranges[i] = (a, b)
                starts.append([(a + b) / 2] + [a + (b - a) * t / 10 for t in range(11)])
        else:
            raise Error(f'vpasolve: the starting points must be {count}x1 or ranges {count}x2')
        starts = [[s for s in column if s is not sp.nan] or list(_STARTS) for column in starts]
        return list(zip(*[itertools.islice(itertools.cycle(c), 12) for c in starts])), ranges
    if at_random:
        return [[random.uniform(-10, 10) for _ in range(count)] for _ in range(12)], ranges
    return [[s] * count for s in _STARTS], ranges


def _in_range(value, bounds):
    if bounds is None:
        return True
    return value.is_real and bounds[0] <= value <= bounds[1]


def _numeric_solutions(name, equations, unknowns, init, at_random):
    """Solutions by Newton's method at digits precision (all the roots of a
    polynomial in one variable); [] when none is found."""
    precision = kulsym.digits
    if any(isinstance(e, sp.Rel) for e in equations):
        raise Error(f'{name}: numeric solving needs equations, not inequalities')
    if len(equations) == 1 and len(unknowns) == 1:
        e, x = equations[0], unknowns[0]
        if e.is_polynomial(x) and not (e.free_symbols - {x}):
            ranges = _start_points(init, 1, False)[1] if init is not None else [None]
            roots = sp.Poly(e, x).nroots(n=precision) if sp.degree(e, x) > 0 else []
            return [({x: r}, sp.true) for r in roots if _in_range(r, ranges[0]) and _fits(x, r, False)]
    if len(equations) < len(unknowns):
        raise Error(f'{name}: {len(equations)} equations for {len(unknowns)} unknowns')
    starts, ranges = _start_points(init, len(unknowns), at_random)
    for start in starts:
        try:
            found = sp.nsolve(equations, unknowns, [sp.sympify(s) for s in start], prec=precision)
        except (ValueError, ZeroDivisionError, TypeError):
            continue
        values = dict(zip(unknowns, (sp.sympify(v) for v in found)))
        if all(_in_range(values[u], r) and _fits(u, values[u], False) for u, r in zip(unknowns, ranges)):
            return [(values, sp.true)]
    return []


def _is_start(value):
    """Is value starting points or ranges (numbers only, NaN for free)?"""
    numbers = _flatten('vpasolve', [value], 'INIT')
    return bool(numbers) and all(isinstance(e, sp.Number) for e in numbers)


@_octave_function('vpasolve', nargout=True, help='''
-- S = vpasolve (EQN)
-- S = vpasolve (EQN, VAR)
-- S = vpasolve (EQN, VAR, INIT)
-- [S1, ..., SN] = vpasolve (EQNS, VARS, INIT)
-- S = vpasolve (..., 'Random', true)
Numeric solutions to digits () significant digits: all the roots of a
polynomial, otherwise the first solution found. INIT is a starting point or
a range [a b] (for a system, a column of starts or rows of ranges, NaN for
free). Output forms as solve; nothing found: empty.

    syms x
    vpasolve (x^3 - 2*x - 5 == 0, x)   % its three roots
    vpasolve (cos (x) == x, x, [0 1])  % 0.73908513321516064165531208767387
''')
def _vpasolve(*args, nargout):
    positional, options = _split_options('vpasolve', args, ('Random',))
    at_random = _flag('vpasolve', 'Random', options.get('Random', False))
    init = None
    if len(positional) >= 2 and _is_start(positional[-1]) and all(
            isinstance(e, sp.Symbol) for e in _flatten('vpasolve', [positional[-2]])):
        init = _formula(positional.pop())
    equations, unknowns = _equations_and_unknowns('vpasolve', positional)
    if unknowns is None:
        unknowns = _default_unknowns('vpasolve', equations, nargout, 0)
    equations = [_as_equation(e) for e in equations]
    solutions = _numeric_solutions('vpasolve', equations, unknowns, init, at_random)
    return _answer('vpasolve', unknowns, solutions, [], False, nargout)


# ---- linear systems -----------------------------------------------------------------


def _reciprocal_condition(A):
    """1/(norm(A, 1)*norm(inv(A), 1)), exactly; 0 for a singular A."""
    def norm1(M):
        return sp.Max(*(sum(sp.Abs(M[i, j]) for i in range(M.rows)) for j in range(M.cols)))
    if A.det() == 0:
        return sp.S.Zero
    return sp.simplify(1 / (norm1(A) * norm1(A.inv())))


@_octave_function('linsolve', nargout=True, help='''
-- X = linsolve (A, B)
-- [X, R] = linsolve (A, B)
Solves A*X = B: the solution when unique; one solution (free parameters 0)
with a warning when there are many; Inf entries with a warning when there
is none. R is the reciprocal condition number of a square A (in the 1-norm),
else the rank of A.

    A = sym ([2 1; 1 3]);
    linsolve (A, sym ([3; 5]))      % [4/5; 7/5]
''')
def _linsolve(a, b, *, nargout):
    _outputs('linsolve', nargout, 2)
    A = kulsym.to_sympy(_value('linsolve', a, 'A'))
    B = kulsym.to_sympy(_value('linsolve', b, 'B'))
    A = A if isinstance(A, sp.MatrixBase) else sp.ImmutableMatrix([[A]])
    B = B if isinstance(B, sp.MatrixBase) else sp.ImmutableMatrix([[B]])
    if A.rows != B.rows:
        raise Error(f'linsolve: A is {A.rows}x{A.cols} and B {B.rows}x{B.cols}; '
                    'they need as many rows')
    try:
        solution, free = A.gauss_jordan_solve(B)
    except ValueError:
        kulsym.warn('linsolve: the system has no solution; the result has Inf entries')
        solution = sp.ImmutableMatrix(A.cols, B.cols, [sp.oo] * (A.cols * B.cols))
    else:
        if free.rows:
            kulsym.warn('linsolve: the solution is not unique; the one given sets the free parameters to 0')
            solution = solution.subs({p: 0 for p in free})
        solution = solution.applyfunc(sp.cancel)
    x = kulsym.from_matrix(solution)
    if nargout == 1:
        return (x,)
    r = _reciprocal_condition(A) if A.rows == A.cols else sp.Integer(A.rank())
    return x, r


@_octave_function('equationsToMatrix', nargout=True, help='''
-- A = equationsToMatrix (EQNS)
-- A = equationsToMatrix (EQNS, VARS)
-- [A, B] = equationsToMatrix (EQN1, ..., EQNN, VAR1, ..., VARN)
The matrix form A*VARS(:) = B of linear equations (expressions count as
equal to 0); VARS are symvar (EQNS) by default and give the columns' order.

    syms x y
    [A, b] = equationsToMatrix ([x + y == 1, x - 2*y == 4], [x y])
    % A = [1, 1; 1, -2], b = [1; 4]
''')
def _equations_to_matrix(*args, nargout):
    _outputs('equationsToMatrix', nargout, 2)
    equations, unknowns = _equations_and_unknowns('equationsToMatrix', list(args))
    equations = [_as_equation(e) for e in equations]
    if unknowns is None:
        unknowns = _symvar(array(len(equations), 1, equations))
    if any(isinstance(e, sp.Rel) for e in equations):
        raise Error('equationsToMatrix: the equations must be equations (==) or expressions')
    try:
        A, b = sp.linear_eq_to_matrix(equations, unknowns)
    except ValueError as error:     # SymPy's NonlinearError
        shown = ', '.join(kulsym_text.text(u) for u in unknowns)
        raise Error(f'equationsToMatrix: the equations are not linear in {shown}') from error
    return (kulsym.from_matrix(A), kulsym.from_matrix(b))[:nargout]


# ---- differential equations ---------------------------------------------------------


def _unknown_functions(relations):
    """The unknown functions y(t) (applications of undefined functions to
    variables) of the relations, by name, and their independent variables."""
    calls = set()
    for r in relations:
        calls |= {c for c in r.atoms(AppliedUndef) if all(isinstance(a, sp.Symbol) for a in c.args)}
    functions = sorted(calls, key=lambda c: str(c.func))
    independent = set().union(*(c.args for c in functions)) if functions else set()
    return functions, independent


def _initial_condition(condition):
    """A condition y(a) == v or Dy(a) == v as the (key, value) SymPy takes."""
    if not isinstance(condition, sp.Eq):
        raise Error(f'dsolve: the condition {kulsym_text.text(condition)} must be an equation')
    for point, value in ((condition.lhs, condition.rhs), (condition.rhs, condition.lhs)):
        if isinstance(point, (AppliedUndef, sp.Subs, sp.Derivative)) and not value.atoms(AppliedUndef):
            return point, value
    raise Error(f'dsolve: the condition {kulsym_text.text(condition)} must give y(a) or a derivative at a')


def _series_solution(equation, function, point, order):
    """A power series solution about point (the 'ExpansionPoint' option)."""
    hints = [h for h in sp.classify_ode(equation, function) if 'series' in h]
    if not hints:
        raise NotImplementedError('no power series method applies')
    solution = sp.dsolve(equation, function, hint=hints[0], x0=point, n=order)
    return solution.func(solution.lhs, solution.rhs.removeO())


_DSOLVE_OPTIONS = ('ExpansionPoint', 'IgnoreAnalyticConstraints', 'Implicit', 'MaxDegree')


@_octave_function('dsolve', nargout=True, help='''
-- S = dsolve (EQN)
-- S = dsolve (EQN, COND)
-- S = dsolve (EQNS, CONDS)
-- [Y1, ..., YN] = dsolve (EQNS, CONDS)
-- S = dsolve (..., NAME, VALUE)
Solves ordinary differential equations in unknown functions declared by
syms y(t): the equations use diff (y, t), the conditions give values at
points, y(0) == 1, or of derivatives, Dy(0) == 0 with Dy = diff (y, t). One
equation: the solution (a column when there are several). A system, one
output: a struct with a field per unknown function; several outputs: one
per function, in alphabetical order of their names. Constants are C1, C2,
.... No solution found: a warning and an empty sym. Options:
'ExpansionPoint' (a power series solution about that point),
'IgnoreAnalyticConstraints', 'Implicit' and 'MaxDegree' (accepted).

    syms y(t) a
    dsolve (diff (y, t) == a*y)                % C1*exp(a*t)
    dsolve (diff (y, t, 2) == -y, y(0) == 1)  % cos(t) + C1*sin(t)
    syms f(t) g(t)
    S = dsolve ([diff(f) == g, diff(g) == -f]);   % S.f, S.g
''')
def _dsolve(*args, nargout):
    positional, options = _split_options('dsolve', args, _DSOLVE_OPTIONS)
    relations = [_formula(e) for e in _flatten('dsolve', positional)]
    relations = [r if isinstance(r, sp.Rel) else sp.Eq(r, 0) for r in relations]
    functions, independent = _unknown_functions(relations)
    if not functions:
        raise Error('dsolve: the equations have no unknown function (declare it with syms y(t))')
    equations = [r for r in relations if r.free_symbols & independent]
    ics = {}
    for r in relations:
        if not r.free_symbols & independent:
            point, value = _initial_condition(r)
            if point in ics and ics[point] != value:
                raise Error(f'dsolve: two conditions on {kulsym_text.text(point)}')
            ics[point] = value
    present = [f for f in functions if any(e.has(f) for e in equations)]
    if len(present) > 1 and nargout not in (1, len(present)):
        raise Error(f'dsolve: {nargout} outputs for {len(present)} unknown functions')
    try:
        if 'ExpansionPoint' in options:
            if len(equations) != 1 or len(present) != 1:
                raise Error("dsolve: 'ExpansionPoint' solves one equation in one function")
            found = _series_solution(equations[0], present[0],
                                     _scalar('dsolve', options['ExpansionPoint'], "'ExpansionPoint'"), 6)
        elif len(equations) == 1 and len(present) == 1:
            found = sp.dsolve(equations[0], present[0], ics=ics or None)
        else:
            found = sp.dsolve(equations, present, ics=ics or None)
    except (NotImplementedError, ValueError) as error:
        kulsym.warn('dsolve: no solution found')
        return (Array(0, 1, ()),) * nargout
    found = found if isinstance(found, list) else [found]
    if found and isinstance(found[0], list):      # several solution sets: the first
        found = found[0]
    by_function = {}
    for solution in found:
        explicit = solution.lhs in present
        value = solution.rhs if explicit else solution
        by_function.setdefault(solution.lhs if explicit else present[0], []).append(value)
    columns = [_column(by_function.get(f, [])) for f in present]
    if len(present) == 1:
        _outputs('dsolve', nargout, 1)
        return (columns[0],)
    if nargout == 1:
        return ({str(f.func): column for f, column in zip(present, columns)},)
    return tuple(columns)
