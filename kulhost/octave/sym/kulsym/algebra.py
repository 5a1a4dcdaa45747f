"""Algebra on sym values: rewriting (simplify, simplifyFraction, expand,
factor, collect, combine, rewrite, partfrac, horner, numden), polynomials
(coeffs, sym2poly, poly2sym), relations and pieces (lhs, rhs, isolate,
piecewise) and subexpr.

Where this interface's conventions differ from SymPy's: coeffs lists the
lowest degree first, factor returns a row of factors.
"""
import itertools

import sympy as sp

from . import numbers
from .errors import Error
from .payloads import Array, Assign, Numbers, SymFun, array, size
from .elementwise import elementwise
from .printer import text
from .arguments import (_choice, _column, _count, _default_variable, _elements, _failed, _flag,
                        _formula, _map, _octave_function, _on_sides, _outputs, _positive_version,
                        _row, _scalar, _split_options, _symvar, _value, _variable, _variables)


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
    if iac:     # roots of products combined as the option lets them be
        return _map(f, lambda e: _combine_roots(_simpler(_simplified_forms(e, steps, iac)), True))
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
        roots = poly.nroots(n=numbers.digits)
        if mode == 'complex':
            return poly.LC(), [(x - r, 1) for r in roots]
        real = [(x - r, 1) for r in roots if r.is_real]
        pairs = [(x ** 2 - 2 * sp.re(r) * x + abs(r) ** 2, 1) for r in roots if sp.im(r) > 0]
        return poly.LC(), real + pairs
    return sp.factor_list(e, *gens)


def _factor_mode(name, args):
    """The optional variable and the 'FactorMode' of factor and partfrac:
    (the positional arguments, at most one, and the mode)."""
    positional, options = _split_options(name, args, ('FactorMode',))
    mode = _choice(name, "'FactorMode'", options.get('FactorMode', 'rational'),
                   ('rational', 'full', 'real', 'complex'))
    if len(positional) > 1:
        raise Error(f'{name}: called with too many inputs')
    return positional, mode


@_octave_function('factor', nargout=True, help='''
-- factor (N)
-- factor (F)
-- factor (F, VARS)
-- factor (F, 'FactorMode', MODE)
-- [P, M] = factor (...)
A row of factors. Of a sym integer (or rational): its primes ascending,
with repetition (-1 first when negative). Of an expression: the factors
irreducible over the rationals, the numeric content first, the
denominator's factors as reciprocals; with VARS, the factors free of VARS
multiplied into the first. 'FactorMode' is 'rational' (default), 'full'
(exact linear factors where the roots are known), 'real' or 'complex'
(floating-point roots). With two outputs, as Octave's factor of a number:
each factor once in P and how often it occurs in M (a double row).

    factor (sym (-60))            % [-1, 2, 2, 3, 5]
    syms x y
    factor (2*x^2 - 2)            % [2, x - 1, x + 1]
    factor (y^2*x^2, x)           % [y^2, x, x]
    [p, m] = factor (sym (60))    % p = [2, 3, 5], m = [2 1 1]
''')
def _factor(f, *args, nargout=1):
    _outputs('factor', nargout, 2)
    factors = _factors(f, args)
    if nargout < 2:
        return (_row(factors),)
    distinct = list(dict.fromkeys(factors))
    counts = [float(factors.count(g)) for g in distinct]
    return _row(distinct), Numbers(1, len(counts), counts)


def _factors(f, args):
    """The factors factor (F, ...) shows, as a list."""
    e = _scalar('factor', f)
    positional, mode = _factor_mode('factor', args)
    variables = _variables('factor', positional[0]) if positional else None
    if e.is_Rational:
        return _prime_factors(e)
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
    return factors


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


def _combine_roots(e, force):
    """Products of powers of one fractional exponent as one power
    (sqrt(2)*sqrt(x) as sqrt(2*x)) where that is valid: the bases but one
    nonnegative; with force, all of them. SymPy would split such a power
    again at once, so it is kept as written."""
    def merge(m):
        by_exponent, rest = {}, []
        for factor in m.args:
            base, q = factor.as_base_exp()
            if q.is_Rational and not q.is_Integer:
                by_exponent.setdefault(q, []).append(base)
            else:
                rest.append(factor)
        for q, bases in by_exponent.items():
            if force:
                groups = [bases]
            else:
                sure = [b for b in bases if b.is_nonnegative]
                other = [b for b in bases if not b.is_nonnegative]
                groups = [sure + other[:1]] + [[b] for b in other[1:]]
            for group in groups:
                if len(group) == 1:
                    rest.append(group[0] ** q)
                else:
                    rest.append(sp.Pow(sp.Mul(*group), q, evaluate=False))
        return sp.Mul(*rest, evaluate=False) if len(rest) > 1 else rest[0]
    return e.replace(lambda t: t.is_Mul, merge) if isinstance(e, sp.Expr) else e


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
    'powers': lambda e, force: _combine_roots(sp.powsimp(e, force=force), force),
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
    roots = d.nroots(n=numbers.digits)
    if len(set(roots)) < len(roots):
        return e
    slope = d.diff(x)
    terms = [q.as_expr()]
    for root in roots:
        c = sp.N(r.eval(root) / slope.eval(root), numbers.digits)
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
    positional, mode = _factor_mode('partfrac', args)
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
    rows, cols = size(a)
    both = (array(rows, cols, (n for n, _ in pairs)), array(rows, cols, (d for _, d in pairs)))
    return both[:nargout]


