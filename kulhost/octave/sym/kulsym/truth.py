"""The truth of a condition for if, while and logical()."""
import sympy as _sp

from .errors import Error
from .payloads import Numbers, parts
from .printer import _text


# ---- truth -------------------------------------------------------------------------
#
# logical(), if and while judge a condition literally: numbers compare exactly,
# identical sides are equal, and nothing else is simplified or assumed. An
# equation is true when its sides are the same expression (neither NaN) or
# numbers found equal, and false otherwise (x + 1 == (x^2 + 2*x + 1)/(x + 1) is
# false); ~= is its negation. An inequality whose sides hold variables cannot
# be judged so.


def _is_number(e):
    return getattr(e, 'is_number', False) is True


def _literal_truth(e, equations=False):
    """True, False, or None when e cannot be decided literally. With equations,
    an equation whose sides differ (and are not numbers) is false and a ~= true,
    as logical() judges them; without, they are undecided (isAlways goes on to
    judge them mathematically)."""
    if e is _sp.true:
        return True
    if e is _sp.false:
        return False
    if isinstance(e, _sp.core.relational.Relational):
        lhs, rhs = e.args
        if lhs == rhs and lhs is not _sp.nan:
            return isinstance(e, (_sp.Eq, _sp.Le, _sp.Ge))
        if _is_number(lhs) and _is_number(rhs):
            if _sp.nan in (lhs, rhs):       # as for doubles: unequal to all, in no order
                return isinstance(e, _sp.Ne)
            decided = type(e)(lhs, rhs)
            if decided in (_sp.true, _sp.false):
                return bool(decided)
        if equations and isinstance(e, (_sp.Eq, _sp.Ne)):
            return isinstance(e, _sp.Ne)
        return None
    if isinstance(e, _sp.Contains):
        element, domain = e.args
        if element.is_number:
            decided = domain.contains(element)
            return bool(decided) if decided in (_sp.true, _sp.false) else None
        return None
    if isinstance(e, _sp.And):
        found = [_literal_truth(a, equations) for a in e.args]
        return False if False in found else (None if None in found else True)
    if isinstance(e, _sp.Or):
        found = [_literal_truth(a, equations) for a in e.args]
        return True if True in found else (None if None in found else False)
    if isinstance(e, _sp.Not):
        inner = _literal_truth(e.args[0], equations)
        return None if inner is None else not inner
    if isinstance(e, _sp.Xor):
        found = [_literal_truth(a, equations) for a in e.args]
        return None if None in found else sum(found) % 2 == 1
    if isinstance(e, _sp.Expr) and e.is_number and e is not _sp.nan:
        zero = e.is_zero
        return None if zero is None else not zero
    return None


def _element_truth(e, name):
    decided = _literal_truth(e, equations=True)
    if decided is None:
        prefix = f'{name}: ' if name else ''
        raise Error(f"{prefix}cannot decide whether the condition '{_text(e)}' is true "
                    '(it is judged literally; isAlways judges it mathematically)')
    return decided


def truth(payload, name=None):
    """The truth of a condition for if/while/logical (an array: all of its
    elements true, and an empty one false, as Octave's if judges); an Error
    naming the condition when it cannot be decided."""
    rows, cols, flat = parts(payload)
    if not flat:
        return False
    return all(_element_truth(e, name) for e in flat)


def subscript(payload):
    """A sym value as an index (A(sym(2)), v(end - sym(1)), A(s > 0) of
    numbers): Numbers of its integers, or a logical mask of its conditions,
    each decided as logical() decides it; anything else is an Error."""
    rows, cols, flat = parts(payload)
    if all(isinstance(e, _sp.Integer) for e in flat):
        return Numbers(rows, cols, [float(e) for e in flat])
    conditions = (_sp.logic.boolalg.Boolean, _sp.core.relational.Relational)
    if all(isinstance(e, conditions) and not isinstance(e, _sp.Expr) for e in flat):
        return Numbers(rows, cols, [_element_truth(e, 'index') for e in flat], logical=True)
    odd = next(e for e in flat if not isinstance(e, _sp.Integer))
    raise Error(f"index ({_text(odd)}): subscripts must be either integers 1 to (2^63)-1 "
                'or logicals (a sym subscript must be an integer or a condition)')
