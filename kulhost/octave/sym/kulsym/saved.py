"""Save and load: one text holding a value, and the value back from it,
running nothing from the text.
"""
import ast
import sys

import sympy as sp
from sympy.core.assumptions import _assume_defined
from sympy.core.function import AppliedUndef
from sympy.printing.repr import ReprPrinter

from .errors import Error
from .payloads import SymFun, array, parts
from .numbers import eps
from .elementary import OCTAVE_FUNCTIONS
from .names import LOADABLE
from .printer import _int_text
from .parser import _sympy_function


def _later_module(name):
    """A module loaded after this one (kulsym.higher, ...), or None before it
    is loaded (or in a test of this module alone). Looked up, never imported:
    a lookup must not load a file of that name from the working folder."""
    return sys.modules.get(name)


# ---- save and load -------------------------------------------------------------
#
# save_text writes ('sym', rows, cols, (elements...)) or ('symfun', rows, cols,
# (elements...), (vars...)), each element in SymPy's srepr form. load_text reads
# it with ast and builds each element from an allowlist of SymPy constructors.


class _SaveRepr(ReprPrinter):
    """srepr, with integers too long for decimal text written in hex."""

    def _number(self, n):
        return _int_text(n) if n.bit_length() < 12000 else hex(n)

    def _print_Integer(self, expr):
        return f'Integer({self._number(expr.p)})'

    def _print_Rational(self, expr):
        return f'Rational({self._number(expr.p)}, {self._number(expr.q)})'


def save_text(value):
    """The value as one str that load_text reads back."""
    printer = _SaveRepr()
    if isinstance(value, SymFun):
        kind, extra = 'symfun', value.vars
        value = value.formula
    else:
        kind, extra = 'sym', None
    rows, cols, flat = parts(value)

    def tuple_text(items):
        return '(' + ''.join(printer.doprint(e) + ', ' for e in items) + ')'
    text_ = f"('{kind}', {rows}, {cols}, {tuple_text(flat)}"
    if extra is not None:
        text_ += ', ' + tuple_text(extra)
    return text_ + ')'


_LOAD_SINGLETONS = {
    'pi': sp.pi, 'E': sp.E, 'I': sp.I, 'oo': sp.oo, 'zoo': sp.zoo, 'nan': sp.nan,
    'EulerGamma': sp.EulerGamma, 'Catalan': sp.Catalan, 'GoldenRatio': sp.GoldenRatio,
    'TribonacciConstant': sp.TribonacciConstant, 'true': sp.true, 'false': sp.false,
    'Integers': sp.S.Integers, 'Reals': sp.S.Reals, 'Rationals': sp.S.Rationals,
    'Naturals': sp.S.Naturals, 'Naturals0': sp.S.Naturals0, 'Complexes': sp.S.Complexes,
    'EmptySet': sp.S.EmptySet, 'UniversalSet': sp.S.UniversalSet,
    'eps': eps,  # the error term of sym(x, 'e') writes itself so
}
_LOAD_CLASSES = {cls.__name__: cls for cls in (
    sp.Integer, sp.Rational, sp.Float, sp.Add, sp.Mul, sp.Pow, sp.Tuple,
    sp.Equality, sp.Unequality, sp.StrictLessThan, sp.LessThan, sp.StrictGreaterThan,
    sp.GreaterThan, sp.And, sp.Or, sp.Not, sp.Xor, sp.Implies, sp.Equivalent, sp.ITE,
    sp.Piecewise, sp.functions.elementary.piecewise.ExprCondPair, sp.Integral, sp.Sum, sp.Product, sp.Limit,
    sp.Derivative, sp.Subs, sp.CRootOf, sp.RootSum, sp.Lambda, sp.Order, sp.Contains,
    sp.Interval, sp.FiniteSet, sp.Union, sp.Intersection, sp.Complement,
    sp.UnevaluatedExpr, sp.functions.special.hyper.TupleArg)}
_LOAD_CLASSES.update({'ComplexRootOf': sp.CRootOf, 'Eq': sp.Eq, 'Ne': sp.Ne,
                      'Lt': sp.Lt, 'Le': sp.Le, 'Gt': sp.Gt, 'Ge': sp.Ge})
_ASSUMPTIONS = frozenset(_assume_defined)
_NAMED = {'Symbol': sp.Symbol, 'Dummy': sp.Dummy, 'Function': sp.Function}
_LARGEST_POWER_BITS = 10**7


def _later_function_class(name):
    """A SymPy function class the later modules define (zetaDerivative, ...)."""
    for module in ('kulsym.arguments', 'kulsym.linalg', 'kulsym.higher'):
        found = getattr(_later_module(module), name, None)
        if (isinstance(found, type) and issubclass(found, sp.Function)
                and not issubclass(found, AppliedUndef)):
            return found
    return None


