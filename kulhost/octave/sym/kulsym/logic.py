"""Logic as functions, and tests of numbers."""
import sympy as _sp

from .table import octave_function
from .elementwise import elementwise
from .operators import _condition, _with_symfuns, binary, unary
from .construction import _sym_of_object
from .answers import _numbers


# ---- logic as functions, and tests of numbers --------------------------------------


def _fold_row(op):
    def combine(a, b, *more):
        result = binary[op](a, b)
        for m in more:
            result = binary[op](result, m)
        return result
    return combine


octave_function('and', help='''
-- and (A, B, ...)
A & B & ...: the logical formula of sym conditions, element by element.
''')(_fold_row('&'))

octave_function('or', help='''
-- or (A, B, ...)
A | B | ...: the logical formula of sym conditions, element by element.
''')(_fold_row('|'))


@octave_function('not', help='''
-- not (A)
~A: the negation of a sym condition, element by element.
''')
def _not_row(a):
    return unary['!'](a)


@octave_function('xor', help='''
-- xor (A, B)
Exclusive or of sym conditions, element by element: true when exactly one is.

    xor (x > 0, y > 0)
''')
def _xor(a, b):
    def element(p, q):
        return _sp.Xor(_condition('xor', p), _condition('xor', q))
    return _with_symfuns('xor', lambda p, q: elementwise('xor', element, p, q))(a, b)


octave_function('symtrue', help='''
-- symtrue
The symbolic truth value true (what simplify (x == x) gives); logical
(symtrue) is 1.
''')(lambda: _sp.true)

octave_function('symfalse', help='''
-- symfalse
The symbolic truth value false; logical (symfalse) is 0.
''')(lambda: _sp.false)


def _is_nan(e):
    return e is _sp.nan or (isinstance(e, _sp.Expr) and e.has(_sp.nan))


def _is_inf(e):
    if not isinstance(e, _sp.Expr) or _is_nan(e):
        return False
    if e.is_infinite:
        return True
    return e.has(_sp.oo, -_sp.oo, _sp.zoo)


def _number_test(name, test, description):
    def row(a):
        return _numbers(test, _sym_of_object(a), logical=True)
    octave_function(name, help=f'''
-- {name} (S)
{description}, element by element: a logical array of S's size. Exactly one
of isfinite, isinf and isnan holds for each element.
''')(row)


_number_test('isnan', _is_nan, 'Whether an element is NaN (anything containing NaN is)')
_number_test('isinf', _is_inf, 'Whether an element is infinite (sums and products with '
             'Inf are)')
_number_test('isfinite', lambda e: not (_is_nan(e) or _is_inf(e)),
             'Whether an element is finite (neither infinite nor NaN; variables count as finite)')

octave_function('isna', help='''
-- isna (S)
Whether an element is NA, Octave's missing value: a sym holds none, so a
logical array of S's size, all false (isna of numbers that are not NA).
''')(lambda a: _numbers(lambda e: False, _sym_of_object(a), logical=True))
