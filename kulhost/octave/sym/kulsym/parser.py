"""The safe parser: Octave syntax read into a payload (str2sym, sym('x'),
sym('1/3')); it builds every object itself and never runs the text.
"""
import ast
import keyword
import re

import sympy as sp
from sympy.core.function import AppliedUndef

from . import numbers, payloads
from .errors import Error
from .payloads import Array, array, from_matrix
from .elementwise import elementwise
from .numbers import eps
from .elementary import OCTAVE_FUNCTIONS
from .names import ELEMENTWISE, READS, TEXTS, _ParseError
from .printer import _element_text, _text_int
from .assumptions import symbol


def _digits():
    """The working precision of vpa (digits): decimal text gets at least it."""
    return numbers.digits


def _symbol(name):
    """The engine's variable called name, with the assumptions made on it."""
    return symbol(name)


def _is_payload(value):
    return isinstance(value, (sp.Basic, Array))


# ---- the safe parser ------------------------------------------------------------
#
# Octave text is read in three steps, none of which runs anything from it:
#   1. a tokenizer and a precedence reader for Octave's grammar write a fully
#      parenthesized Python expression, every literal replaced by a fresh name
#      bound to the value the reader made of it;
#   2. ast.parse reads that expression;
#   3. a walk over the tree accepts only names, the arithmetic, comparison and
#      boolean operators, calls of plain names and lists (array rows), and
#      builds the SymPy object itself.
# Operators stay distinct in Python as: .* -> *, * -> @, ./ -> /, / -> //,
# .^ -> **, ^ -> ^ (all parenthesized, so Python's precedence plays no part).


_TOKEN = re.compile(r"""
   (?P<space>[ \t]+)
 | (?P<newline>\r?\n)
 | (?P<number>(?:\d+(?:\.(?![*/\\^'])\d*)?|\.\d+)(?:[eEdD][+-]?\d+)?)(?P<imag>[ijIJ](?![A-Za-z0-9_]))?
 | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
 | (?P<string>'(?:[^'\n]|'')*'|"(?:[^"\\\n]|\\.)*")
 | (?P<op>\.\^|\.\*|\./|\.\\|==|~=|!=|<=|>=|&&|\|\||[-+*/\\^<>=&|~!(),;\[\]'])
""", re.X)

_BINARY = {  # Octave's binary operators: precedence and Python spelling
    '||': (1, 'or'), '&&': (2, 'and'), '|': (3, 'or'), '&': (4, 'and'),
    '==': (5, '=='), '=': (5, '=='), '~=': (5, '!='), '!=': (5, '!='),
    '<': (5, '<'), '<=': (5, '<='), '>': (5, '>'), '>=': (5, '>='),
    '+': (7, '+'), '-': (7, '-'),
    '*': (8, '@'), '/': (8, '//'), '.*': (8, '*'), './': (8, '/'),
    '\\': (8, '//'), '.\\': (8, '/'),
}
_SUM_LEVEL, _RELATION_LEVEL = 7, 5
_TERMS_PER_GROUP = 400
_UNARY = {'-': '-', '+': '+', '~': '~', '!': '~'}
_UNARY_PRECEDENCE = 9
_POWER = {'^': '^', '.^': '**'}


class _Token:
    __slots__ = ('kind', 'text', 'space', 'at')

    def __init__(self, kind, text, space, at):
        self.kind, self.text, self.space, self.at = kind, text, space, at


def _tokens(source):
    """The tokens of the text between its leading and trailing whitespace,
    each with its position in the whole text (from 1)."""
    at, end, space = len(source) - len(source.lstrip()), len(source.rstrip()), False
    tokens = []
    while at < end:
        m = _TOKEN.match(source, at, end)
        if m is None:
            raise _ParseError(f"unexpected character {source[at]!r} at position {at + 1}")
        kind = m.lastgroup if m.lastgroup != 'imag' else 'number'
        if kind == 'space':
            space = True
        else:
            if kind == 'name' and m.group().startswith('_'):
                raise _ParseError(f"names may not start with '_' ({m.group()} at position {at + 1})")
            if kind == 'string' and tokens and _ends_operand(tokens[-1]) and not space:
                raise _ParseError(f"the transpose ' is not supported in text (position {at + 1})")
            tokens.append(_Token(kind, m.group(), space, at + 1))
            space = False
        at = m.end()
    return tokens


