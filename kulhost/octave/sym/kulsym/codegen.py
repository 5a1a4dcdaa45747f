"""Numeric code of sym values: matlabFunction and function_handle."""
import os
import re
import tempfile

import sympy as sp
from sympy.core.function import AppliedUndef
from sympy.printing.octave import OctaveCodePrinter

from .compat import printer_settings
from .errors import Error, warn
from .payloads import Array, Handle, SymFun, array, parts
from .elementwise import free_symbols
from .construction import foreign_name, octave_name
from .display import _formula
from .variables import symvar
from .printer import text
from .parser import _is_payload, parse_name_or_number


def _symvar(value):
    """The free variables of a payload in symvar order (a SymFun: its arguments first)."""
    return tuple(symvar(value))


# ---- numeric code: matlabFunction ------------------------------------------------
#
# A handle is plain Octave code (element-wise operators, numbers as doubles), so
# that calling it costs what the same anonymous function typed by hand costs:
# nothing in it calls back into Python.

# Functions SymPy's Octave printer writes that core Octave does not have (or has
# with another meaning: legendre gives associated Legendre functions).
_NOT_IN_OCTAVE = frozenset((
    'lambertw', 'zeta', 'polylog', 'coshint', 'sinhint', 'logint', 'fresnelc', 'fresnels',
    'chebyshevT', 'chebyshevU', 'legendre', 'hermite', 'laguerre', 'harmonic', 'bernoulli',
    'euler', 'fibonacci', 'CRootOf'))


class _NumericCode(OctaveCodePrinter):
    """Octave code evaluating an expression element by element on doubles."""

    def __init__(self):
        super().__init__(printer_settings(OctaveCodePrinter, strict=False, inline=True))
        self._not_supported, self._number_symbols = set(), set()  # doprint's, as _print is used

    def _print_Heaviside(self, expr):
        x = self._print(expr.args[0])
        at_origin = expr.args[1] if len(expr.args) > 1 else sp.S.Half
        return f'((({x}) > 0) + {self._print(at_origin)}*(({x}) == 0))'

    def _print_Piecewise(self, expr):
        # without an otherwise value, NaN where no condition holds (as the
        # value is there): 0 otherwise, plus 0/(any condition), which is NaN
        # there alone (a NaN branch would spread through the products)
        if expr.args[-1].cond is sp.true:
            return super()._print_Piecewise(expr)
        code = super()._print_Piecewise(sp.Piecewise(*expr.args, (0, True)))
        held = self._print(sp.Or(*(c for _, c in expr.args)))
        return f'({code} + 0./({held}))'

    def _print_DiracDelta(self, expr):
        # Inf where the argument is 0, else 0 (Inf^1 - 1 and Inf^0 - 1)
        return f'(Inf.^(({self._print(expr.args[0])}) == 0) - 1)'

    def _print_ComplexRootOf(self, expr):
        return self._print(expr.evalf(17))

    _print_CRootOf = _print_ComplexRootOf

    def _print_ComplexInfinity(self, expr):
        return 'Inf'

    def _print_EulerGamma(self, expr):
        return self._print(expr.evalf(17))

    _print_Catalan = _print_GoldenRatio = _print_EulerGamma


def _handle_inputs(name, entries):
    """(input names, {symbol: its Octave text}) of the handle's inputs: a symbol
    is one input, a vector one input whose elements are its columns (a row) or
    rows (a column), as in a call on stacked points."""
    names, replace = [], {}
    for k, entry in enumerate(entries, 1):
        flat = parts(entry)[2] if _is_payload(entry) else None
        if flat is None or not all(isinstance(s, sp.Symbol) for s in flat):
            raise Error(f"{name}: 'Vars' must hold symbols or vectors of symbols")
        if isinstance(entry, sp.Symbol):
            valid = octave_name(entry.name)
            input_name = entry.name if valid and entry.name not in names else f'in{k}'
            names.append(input_name)
            replace[entry] = sp.Symbol(input_name)
            continue
        input_name = f'in{k}'
        names.append(input_name)
        rows, cols, _ = parts(entry)
        for j, s in enumerate(flat, 1):
            index = f'(:,{j})' if rows == 1 else f'({j},:)' if cols == 1 else f'({j})'
            replace[s] = sp.Symbol(input_name + index)
    return names, replace


def _vars_entries(name, value):
    if isinstance(value, list):
        return [parse_name_or_number(v, name) if isinstance(v, str) else v for v in value]
    if isinstance(value, str):
        return [parse_name_or_number(value, name)]
    if isinstance(value, Array):
        return list(value.flat)
    if isinstance(value, sp.Symbol):
        return [value]
    raise Error(f"{name}: 'Vars' must be a sym vector or a cell of symbols and vectors")


