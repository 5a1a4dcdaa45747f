"""The Octave functions on text: str2sym, pretty, latex, mathml, ccode,
fortran, matlabFunction, function_handle, texlabel and vpa (char, disp and
display are the value type's own, through text and show).
"""
import re

from . import numbers
from .errors import Error
from .payloads import Array, SymFun
from .table import octave_function
from .display import c_code, fortran_code, latex, mathml, pretty
from .printer import text
from .parser import _concatenate, _is_payload, parse
from .codegen import _options, file_name, matlab_function, write_file


# ---- the Octave functions ------------------------------------------------------


def _sym_argument(name, value):
    if not (_is_payload(value) or isinstance(value, SymFun)):
        raise Error(f'{name}: the argument must be a sym value')
    return value


@octave_function('str2sym', help='''
-- str2sym (TEXT)
Reads TEXT in Octave syntax into a sym value: operators (+ - * / ^ and
the element-wise .* ./ .^), relations (== ~= < <= > >=, and = read as ==),
logic (& | ~), numbers (1/3 exact, 0.25 kept as the decimal written, 2i),
pi, Inf, NaN, arrays [a, b; c, d] and the functions of the symbolic
interface by name (an unknown name called is a symbolic function). int,
limit, symsum and symprod are read unevaluated, as char shows them.
No variable is made or used: every name is a symbolic variable. Nothing
in TEXT runs: text that is not such an expression is an error.

    str2sym ('x^2 + sin(y)')
    str2sym ('diff(f(t), t) = -f(t)')
''')
def _str2sym(source):
    if isinstance(source, list):
        if not source:
            return Array(0, 0, ())
        return _concatenate([[parse(s) for s in source]])
    return parse(source)


@octave_function('vpa', help='''
-- vpa (S)
-- vpa (S, D)
Variable precision value of a sym expression or array: each number in it
evaluated to D significant digits (digits () by default); variables stay.
Text is read as str2sym reads it, so that vpa ('1/3') is 1/3 to D digits,
not the double 0.333... first.

    vpa (pi*x)        % 3.1415926535897932384626433832795*x
    vpa (sym (1)/3, 10)
    vpa ('pi', 32), vpa ('1/3')  % text read as str2sym reads it
''')
def _vpa_row(s, d=None):
    return numbers._vpa(parse(s, 'vpa') if isinstance(s, str) else s, d)


# char, disp and display are the value type's own (the adapter calls text and
# show); these give other renderings.
_TEXT_ROWS = [
    ('pretty', pretty, '''
-- pretty (S)
Shows a sym value in a 2-D layout of ASCII characters (fractions stacked,
exponents raised). With an output, the text.

    pretty (x^2/(y + 1))
'''),
    ('latex', latex, '''
-- latex (S)
LaTeX of a sym value; an array as
\\left(\\begin{array}{cc} a & b\\\\ c & d \\end{array}\\right).

    latex (x^2/2)     % \\frac{x^{2}}{2}
'''),
    ('mathml', mathml, '''
-- mathml (S)
Presentation MathML of a sym value, in a <math> element.
'''),
]


def _text_row(name, render, help_text):
    @octave_function(name, help=help_text)
    def row(value):
        return render(_sym_argument(name, value))
    return row


for _row in _TEXT_ROWS:
    _text_row(*_row)


_GREEK = frozenset(
    'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi pi rho sigma '
    'tau upsilon phi chi psi omega Gamma Delta Theta Lambda Xi Pi Sigma Upsilon Phi Psi '
    'Omega'.split())
_TEX_TOKEN = re.compile(r'(?P<name>[A-Za-z][A-Za-z0-9_]*)|(?P<number>\d+\.?\d*|\.\d+)|(?P<other>.)',
                        re.S)


def _tex_atom(name, literal):
    letters, digits = re.fullmatch(r'(.*?)(\d*)', name).groups()
    if not literal and letters in _GREEK:
        letters = '\\' + letters
    return '{' + letters + ('_{' + digits + '}' if digits and letters else digits) + '}'


