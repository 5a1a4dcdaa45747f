"""No function of the sym table runs text it is given: a hostile text in
each argument position of every row is refused or taken as text, never run
(SymPy's sympify would run it)."""
import os
import signal
import tempfile
import unittest

import sympy as sp

import kulsym
import kulsym.arguments  # noqa: F401
import kulsym.calculus  # noqa: F401
import kulsym.transforms  # noqa: F401
import kulsym.algebra  # noqa: F401
import kulsym.solve  # noqa: F401
import kulsym.linalg  # noqa: F401
import kulsym.higher  # noqa: F401

x = sp.Symbol('x')


class TooSlow(Exception):
    pass


def _too_slow(*_):
    raise TooSlow()


class TextRunsNothing(unittest.TestCase):
    def test_every_row_every_position(self):
        marker = os.path.join(tempfile.mkdtemp(), 'ran')
        hostile = f"__import__('os').system('touch {marker}')"
        shapes = ([hostile], [x, hostile], [x, x, hostile], [hostile, x],
                  [x, 'Order', hostile], [hostile, 'sym'])
        previous = signal.signal(signal.SIGALRM, _too_slow)
        ran = []
        try:
            for name in sorted(kulsym.FUNCTIONS):
                for args in shapes:
                    signal.alarm(3)  # a row that computes at length is no finding
                    try:
                        kulsym.call(name, args, 1)
                    except Exception:  # a refusal is the expected answer
                        pass
                    finally:
                        signal.alarm(0)
                    if os.path.exists(marker):
                        ran.append(f'{name} with {len(args)} arguments')
                        os.remove(marker)
        finally:
            signal.signal(signal.SIGALRM, previous)
        self.assertEqual(ran, [])


if __name__ == '__main__':
    unittest.main()