def _options(name, args, known):
    options = {}
    if len(args) % 2:
        raise Error(f'{name}: options come in name, value pairs')
    for k in range(0, len(args), 2):
        key = args[k]
        match = [o for o in known if isinstance(key, str) and o.lower() == key.lower()]
        if not match:
            raise Error(f"{name}: unknown option {key!r} (known: {', '.join(known)})")
        options[match[0]] = args[k + 1]
    return options


def _flag(name, option, value):
    if isinstance(value, bool):
        return value
    if isinstance(value, sp.Basic) and value in (sp.S.Zero, sp.S.One, sp.true, sp.false):
        return bool(value)
    raise Error(f"{name}: '{option}' must be true or false")


def _expression_code(printer, value, first_input):
    """The Octave expression of one output: an array as [a, b; c, d] (each
    entry parenthesized where a space in it would split the row)."""
    value = _formula(value)
    rows, cols, flat = parts(value)
    if rows * cols == 0:
        return f'zeros({rows}, {cols})'
    cells = []
    for e in flat:
        code = printer._print(e)
        cells.append(f'({code})' if ' ' in code else code)
    if rows == cols == 1:
        code = printer._print(flat[0])
        if first_input is not None and not getattr(flat[0], 'free_symbols', None):
            code = f'{code} + zeros(size({first_input}))'  # a constant gets the input's shape
        return code
    return '[' + '; '.join(', '.join(cells[j * rows + i] for j in range(cols))
                           for i in range(rows)) + ']'


def _code_of_the_expression_alone(name, values):
    """Refuses what would put text of the user's into the code instead of
    the expression's meaning: a symbolic function with no formula (f(x), or
    system(x) read by str2sym) has no numeric meaning, and a call of its name
    would run whatever Octave has under that name; every variable (bound
    ones too) is written as a plain name."""
    elements = [e for v in values for e in parts(v)[2]]
    undefined = sorted({u.func.__name__ for e in elements for u in e.atoms(AppliedUndef)})
    if len(undefined) == 1:
        raise Error(f'{name}: {undefined[0]} is a symbolic function with no numeric meaning '
                    'in Octave: no code is generated for it')
    if undefined:
        raise Error(f"{name}: {', '.join(undefined)} are symbolic functions with no numeric "
                    'meaning in Octave: no code is generated for them')
    for e in elements:
        for s in e.atoms(sp.Symbol):
            if not _CODE_NAME.fullmatch(s.name):
                raise Error(f'{name}: the variable {s.name!r} cannot be written as Octave code')


def eval_text(value):
    """eval's text of a sym value: char(value), which Octave runs as code, so
    only where every name in it is an Octave name (a SymPy object can hold a
    Symbol or a Function called 'system(...); f', whose text would be that
    command): any other is an error naming it."""
    foreign = foreign_name(value)
    if foreign is not None:
        raise Error(f'eval: the {foreign[0]} name {foreign[1]!r} is not an Octave name: '
                    'the text of this sym value is not run')
    return text(value)


# a variable's name in the code: an identifier, or in1(:,2) for an element of a vector input
_CODE_NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*(?:\([:0-9,]+\))?')


def _check_code(name, printer, code):
    """Warns of what the code cannot compute in Octave: SymPy objects with no
    Octave code, functions core Octave lacks."""
    missing = sorted({type(e).__name__ if isinstance(e, sp.Basic) else str(e)
                      for e in printer._not_supported})
    missing += sorted(set(re.findall(r'\b([A-Za-z]\w*)\(', code)) & _NOT_IN_OCTAVE)
    if missing:
        missing = sorted(set(missing))
        warn(f"{name}: Octave has no numeric equivalent of {', '.join(missing)}: "
                    f"the function errors where it is needed")


def matlab_function(name, args):
    """matlabFunction(f1, ..., fN, options...): a Handle, or the handle of the
    function file it wrote."""
    count = next((k for k, a in enumerate(args) if isinstance(a, str)), len(args))
    if count == 0:
        raise Error(f'{name}: expected a sym expression')
    expressions, options = args[:count], _options(
        name, args[count:], ('Vars', 'File', 'Optimize', 'Outputs', 'Sparse', 'Comments'))
    for e in expressions:
        if not (_is_payload(e) or isinstance(e, SymFun)):
            raise Error(f'{name}: expected sym expressions before the options')
    if 'Vars' in options:
        entries = _vars_entries(name, options['Vars'])
    else:
        symfun = next((e for e in expressions if isinstance(e, SymFun)), None)
        everything = [x for e in expressions for x in parts(e)[2]]
        entries = list(symfun.vars) if symfun is not None else \
            list(_symvar(Array(1, len(everything), everything)))
    inputs, replace = _handle_inputs(name, entries)
    for e in expressions:
        unknown = free_symbols(_formula(e)) - set(replace)
        if unknown:
            names = ', '.join(sorted(s.name for s in unknown))
            raise Error(f"{name}: the free variables {names} are not among the inputs ('Vars')")
    values = [_replace_all(_formula(e), replace) for e in expressions]
    _code_of_the_expression_alone(name, values)
    if 'File' in options:
        return _function_file(name, options, inputs, values)
    if 'Optimize' in options:
        raise Error(f"{name}: 'Optimize' needs 'File'")
    sparse = _flag(name, 'Sparse', options.get('Sparse', False))
    printer = _NumericCode()
    first = inputs[0] if inputs else None
    codes = [_expression_code(printer, v, first) for v in values]
    if sparse:
        codes = [f'sparse({c})' for c in codes]
    body = codes[0] if len(codes) == 1 else f'deal({", ".join(codes)})'
    _check_code(name, printer, body)
    return Handle(f'@({", ".join(inputs)}) {body}')


