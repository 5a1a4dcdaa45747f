"""Making sym values: sym, syms and symfun."""
import re as _re

import sympy as _sp

from . import numbers
from .errors import Error
from .payloads import Array, Assign, Retag, SymFun, array, from_matrix, parts
from .table import octave_function
from .numbers import _flag_value, _positive_integer
from .printer import _text
from .convert import _as_operand, from_sympy
from .operators import _divide, _map_payload
from .assumptions import (_assume, _clear_names, _composed, _keeps_assumptions_on_error,
                          _set_condition, _set_names, symbol)


# ---- making sym values ------------------------------------------------------------


_NAME = _re.compile(r'[A-Za-z][A-Za-z0-9_]*\Z')
_INTEGER_TEXT = _re.compile(r'[+-]?\d+\Z')
_FRACTION_TEXT = _re.compile(r'([+-]?\d+)\s*/\s*(\d+)\Z')
_DECIMAL_TEXT = _re.compile(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\Z')
_SPECIAL_TEXT = {'Inf': _sp.oo, 'inf': _sp.oo, '-Inf': -_sp.oo, '-inf': -_sp.oo,
                 '+Inf': _sp.oo, 'NaN': _sp.nan, 'nan': _sp.nan}


def _number_text(text):
    """The exact value of numeric text, or None: integers and fractions
    exactly, decimals as a float of the digits written. Each form is matched
    whole first (digits, a sign, a point, an exponent), so Integer and
    Rational get int()'s digits and Float mpmath's reader of numbers: none
    of them evaluates text."""
    text = text.strip()
    if _INTEGER_TEXT.match(text):
        return _sp.Integer(text)
    m = _FRACTION_TEXT.match(text)
    if m:
        if int(m.group(2)) == 0:
            return _divide(_sp.Integer(m.group(1)), _sp.Integer(0))
        return _sp.Rational(int(m.group(1)), int(m.group(2)))
    if _DECIMAL_TEXT.match(text):
        digits_written = len(_re.sub(r'[^0-9]', '', text.split('e')[0].split('E')[0]).lstrip('0'))
        return _sp.Float(text, max(digits_written, numbers.digits))
    return _SPECIAL_TEXT.get(text)


# Octave's keywords (its iskeyword ()): no variable can be called so.
KEYWORDS = frozenset("""
    __FILE__ __LINE__ break case catch classdef continue do else elseif end end_try_catch
    end_unwind_protect endarguments endclassdef endenumeration endevents endfor endfunction
    endif endmethods endparfor endproperties endspmd endswitch endwhile for function global
    if otherwise parfor persistent return spmd switch try until unwind_protect
    unwind_protect_cleanup while""".split())

# The most elements a requested size may have: each element is a Python
# object of its own, and more would not fit in memory.
MAX_ELEMENTS = 10 ** 7


def octave_name(text):
    """Whether text is a name Octave reads as itself (an identifier, not a
    keyword): the names sym and syms make, and the only ones whose text in
    code or in a saved file is that of a variable or a function."""
    return isinstance(text, str) and _NAME.match(text) is not None and text not in KEYWORDS


def foreign_name(value):
    """The first name in a value that is not an Octave name, as ('variable',
    name) or ('function', name), or None. Every symbol counts (bound ones
    too), and every undefined function's name; a limit's side is SymPy's
    Symbol('+'), '-' or '+-', and is no name."""
    elements = list(parts(value.formula)[2]) + list(value.vars) if isinstance(value, SymFun) \
        else list(parts(value)[2])
    seen, stack = set(), [e for e in elements if isinstance(e, _sp.Basic)]
    while stack:
        node = stack.pop()
        if node in seen:
            continue
        seen.add(node)
        if isinstance(node, _sp.Symbol):
            if not octave_name(node.name):
                return 'variable', node.name
            continue
        if isinstance(node, _sp.core.function.AppliedUndef) and not octave_name(node.func.__name__):
            return 'function', node.func.__name__
        args = node.args[:3] if isinstance(node, _sp.Limit) else node.args
        stack.extend(a for a in args if isinstance(a, _sp.Basic))
    return None


def _checked_name(function, text):
    if text in KEYWORDS:
        raise Error(f"{function}: '{text}' is a keyword of Octave, not a variable name")
    if not _NAME.match(text):
        raise Error(f"{function}: '{text}' is not a valid variable name")
    return text


def _two_dimensions(name, sizes):
    """(rows, cols) of a requested size, its numbers given (n alone is n x n):
    more than two dimensions (trailing ones aside) are refused as for any
    sym array, and so is a size of more than MAX_ELEMENTS elements."""
    sizes = list(sizes)
    while len(sizes) > 2 and sizes[-1] == 1:
        sizes.pop()
    if len(sizes) > 2:
        raise Error(f"a {'x'.join(map(str, sizes))} array cannot be a sym value: "
                    'sym arrays have two dimensions')
    rows, cols = sizes if len(sizes) == 2 else (sizes[0], sizes[0])
    if rows * cols > MAX_ELEMENTS:
        raise Error(f'{name}: a {rows}x{cols} sym array is more than the {MAX_ELEMENTS} '
                    'elements a sym array may have')
    return rows, cols


def _dimensions(name, value):
    """(rows, cols) of a size argument: n or [m n] (or [m n 1 ...])."""
    flat = parts(value)[2]
    if not flat:
        raise Error(f'{name}: the size must be n or [m n]')
    return _two_dimensions(name, [_positive_integer(name, 'the size', v, 0) for v in flat])


def _element_names(name, base, rows, cols):
    """Names of the elements of sym(BASE, [rows cols]), column by column:
    a1 a2 ... of a vector, A1_1 ... of a matrix, or BASE's %d filled in."""
    holes = base.count('%d')
    vector = rows == 1 or cols == 1
    names = []
    for j in range(cols):
        for i in range(rows):
            if holes == 1 and vector:
                names.append(base.replace('%d', str(i + j + 1)))
            elif holes == 2:
                names.append(base.replace('%d', str(i + 1), 1).replace('%d', str(j + 1), 1))
            elif holes == 0:
                names.append(f'{base}{i + j + 1}' if vector else f'{base}{i + 1}_{j + 1}')
            else:
                raise Error(f"{name}: '{base}' must have one %d per index of a {rows}x{cols} array")
    for n in names:
        _checked_name(name, n)
    return names


def _names_array(name, base, dims):
    rows, cols = dims
    names = _element_names(name, base, rows, cols)
    return names, array(rows, cols, [symbol(n) for n in names])


def _with_sets(name, names, sets):
    """Assumes sets ('real', ... or 'clear') on these names, replacing earlier
    ones; {old: new} of the Symbols that changed."""
    if sets == 'clear':
        return _clear_names(set(names))
    set_names = _set_names(name, sets)
    conditions = [_set_condition(_sp.Symbol(n), s) for n in names for s in set_names]
    return _composed(_clear_names(set(names)), _assume(conditions, True, name))


def _retagged(mapping, result):
    """result, with the workspace retagged first when symbols changed."""
    return Retag(mapping, result) if mapping else result


def _sym_of_object(x):
    """sym of a Python or SymPy object."""
    if isinstance(x, (Array, SymFun)):
        return x
    if isinstance(x, _sp.MatrixBase):
        return from_matrix(x)
    if isinstance(x, bool):
        return _sp.true if x else _sp.false
    if isinstance(x, (int, float, complex)):
        return _as_operand(x)
    if isinstance(x, _sp.Basic):
        return x
    if isinstance(x, (list, dict)):
        raise Error('sym: X must be a number, an array, text or a SymPy object, not a '
                    f'{"cell" if isinstance(x, list) else "struct"} (use cell2sym for a cell)')
    try:
        return from_sympy(_sp.sympify(x, strict=True))
    except (_sp.SympifyError, TypeError):
        raise Error(f'sym: cannot make a sym of a Python {type(x).__name__}') from None


@octave_function('sym', help='''
-- sym (X)
-- sym ('x')
-- sym ('x', SET)
-- sym ('x', 'clear')
-- sym ('A', [M N])
-- sym ('A', N)
-- sym ('x_%d', [1 N])
-- sym (TEXT_NUMBER)
-- sym (X, FLAG)
A symbolic value. Of a number or a double array, the exact value each double
stands for ('r': 1/10 for 0.1, pi, sqrt(2), else the exact binary value); FLAG
'd' gives a decimal of digits () significant digits, 'e' the 'r' value with an eps term for
its error, 'f' the exact binary value. Of a name, that variable (with its
assumptions; SET 'real', 'positive', 'integer', 'rational' or a cell of them
replaces them, 'clear' drops them). Of a name and a size, an array of
variables A1_1 ... (a vector: a1 a2 ...; %d in the name takes the indices).
Of numeric text, its exact value ('1/3', '98765432109876543210'), decimals
kept as written. Expression text is read by str2sym. A SymPy object stays as it is.

    sym (0.1) + 1            % 11/10
    x = sym ('x', 'positive');
    A = sym ('A', [2 2])     % [A1_1, A1_2; A2_1, A2_2]
''')
@_keeps_assumptions_on_error
def _sym(x, *options):
    if isinstance(x, str):
        return _sym_of_text(x, options)
    if options:
        flag = options[0]
        if len(options) > 1 or flag not in ('r', 'd', 'e', 'f'):
            raise Error("sym: the second input of sym (X, FLAG) must be 'r', 'd', 'e' or 'f'")
        value = _sym_of_object(x)
        if flag == 'r':
            return value
        # the double each element stood for comes back from its 'r' value
        return _map_payload(lambda e: _flagged_again(e, flag), value)
    return _sym_of_object(x)


def _flagged_again(e, flag):
    if not e.is_number:
        raise Error(f"sym: FLAG '{flag}' is for numbers, not '{_text(e)}'")
    value = complex(e)
    return _flag_value(flag)(value if value.imag else value.real)


def _sym_of_text(text, options):
    number = _number_text(text)
    if number is not None:
        if options:
            raise Error(f"sym: '{text}' is a number; sets and sizes are for names")
        return number
    if text in KEYWORDS:
        raise Error(f"sym: '{text}' is a keyword of Octave, not a variable name")
    if not _NAME.match(text.replace('%d', 'd') if options else text):
        raise Error(f"sym: '{text}' is not a variable name or a number "
                    '(for expression text use str2sym)')
    if not options:
        return symbol(text)
    first, rest = options[0], options[1:]
    if isinstance(first, str) or isinstance(first, list):
        if rest:
            raise Error('sym: called with too many inputs')
        mapping = _with_sets('sym', [text], first)
        return _retagged(mapping, symbol(text))
    dims = _dimensions('sym', first)
    names = _element_names('sym', text, *dims)
    mapping = {}
    if rest:
        if len(rest) > 1:
            raise Error('sym: called with too many inputs')
        mapping = _with_sets('sym', names, rest[0])
    return _retagged(mapping, array(dims[0], dims[1], [symbol(n) for n in names]))


# syms: the words of the command form arrive one by one ('f(x,' 'y)', '[1',
# '3]'); they are joined and read again as names with optional arguments and
# sizes, then the sets that apply to all of them.
# Each a whole word: '3q' is neither a size nor a name.
_SYMS_TOKEN = _re.compile(r'\s*(?:(?P<name>[A-Za-z]\w*)(?:\s*\((?P<args>[^()]*)\))?(?=[\s\[]|\Z)'
                          r'|\[(?P<dims>[^\]]*)\](?=\s|\Z)|(?P<number>\d+)(?=\s|\Z))')
_SYMS_SETS = ('real', 'positive', 'integer', 'rational', 'clear')


def _syms_items(args):
    """[(name, argument names or None, dims or None)] and the sets of syms' inputs."""
    words = []
    for a in args:
        if isinstance(a, str):
            words.append(a)
        elif isinstance(a, (Array, _sp.Basic)) and all(
                getattr(e, 'is_Integer', False) for e in parts(a)[2]):
            words.append('[' + ' '.join(str(e) for e in parts(a)[2]) + ']')
        else:
            raise Error('syms: inputs must be names, sizes or assumption sets')
    text = ' '.join(words)
    items, sets, position = [], [], 0
    while position < len(text.rstrip()):
        m = _SYMS_TOKEN.match(text, position)
        if not m or m.end() == position:
            raise Error(f"syms: cannot read '{text[position:].split()[0]}': not a name, "
                        'a size or an assumption set')
        position = m.end()
        if m.group('name'):
            name = m.group('name')
            if name in _SYMS_SETS and m.group('args') is None:
                sets.append(name)
                continue
            if sets:
                raise Error(f"syms: assumption sets come after the names ('{name}')")
            fargs = None
            if m.group('args') is not None:
                fargs = [_checked_name('syms', w.strip()) for w in m.group('args').split(',')]
            items.append([name, fargs, None])
        else:
            if not items or items[-1][2] is not None or sets:
                raise Error('syms: a size must follow a name')
            numbers = (m.group('dims') or m.group('number')).replace(',', ' ').split()
            if not numbers or not all(n.isdigit() for n in numbers):
                raise Error("syms: a size must be n or [m n]")
            items[-1][2] = _two_dimensions('syms', [int(n) for n in numbers])
    return items, sets


@octave_function('syms', help='''
-- syms x y ...
-- syms x y SET ...
-- syms f(x, y)
-- syms a [1 3]
-- syms A [M N]
-- syms A N
Makes symbolic variables in the workspace, clearing earlier assumptions on
their names; SET words ('real', 'positive', 'integer', 'rational') assume them
for all. A name with arguments makes an abstract symbolic function and its
argument variables; a name with a size makes an array of variables and each
element's variable (syms a [1 3]: a = [a1, a2, a3], and a1, a2, a3).

    syms x y real
    syms f(t)
    syms A [2 2]
''')
@_keeps_assumptions_on_error
def _syms(*args):
    if len(args) == 1 and isinstance(args[0], (Array, _sp.Symbol)) and not isinstance(args[0], str):
        names = [e.name for e in parts(args[0])[2] if isinstance(e, _sp.Symbol)]
        if len(names) != len(parts(args[0])[2]):
            raise Error('syms: the elements of V must be variables')
        args = tuple(names)
    if not args:
        raise Error('syms: name the variables to make (syms x y)')
    items, sets = _syms_items(args)
    if not items:
        raise Error('syms: name the variables to make (syms x y)')
    names = []
    for name, fargs, dims in items:
        _checked_name('syms', name)
        if dims is not None and fargs is None:
            names += _element_names('syms', name, *dims)
        elif fargs is None:
            names.append(name)
        names += fargs or []
    mapping = _clear_names(set(names))
    if sets and sets != ['clear']:
        mapping = _composed(mapping, _with_sets('syms', names, [s for s in sets if s != 'clear']))
    variables = {}
    for name, fargs, dims in items:
        if fargs is not None:
            vars_ = tuple(symbol(a) for a in fargs)
            variables.update({a: v for a, v in zip(fargs, vars_)})
            if dims is None:
                variables[name] = SymFun(_sp.Function(name)(*vars_), vars_)
            else:
                rows, cols = dims
                calls = [_sp.Function(n)(*vars_) for n in _element_names('syms', name, rows, cols)]
                variables[name] = SymFun(array(rows, cols, calls), vars_)
        elif dims is not None:
            element_names = _element_names('syms', name, *dims)
            variables.update({n: symbol(n) for n in element_names})
            variables[name] = array(dims[0], dims[1], [symbol(n) for n in element_names])
        else:
            variables[name] = symbol(name)
    return _retagged(mapping, Assign(variables))


@octave_function('symfun', help='''
-- symfun (FORMULA, VARS)
A symbolic function of the variables VARS (a variable or a row of them) whose
body is FORMULA (a sym expression or array). f (2) substitutes.

    syms x y; f = symfun (x*y + 1, [x y]); f (2, 3)      % 7
''')
def _symfun(formula, vars_):
    found = parts(vars_)[2]
    if not found or not all(isinstance(v, _sp.Symbol) for v in found):
        raise Error('symfun: VARS must be a variable or an array of variables')
    if len(set(found)) != len(found):
        raise Error('symfun: VARS must not repeat a variable')
    if isinstance(formula, SymFun):
        formula = formula.formula
    return SymFun(_sym_of_object(formula), found)


@octave_function('formula', help='''
-- formula (F)
The body of a symbolic function, a sym expression or array (a sym value is its
own formula).

    syms f(x); f(x) = x^2; formula (f)     % x^2
''')
def _formula(f):
    return f.formula if isinstance(f, SymFun) else _sym_of_object(f)


@octave_function('argnames', help='''
-- argnames (F)
The arguments of a symbolic function as a sym row, in definition order.

    syms h(t, a); argnames (h)        % [t, a]
''')
def _argnames(f):
    if not isinstance(f, SymFun):
        raise Error('argnames: F must be a symbolic function (symfun)')
    return array(1, len(f.vars), f.vars)
