"""Octave's operators on payloads: binary[op](a, b) and unary[op](a)."""
import operator as _operator

import sympy as _sp

from .compat import NonInvertibleMatrixError, laplace_adjugate, laplace_determinant
from .errors import Error, warn
from .payloads import Array, SymFun, array, from_matrix, parts, size
from .elementwise import _nonconformant, elementwise, has_free_symbols
from .printer import _text
from .convert import _as_operand, to_sympy


# ---- operators ------------------------------------------------------------------
#
# binary[op](a, b) and unary[op](a) on payloads, with Octave's meanings. Either
# operand may also be a plain number the adapter converted. A symbolic function
# operand makes the result a symbolic function of the same arguments.


def _shape_text(shape):
    return f'{shape[0]}x{shape[1]}'


def _common_vars(name, a, b):
    """The arguments of the symbolic function operands; Error when they differ."""
    vars_ = None
    for v in (a, b):
        if isinstance(v, SymFun):
            if vars_ is not None and v.vars != vars_:
                raise Error(f'{name}: the symbolic functions have different arguments '
                            f'({_var_list(vars_)} and {_var_list(v.vars)})')
            vars_ = v.vars
    return vars_


def _var_list(vars_):
    return ', '.join(str(v) for v in vars_)


def _with_symfuns(name, operate):
    """operate(a, b) on formulas; symbolic function operands give a SymFun."""
    def on_operands(a, b):
        vars_ = _common_vars(name, a, b)
        if vars_ is None:
            return operate(_as_operand(a), _as_operand(b))
        fa = a.formula if isinstance(a, SymFun) else _as_operand(a)
        fb = b.formula if isinstance(b, SymFun) else _as_operand(b)
        return SymFun(operate(fa, fb), vars_)
    return on_operands


def _elementwise_operator(op, element):
    """An element-by-element operator: two scalars go straight to element."""
    name = f'operator {op}'
    basic = _sp.Basic

    def general(a, b):
        return elementwise(name, element, a, b)
    general = _with_symfuns(name, general)

    def operate(a, b):
        if isinstance(a, basic) and isinstance(b, basic):
            return element(a, b)
        return general(a, b)
    return operate


def _divide(a, b):
    """a/b, with a nonzero number over zero an infinity of its sign (Inf, not
    the complex infinity) and 0/0 NaN."""
    q = a / b
    if q is _sp.zoo and b.is_zero:
        if a.is_extended_positive:
            return _sp.oo
        if a.is_extended_negative:
            return -_sp.oo
    return q


def _condition(name, e):
    """An element as a logical formula: numbers are true when nonzero."""
    if isinstance(e, _sp.logic.boolalg.Boolean):
        return e
    if e.is_Number:
        if e is _sp.nan:
            raise Error(f'{name}: NaN cannot be a logical value')
        return _sp.true if e != 0 else _sp.false
    raise Error(f'{name}: {_text(e)} is not a condition (a relation, a logical value or a number)')


def _logical_operator(op, combine):
    name = f'operator {op}'

    def element(a, b):
        return combine(_condition(name, a), _condition(name, b))
    return _elementwise_operator(op, element)


def _relation(op, build, swap=False):
    """A relation is built, never decided: x == 2 stays an equation, and so
    does 1 == 1 (logical and isAlways decide). > and >= are kept as < and <=
    with the sides swapped, so x > 1 is 1 < x. A chain of inequalities,
    0 <= x < 1, is the conjunction of its links."""
    def element(a, b):
        if isinstance(a, (_sp.Lt, _sp.Le)) and isinstance(b, _sp.Expr):
            # a chain, 0 <= x <= 10: both relations hold, the second from the
            # middle operand (the first's larger side for <, smaller for >)
            middle = a.lts if swap else a.gts
            return _sp.And(a, element(middle, b))
        return build(b, a, evaluate=False) if swap else build(a, b, evaluate=False)
    return _elementwise_operator(op, element)


def _is_scalar(v):
    return not isinstance(v.formula if isinstance(v, SymFun) else v, Array)


def _matrix_product(a, b):
    ra, ca, fa = parts(a)
    rb, cb, fb = parts(b)
    if ca != rb:
        raise Error(_nonconformant('operator *', [(ra, ca), (rb, cb)]))
    if isinstance(a, Array) and isinstance(b, Array) and all(
            e.is_Rational for e in fa) and all(e.is_Rational for e in fb):
        # exact numbers: SymPy's own product (over the rationals) is faster,
        # and its result the same numbers
        return from_matrix(a.matrix() * b.matrix())
    add = _sp.Add
    return array(ra, cb, (add(*(fa[k * ra + i] * fb[j * rb + k] for k in range(ca)))
                          for j in range(cb) for i in range(ra)))