def _shown(token):
    """A token as an error names it (a quoted text by its place alone)."""
    return 'quoted text' if token.kind == 'string' else f"'{token.text}'"


def _ends_operand(token):
    return token.kind in ('number', 'name', 'string') or token.text in (')', ']')


class _Reader:
    """Octave's expression grammar (precedence as Octave's: || && | & relations
    + - * / unary ^, ^ left-associative, whitespace separating elements inside
    brackets) written out as Python text."""

    def __init__(self, tokens, literals, alias):
        self.tokens, self.at, self.literals, self.alias = tokens, 0, literals, alias
        self.in_brackets = [False]

    def peek(self, ahead=0):
        k = self.at + ahead
        return self.tokens[k] if k < len(self.tokens) else None

    def take(self, text=None):
        token = self.peek()
        if token is None:
            raise _ParseError('the text ends too early')
        if text is not None and token.text != text:
            raise _ParseError(f"expected '{text}' at position {token.at}, not '{token.text}'")
        self.at += 1
        return token

    def whole(self):
        if not self.tokens:
            raise _ParseError('the text is empty')
        python = self.expression(0)
        if self.peek() is not None:
            token = self.peek()
            raise _ParseError(f"unexpected {_shown(token)} at position {token.at}")
        return python

    def separates(self, token):
        """Inside brackets, whitespace before an operand starts a new element
        ([a -b] is two elements, [a - b] one)."""
        if not self.in_brackets[-1] or not token.space:
            return False
        if token.kind in ('number', 'name', 'string') or token.text in ('(', '[', '~', '!'):
            return True
        following = self.peek(1)
        return token.text in ('+', '-') and following is not None and not following.space

    def expression(self, least):
        """Arithmetic is written as it stands (Python's + - * / @ // have
        Octave's precedence and associativity); every few hundred terms of a
        sum open a parenthesized group, so that the tree of a long sum stays
        shallow (Python builds its trees recursively). The rest is
        parenthesized, a chain of one & or | as one group."""
        left, chain, terms, grouped = self.unary(), None, 0, False
        while True:
            token = self.peek()
            if token is None or token.text not in _BINARY or self.separates(token) \
                    or _BINARY[token.text][0] < least:
                return left + ')' if grouped else left
            level, python = _BINARY[token.text]
            self.take()
            right = self.expression(level + 1)
            if level == _SUM_LEVEL:
                terms += 1
                if terms % _TERMS_PER_GROUP:
                    left = f'{left} {python} {right}'
                else:
                    sign = '- ' if python == '-' else ''
                    left = f'{left + ")" if grouped else left} + ({sign}{right}'
                    grouped = True
                continue
            if grouped:
                left, grouped = left + ')', False
            if token.text in ('\\', '.\\'):
                left, chain = f'({right} {python} ({left}))', None
            elif level >= _SUM_LEVEL:
                left, chain = f'{left} {python} {right}', None
            elif chain == (level, python):
                left = f'{left[:-1]} {python} {right})'
            else:
                left = f'({left} {python} {right})'
                chain = (level, python) if level < _RELATION_LEVEL else None

    def unary(self):
        token = self.peek()
        if token is not None and token.text in _UNARY:
            self.take()
            return f'({_UNARY[token.text]} {self.expression(_UNARY_PRECEDENCE)})'
        return self.power()

    def power(self):
        base = self.primary()
        while self.peek() is not None and self.peek().text in _POWER and not self.separates(self.peek()):
            python = _POWER[self.take().text]
            base = f'({base} {python} {self.power_operand()})'
        return base

    def power_operand(self):
        token = self.peek()
        if token is not None and token.text in _UNARY:
            self.take()
            return f'({_UNARY[token.text]} {self.power_operand()})'
        return self.primary()

    def primary(self):
        token = self.take()
        if token.kind in ('number', 'string'):
            return self.literal(token)
        if token.kind == 'name':
            name = self.alias.get(token.text, token.text)
            following = self.peek()
            if following is not None and following.text == '(' and not self.separates(following):
                self.take('(')
                return f'{name}({self.arguments()})'
            return name
        if token.text == '(':
            self.in_brackets.append(False)
            inner = self.expression(0)
            self.in_brackets.pop()
            self.take(')')
            return f'({inner})'
        if token.text == '[':
            return self.brackets()
        raise _ParseError(f"unexpected {_shown(token)} at position {token.at}")

    def arguments(self):
        self.in_brackets.append(False)
        items = []
        if self.peek() is not None and self.peek().text == ')':
            self.take(')')
        else:
            while True:
                items.append(self.expression(0))
                if self.take().text == ')':
                    break
                if self.tokens[self.at - 1].text != ',':
                    raise _ParseError(f"expected ',' or ')' at position {self.tokens[self.at - 1].at}")
        self.in_brackets.pop()
        return ', '.join(items)

    def brackets(self):
        self.in_brackets.append(True)
        rows, row = [], []
        while True:
            token = self.peek()
            if token is None:
                raise _ParseError("a '[' is not closed")
            if token.text == ']':
                self.take()
                break
            if token.text in (';', ',') or token.kind == 'newline':
                self.take()
                if token.text != ',':
                    rows.append(row)
                    row = []
                continue
            row.append(self.expression(0))
        rows.append(row)
        self.in_brackets.pop()
        rows = [r for r in rows if r]
        return '[' + ', '.join('[' + ', '.join(r) + ']' for r in rows) + ']'

    def literal(self, token):
        name = f'{self.alias[None]}{len(self.literals)}'
        self.literals[name] = _Quoted(_string_value(token.text), token.at) if token.kind == 'string' \
            else _number_value(token.text)
        return name


