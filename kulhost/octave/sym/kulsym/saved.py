"""Save and load: one text holding a value, and the value back from it,
running nothing from the text.

  save_text(value)          the value (a payload or a SymFun) as one str
  load_text(text, name)     the value back; an Error naming the variable for a
                            text that is not such a value or is over the limits

The form save_text writes, one node a line, each node once (a shared
subexpression is written once and referred to by its number):

  kulsym-saved 2 sym ROWS COLS          (a symbolic function: ... symfun ROWS COLS)
  NODE                                  one line a node, numbered from 0
  ...
  = E1 E2 ...                           the elements' nodes, column by column
  = V1 V2 ...                           a symbolic function's variables

A node is a code and its fields, separated by single spaces: i N (an integer,
decimal or 0x hex), q P Q (a rational), f S M E B P (a float: sign, mantissa
in hex, exponent, the mantissa's bits, precision), c NAME (a constant),
s NAME A (a symbol and its assumptions: real=1,positive=0 or -), d NAME INDEX
A (a dummy), a/m/p N... (a sum, product, power, built as they stand, not
evaluated again), t N... (a tuple), u NAME N... (an undefined function
applied), k CLASS N... (any other class of the allowed list). Names escape
backslash, space and newline. The reader splits lines and fields and looks
up what they name; nothing is evaluated as Python.

The form of the earlier version, ('sym', rows, cols, (srepr, ...)), is read
by a reader of its own (ast, the same allowed list, the same limits), and is
still written for a value the node form cannot hold (a part that is not a
SymPy object, or of a class outside the list).

Limits, so that a file costs what its size justifies, in time and memory,
also at the first use of the value: integers of at most LIMIT_BITS bits;
floats of a precision of at most LIMIT_FLOAT_BITS bits; powers of numbers
(whose exact values a product computes at its first use) of at most
LIMIT_BITS bits together; nesting at most LIMIT_DEPTH deep; at most
max(LIMIT_NODES, 16 times the text's length) nodes when a shared one is
counted at each of its uses; roots of polynomials of degree at most
LIMIT_DEGREE; a shape of fewer than 2^31 rows and columns.
"""
import ast
import math
import sys

import sympy as sp
from sympy.core.assumptions import _assume_defined
from sympy.core.function import AppliedUndef
from sympy.printing.repr import ReprPrinter

from .errors import Error
from .payloads import SymFun, array, parts
from .numbers import eps
from .elementary import OCTAVE_FUNCTIONS
from .construction import foreign_name
from .names import LOADABLE
from .printer import _int_text
from .parser import _sympy_function

LIMIT_BITS = 1 << 20          # integers, and powers of numbers together: about 315,000 digits
LIMIT_FLOAT_BITS = 1 << 18    # a float's precision: about 79,000 digits
LIMIT_DEPTH = 1000
LIMIT_NODES = 1 << 20
LIMIT_DEGREE = 10000
LIMIT_SIDE = 1 << 31

_HEAD = 'kulsym-saved 2'


class _Refused(Exception):
    """The text is not a saved value, or is over a limit (the message says which)."""


def _later_module(name):
    """A module loaded after this one (kulsym.higher, ...), or None before it
    is loaded (or in a test of this module alone). Looked up, never imported:
    a lookup must not load a file of that name from the working folder."""
    return sys.modules.get(name)


# ---- what a saved value may be made of (both forms) ----------------------------

_CONSTANTS = {
    'pi': sp.pi, 'E': sp.E, 'I': sp.I, 'oo': sp.oo, 'zoo': sp.zoo, 'nan': sp.nan,
    'EulerGamma': sp.EulerGamma, 'Catalan': sp.Catalan, 'GoldenRatio': sp.GoldenRatio,
    'TribonacciConstant': sp.TribonacciConstant, 'true': sp.true, 'false': sp.false,
    'Integers': sp.S.Integers, 'Reals': sp.S.Reals, 'Rationals': sp.S.Rationals,
    'Naturals': sp.S.Naturals, 'Naturals0': sp.S.Naturals0, 'Complexes': sp.S.Complexes,
    'EmptySet': sp.S.EmptySet, 'UniversalSet': sp.S.UniversalSet,
    'eps': eps,  # the error term of sym(x, 'e') writes itself so
}
_CONSTANT_NAMES = {value: name for name, value in _CONSTANTS.items()}
_CONSTANT_NAMES[-sp.oo] = '-oo'
_NODE_CONSTANTS = dict(_CONSTANTS, **{'-oo': -sp.oo})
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


