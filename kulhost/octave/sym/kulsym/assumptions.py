"""Assumptions on variables: assume, assumeAlso, assumptions, and symbol(name),
the Symbol of a name with the assumptions made on it.
"""
import functools as _functools

import sympy as _sp
from sympy.core.facts import InconsistentAssumptions as _InconsistentAssumptions

from .errors import Error
from .payloads import Retag, array, parts
from .table import octave_function
from .elementwise import free_symbols
from .printer import _text
from .convert import _as_operand
from .operators import _map_payload


# ---- assumptions --------------------------------------------------------------------
#
# Assumptions belong to a variable's name. SymPy keeps the ones it can express
# as flags of the Symbol itself (real, positive, integer, ...), so a name's
# current Symbol is Symbol(name, **flags); a change of flags makes a new Symbol
# and the call answers Retag({old: new}) so the adapter rebuilds the values
# made before it (retagged). Every condition (those the flags express too,
# and relations they cannot, such as x < 1) is kept in _conditions over plain
# Symbols of the names; isAlways uses them.

_flags = {}         # name -> {flag: bool} of its current Symbol
_conditions = []    # assumed conditions over plain Symbols, in the order assumed

_SET_NAMES = {'real': _sp.S.Reals, 'integer': _sp.S.Integers, 'rational': _sp.S.Rationals}
_SET_FLAGS = {'real': {'real': True}, 'positive': {'positive': True},
              'integer': {'integer': True}, 'rational': {'rational': True}}


def forget_assumptions():
    """Forgets every assumption (clear all): {old: new} of the Symbols that
    had flags, for a Retag of what survives."""
    mapping = {symbol(n): _sp.Symbol(n) for n in _flags}
    _flags.clear()
    _conditions.clear()
    return mapping


def symbol(name):
    """The current Symbol of a name, with the flags assumed for it."""
    return _sp.Symbol(name, **_flags.get(name, {}))


def _replaced(e, replace):
    """e with replace(subexpression) applied below relations and logical
    operators, which are rebuilt without being decided (x == 2 with 2 for x
    stays 2 == 2; in(x, 'integer') of an integer x stays)."""
    if isinstance(e, _sp.core.relational.Relational):
        return type(e)(_replaced(e.lhs, replace), _replaced(e.rhs, replace), evaluate=False)
    if isinstance(e, _sp.Contains):
        return _sp.Contains(_replaced(e.args[0], replace), e.args[1], evaluate=False)
    if isinstance(e, _sp.Not) and isinstance(e.args[0], _sp.core.relational.Relational):
        return _sp.Not(_replaced(e.args[0], replace), evaluate=False)   # ~(0 < x) stays so
    if isinstance(e, _sp.logic.boolalg.BooleanFunction):
        return e.func(*(_replaced(a, replace) for a in e.args))
    return replace(e)


def _plain(e):
    """e over plain Symbols (no flags): how conditions are kept."""
    mapping = {s: _sp.Symbol(s.name) for s in e.free_symbols if s.assumptions0}
    return _replaced(e, lambda part: part.xreplace(mapping)) if mapping else e


def _current(e):
    """A kept condition over the names' current Symbols."""
    mapping = {s: symbol(s.name) for s in e.free_symbols}
    return _replaced(e, lambda part: part.xreplace(mapping))


def _set_condition(e, set_name):
    """The condition that e lies in set_name ('real', 'positive', ...)."""
    if set_name == 'positive':
        return _sp.Lt(0, e, evaluate=False)
    return _sp.Contains(e, _SET_NAMES[set_name], evaluate=False)


def _flags_of(condition):
    """{name: flags} a condition over plain Symbols implies."""
    if isinstance(condition, _sp.And):
        merged = {}
        for part in condition.args:
            for name, flags in _flags_of(part).items():
                merged.setdefault(name, {}).update(flags)
        return merged
    if isinstance(condition, _sp.Or):
        found = [_flags_of(part) for part in condition.args]
        common = {}
        for name in set.intersection(*(set(f) for f in found)):
            shared = set.intersection(*(set(f[name].items()) for f in found))
            if shared:
                common[name] = dict(shared)
        return common
    if isinstance(condition, _sp.Contains):
        e, s = condition.args
        for set_name, domain in _SET_NAMES.items():
            if e.is_Symbol and s == domain:
                return {e.name: {set_name: True}}
        if s == _sp.S.Integers and e.is_Mul and len(e.args) == 2:
            half, v = e.args                    # x/2 an integer: x is even
            if half == _sp.Rational(1, 2) and v.is_Symbol:
                return {v.name: {'even': True}}
        return {}
    if isinstance(condition, _sp.Not) and isinstance(condition.args[0], _sp.Contains):
        e, s = condition.args[0].args
        if e.is_Symbol and s == _sp.S.Integers:
            return {e.name: {'integer': False}}
        return {}
    if isinstance(condition, _sp.Ne):
        lhs, rhs = condition.args
        for v, c in ((lhs, rhs), (rhs, lhs)):
            if v.is_Symbol and c == 0:
                return {v.name: {'zero': False}}
        return {}
    if isinstance(condition, (_sp.Lt, _sp.Le, _sp.Gt, _sp.Ge)):
        return _inequality_flags(condition)
    return {}


