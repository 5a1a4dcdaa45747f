"""kulsym.arguments: the guard every row of the calculus, transform, algebra and solving
modules has, called as the adapter calls them."""
import unittest

import sympy as sp

from kulsym import Error, call
from math_checks import I, x


class Guard(unittest.TestCase):
    def test_a_sympy_failure_is_an_error_naming_the_function(self):
        with self.assertRaisesRegex(Error, r'^int: SymPy could not do it: TypeError: '):
            call('int', [x, x, I(0), sp.true], 1)


if __name__ == '__main__':
    unittest.main()