class _Quoted:
    """A quoted text of the input and its position. It is never a value and
    never handed on as it stands (SymPy's constructors would evaluate a str):
    a call takes it only as an option its builder declares (register_name's
    texts), as a plain str."""

    __slots__ = ('text', 'at')

    def __init__(self, text, at):
        self.text, self.at = text, at


def _string_value(quoted):
    body = quoted[1:-1]
    return body.replace("''", "'") if quoted[0] == "'" else re.sub(r'\\(.)', r'\1', body)


def _number_value(literal):
    imaginary = literal[-1] in 'ijIJ'
    digits = literal[:-1] if imaginary else literal
    value = _decimal(digits.replace('d', 'e').replace('D', 'e'))
    return value * sp.I if imaginary else value


# The most significant digits decimal text may have (Python's limit for the
# integer text Float's reader makes of them).
MAX_DECIMAL_DIGITS = 4300


def _decimal(digits):
    """Integer text exactly; decimal text as a Float with those digits (and at
    least the working precision). The digits are the tokenizer's number (or
    parse_name_or_number's), digits, a point and an exponent alone: Integer
    reads them with int() and Float with mpmath's reader of numbers, neither
    of which evaluates text."""
    if re.fullmatch(r'\d+', digits):
        return sp.Integer(_text_int(digits))
    mantissa = re.split('[eE]', digits)[0].replace('.', '').lstrip('0')
    if len(mantissa) > MAX_DECIMAL_DIGITS:  # the reader would fail, echoing the text
        raise _ParseError(f'a decimal number of {len(mantissa)} digits is longer than the '
                          f'{MAX_DECIMAL_DIGITS} digits a decimal may have')
    return sp.Float(digits, max(len(mantissa), _digits()))


_CONSTANTS = {
    'pi': sp.pi, 'Inf': sp.oo, 'inf': sp.oo, 'NaN': sp.nan, 'nan': sp.nan,
    'eulergamma': sp.EulerGamma, 'catalan': sp.Catalan,
    'symtrue': sp.true, 'symfalse': sp.false, 'true': sp.true, 'false': sp.false,
    'GoldenRatio': sp.GoldenRatio, 'TribonacciConstant': sp.TribonacciConstant,
    'eps': eps,  # the error term sym(x, 'e') shows
}