def _later_function_class(name):
    """A SymPy function class the later modules define (zetaDerivative, ...)."""
    for module in ('kulsym.arguments', 'kulsym.linalg', 'kulsym.higher'):
        found = getattr(_later_module(module), name, None)
        if (isinstance(found, type) and issubclass(found, sp.Function)
                and not issubclass(found, AppliedUndef)):
            return found
    return None


def _class_named(name):
    """The class of the allowed list called name, or None."""
    return (_LOAD_CLASSES.get(name) or LOADABLE.get(name) or OCTAVE_FUNCTIONS.get(name)
            or _sympy_function(name) or _later_function_class(name))


class _Budget:
    """What a value's powers of numbers would cost at its first use: a
    product of them computes their exact values."""

    def __init__(self):
        self.bits = 0

    def power(self, base, exponent):
        if not (base.is_Rational and exponent.is_Rational) or base in (0, 1, -1):
            return
        whole = abs(exponent.p) // exponent.q
        if whole == 0:
            return
        bits = whole * (math.log2(abs(base.p)) + math.log2(base.q))
        if bits > LIMIT_BITS - self.bits:
            raise _Refused('powers of numbers whose values are over the limit')
        self.bits += bits


def _built(cls, args, budget, as_stood):
    """An object of an allowed class from its saved arguments: a function
    call and a relation as they stood (factorial(10^9) in a file costs
    nothing), a sum, product or power too where the form keeps their
    arguments in order (as_stood; the earlier form wrote them in printing
    order), powers of numbers within the budget, and a root of a polynomial
    of no great degree."""
    if cls is sp.Pow or cls is sp.Add or cls is sp.Mul:
        if not all(isinstance(a, sp.Expr) for a in args) or (cls is sp.Pow and len(args) != 2):
            raise _Refused(f'a {cls.__name__} of something not an expression')
        if cls is sp.Pow:
            budget.power(*args)
        return cls(*args, evaluate=not as_stood)
    if issubclass(cls, (sp.Function, sp.core.relational.Relational)):
        return cls(*args, evaluate=False)
    if cls is sp.CRootOf or cls is sp.RootSum:
        for power in args[0].atoms(sp.Pow) if args and isinstance(args[0], sp.Basic) else ():
            if power.exp.is_Integer and abs(power.exp) > LIMIT_DEGREE:
                raise _Refused('a root of a polynomial of too great a degree')
    return cls(*args)


def _float(man, exp, bc, precision, sign):
    """A Float of the saved binary parts, checked."""
    if not 1 <= precision <= LIMIT_FLOAT_BITS:
        raise _Refused('a float of a precision over the limit')
    if man.bit_length() > LIMIT_BITS or abs(exp) > 1 << 62 or sign not in (0, 1):
        raise _Refused('a float over the limit')
    if man == 0:
        if exp != 0 or bc != 0:
            raise _Refused('a float whose parts do not agree')
    elif man % 2 == 0 or bc != man.bit_length():
        raise _Refused('a float whose parts do not agree')
    return sp.Float._new((sign, man, exp, bc), precision, zero=False)

# ---- writing --------------------------------------------------------------------


def _escape(name):
    return name.replace('\\', '\\\\').replace(' ', '\\s').replace('\n', '\\n')


def _unescape(token):
    if '\\' not in token:
        return token
    out, chars = [], iter(token)
    for c in chars:
        if c == '\\':
            c = next(chars, '')
            c = {'\\': '\\', 's': ' ', 'n': '\n'}.get(c)
            if c is None:
                raise _Refused('a name with an unknown escape')
        out.append(c)
    return ''.join(out)


def _number_text(n):
    return str(n) if n.bit_length() < 9900 else hex(n)


def _assumption_text(symbol):
    found = getattr(symbol, '_assumptions_orig', None)
    if found is None:
        found = symbol._assumptions.generator
    return ','.join(f'{k}={int(bool(v))}' for k, v in sorted(found.items())
                    if k != 'dummy_index') or '-'