# ---- polynomials and relations ------------------------------------------------------


def _polynomial(name, e, variables):
    try:
        return sp.Poly(e, *variables)
    except (sp.PolynomialError, sp.polys.polyerrors.GeneratorsNeeded):
        shown = ', '.join(str(v) for v in variables)
        raise Error(f'{name}: {text(e)} is not a polynomial in {shown}')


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
        raise Error(f'{name}: the coefficient {text(c)} is not a number')
    value = complex(c)
    return value.real if value.imag == 0 else value


@_octave_function('sym2poly', help='''
-- sym2poly (P)
-- sym2poly (P, X)
The coefficients of a polynomial in one variable with numeric coefficients,
as a double row, highest degree first, zeros included. With the variable X,
the coefficients of P as a polynomial in X, exact, as a sym row (they may
hold other variables).

    syms x a
    sym2poly (2*x^2 - 3)      % [2 0 -3]
    sym2poly (a*x^2 + 3, x)   % [a, 0, 3]
''')
def _sym2poly(p, *x):
    if len(x) > 1:
        raise Error('sym2poly: called as sym2poly (P) or sym2poly (P, X)')
    e = _scalar('sym2poly', p, 'P')
    if x:
        variable = _variable('sym2poly', x[0], 'X')
        return _row(_polynomial('sym2poly', e, [variable]).all_coeffs())
    variables = _symvar(p)
    if len(variables) > 1:
        raise Error(f'sym2poly: P must be a polynomial in one variable, not in {len(variables)}')
    coefficients = _polynomial('sym2poly', e, variables).all_coeffs() if variables else [e]
    values = [_number('sym2poly', c) for c in coefficients]
    return Numbers(1, len(values), values)


@_octave_function('polynomialDegree', help='''
-- polynomialDegree (P)
-- polynomialDegree (P, VARS)
The degree of a polynomial (its total degree in VARS, all of symvar (P) by
default), a sym integer; 0 for a constant.

    syms x y
    polynomialDegree (x^3*y + y^2)      % 4
    polynomialDegree (x^3*y + y^2, y)   % 2
''')
def _polynomial_degree(p, variables=None):
    e = _scalar('polynomialDegree', p, 'P')
    variables = _symvar(p) if variables is None else _variables('polynomialDegree', variables)
    if not variables:
        return sp.Integer(0)
    degree = _polynomial('polynomialDegree', e, variables).total_degree()
    return sp.Integer(max(degree, 0))


@_octave_function('poly2sym', help='''
-- poly2sym (C)
-- poly2sym (C, VAR)
-- poly2sym (C, EXPR)
The polynomial in VAR (x by default) whose coefficients, highest degree
first, are the elements of C (doubles taken exactly); with an expression,
the same polynomial of it (poly2sym ([1 0], sin (x)) is sin(x)).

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
        x = _scalar('poly2sym', var, 'VAR')
        if not isinstance(x, sp.Expr):
            raise Error('poly2sym: VAR must be a symbolic variable or expression')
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
            raise Error(f'{name}: {text(e)} is not an equation or inequality')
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
    except NotImplementedError as error:
        if not e.has(target):
            raise _failed('isolate', error)
        # no closed form: the terms with EXPR on the left, the rest on the right
        with_target, rest = sp.S.Zero, sp.S.Zero
        for term in sp.Add.make_args(sp.expand(e)):
            if term.has(target):
                with_target += term
            else:
                rest -= term
        return sp.Eq(with_target, rest, evaluate=False)
    except ValueError as error:
        raise _failed('isolate', error)
    if not solutions:
        raise Error(f'isolate: cannot isolate {text(target)}')
    return sp.Eq(target, _simpler(solutions), evaluate=False)


def _condition(name, c):
    if isinstance(c, bool):
        return sp.true if c else sp.false
    if isinstance(c, (sp.Rel, sp.logic.boolalg.BooleanFunction, sp.logic.boolalg.BooleanAtom, sp.Contains)):
        return c
    if isinstance(c, sp.Number) and c.is_real and c is not sp.nan:
        return sp.true if c != 0 else sp.false
    raise Error(f'{name}: {text(c)} is not a condition')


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
    result = elementwise('piecewise', element, *values)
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
        return (Assign({var.name: value}, r),)
    return r, value


