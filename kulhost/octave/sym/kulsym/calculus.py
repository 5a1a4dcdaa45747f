"""Calculus on sym values: diff, int, vpaintegral, release, limit, taylor,
series, symsum, symprod, and vector calculus (jacobian, hessian, gradient,
divergence, curl, laplacian, potential, vectorPotential).

Where this interface's conventions differ from SymPy's: taylor's order
counts exponents and drops the order term, and a two-sided limit whose
sides differ is NaN.
"""
import itertools

import sympy as sp

from . import numbers
from .errors import Error
from .payloads import Array, SymFun, array
from .elementwise import free_symbols
from .printer import text
from .arguments import (_choice, _column, _count, _default_variable, _elements, _failed, _flag,
                        _formula, _is_name, _map, _octave_function, _on_sides, _pair, _positive_version,
                        _scalar, _split_options, _symvar, _value, _variable, _variables)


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
    if len(args) == 1 and isinstance(f, sp.Expr) and isinstance(args[0], sp.Symbol):
        return sp.diff(f, args[0])  # diff (f, x), the common case, kept short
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
    wrt = [(variables[0], n)] if len(variables) == 1 and n > 1 else variables
    return _map(f, _on_sides(lambda e: sp.diff(e, *wrt)))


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
    if positional and _is_name(positional[0]) and not (
            len(positional) == 2 and isinstance(positional[1], bool)):
        positional[0] = _variable('int', positional[0])     # int(f, 'b'): the variable b
    unknown = next((a for a in positional if isinstance(a, str)), None)
    if unknown is not None:   # text where a variable or bound goes: a misspelt option
        raise Error(f"int: unknown option '{unknown}' (the options are "
                    + ', '.join(f"'{n}'" for n in _INT_OPTIONS) + ')')
    var, bounds = _integration_form('int', f, positional)
    limits = (var,) + tuple(bounds) if bounds else var

    def integral(e):
        if flags.get('Hold'):
            return sp.Integral(e, limits)
        if flags.get('PrincipalValue') and bounds:
            try:
                return sp.Integral(e, limits).principal_value()
            except (ValueError, NotImplementedError):
                pass
        back, over = (lambda r: r), limits
        if flags.get('IgnoreAnalyticConstraints'):
            e, swap, back = _positive_version(e, keep=(var,) if bounds else ())
            over = (swap.get(var, var),) + tuple(bounds) if bounds else swap.get(var, var)
        try:
            conds = 'none' if flags.get('IgnoreSpecialCases') else 'piecewise'
            r = sp.integrate(e, over, conds=conds)
        except (NotImplementedError, sp.PolynomialError, ValueError):
            return sp.Integral(e, limits)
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
        if free_symbols(b):
            raise Error(f'vpaintegral: the bounds must be numbers, not {text(b)}')

    def integral(e):
        others = free_symbols(e) - {var}
        if others:
            raise Error('vpaintegral: F must have no variable but '
                        f'{var} (it has {", ".join(sorted(s.name for s in others))})')
        return sp.Integral(e, (var,) + tuple(bounds)).evalf(numbers.digits)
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
        if r.has(sp.AccumBounds):     # oscillates (sin(1/x) at 0): no limit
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


def _jet(e, x, a, n, memo=None):
    """The Taylor coefficients [c0, ..., c(n-1)] of e at x = a, worked out
    from e's tree by the recurrences of sums, products, powers, exp, log and
    the trigonometric and hyperbolic functions, each coefficient expanded;
    None where a part is not analytic there or not one the rules know.
    SymPy's series at a point other than 0 takes minutes where this takes
    a second (exp(x*sin(x)) at 2 to order 12)."""
    memo = {} if memo is None else memo
    if e in memo:
        return memo[e]
    found = _jet_of(e, x, a, n, memo)
    memo[e] = found
    return found


def _cauchy(u, v, n):
    """The first n coefficients of the product of two series."""
    return [sp.expand(sum((u[j] * v[k - j] for j in range(k + 1)), sp.S.Zero)) for k in range(n)]