class _Writer:
    """The node form's lines: each node written once, before its users."""

    def __init__(self):
        self.lines = []
        self.numbers = {}  # a node (a float: its parts and precision) -> (number, node)

    def node(self, e):
        key = (e._mpf_, e._prec) if e.is_Float else e
        found = self.numbers.get(key)
        if found is not None and type(found[1]) is type(e):
            return found[0]
        line = self.line(e)
        self.lines.append(line)
        number = len(self.lines) - 1
        self.numbers[key] = (number, e)
        return number

    def refs(self, code, args):
        return ' '.join([code] + [str(self.node(a)) for a in args])

    def line(self, e):
        if e.is_Integer:
            return f'i {_number_text(e.p)}'
        if e.is_Rational:
            return f'q {_number_text(e.p)} {_number_text(e.q)}'
        if e.is_Float:
            sign, man, exp, bc = e._mpf_
            return f'f {sign} {man:x} {exp} {bc} {e._prec}'
        name = _CONSTANT_NAMES.get(e)
        if name is not None:
            return f'c {name}'
        if isinstance(e, sp.Dummy):
            return f'd {_escape(e.name)} {e.dummy_index} {_assumption_text(e)}'
        if isinstance(e, sp.Symbol) and type(e) is sp.Symbol:
            return f's {_escape(e.name)} {_assumption_text(e)}'
        cls = type(e)
        if cls is sp.Add:
            return self.refs('a', e.args)
        if cls is sp.Mul:
            return self.refs('m', e.args)
        if cls is sp.Pow:
            return self.refs('p', e.args)
        if cls is sp.Tuple:
            return self.refs('t', e.args)
        if isinstance(e, AppliedUndef):
            return self.refs(f'u {_escape(cls.__name__)}', e.args)
        name = cls.__name__
        if _class_named(name) is not cls or not all(isinstance(a, sp.Basic) for a in e.args):
            raise _Refused(name)
        return self.refs(f'k {name}', e.args)


def _node_text(value):
    """The value in the node form; None where a part of it is not of a class
    the form holds."""
    if isinstance(value, SymFun):
        kind, variables, value = 'symfun', value.vars, value.formula
    else:
        kind, variables = 'sym', None
    rows, cols, flat = parts(value)
    writer = _Writer()
    try:
        elements = writer.refs('=', flat)
        tail = '' if variables is None else '\n' + writer.refs('=', variables)
    except _Refused:
        return None
    head = f'{_HEAD} {kind} {rows} {cols}'
    return '\n'.join([head] + writer.lines + [elements]) + tail


class _SaveRepr(ReprPrinter):
    """srepr, with integers too long for decimal text written in hex."""

    def _number(self, n):
        return _int_text(n) if n.bit_length() < 12000 else hex(n)

    def _print_Integer(self, expr):
        return f'Integer({self._number(expr.p)})'

    def _print_Rational(self, expr):
        return f'Rational({self._number(expr.p)}, {self._number(expr.q)})'


def _srepr_text(value):
    """The value in the earlier form."""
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


# ---- the node form's reader ------------------------------------------------------


def _int(token):
    body = token[1:] if token[:1] == '-' else token
    if body[:2] == '0x':
        n = _hex(body[2:])
    elif body.isdigit() and body.isascii():
        if len(body) > 4000:
            raise _Refused('a number over the limit')
        n = int(body)
    else:
        raise _Refused(f"'{token[:20]}' is not a number")
    if n.bit_length() > LIMIT_BITS:
        raise _Refused('a number over the limit')
    return -n if token[:1] == '-' else n


def _hex(token):
    if len(token) > LIMIT_BITS // 4 + 1:
        raise _Refused('a number over the limit')
    if not token.isalnum() or not token.isascii():
        raise _Refused(f"'{token[:20]}' is not a hex number")
    try:
        return int(token, 16)
    except ValueError:
        raise _Refused(f"'{token[:20]}' is not a hex number") from None


def _count(token, digits=18):
    if not (token.isdigit() and token.isascii()) or len(token) > digits:
        raise _Refused(f"'{token[:20]}' is not a count")
    return int(token)


def _reference(token, count):
    """The index of an earlier node a line refers to (one of count made so far)."""
    try:
        k = int(token)
    except ValueError:
        raise _Refused('a reference that is not a number') from None
    if not 0 <= k < count:
        raise _Refused('a reference to a node not before it')
    return k


def _assumptions(token):
    if token == '-':
        return {}
    found = {}
    for item in token.split(','):
        key, _, flag = item.partition('=')
        if key not in _ASSUMPTIONS or flag not in ('0', '1'):
            raise _Refused(f"'{item[:30]}' is not an assumption")
        found[key] = flag == '1'
    return found