def _replace_all(value, replace):
    rows, cols, flat = parts(value)
    return array(rows, cols, [e.xreplace(replace) for e in flat])


# Characters that end a line, or could in an editor's view: written in a
# comment as escapes, so that a comment stays one line of the file.
_LINE_BREAKING = re.compile('[\x00-\x1f\x7f\x85\u2028\u2029]')


def _comment_text(text):
    """One comment line of a generated file: a newline in the text is \\n."""
    return _LINE_BREAKING.sub(lambda m: m.group().encode('unicode_escape').decode('ascii'), text)


def file_name(name, path):
    """The 'File' option: a name without control characters."""
    if not isinstance(path, str) or not path or _LINE_BREAKING.search(path):
        raise Error(f"{name}: 'File' must be a file name (without control characters)")
    return path


def write_file(name, path, text):
    """Writes a generated file whole: into a new file beside it, then renamed
    over it, so that the name holds the old file or the new one, never a part,
    and a link of that name is replaced rather than written through to the
    file it points to."""
    folder = os.path.dirname(path) or '.'
    try:
        handle, temporary = tempfile.mkstemp(dir=folder, prefix='.' + os.path.basename(path) + '.')
    except OSError as e:
        raise Error(f"{name}: cannot write '{path}': {e.strerror}") from None
    try:
        with os.fdopen(handle, 'w', encoding='utf-8') as f:
            f.write(text)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)  # as open() would have made it
        os.replace(temporary, path)
    except OSError as e:
        os.unlink(temporary)
        raise Error(f"{name}: cannot write '{path}': {e.strerror}") from None


def _function_file(name, options, inputs, values):
    """Writes the Octave function file of 'File' (temporaries t2, t3, ... for
    common subexpressions with 'Optimize', the default) and returns its handle."""
    path = file_name(name, options['File'])
    if not path.endswith('.m'):
        path += '.m'
    function = os.path.basename(path)[:-2]
    if not octave_name(function):
        raise Error(f"{name}: '{function}' is not a valid Octave function name")
    outputs = options.get('Outputs', [f'out{k}' for k in range(1, len(values) + 1)])
    if isinstance(outputs, str):
        outputs = [outputs]
    if not isinstance(outputs, list) or len(outputs) != len(values) or len(set(outputs)) != len(outputs) \
            or not all(octave_name(o) for o in outputs):
        raise Error(f"{name}: 'Outputs' must name the {len(values)} outputs, "
                    'each a different variable name Octave allows')
    optimize = _flag(name, 'Optimize', options.get('Optimize', True))
    sparse = _flag(name, 'Sparse', options.get('Sparse', False))
    comments = options.get('Comments', [])
    comments = [comments] if isinstance(comments, str) else comments
    if not isinstance(comments, list) or not all(isinstance(c, str) for c in comments):
        raise Error(f"{name}: 'Comments' must be text or a cell of texts")

    shapes = [parts(v)[:2] for v in values]
    flat = [e for v in values for e in parts(v)[2]]
    temporaries = []
    if optimize and flat:
        temporaries, flat = sp.cse(flat, symbols=sp.numbered_symbols('t', start=2))
    printer = _NumericCode()
    lines = [f'function [{", ".join(outputs)}] = {function}({", ".join(inputs)})',
             f'%{function.upper()}',
             f'%    [{", ".join(o.upper() for o in outputs)}] = {function.upper()}'
             f'({", ".join(i.upper() for i in inputs)})']
    lines += [f'%    {_comment_text(c)}' for c in comments]
    lines += [f'  {t} = {printer._print(e)};' for t, e in temporaries]
    at = 0
    for output, (rows, cols) in zip(outputs, shapes):
        value = array(rows, cols, flat[at:at + rows * cols])
        at += rows * cols
        code = _expression_code(printer, value, inputs[0] if inputs else None)
        lines.append(f'  {output} = {"sparse(" + code + ")" if sparse else code};')
    lines.append('end')
    source = '\n'.join(lines) + '\n'
    _check_code(name, printer, source)
    write_file(name, path, source)
    return Handle(f'@{function}', written=function)