def _sympy_function(name):
    """A SymPy function class by its SymPy name, or None: only classes of
    applied functions (sin, besselj, Heaviside, Max, ...), never other SymPy
    names (sympify, lambdify, ...)."""
    found = getattr(sp, name, None)
    if (isinstance(found, type) and issubclass(found, sp.core.function.Application)
            and found is not sp.Function and not issubclass(found, AppliedUndef)):
        return found
    return None


def _kind(value):
    if isinstance(value, _Quoted):
        return f'the quoted text at position {value.at}'
    if isinstance(value, str):
        return 'text'
    if isinstance(value, Array):
        return f'a {value.rows}x{value.cols} array'
    return f"'{_element_text(value)}'"


class _Builder:
    """The walk over the Python tree: builds SymPy objects from an allowlist
    of node types."""

    def __init__(self, literals, alias):
        self.literals = literals
        self.names = {python: octave for octave, python in alias.items() if octave is not None}

    def build(self, node):
        method = getattr(self, 'node_' + type(node).__name__, None)
        if method is None:
            raise _ParseError(f'{type(node).__name__} is not allowed in sym text')
        return method(node)

    def payload(self, node):
        value = self.build(node)
        if not _is_payload(value):
            raise _ParseError(f'{_kind(value)} cannot be used as a value here')
        return value

    def node_Expression(self, node):
        return self.payload(node.body)

    def node_Name(self, node):
        if node.id in self.literals:
            return self.literals[node.id]
        name = self.names.get(node.id, node.id)
        if name in _CONSTANTS:
            return _CONSTANTS[name]
        return _symbol(name)

    def node_BinOp(self, node):
        """A chain of + and - (or of * and /) at once: a long sum neither
        recurses deeply nor makes SymPy merge terms once a term."""
        group = _CHAINS.get(type(node.op).__name__)
        steps = []
        while isinstance(node, ast.BinOp) and (not steps or _CHAINS.get(type(node.op).__name__) == group):
            op = type(node.op).__name__
            if op not in _ARITHMETIC:
                raise _ParseError(f'the operator {op} is not allowed in sym text')
            steps.append((op, node.right))
            node = node.left
            if group is None:
                break
        value = self.payload(node)
        operands = [(op, self.payload(right)) for op, right in reversed(steps)]
        if group is not None and isinstance(value, sp.Expr) and \
                all(isinstance(v, sp.Expr) for _, v in operands):
            if group == 'sum':
                return sp.Add(value, *(v if op == 'Add' else -v for op, v in operands))
            return sp.Mul(value, *(v if op in ('Mult', 'MatMult') else 1 / v for op, v in operands))
        for op, right in operands:
            value = _ARITHMETIC[op](value, right)
        return value

    def node_UnaryOp(self, node):
        op = type(node.op).__name__
        if op not in _UNARY_BUILD:
            raise _ParseError(f'the operator {op} is not allowed in sym text')
        return elementwise('unary', _UNARY_BUILD[op], self.payload(node.operand))

    def node_Compare(self, node):
        left = self.payload(node.left)
        for op, right in zip(node.ops, node.comparators):
            make = _RELATIONS[type(op).__name__]
            left = elementwise('relation', make, left, self.payload(right))
        return left

    def node_BoolOp(self, node):
        make = sp.And if isinstance(node.op, ast.And) else sp.Or
        return elementwise('logic', make, *(self.payload(v) for v in node.values))

    def node_List(self, node):
        rows = []
        for row in node.elts:
            if not isinstance(row, ast.List):
                raise _ParseError('array rows must be lists')
            rows.append([self.payload(e) for e in row.elts])
        return _concatenate(rows)

    def node_Call(self, node):
        if not isinstance(node.func, ast.Name) or node.keywords:
            raise _ParseError('only calls of functions by name are allowed')
        name = self.names.get(node.func.id, node.func.id)
        args = [self.build(a) for a in node.args]
        for a in args:
            if not (_is_payload(a) or isinstance(a, _Quoted)):
                raise _ParseError(f'{name}: bad argument')
        args = [_option(name, a) if isinstance(a, _Quoted) else a for a in args]
        own = OCTAVE_FUNCTIONS.get(name)
        if own is not None:
            return _map(name, own, args)
        if name in READS:
            build = READS[name]
            if name in ELEMENTWISE:
                return _map(name, build, args)
            return build(*args)
        cls = _sympy_function(name)
        if cls is not None:
            return _map(name, cls, args)
        return _map(name, sp.Function(name), args)