def _mtimes(a, b):
    if isinstance(a, _sp.Basic) and isinstance(b, _sp.Basic):
        return a * b
    return _mtimes_general(a, b)


def _mtimes_any(a, b):
    if _is_scalar(a) or _is_scalar(b):
        return elementwise('operator *', _operator.mul, a, b)
    return _matrix_product(a, b)


_mtimes_general = _with_symfuns('operator *', _mtimes_any)


def _tidy(e):
    """A solved element in canonical form: rational functions cancelled."""
    try:
        return _sp.cancel(e) if e.free_symbols else e
    except _sp.PolynomialError:
        return e


# A symbolic matrix up to this size is inverted, solved and its determinant
# taken by cofactors (the adjugate over the determinant, Cramer's rule),
# which never simplify as they go: SymPy's elimination tests each pivot for
# zero by simplifying it, which with asin, sin and cos entries takes minutes.
# The result is left for simplify, as the interface's own does.
_COFACTOR_SIZE = 4


def _by_cofactors(M):
    return M.rows <= _COFACTOR_SIZE and any(has_free_symbols(e) for e in M)


def determinant(M):
    """det(M), a small symbolic M by cofactor expansion; up to 3 x 3 SymPy's
    explicit formula, which every method of its det takes there."""
    if M.rows <= 3:
        return M.det()
    return laplace_determinant(M) if _by_cofactors(M) else M.det()


def _is_zero(d):
    return d == 0 or _sp.expand(d) == 0


def _over_determinant(M, B=None):
    """adj(M)*B (B the identity when None) over det(M), element by element,
    for a small symbolic M; None when M is singular."""
    d = determinant(M)
    if _is_zero(d):
        return None
    adjugate = laplace_adjugate(M)
    return (adjugate if B is None else adjugate * B).applyfunc(lambda e: e / d)


def inverse(M):
    """M's inverse, or None when M is singular; a small symbolic M as its
    adjugate over its determinant, element by element."""
    if _by_cofactors(M):
        return _over_determinant(M)
    try:
        return M.inv()
    except (NonInvertibleMatrixError, ZeroDivisionError):
        return None


def _solve_linear(name, a, b):
    """X with A*X = B (payloads, A not scalar): the solution when unique; one
    solution (free parameters 0) with a warning when there are many; Inf
    entries with a warning when there is none."""
    A, B = to_sympy(a), to_sympy(b)
    if A.rows != B.rows:
        raise Error(_nonconformant(name, [A.shape, B.shape]))
    if A.rows == A.cols and _by_cofactors(A):
        solution = _over_determinant(A, B)        # Cramer's rule
        if solution is not None:
            return from_matrix(solution)
    elif A.rows == A.cols:
        try:
            if A.det() != 0:
                return from_matrix(A.LUsolve(B).applyfunc(_tidy))
        except (ValueError, ZeroDivisionError, NonInvertibleMatrixError):
            pass
    try:
        solution, params = A.gauss_jordan_solve(B)
    except ValueError:
        warn(f'{name}: the system has no solution; the result has Inf entries')
        return array(A.cols, B.cols, (_sp.oo,) * (A.cols * B.cols))
    if params.shape[0]:
        warn(f'{name}: the system has many solutions; the one given sets the free parameters to 0')
        solution = solution.subs({p: 0 for p in params})
    return from_matrix(solution.applyfunc(_tidy))


def _mldivide_any(a, b):
    if _is_scalar(a):
        return elementwise('operator \\', lambda p, q: _divide(q, p), a, b)
    return _solve_linear('operator \\', a, b)


def _mrdivide_any(a, b):
    if _is_scalar(b):
        return elementwise('operator /', _divide, a, b)
    if _is_scalar(a) and size(b) != (1, 1):
        raise Error(_nonconformant('operator /', [size(a), size(b)]))
    ra, ca = size(a)
    rb, cb = size(b)
    if ca != cb:
        raise Error(_nonconformant('operator /', [(ra, ca), (rb, cb)]))
    # X*B = A is B.'*X.' = A.'
    return _transpose(_solve_linear('operator /', _transpose(b), _transpose(a)))


_POWER_SHAPES = ('for x^y, only square matrix arguments are permitted and one '
                 'argument must be scalar.  Use .^ for elementwise power.')