def _tex_label(text, literal):
    """MATLAB's texlabel of an expression's text: names and numbers in
    braces, Greek names as TeX's letters, trailing digits as subscripts,
    exponents in braces, * as a space."""
    out = []
    tokens = [(m.lastgroup, m.group()) for m in _TEX_TOKEN.finditer(text)]
    k = 0
    while k < len(tokens):
        kind, value = tokens[k]
        if kind in ('name', 'number'):
            out.append(_tex_atom(value, literal) if kind == 'name' else '{' + value + '}')
        elif value == '*':
            out.append(' ')
        elif value == '^' and k + 1 < len(tokens) and tokens[k + 1][1] == '(':
            depth, end = 0, k + 1
            for end in range(k + 1, len(tokens)):
                depth += {'(': 1, ')': -1}.get(tokens[end][1], 0)
                if depth == 0:
                    break
            inner = ''.join(v for _, v in tokens[k + 2:end])
            out.append('^{' + _tex_label(inner, literal) + '}')
            k = end
        else:
            out.append(value)
        k += 1
    return ''.join(out)


@octave_function('texlabel', help='''
-- texlabel (F)
-- texlabel (F, 'literal')
The TeX form of an expression (a sym value, or its text) for a plot's
title or labels: names and numbers in braces, Greek names as TeX's
letters, trailing digits as subscripts, exponents raised. With 'literal',
Greek names stay as written.

    texlabel (x^2)                      % {x}^{2}
    texlabel ('lambda12^(3/2)/pi')      % {\lambda_{12}}^{{3}/{2}}/{\pi}
''')
def _texlabel(f, *option):
    if option and option != ('literal',):
        raise Error("texlabel: the option must be 'literal'")
    if not isinstance(f, str):
        if not _is_payload(f):
            raise Error('texlabel: F must be a sym value or text')
        f = text(f)
    return _tex_label(f, bool(option))


def _code_row(name, render, help_text):
    @octave_function(name, help=help_text)
    def row(value, *options):
        code = render(_sym_argument(name, value))
        path = _options(name, options, ('File',)).get('File')
        if path is None:
            return code
        write_file(name, file_name(name, path), code + '\n')
        return None
    return row


_code_row('ccode', c_code, '''
-- ccode (S)
-- ccode (S, 'File', NAME)
C code (C99) of a sym value: the statement t0 = ...; an array one
statement an element, A0[i][j] = ...;. With 'File', written to NAME.

    ccode (x^2 + sin(x))   % t0 = pow(x, 2) + sin(x);
''')
_code_row('fortran', fortran_code, '''
-- fortran (S)
-- fortran (S, 'File', NAME)
Fortran code of a sym value: the statement t0 = ...; an array one
statement an element, A0(i,j) = .... With 'File', written to NAME.

    fortran (x^2 + sin(x))   % t0 = x**2 + sin(x)
''')


_MATLAB_FUNCTION_HELP = '''
-- {name} (F)
-- {name} (F1, ..., FN)
-- {name} (..., 'Vars', VARS)
-- {name} (..., 'File', FILE, 'Optimize', TF, 'Outputs', NAMES, 'Comments', TEXT)
A function handle evaluating sym expressions on doubles, element by
element: plain Octave code with .* ./ .^, running as fast as the same
anonymous function typed by hand. The inputs are symvar (F) in order (a
symbolic function: its arguments), or VARS: a sym vector (one input a
variable) or a cell whose vector entries are one input each (its elements
the columns of a row, the rows of a column). An array F gives an array of
its shape; several F a handle of as many outputs. With 'File' the code is
written to the function file FILE (with temporaries t2, t3, ... for common
parts unless 'Optimize' is false) and the handle calls it. Functions core
Octave lacks give a warning.

    g = {name} (x^2*y)         % @(x, y) x.^2.*y
    g = {name} (sin (x)^2); g (linspace (0, 1, 5))
'''

for _name in ('matlabFunction', 'function_handle'):
    octave_function(_name, help=_MATLAB_FUNCTION_HELP.format(name=_name))(
        lambda *args, _name=_name: matlab_function(_name, list(args)))