def _option(name, quoted):
    """A quoted text in a call of name: the option it stands for, when
    name's builder of the table takes it; an error naming its position
    otherwise (the package's own classes and SymPy's take no text)."""
    accepts = TEXTS.get(name)
    if accepts is None or name in OCTAVE_FUNCTIONS or not accepts(quoted.text):
        raise _ParseError(f'{name}: the quoted text at position {quoted.at} is not an option of {name}')
    return quoted.text


def _map(name, build, args):
    """build applied element by element over array arguments (text passed on)."""
    payloads = [a for a in args if not isinstance(a, str)]
    if not any(isinstance(a, Array) for a in payloads):
        return build(*args)
    slots = [k for k, a in enumerate(args) if not isinstance(a, str)]

    def element(*values):
        full = list(args)
        for k, v in zip(slots, values):
            full[k] = v
        return build(*full)
    return elementwise(name, element, *payloads)


def _elementwise(f):
    return lambda a, b: elementwise('arithmetic', f, a, b)


def _matrix_product(a, b):
    if isinstance(a, Array) and isinstance(b, Array):
        if a.cols != b.rows:
            raise _ParseError(f'operator *: nonconformant arguments (op1 is {a.rows}x{a.cols}, '
                              f'op2 is {b.rows}x{b.cols})')
        return from_matrix(a.matrix() * b.matrix())
    return _elementwise(lambda x, y: x * y)(a, b)


def _matrix_division(a, b):
    if isinstance(b, Array):
        raise _ParseError('matrix division by an array is not supported in text')
    return _elementwise(lambda x, y: x / y)(a, b)


def _matrix_power(a, b):
    if isinstance(a, Array) or isinstance(b, Array):
        if isinstance(a, Array) and a.rows == a.cols and isinstance(b, sp.Integer):
            return from_matrix(a.matrix() ** b)
        raise _ParseError('^ of arrays needs a square matrix and an integer power (.^ works element-wise)')
    return a ** b


_ARITHMETIC = {
    'Add': _elementwise(lambda x, y: x + y), 'Sub': _elementwise(lambda x, y: x - y),
    'Mult': _elementwise(lambda x, y: x * y), 'Div': _elementwise(lambda x, y: x / y),
    'Pow': _elementwise(lambda x, y: x ** y),
    'MatMult': _matrix_product, 'FloorDiv': _matrix_division, 'BitXor': _matrix_power,
}
_CHAINS = {'Add': 'sum', 'Sub': 'sum', 'Mult': 'product', 'Div': 'product',
           'MatMult': 'product', 'FloorDiv': 'product'}
def _negation(e):
    """~e as the operator builds it: a negated inequality stays so."""
    if isinstance(e, (sp.StrictLessThan, sp.LessThan)):
        return sp.Not(e, evaluate=False)
    return sp.Not(e)


_UNARY_BUILD = {'USub': lambda x: -x, 'UAdd': lambda x: x, 'Invert': _negation}
_RELATIONS = {  # > and >= stored as < and <= with the sides swapped
    'Eq': sp.Eq, 'NotEq': sp.Ne, 'Lt': sp.Lt, 'LtE': sp.Le,
    'Gt': lambda a, b: sp.Lt(b, a), 'GtE': lambda a, b: sp.Le(b, a),
}