def _inequality_flags(condition):
    """Flags of a bare variable against a real number: real, and a sign when
    the bound gives one (0 < x positive, x <= 0 nonpositive, 2 < x positive)."""
    small, large = condition.lts, condition.gts     # small < large (or <=)
    strict = isinstance(condition, (_sp.Lt, _sp.Gt))
    if small.is_Symbol and large.is_number and large.is_real:
        v, bound, below = small, large, True
    elif large.is_Symbol and small.is_number and small.is_real:
        v, bound, below = large, small, False
    else:       # both sides are real, so are bare variables on them
        return {side.name: {'real': True} for side in (small, large) if side.is_Symbol}
    flags = {'real': True}
    if below and (bound < 0 or (bound == 0 and strict)):
        flags['negative'] = True
    elif below and bound == 0:
        flags['nonpositive'] = True
    elif not below and (bound > 0 or (bound == 0 and strict)):
        flags['positive'] = True
    elif not below and bound == 0:
        flags['nonnegative'] = True
    return {v.name: flags}


def _condition_names(condition):
    return {s.name for s in condition.free_symbols}


def _new_symbols(name, flags_by_name):
    """{old Symbol: new Symbol} for these names' new flags (only those that
    change); Error, changing nothing, when flags contradict each other."""
    mapping = {}
    for n, flags in flags_by_name.items():
        try:
            new = _sp.Symbol(n, **flags)
        except _InconsistentAssumptions:
            raise Error(f'{name}: the assumptions on {n} are inconsistent') from None
        old = symbol(n)
        if new != old:
            mapping[old] = new
    return mapping


def _commit(conditions, flags_by_name, mapping):
    _conditions[:] = conditions
    for n, flags in flags_by_name.items():
        if flags:
            _flags[n] = flags
        else:
            _flags.pop(n, None)
    return mapping


def _inconsistent(conditions):
    """Do univariate real conditions leave no value at all?"""
    by_name = {}
    for c in conditions:
        names = _condition_names(c)
        if len(names) == 1:
            by_name.setdefault(names.pop(), []).append(c)
    for found in by_name.values():
        try:
            if _sp.And(*found).as_set() is _sp.S.EmptySet:
                return True
        except (NotImplementedError, TypeError, ValueError):
            pass
    return False


def _assume(conditions, replace, name):
    """Assumes the plain conditions (replace: dropping the earlier ones of
    their names); {old: new} of the Symbols whose flags changed. An
    inconsistency is an Error that changes nothing."""
    names = set()
    for c in conditions:
        names |= _condition_names(c)
    kept = [c for c in _conditions if not (replace and _condition_names(c) & names)]
    kept += [c for c in conditions if c not in kept]
    flags = {n: {} for n in names}
    for c in kept:
        for n, f in _flags_of(c).items():
            if n in flags:
                for key, value in f.items():
                    if flags[n].get(key, value) != value:
                        raise Error(f'{name}: the assumptions on {n} are inconsistent')
                    flags[n][key] = value
    if _inconsistent([c for c in kept if _condition_names(c) & names]):
        raise Error(f'{name}: the assumptions are inconsistent')
    return _commit(kept, flags, _new_symbols(name, flags))


def _clear_names(names):
    """Forgets every assumption on these names; {old: new} of their Symbols."""
    kept = [c for c in _conditions if not (_condition_names(c) & names)]
    flags = {n: {} for n in names}
    return _commit(kept, flags, _new_symbols('assume', flags))


def _composed(first, then):
    """The one retagging that first's and then then's give in turn."""
    mapping = {old: then.get(new, new) for old, new in first.items()}
    for old, new in then.items():
        mapping.setdefault(old, new)
    return {old: new for old, new in mapping.items() if old != new}


# ---- values made before a change --------------------------------------------------
#
# The adapter keeps each Retag's mapping and rebuilds a value made before it on
# the value's next use, wherever the value is kept, by swapping the Symbols and
# nothing else: declaring an assumption never changes what a value means, so
# dirac(t) stays dirac(t) when t becomes positive (SymPy's xreplace rebuilds
# through each class's evaluation, and would make it 0).


def retagged(items, mappings):
    """items (a tuple of SymPy objects) with the Symbols of mappings (the
    retaggings since they were made, in order) swapped, nothing evaluated."""
    mapping = _functools.reduce(_composed, mappings, {})
    if not mapping:
        return items
    return tuple(_swapped(e, mapping) for e in items)


def _swapped(e, mapping):
    new = mapping.get(e)
    if new is not None:
        return new
    if not e.args:
        return e
    args = tuple(_swapped(a, mapping) for a in e.args)
    if all(a is b for a, b in zip(args, e.args)):
        return e
    try:
        return e.func(*args, evaluate=False)
    except TypeError:  # a class that takes no such option, and evaluates nothing when made
        return e.func(*args)


