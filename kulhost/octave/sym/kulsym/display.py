"""Display of sym values: what Octave prints after 'name =' (show,
name_tag), and the pretty, LaTeX, MathML, C and Fortran forms.
"""
import sympy as sp
from sympy.printing.c import C99CodePrinter
from sympy.printing.fortran import FCodePrinter

from .compat import printer_settings
from .payloads import Array, SymFun
from .printer import _element_text


# ---- display -------------------------------------------------------------------


def show(value):
    """What Octave prints after 'name =': a scalar on one line; an array one
    bracketed row a line, each column right-aligned to its widest entry."""
    if isinstance(value, SymFun):
        value = value.formula
    if not isinstance(value, Array):
        return _element_text(value)
    rows, cols = value.shape
    if rows * cols == 0:
        return f'Empty sym: {rows}-by-{cols}'
    cells = [_element_text(e) for e in value.flat]
    widths = [max(len(cells[j * rows + i]) for i in range(rows)) for j in range(cols)]
    return '\n'.join('[' + ', '.join(cells[j * rows + i].rjust(widths[j]) for j in range(cols)) + ']'
                     for i in range(rows))


def name_tag(value, name):
    """The header Octave shows before a value: f(x, y) for a symbolic function."""
    if isinstance(value, SymFun):
        return f'{name}({", ".join(v.name for v in value.vars)})'
    return name


def _formula(value):
    return value.formula if isinstance(value, SymFun) else value


def pretty(value):
    """SymPy's 2-D ASCII layout of the value."""
    value = _formula(value)
    if isinstance(value, Array):
        if 0 in value.shape:
            return show(value)
        if all(isinstance(e, sp.Expr) for e in value.flat):
            return sp.pretty(value.matrix(), use_unicode=False)
        return show(value)
    return sp.pretty(value, use_unicode=False)


def latex(value):
    """LaTeX of the value; an array as \\left(\\begin{array}{cc}...\\end{array}\\right)."""
    value = _formula(value)
    if not isinstance(value, Array):
        return sp.latex(value, imaginary_unit='ri')
    rows, cols = value.shape
    body = '\\\\ '.join(' & '.join(sp.latex(value[i, j], imaginary_unit='ri') for j in range(cols))
                        for i in range(rows))
    return f'\\left(\\begin{{array}}{{{"c" * cols}}} {body} \\end{{array}}\\right)'


def mathml(value):
    value = _formula(value)
    if isinstance(value, Array):
        value = value.matrix() if 0 not in value.shape else sp.ImmutableMatrix(0, 0, [])
    return ('<math xmlns="http://www.w3.org/1998/Math/MathML" display="block">'
            + sp.mathml(value, printer='presentation') + '</math>')


def _code(value, element_code, scalar_name, element_name):
    """C or Fortran statements assigning the value (an array element by element)."""
    value = _formula(value)
    if not isinstance(value, Array):
        return element_code(value, scalar_name)
    return '\n'.join(element_code(value[i, j], element_name(i, j))
                     for i in range(value.rows) for j in range(value.cols))


# A function the language lacks (besselj in C) is written as a call, with a
# comment that names it, as SymPy's code printers did before they raised.
_C_SETTINGS = printer_settings(C99CodePrinter, strict=False)
_FORTRAN_SETTINGS = printer_settings(FCodePrinter, strict=False)


def c_code(value):
    return _code(value, lambda e, name: sp.ccode(e, assign_to=name, standard='C99',
                                                 **_C_SETTINGS),
                 't0', lambda i, j: f'A0[{i}][{j}]')


def fortran_code(value):
    return _code(value, lambda e, name: sp.fcode(e, assign_to=name, source_format='free',
                                                 standard=95, **_FORTRAN_SETTINGS),
                 't0', lambda i, j: f'A0({i + 1},{j + 1})')