class _Loader:
    """Builds SymPy objects from srepr text: literals, tuples and calls of the
    allowed constructors only."""

    def __init__(self, where):
        self.where = where

    def fail(self, what):
        raise Error(f'load: {self.where}{what}')

    def value(self, node):
        if isinstance(node, ast.Constant) and type(node.value) in (int, str, bool):
            return node.value
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            inner = self.value(node.operand)
            if isinstance(inner, (bool, str)):
                self.fail('a minus sign before text or a truth value')
            return -inner
        if isinstance(node, ast.Tuple):
            return tuple(self.value(e) for e in node.elts)
        if isinstance(node, ast.Name):
            if node.id in _LOAD_SINGLETONS:
                return _LOAD_SINGLETONS[node.id]
            self.fail(f"the name '{node.id}' is not a SymPy constant")
        if isinstance(node, ast.Call):
            return self.call(node)
        self.fail(f'{type(node).__name__} is not part of a saved sym value')

    def call(self, node):
        func = node.func
        if isinstance(func, ast.Call) and isinstance(func.func, ast.Name) and func.func.id == 'Function':
            function = self.named(func, sp.Function)
            return function(*self.arguments(node), evaluate=False)
        if not isinstance(func, ast.Name):
            self.fail('only SymPy constructors called by name may appear')
        name = func.id
        if name in _NAMED and name != 'Function':
            return self.named(node, _NAMED[name])
        if name == 'Float':
            return self.float(node)
        cls = (_LOAD_CLASSES.get(name) or LOADABLE.get(name)
               or OCTAVE_FUNCTIONS.get(name)
               or _sympy_function(name) or _later_function_class(name))
        if cls is None:
            self.fail(f"'{name}' is not a SymPy constructor a sym value is made of")
        if node.keywords:
            self.fail(f'{name} takes no keyword arguments here')
        args = self.arguments(node)
        if issubclass(cls, sp.Function):
            # a saved call is already in its evaluated form: built as it
            # stands, factorial(10^9) in a file costs nothing
            return cls(*args, evaluate=False)
        if cls is sp.Pow and len(args) == 2 and all(isinstance(a, sp.Integer) for a in args) \
                and args[1] > 0 and args[0].p.bit_length() * int(args[1]) > _LARGEST_POWER_BITS:
            self.fail('an integer power too large to compute')
        return cls(*args)

    def arguments(self, node):
        args = [self.value(a) for a in node.args]
        for a in args:
            if isinstance(a, str) and not isinstance(a, sp.Basic):
                self.fail('text is only a name of a symbol or a function')
        return [sp.Integer(a) if isinstance(a, int) and not isinstance(a, bool) else a for a in args]

    def named(self, node, cls):
        """Symbol('x', real=True), Dummy('x', dummy_index=3), Function('f')."""
        if len(node.args) != 1 or not isinstance(node.args[0], ast.Constant) \
                or not isinstance(node.args[0].value, str):
            self.fail(f'{cls.__name__} needs its name as text')
        options = {}
        for k in node.keywords:
            literal = k.value.value if isinstance(k.value, ast.Constant) else None
            if k.arg in _ASSUMPTIONS and isinstance(literal, bool):
                options[k.arg] = literal
            elif k.arg == 'dummy_index' and cls is sp.Dummy and type(literal) is int:
                options[k.arg] = literal
            else:
                self.fail(f'{cls.__name__}: the option {k.arg} is not an assumption set to True or False')
        return cls(node.args[0].value, **options)

    def float(self, node):
        """Float('0.1', precision=53)."""
        options = {k.arg: k.value.value for k in node.keywords
                   if k.arg in ('precision', 'dps') and isinstance(k.value, ast.Constant)
                   and type(k.value.value) is int}
        if len(options) != len(node.keywords) or len(node.args) != 1 \
                or not isinstance(node.args[0], ast.Constant) \
                or type(node.args[0].value) not in (str, int):
            self.fail('Float needs its digits as text and an integer precision')
        return sp.Float(node.args[0].value, **options)


def load_text(source, name=None):
    """The value save_text wrote; an Error (naming the variable, given its
    name) for text that is not such a value. Nothing in the text runs."""
    where = f"variable '{name}': " if name else ''
    loader = _Loader(where)
    if not isinstance(source, str):
        loader.fail('the saved form is not text')
    try:
        tree = ast.parse(source, mode='eval').body
        if not isinstance(tree, ast.Tuple) or len(tree.elts) not in (4, 5):
            loader.fail('not a saved sym value')
        head = [e.value if isinstance(e, ast.Constant) else None for e in tree.elts[:3]]
        kind, rows, cols = head
        if kind not in ('sym', 'symfun') or (kind == 'symfun') != (len(tree.elts) == 5) \
                or type(rows) is not int or type(cols) is not int or rows < 0 or cols < 0:
            loader.fail('not a saved sym value')
        if not isinstance(tree.elts[3], ast.Tuple) or len(tree.elts[3].elts) != rows * cols:
            loader.fail(f'a {rows}x{cols} value needs {rows * cols} elements')
        flat = [loader.value(e) for e in tree.elts[3].elts]
        if not all(isinstance(e, sp.Basic) for e in flat):
            loader.fail('an element is not a SymPy object')
        value = array(rows, cols, flat) if rows * cols != 1 else flat[0]
        if kind == 'sym':
            return value
        variables = loader.value(tree.elts[4])
        if not isinstance(variables, tuple) or not all(isinstance(v, sp.Symbol) for v in variables):
            loader.fail('the arguments of a symbolic function must be symbols')
        return SymFun(value, variables)
    except Error:
        raise
    except RecursionError:
        loader.fail('the saved form is nested too deeply')
    except MemoryError:
        loader.fail('the saved form makes a value too large to hold')
    except SyntaxError as e:
        loader.fail(f'the saved form is not readable ({e.msg})')
    except (TypeError, ValueError, AttributeError, sp.SympifyError, sp.PolynomialError) as e:
        loader.fail(f'the saved form does not make a SymPy object ({type(e).__name__}: {e})')
