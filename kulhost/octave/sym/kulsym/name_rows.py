"""The rows of the shared table of names: the MATLAB names SymPy spells
otherwise or lacks, how each is read and how it is printed.
"""
import sympy as sp
from sympy.core.function import AppliedUndef

from .payloads import Array, array, parts
from .elementwise import elementwise
from .names import _ParseError, register_name, words
from .printer import _install_table_methods
from .variables import default_variable
from .parser import _is_name_or_number, _kind, parse_name_or_number


def _default_variable(expr):
    """symvar(expr, 1), or x for a constant."""
    return default_variable(expr)


# Same functions, other names.
for _matlab, _cls in [
        ('abs', sp.Abs), ('conj', sp.conjugate), ('real', sp.re), ('imag', sp.im),
        ('angle', sp.arg), ('ceil', sp.ceiling), ('mod', sp.Mod),
        ('xor', sp.Xor), ('implies', sp.Implies), ('gammaln', sp.loggamma)]:
    register_name(_matlab, _cls)

# Read only: MATLAB functions that are SymPy expressions, not classes.
for _matlab, _build in [
        ('sqrt', sp.sqrt),
        ('log2', lambda x: sp.log(x, 2)), ('log10', lambda x: sp.log(x, 10)),
        ('hypot', lambda x, y: sp.sqrt(sp.Abs(x)**2 + sp.Abs(y)**2)),
        ('nchoosek', sp.binomial), ('lgamma', sp.loggamma),
        ('and', sp.And), ('or', sp.Or), ('not', sp.Not)]:
    register_name(_matlab, None, _build)
register_name('sym', None, lambda v: parse_name_or_number(v) if isinstance(v, str) else v,
              texts=_is_name_or_number)


def _max_min(cls, name):
    def build(*args):
        if len(args) == 1 and isinstance(args[0], Array):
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
    return sp.hyper(parts(a)[2], parts(b)[2], z)


register_name('gammainc', None, _build_gammainc, texts=words('lower', 'upper'))

# Special functions shown under the interface's names and argument orders
# (kulsym.higher adds the readers of these names, the same values its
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
        ('kroneckerDelta', sp.KroneckerDelta), ('besseljn', sp.jn), ('besselyn', sp.yn)]:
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
    if rest and isinstance(rest[-1], Array) and len(rest[-1].flat) == 2:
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
    olds, news = parts(old)[2], parts(new)[2]
    if len(olds) != len(news):
        raise _ParseError('subs: the old and the new values differ in number')
    return elementwise('subs', lambda e: e.subs(list(zip(olds, news)), simultaneous=True), f)


def _show_subs(p, e):
    def group(items):
        return items[0] if len(items) == 1 else Array(1, len(items), items)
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
    return array(int(rows), int(cols), [sp.S.Zero] * (int(rows) * int(cols)))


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
    register_name(_matlab, _cls, _build, _show, elementwise=False, texts={
        'limit': words('left', 'right'), 'in': lambda text: text in SETS}.get(_matlab))


_install_table_methods()