def _keeps_assumptions_on_error(f):
    """A row that changes assumptions changes none when it fails."""

    @_functools.wraps(f)
    def guarded(*args, **kwargs):
        saved = list(_conditions), dict(_flags)
        try:
            return f(*args, **kwargs)
        except BaseException:
            _conditions[:] = saved[0]
            _flags.clear()
            _flags.update(saved[1])
            raise
    return guarded


def _assumption_conditions(name, target, sets):
    """Plain conditions of assume(TARGET, SETS) or assume(COND)."""
    if sets is None:
        conditions = []
        for c in parts(target)[2]:
            c = _as_operand(c)
            if not isinstance(c, _sp.logic.boolalg.Boolean) or c in (_sp.true, _sp.false):
                raise Error(f'{name}: COND must be a condition such as x > 0, '
                            f"not '{_text(c)}'")
            conditions.append(_plain(c))
        return conditions
    set_names = _set_names(name, sets)
    return [_set_condition(_plain(e), s) for e in parts(target)[2] for s in set_names]


def _set_names(name, sets):
    found = [sets] if isinstance(sets, str) else list(sets) if isinstance(sets, list) else None
    if not found or not all(isinstance(s, str) for s in found):
        raise Error(f"{name}: SET must be 'real', 'positive', 'integer', 'rational' or a cell of them")
    for s in found:
        if s not in _SET_FLAGS:
            raise Error(f"{name}: unknown set '{s}' (expected 'real', 'positive', "
                        "'integer' or 'rational')")
    return found


def _assume_row(name, replace):
    @_keeps_assumptions_on_error
    def assume(target, sets=None, *rest):
        if rest:
            # several sets at once: assume (x, 'real', 'positive')
            if not all(isinstance(s, str) and s != 'clear' for s in (sets,) + rest):
                raise Error(f"{name}: called as {name} (EXPR, SET, ...) with each SET a name "
                            "such as 'real' or 'positive'")
            sets = [sets, *rest]
        if sets == 'clear':
            if not replace:
                raise Error("assumeAlso: 'clear' is for assume")
            names = {s.name for s in free_symbols(target)}
            return Retag(_clear_names(names)) if names else None
        conditions = _assumption_conditions(name, target, sets)
        mapping = _assume(conditions, replace, name)
        return Retag(mapping) if mapping else None
    return assume


octave_function('assume', help='''
-- assume (COND)
-- assume (EXPR, SET)
-- assume (EXPR, SET1, SET2, ...)
-- assume (EXPR, 'clear')
Assumes a condition on the variables in it (x > 0, 0 < x & x < 1, x ~= 0,
in (x, 'integer')) or that EXPR lies in SET ('real', 'positive', 'integer',
'rational', a cell of several, or several after EXPR), replacing the earlier assumptions on those
variables; 'clear' drops them. Assumptions belong to the variable's name: every
sym value in the workspace holding the variable follows.

    syms x; assume (x, 'positive'); sqrt (x^2)     % x
    assume (x, 'clear')
''')(_assume_row('assume', True))

octave_function('assumeAlso', help='''
-- assumeAlso (COND)
-- assumeAlso (EXPR, SET)
-- assumeAlso (EXPR, SET1, SET2, ...)
Adds a condition to the assumptions on its variables, keeping the earlier ones
(see assume); contradicting assumptions are an error.

    syms x; assume (x, 'integer'); assumeAlso (x > 0)
''')(_assume_row('assumeAlso', False))


def _shown_condition(c):
    """A kept condition as assumptions() shows it."""
    return _current(c)


@octave_function('assumptions', help='''
-- assumptions ()
-- assumptions (V)
The assumed conditions as a sym row: all of them, or those affecting the
variables of V, also through other variables (after assume (0 < a & a < b),
assumptions (b) lists both).

    syms x; assume (x, 'positive'); assumptions (x)    % 0 < x
''')
def _assumptions(v=None):
    if v is None:
        chosen = list(_conditions)
    else:
        names = {s.name for s in free_symbols(v)}
        chosen, grown = [], True
        while grown:
            grown = False
            for c in _conditions:
                if c not in chosen and _condition_names(c) & names:
                    chosen.append(c)
                    names |= _condition_names(c)
                    grown = True
        chosen = [c for c in _conditions if c in chosen]
    shown = [_shown_condition(c) for c in chosen]
    return array(1, len(shown), shown) if len(shown) != 1 else shown[0]


@octave_function('in', help='''
-- in (X, SET)
The condition that X lies in SET: 'integer', 'rational', 'real' or 'positive';
shown as in(x, 'integer'). Used in assume and isAlways.

    assume (in (n, 'integer') & n > 0)
''')
def _in(x, set_name):
    (name,) = _set_names('in', set_name)
    return _map_payload(lambda e: _set_condition(e, name), x)