def _concatenate(rows):
    """[a, b; c, d] of payloads: each row side by side, the rows stacked."""
    blocks = []
    for row in rows:
        parts = [payloads.parts(p) for p in row]
        parts = [p for p in parts if p[0] * p[1] > 0 or p[:2] != (0, 0)]
        if not parts:
            continue
        height = parts[0][0]
        if any(p[0] != height for p in parts):
            raise _ParseError('horizontal dimensions mismatch in [...]')
        flat = []
        for rows_, cols_, f in parts:
            flat += f
        blocks.append((height, sum(p[1] for p in parts), flat))
    if not blocks:
        return Array(0, 0, ())
    width = blocks[0][1]
    if any(b[1] != width for b in blocks):
        raise _ParseError('vertical dimensions mismatch in [...]')
    height = sum(b[0] for b in blocks)
    columns = []
    for j in range(width):
        for h, _, flat in blocks:
            columns += flat[j * h:(j + 1) * h]
    return array(height, width, columns)


def _aliases(tokens):
    """Python names for the Octave names that are Python keywords (in, and,
    lambda, ...) and a prefix for literals, none of which the text uses."""
    used = {t.text for t in tokens if t.kind == 'name'}
    prefix = 'lit'
    while any(u.startswith(prefix) for u in used):
        prefix += 'q'
    alias = {None: prefix + '_'}
    for name in used:
        if keyword.iskeyword(name) or keyword.issoftkeyword(name):
            alias[name] = f'{prefix}_kw_{name}'
    return alias


def parse(source, name='str2sym'):
    """str2sym(text): the payload Octave text describes; an Error naming the
    function for text that is not an expression of sym values."""
    if not isinstance(source, str):
        raise Error(f'{name}: the argument must be text')
    try:
        tokens = _tokens(source)
        literals, alias = {}, _aliases(tokens)
        python = _Reader(tokens, literals, alias).whole()
        tree = ast.parse(python, mode='eval')
        return _Builder(literals, alias).build(tree)
    except _ParseError as e:
        raise Error(f'{name}: {e}') from None
    except Error:
        raise
    except RecursionError:
        raise Error(f'{name}: the text is nested too deeply') from None
    except MemoryError:
        raise Error(f'{name}: the text makes a value too large to hold') from None
    except SyntaxError as e:
        raise Error(f'{name}: cannot read the text ({e.msg})') from None
    except (TypeError, ValueError, AttributeError, sp.SympifyError,
            sp.PolynomialError, NotImplementedError) as e:
        raise Error(f'{name}: cannot make a sym value of {source!r}: {e}') from None


_NAME = re.compile(r'[A-Za-z][A-Za-z0-9_]*')
_NUMBER = re.compile(r'[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?')
_RATIONAL = re.compile(r'([+-]?\d+)/(\d+)')


def _is_name_or_number(text_):
    """Whether text is what parse_name_or_number reads."""
    text_ = text_.strip()
    return bool(_NAME.fullmatch(text_) or _RATIONAL.fullmatch(text_) or _NUMBER.fullmatch(text_))


def parse_name_or_number(source, name='sym'):
    """sym(text) of a variable name (the engine's variable of that name) or a
    number: integers and p/q exactly, decimal text as a Float of its digits."""
    text_ = source.strip() if isinstance(source, str) else None
    if text_ is None:
        raise Error(f'{name}: the argument must be text')
    if _NAME.fullmatch(text_):
        return _symbol(text_)
    fraction = _RATIONAL.fullmatch(text_)
    if fraction:
        if int(fraction.group(2).lstrip('0') or '0') == 0:
            return sp.Integer(_text_int(fraction.group(1))) / sp.S.Zero
        return sp.Rational(_text_int(fraction.group(1)), _text_int(fraction.group(2)))
    if _NUMBER.fullmatch(text_):
        sign = -1 if text_.startswith('-') else 1
        return sign * _decimal(text_.lstrip('+-'))
    raise Error(f"{name}: '{source}' is not a variable name or a number "
                       f"(str2sym reads expressions)")