class _Reader:
    """Builds the nodes in order; each refers only to nodes before it. For
    each node it keeps how deep it nests and how many nodes it is when the
    shared ones are counted at each use (the size its first use meets)."""

    def __init__(self, size):
        self.nodes = []
        self.depths = []
        self.weights = []
        self.budget = _Budget()
        self.node_limit = max(LIMIT_NODES, 16 * size)

    def read(self, lines):
        nodes, depths, weights = self.nodes, self.depths, self.weights
        Integer, Symbol, Expr = sp.Integer, sp.Symbol, sp.Expr
        compounds = {'a': sp.Add, 'm': sp.Mul}  # the fast path: no check beyond the types
        for line in lines:
            fields = line.split(' ')
            code = fields[0]
            if code in 'amptku' and code:
                start = 2 if code in 'ku' else 1
                args, depth, weight, commutative = [], 0, 1, True
                count = len(nodes)
                for f in fields[start:]:
                    k = _reference(f, count)
                    a = nodes[k]
                    args.append(a)
                    if depths[k] > depth:
                        depth = depths[k]
                    weight += weights[k]
                    if commutative is not False:  # fuzzy and: False wins, then None
                        c = a.is_commutative
                        if c is False:
                            commutative = False
                        elif c is None:
                            commutative = None
                depth += 1
                if depth > LIMIT_DEPTH:
                    raise _Refused('a value nested too deeply')
                if weight > self.node_limit:
                    raise _Refused('a value larger than the file justifies')
                cls = compounds.get(code)
                if cls is not None:
                    if len(args) < 2 or not all(isinstance(a, Expr) for a in args):
                        raise _Refused('a sum or product of fewer than two expressions')
                    node = cls._from_args(args, commutative)
                else:
                    node = self.compound(code, fields, args)
            else:
                depth = weight = 1
                if code == 'i' and len(fields) == 2:
                    node = Integer(_int(fields[1]))
                elif code == 's' and len(fields) == 3:
                    node = Symbol(_unescape(fields[1]), **_assumptions(fields[2]))
                elif code == 'q' and len(fields) == 3:
                    p, q = _int(fields[1]), _int(fields[2])
                    if q <= 0:
                        raise _Refused('a rational without a positive denominator')
                    node = sp.Rational(p, q)
                elif code == 'f' and len(fields) == 6:
                    sign, man, exp, bc, prec = fields[1:]
                    node = _float(_hex(man), _int(exp), _count(bc), _count(prec), _count(sign))
                elif code == 'c' and len(fields) == 2 and fields[1] in _NODE_CONSTANTS:
                    node = _NODE_CONSTANTS[fields[1]]
                elif code == 'd' and len(fields) == 4:
                    node = sp.Dummy(_unescape(fields[1]), dummy_index=_count(fields[2]),
                                    **_assumptions(fields[3]))
                else:
                    raise _Refused(f"'{line[:30]}' is not a node of a saved sym value")
            nodes.append(node)
            depths.append(depth)
            weights.append(weight)

    def refs(self, line):
        """The nodes an '= N N ...' line names."""
        if line == '=':
            return []
        if line[:2] != '= ':
            raise _Refused('its elements are missing')
        nodes, count = self.nodes, len(self.nodes)
        found = []
        for f in line[2:].split(' '):
            found.append(nodes[_reference(f, count)])
        return found

    def compound(self, code, fields, args):
        if code == 'p':
            return _built(sp.Pow, args, self.budget, True)
        if code == 't':
            return sp.Tuple(*args)
        name = _unescape(fields[1]) if len(fields) > 1 else ''
        if code == 'u':
            if not name.isidentifier():
                raise _Refused(f"'{name[:30]}' is not a function name")
            return sp.Function(name)(*args, evaluate=False)
        cls = _class_named(name) if name not in _OWN_CODES else None
        if cls is None:
            raise _Refused(f"'{name[:30]}' is not a class a sym value is made of")
        return _built(cls, args, self.budget, True)


# Classes the node form writes by codes of their own, with their checks (a
# Float of nodes would take its precision unchecked).
_OWN_CODES = frozenset(('Integer', 'Rational', 'Float', 'Symbol', 'Dummy', 'Function'))


def _node_value(text):
    """The value of a text in the node form."""
    lines = text.split('\n')
    head = lines[0].split(' ')
    if len(head) != 5 or head[2] not in ('sym', 'symfun'):
        raise _Refused('not a saved sym value')
    kind, rows, cols = head[2], _count(head[3], 40), _count(head[4], 40)
    if rows >= LIMIT_SIDE or cols >= LIMIT_SIDE:
        raise _Refused(f'an impossible shape {rows}x{cols}')
    tails = 2 if kind == 'symfun' else 1
    if len(lines) < 1 + tails:
        raise _Refused('its elements are missing')
    reader = _Reader(len(text))
    reader.read(lines[1:len(lines) - tails])
    flat = reader.refs(lines[len(lines) - tails])
    if len(flat) != rows * cols:
        raise _Refused(f'a {rows}x{cols} value needs {rows * cols} elements, not {len(flat)}')
    value = array(rows, cols, flat) if rows * cols != 1 else flat[0]
    if kind == 'sym':
        return value
    variables = reader.refs(lines[-1])
    if not all(isinstance(v, sp.Symbol) for v in variables):
        raise _Refused('the arguments of a symbolic function must be symbols')
    return SymFun(value, tuple(variables))