def _mpower_any(a, b):
    scalar_a, scalar_b = _is_scalar(a), _is_scalar(b)
    if scalar_a and scalar_b:
        return a ** b
    if not scalar_a and not scalar_b:
        raise Error(_POWER_SHAPES)
    matrix = to_sympy(b if scalar_a else a)
    if matrix.rows != matrix.cols:
        raise Error(_POWER_SHAPES)
    try:
        if scalar_a:                       # s^A = expm(log(s)*A)
            return from_matrix((matrix * _sp.log(a)).exp())
        if b.is_Integer:
            if b < 0:
                inv = inverse(matrix)
                if inv is None:
                    warn('operator ^: the matrix is singular; the result has Inf entries')
                    return array(matrix.rows, matrix.cols, (_sp.oo,) * (matrix.rows * matrix.cols))
                return from_matrix(inv ** -b)
            return from_matrix(matrix ** b)
        return from_matrix(matrix.pow(b))
    except (ValueError, NotImplementedError, NonInvertibleMatrixError) as e:
        raise Error(f'operator ^: {e}') from None


def _matrix_operator(name, general, scalar):
    general = _with_symfuns(name, general)

    def operate(a, b):
        if isinstance(a, _sp.Basic) and isinstance(b, _sp.Basic):
            return scalar(a, b)
        return general(a, b)
    return operate


binary = {
    '+': _elementwise_operator('+', _operator.add),
    '-': _elementwise_operator('-', _operator.sub),
    '.*': _elementwise_operator('.*', _operator.mul),
    './': _elementwise_operator('./', _divide),
    '.\\': _elementwise_operator('.\\', lambda a, b: _divide(b, a)),
    '.^': _elementwise_operator('.^', _operator.pow),
    '*': _mtimes,
    '/': _matrix_operator('operator /', _mrdivide_any, _divide),
    '\\': _matrix_operator('operator \\', _mldivide_any, lambda a, b: _divide(b, a)),
    '^': _matrix_operator('operator ^', _mpower_any, _operator.pow),
    '==': _relation('==', _sp.Eq),
    '~=': _relation('~=', _sp.Ne),
    '!=': _relation('!=', _sp.Ne),
    '<': _relation('<', _sp.Lt),
    '<=': _relation('<=', _sp.Le),
    '>': _relation('>', _sp.Lt, swap=True),
    '>=': _relation('>=', _sp.Le, swap=True),
    '&': _logical_operator('&', _sp.And),
    '|': _logical_operator('|', _sp.Or),
}


def _map_payload(f, a):
    """f on every element of a payload (a SymFun keeps its arguments)."""
    if isinstance(a, SymFun):
        return SymFun(_map_payload(f, a.formula), a.vars)
    if isinstance(a, Array):
        return Array(a.rows, a.cols, tuple(f(e) for e in a.flat))
    return f(_as_operand(a))


def _transpose(a):
    if isinstance(a, SymFun):
        return SymFun(_transpose(a.formula), a.vars)
    if isinstance(a, Array):
        r, c, flat = a.rows, a.cols, a.flat
        return Array(c, r, tuple(flat[j * r + i] for i in range(r) for j in range(c)))
    return _as_operand(a)


def _not(e):
    """~e; an inequality stays negated, ~(0 < x), as the interface shows it
    (SymPy would turn it into x <= 0, which for a complex x says otherwise)."""
    e = _condition('operator !', e)
    if isinstance(e, (_sp.StrictLessThan, _sp.LessThan)):   # > and >= are stored so
        return _sp.Not(e, evaluate=False)
    return _sp.Not(e)


def _conjugate(e):
    """conj(e); a relation or condition keeps its form, its sides conjugated
    (eqns' of equations, symtrue')."""
    if isinstance(e, _sp.core.relational.Relational):
        return type(e)(_conjugate(e.lhs), _conjugate(e.rhs), evaluate=False)
    if isinstance(e, _sp.logic.boolalg.BooleanFunction) and not isinstance(e, _sp.Contains):
        return e.func(*(_conjugate(a) for a in e.args))
    if isinstance(e, _sp.logic.boolalg.BooleanAtom):
        return e
    return _sp.conjugate(e)


unary = {
    '-': lambda a: -a if isinstance(a, _sp.Basic) else _map_payload(_operator.neg, a),
    '+': lambda a: _map_payload(lambda e: e, a) if not isinstance(a, _sp.Basic) else a,
    '!': lambda a: _map_payload(_not, a),
    '~': lambda a: _map_payload(_not, a),
    "'": lambda a: _map_payload(_conjugate, _transpose(a)),
    ".'": _transpose,
}
