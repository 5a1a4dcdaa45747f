"""subs: values in place of variables."""
import sympy as _sp

from .errors import Error
from .payloads import Array, SymFun, parts, size
from .table import octave_function
from .elementwise import elementwise
from .convert import _as_operand
from .operators import _shape_text
from .variables import default_variable
from .assumptions import _replaced, symbol
from .construction import _checked_name, _sym_of_object


# ---- subs ---------------------------------------------------------------------------


def _subs_pairs(old, new):
    """[(old scalar, new payload)] of subs' OLD and NEW: one pair, or cells or
    arrays of equally many (each NEW of a cell may be an array)."""
    if isinstance(old, list) or isinstance(new, list):
        olds = old if isinstance(old, list) else list(parts(old)[2])
        news = new if isinstance(new, list) else list(parts(new)[2])
    elif isinstance(old, Array) or isinstance(old, SymFun) and isinstance(old.formula, Array):
        olds = list(parts(old)[2])
        news = list(parts(new)[2]) if len(parts(new)[2]) == len(olds) else None
        if news is None:
            raise Error(f'subs: OLD and NEW must have the same number of elements '
                        f'({_shape_text(size(old))} and {_shape_text(size(new))})')
    else:
        olds, news = [old], [new]
    if len(olds) != len(news):
        raise Error(f'subs: OLD and NEW must have the same number of elements '
                    f'({len(olds)} and {len(news)})')
    pairs = []
    for o, n in zip(olds, news):
        if isinstance(o, SymFun):
            o = o.formula
        if isinstance(o, (list, Array)):
            raise Error('subs: each element of OLD must be one variable or expression')
        if isinstance(o, str):
            o = symbol(_checked_name('subs', o))
        pairs.append((_as_operand(o), n.formula if isinstance(n, SymFun) else _sym_of_object(n)))
    return pairs


def _substituted(e, olds, values):
    """e with the olds replaced by values at once, then evaluated; relations
    and in() are rebuilt, not decided."""
    if len(olds) == 1:
        o, v = olds[0], values[0]

        def replace(part):
            return part.subs(o, v)
    else:
        mapping = list(zip(olds, values))

        def replace(part):
            return part.subs(mapping, simultaneous=True)
    if isinstance(e, _sp.logic.boolalg.Boolean) and not isinstance(e, _sp.Symbol):
        return _replaced(e, replace)
    return replace(e)


@octave_function('subs', help='''
-- subs (S, NEW)
-- subs (S, OLD, NEW)
S with OLD (a variable, a call f(x) or a subexpression) replaced by NEW, then
evaluated; OLD is symvar (S, 1) when not given. Several at once: OLD and NEW
cells or arrays of equally many (subs (S, [x y], [1 2]), subs (S, {x, y},
{A, B})). An array NEW gives the result its shape, element by element, and
so does an array S (subs (x^2, x, [1 2 3]) is [1, 4, 9]). Relations stay
relations; a symbolic function stays one.

    subs (x^2 + y, x, 2)          % y + 4
    subs (x*y, {x, y}, {2, 3})    % 6
''')
def _subs(s, *rest):
    if not rest:
        raise Error('subs: give OLD and NEW, or NEW (the workspace form subs (S) '
                    'takes the values of the variables of the same name)')
    if len(rest) > 2:
        raise Error('subs: called with too many inputs')
    formula = s.formula if isinstance(s, SymFun) else s
    if len(rest) == 1:
        old, new = (s.vars[0] if isinstance(s, SymFun) else default_variable(formula)), rest[0]
    else:
        old, new = rest
    relation = isinstance(formula, _sp.logic.boolalg.Boolean) and not isinstance(formula, _sp.Symbol)
    if (isinstance(formula, _sp.Basic) and isinstance(old, _sp.Symbol)
            and isinstance(new, _sp.Basic) and not relation):
        result = formula.subs(old, new)         # the common case, kept short
    else:
        pairs = _subs_pairs(old, new)
        olds = [o for o, _ in pairs]
        result = elementwise('subs', lambda e, *values: _substituted(e, olds, values),
                             _sym_of_object(formula), *(n for _, n in pairs))
    if isinstance(s, SymFun):
        return SymFun(result, s.vars)
    return result