# ---- the earlier form's reader ----------------------------------------------------


class _Loader:
    """Builds SymPy objects from srepr text: literals, tuples and calls of the
    allowed constructors only."""

    def __init__(self):
        self.budget = _Budget()

    def fail(self, what):
        raise _Refused(what)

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
            if node.id in _CONSTANTS:
                return _CONSTANTS[node.id]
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
        cls = _class_named(name)
        if cls is None:
            self.fail(f"'{name}' is not a SymPy constructor a sym value is made of")
        if node.keywords:
            self.fail(f'{name} takes no keyword arguments here')
        return _built(cls, self.arguments(node), self.budget, False)

    def arguments(self, node):
        args = [self.value(a) for a in node.args]
        for a in args:
            if isinstance(a, str) and not isinstance(a, sp.Basic):
                self.fail('text is only a name of a symbol or a function')
        for a in args:
            if type(a) is int and a.bit_length() > LIMIT_BITS:
                self.fail('a number over the limit')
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
        precision = options.get('precision', 53)
        if 'dps' in options:
            precision = options['dps'] * 3.33
        if not 1 <= precision <= LIMIT_FLOAT_BITS or len(str(node.args[0].value)) > 4300:
            self.fail('a float of a precision over the limit')
        return sp.Float(node.args[0].value, **options)


def _srepr_value(source):
    """The value of a text in the earlier form."""
    loader = _Loader()
    try:
        tree = ast.parse(source, mode='eval').body
        if not isinstance(tree, ast.Tuple) or len(tree.elts) not in (4, 5):
            loader.fail('not a saved sym value')
        head = [e.value if isinstance(e, ast.Constant) else None for e in tree.elts[:3]]
        kind, rows, cols = head
        if kind not in ('sym', 'symfun') or (kind == 'symfun') != (len(tree.elts) == 5) \
                or type(rows) is not int or type(cols) is not int or rows < 0 or cols < 0:
            loader.fail('not a saved sym value')
        if rows >= LIMIT_SIDE or cols >= LIMIT_SIDE:
            loader.fail(f'an impossible shape {rows}x{cols}')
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
    except RecursionError:
        loader.fail('the saved form is nested too deeply')
    except MemoryError:
        loader.fail('the saved form makes a value too large to hold')
    except SyntaxError as e:
        loader.fail(f'the saved form is not readable ({e.msg})')
    except (TypeError, ValueError, AttributeError, sp.SympifyError, sp.PolynomialError) as e:
        loader.fail(f'the saved form does not make a SymPy object ({type(e).__name__}: {e})')


# ---- the interface -----------------------------------------------------------------


def save_text(value):
    """The value as one str that load_text reads back: the node form, or the
    earlier form for a value the node form cannot hold."""
    text = _node_text(value)
    return text if text is not None else _srepr_text(value)


def load_text(source, name=None):
    """The value save_text wrote (in either form); an Error (naming the
    variable, given its name) for a text that is not such a value or is over
    the limits. Nothing in the text runs."""
    where = f"variable '{name}': " if name else ''
    try:
        if not isinstance(source, str):
            raise _Refused('the saved form is not text')
        value = _node_value(source) if source.startswith(_HEAD + ' ') else _srepr_value(source)
        foreign = foreign_name(value)  # a name holding code would be that code in char() and eval
        if foreign is not None:
            raise _Refused(f'the {foreign[0]} name {foreign[1][:30]!r} is not a name sym or syms makes')
        return value
    except _Refused as e:
        raise Error(f'load: {where}{e}') from None
    except RecursionError:
        raise Error(f'load: {where}the saved form is nested too deeply') from None
    except MemoryError:
        raise Error(f'load: {where}the saved form makes a value too large to hold') from None
    except (TypeError, ValueError, AttributeError, sp.SympifyError, sp.PolynomialError) as e:
        raise Error(f'load: {where}the saved form does not make a SymPy object '
                    f'({type(e).__name__}: {e})') from None
