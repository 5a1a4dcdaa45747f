"""One call of a table row leaves no reference cycle of kulsym's own (a closure
that calls itself, a frame kept by a function it made): each would wait for
Python's garbage collector, which then runs at every few calls."""
import gc
import types
import unittest

import sympy as sp

import kulsym
from kulsym import algebra, calculus, linalg, solve, transforms  # noqa: F401  (their rows)

x, y, s, t = sp.symbols('x y s t')
A = kulsym.array(2, 2, [x, y, sp.Integer(1), x])
V = kulsym.array(1, 2, [x, y])

# One call of each kind of row: element by element, on both sides of a
# relation, with options, over arrays, with several outputs.
CALLS = [
    ('sin', [x]), ('diff', [x * sp.exp(x), x]), ('diff', [sp.Eq(x ** 2, y), x]),
    ('expand', [(x + 1) ** 2]), ('expand', [(x + 1) ** 2, 'ArithmeticOnly', True]),
    ('int', [x * sp.exp(x), x]), ('int', [x, x, sp.Integer(0), sp.Integer(1)]), ('jacobian', [kulsym.array(2, 1, [x * y, x + y]), V]),
    ('subs', [x ** 2, x, sp.Integer(3)]), ('double', [sp.sqrt(2)]), ('isequal', [x, x]),
    ('det', [A]), ('inv', [A]), ('simplify', [x + x]), ('solve', [sp.Eq(x ** 2, 4), x]),
    ('laplace', [sp.exp(-t), t, s]), ('factor', [x ** 2 - 1]),
]


def own(o):
    """Whether o is a function, a closure's cell or a frame of kulsym's code."""
    if isinstance(o, types.FunctionType):
        return o.__module__.split('.')[0] == 'kulsym'
    if isinstance(o, types.FrameType):
        return o.f_code.co_filename.startswith('kulsym')
    if isinstance(o, types.CellType):
        try:
            return own(o.cell_contents)
        except ValueError:  # an empty cell
            return False
    return False


class Cycles(unittest.TestCase):
    def test_one_call_leaves_no_cycle_of_its_own(self):
        for name, args in CALLS:
            with self.subTest(name=name, args=args):
                kulsym.call(name, list(args), 1)  # the first call's caches
                gc.collect()
                gc.set_debug(gc.DEBUG_SAVEALL)
                try:
                    kulsym.call(name, list(args), 1)
                    gc.collect()
                    left = [o for o in gc.garbage if own(o)]
                finally:
                    gc.set_debug(0)
                    gc.garbage.clear()
                self.assertEqual(left, [])


if __name__ == '__main__':
    unittest.main()
