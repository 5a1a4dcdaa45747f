"""The free variables of a payload in symvar's order, and the variable a
function works on when none is given.
"""
import sympy as _sp

from .payloads import SymFun
from .elementwise import free_symbols


# ---- helpers for the function modules ---------------------------------------------


def _closeness(symbol):
    """Sort key of symvar(s, n): first letters nearest x first (at equal
    distance the one after x), lower case before upper case, then by name."""
    name = symbol.name
    c = name[:1]
    if 'a' <= c <= 'z':
        far = 0
    elif 'A' <= c <= 'Z':
        far, c = 1, c.lower()
    else:
        return (2, 0, 0, name)
    distance = abs(ord(c) - ord('x'))
    return (far, distance, 0 if c >= 'x' else 1, name)


def _by_name(symbols):
    return sorted(symbols, key=lambda s: s.name)


def symvar(payload, n=None):
    """The free variables of a payload as a list of Symbols: sorted by
    character code (digits, upper case, lower case); a SymFun's arguments
    first, in order. With n, the n variables closest to x, sorted (a SymFun:
    its first n arguments, then the closest of the rest)."""
    if isinstance(payload, SymFun):
        found = list(payload.vars)
        rest = free_symbols(payload.formula) - set(found)
        if n is None:
            return found + _by_name(rest)
        chosen = found[:n]
        return chosen + _by_name(sorted(rest, key=_closeness)[:n - len(chosen)])
    symbols = free_symbols(payload)
    if n is None:
        return _by_name(symbols)
    return _by_name(sorted(symbols, key=_closeness)[:n])


def default_variable(payload):
    """The variable a function works on when none is given: symvar(f, 1), or
    x for a constant."""
    found = symvar(payload, 1)
    return found[0] if found else _sp.Symbol('x')
