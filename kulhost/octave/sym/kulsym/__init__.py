"""The sym value's Python side, as the Octave adapter calls it.

The adapter (the C++ of the sym value type) holds a sym value as its elements
and hands Python a *payload*:
  - a 1 x 1 sym is its one SymPy object (an Expr, a Relational, a Boolean, ...);
  - any other size is an Array (rows x cols, elements column by column);
  - a symbolic function is a SymFun (formula: either of the above; vars: a tuple
    of Symbols, in definition order).
Every function that takes or returns a value works on payloads; the adapter
converts Octave's own values before it calls (see `call`).

What the adapter calls (everything else is the modules' own):
  array(rows, cols, flat)          payload of rows x cols elements (column by column)
  parts(payload)                   (rows, cols, flat) of any payload (a SymFun: of its formula)
  exact(converted)                 the 'r' value of a double (a Python float) or of what
                                   sympy__double2sym made of doubles
  complex_exact(re, im)            re + im*1i of two such payloads
  flagged(rows, cols, values, f)   sym(x, f) of raw doubles, f 'r', 'd', 'e' or 'f'
  binary[op](a, b), unary[op](a)   Octave's operators on payloads
  truth(payload)                   if/while/logical(): bool, or Error naming the condition
  subscript(payload)               the value as an index: Numbers (doubles or a logical mask)
  call(name, args, nargout)        a function of the table: a tuple of nargout outputs
  FUNCTIONS                        the table: name -> Function (with its help text)
  forget_assumptions()             clear all: {old: new} Symbols for a Retag
  retagged(items, mappings)        a tuple of SymPy objects with the Retags' Symbols since
                                   they were made swapped, nothing evaluated
  to_sympy(payload), from_sympy(o) a payload as SymPy works on it, and back
  text(payload)                    char(s): Octave input syntax
  eval_text(payload)               the text eval runs: char(s), or an Error naming a name in it
                                   that Octave would not read as that name
  show(payload), name_tag(p, name) the display after 'name =', and 'f(x)' of a symfun
  save_text(payload), load_text(s) the value as one text, and back without running it
  Error, pending_warnings          a misuse shown by its message alone; the warnings
                                   queued by the call, which the adapter issues
  Array, SymFun, Numbers, Cells, Handle, Assign, Retag   the payloads and the other outputs
  Column                           a column cell argument: a list that says it stands upright

Each of these runs with SymPy's evaluation of text closed (text_guard).

The modules, from the core up (each imports only the ones above it):
  compat                                              what differs between SymPy releases
  text_guard                                          SymPy's evaluation of text, closed
  errors, payloads, table, elementwise, numbers       the value and its table
  names, printer, display                             the text of values
  convert, operators, truth, variables, assumptions   values at work
  construction, answers, subs, logic, cells, elementary   rows of the table
  parser, name_rows, saved, codegen, text_functions   text read, saved and compiled
  arguments; calculus, transforms, algebra, solve, linalg, higher   the mathematics
by area: the adapter loads each area after this package, and one that fails
takes only its own functions away.
"""
from . import answers, cells, elementary, logic, subs  # noqa: F401  (rows of the table)
from . import name_rows, text_functions  # noqa: F401  (rows of the table of names, text functions)
from .assumptions import forget_assumptions, retagged
from .convert import from_sympy, to_sympy
from .display import name_tag, show
from .errors import Error, pending_warnings
from .numbers import complex_exact, exact, flagged
from .operators import binary, unary
from .payloads import Array, Assign, Cells, Column, Handle, Numbers, Retag, SymFun, array, parts
from .printer import text
from .codegen import eval_text
from .saved import load_text, save_text
from .table import FUNCTIONS, call
from .truth import subscript, truth
from . import text_guard

# Every entry point runs with SymPy's evaluation of text closed (text_guard):
# a path that hands text to SymPy is an error instead of running the text.
(call, exact, complex_exact, flagged, truth, to_sympy, from_sympy, text, eval_text, show,
 name_tag, save_text, load_text, forget_assumptions, retagged) = (text_guard.guarded(f) for f in (
    call, exact, complex_exact, flagged, truth, to_sympy, from_sympy, text, eval_text, show,
    name_tag, save_text, load_text, forget_assumptions, retagged))
subscript = text_guard.guarded(subscript)
binary = {op: text_guard.guarded(f) for op, f in binary.items()}
unary = {op: text_guard.guarded(f) for op, f in unary.items()}

__all__ = ['Array', 'Assign', 'Cells', 'Column', 'Error', 'FUNCTIONS', 'Handle', 'Numbers', 'Retag',
           'SymFun', 'array', 'binary', 'call', 'complex_exact', 'eval_text', 'exact', 'flagged',
           'forget_assumptions', 'from_sympy', 'load_text', 'name_tag', 'parts',
           'pending_warnings', 'retagged', 'save_text', 'show', 'subscript', 'text', 'to_sympy',
           'truth', 'unary']
