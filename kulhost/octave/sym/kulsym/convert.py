"""Payloads as SymPy works on them and SymPy's results as payloads; Octave's
plain values (doubles, logicals) as operands.
"""
import sympy as _sp

from .payloads import Array, SymFun, from_matrix
from .numbers import _r_complex, r_value


def _as_operand(v):
    if isinstance(v, (_sp.Basic, Array, SymFun)):
        return v
    if isinstance(v, bool):
        return _sp.true if v else _sp.false
    if isinstance(v, float):
        return r_value(v)
    if isinstance(v, complex):
        return _r_complex(v)
    return _sp.sympify(v, strict=True)  # strict: never text, which sympify would run


def to_sympy(payload):
    """A payload as SymPy works on it: a scalar as itself, an array as an
    ImmutableMatrix (a SymFun: its formula)."""
    if isinstance(payload, SymFun):
        payload = payload.formula
    if isinstance(payload, Array):
        return payload.matrix()
    return _as_operand(payload)


def from_sympy(obj):
    """A SymPy result (a Basic, any Matrix, a Python number) as a payload."""
    if isinstance(obj, _sp.MatrixBase):
        return from_matrix(obj)
    if isinstance(obj, (_sp.Basic, Array, SymFun)):
        return obj
    if isinstance(obj, bool):
        return _sp.true if obj else _sp.false
    return _sp.sympify(obj, strict=True)  # strict: never text, which sympify would run