def _jet_of(e, x, a, n, memo):
    zero = [sp.S.Zero] * n
    if not e.has(x):
        return [e] + zero[1:]
    if e == x:
        return ([a, sp.S.One] + zero)[:n]
    if e.is_Add or e.is_Mul:
        parts = [_jet(t, x, a, n, memo) for t in e.args]
        if any(p is None for p in parts):
            return None
        total = parts[0]
        for p in parts[1:]:
            total = [sp.expand(u + v) for u, v in zip(total, p)] if e.is_Add else _cauchy(total, p, n)
        return total
    if e.is_Pow:
        base, q = e.args
        if q.has(x):
            return _jet(sp.exp(q * sp.log(base)), x, a, n, memo)
        b = _jet(base, x, a, n, memo)
        if b is None:
            return None
        if q.is_Integer and q > 0:
            p, power, k = None, b, int(q)
            while k:
                if k & 1:
                    p = power if p is None else _cauchy(p, power, n)
                k >>= 1
                if k:
                    power = _cauchy(power, power, n)
            return p
        if b[0] == 0 or sp.expand(b[0]) == 0:
            return None
        p = [b[0] ** q]
        for k in range(1, n):
            p.append(sp.expand(sum(((q * j - k + j) * b[j] * p[k - j] for j in range(1, k + 1)), sp.S.Zero) / (k * b[0])))
        return p
    if isinstance(e, (sp.exp, sp.log, sp.sin, sp.cos, sp.sinh, sp.cosh)) and len(e.args) == 1:
        g = _jet(e.args[0], x, a, n, memo)
        if g is None:
            return None
        if isinstance(e, sp.exp):
            r = [sp.exp(g[0])]
            for k in range(1, n):
                r.append(sp.expand(sum((j * g[j] * r[k - j] for j in range(1, k + 1)), sp.S.Zero) / k))
            return r
        if isinstance(e, sp.log):
            if g[0] == 0 or sp.expand(g[0]) == 0:
                return None
            r = [sp.log(g[0])]
            for k in range(1, n):
                r.append(sp.expand((g[k] - sum((j * r[j] * g[k - j] for j in range(1, k)), sp.S.Zero) / k) / g[0]))
            return r
        hyperbolic = isinstance(e, (sp.sinh, sp.cosh))
        s, c = ([sp.sinh(g[0])], [sp.cosh(g[0])]) if hyperbolic else ([sp.sin(g[0])], [sp.cos(g[0])])
        sign = 1 if hyperbolic else -1
        for k in range(1, n):
            s.append(sp.expand(sum((j * g[j] * c[k - j] for j in range(1, k + 1)), sp.S.Zero) / k))
            c.append(sp.expand(sign * sum((j * g[j] * s[k - j] for j in range(1, k + 1)), sp.S.Zero) / k))
        return s if isinstance(e, (sp.sin, sp.sinh)) else c
    if isinstance(e, (sp.tan, sp.tanh, sp.cot, sp.sec, sp.csc)):
        return _jet(e.rewrite(sp.cos if not isinstance(e, sp.tanh) else sp.exp), x, a, n, memo)
    return None


def _taylor_polynomial(e, x, a, order):
    """The terms of e's Taylor polynomial at x = a with exponents below
    order, from its coefficients; None where _jet has none."""
    c = _jet(e, x, a, order)
    if c is None:
        return None
    return sp.Add(*(ck * (x - a) ** k for k, ck in enumerate(c)))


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
            r = None if relative else _taylor_polynomial(e, x, a, order)
            if r is None:
                r = _expansion('taylor', e, x, a, order, relative)
            if not _is_polynomial_at(r, x, a):
                raise Error(f'taylor: {text(e)} is not analytic at {x} = {a}; use series')
            return r
    else:
        t = sp.Dummy('t')
        along = {x: a + t * (x - a) for x, a in zip(variables, points)}

        def taylor(e):
            r = _expansion('taylor', e.subs(along, simultaneous=True), t, 0, order, relative)
            if not r.is_polynomial(t):
                raise Error(f'taylor: {text(e)} is not analytic at the expansion point')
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
    (k, [a b]), (a, b) over the default variable, (k, a, b)."""
    if len(args) > 3:
        raise Error(f'{name}: called with too many inputs')
    if len(args) == 2 and not isinstance(_formula(args[1]), Array):
        return _default_variable(f), tuple(_scalar(name, b, 'a bound') for b in args)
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
-- symsum (F, A, B)
Sum of F over K (the default variable) from A to B (symbolic or infinite
bounds), element by element; K must be a variable, not an expression.
Without bounds, the indefinite sum: F(k) with F(k + 1) - F(k) = f(k).
A sum without closed form stays symsum(...).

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


def _without_pochhammer(r):
    """A product's closed form with its rising factorials cancelled where
    that leaves no gamma function: prod(1 + 1/k, k, 1, n) is n + 1, not
    pochhammer(2, n)/factorial(n)."""
    if r.has(sp.RisingFactorial, sp.FallingFactorial):
        simpler = sp.gammasimp(r)
        if not simpler.has(sp.gamma):
            return simpler
    return r


def _product(e, k, a, b):
    """The product of e for k from a to b; an infinite product SymPy leaves
    alone as the limit of its partial products."""
    r = _without_pochhammer(sp.product(e, (k, a, b)))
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
    r = _without_pochhammer(sp.product(e.subs(k, j), (j, 1, k)))
    return r if not r.has(j) else sp.Product(e, (k, 1, k))


@_octave_function('symprod', help='''
-- symprod (F)
-- symprod (F, K)
-- symprod (F, K, A, B)
-- symprod (F, K, [A B])
-- symprod (F, A, B)
Product of F over K (the default variable) from A to B, element by element
(K a variable, not an expression); without bounds, from 1 to K. A product
without closed form stays symprod(...).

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


def _of_arguments(f, result):
    """A vector calculus result of a symbolic function F is a symbolic
    function of F's arguments."""
    return SymFun(result, f.vars) if isinstance(f, SymFun) else result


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
    return _of_arguments(f, array(rows, cols, (sp.diff(elements[i], variables[j])
                                               for j in range(cols) for i in range(rows))))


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
    return _of_arguments(f, array(n, n, (sp.diff(e, variables[i], variables[j])
                                         for j in range(n) for i in range(n))))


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
    return _of_arguments(f, _column(sp.diff(e, x) for x in _field_variables('gradient', f, v)))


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
    return _of_arguments(v, sp.Add(*(sp.diff(c, x) for c, x in zip(field, variables))))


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
    return _of_arguments(v, _column(_curl_of(*_field3('curl', v, x))))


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
    return _of_arguments(f, sp.Add(*(sp.diff(e, v, 2) for v in _field_variables('laplacian', f, x))))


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


