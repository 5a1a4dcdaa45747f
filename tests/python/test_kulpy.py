"""The shared rules of kulpy.py called directly, as both hosts call them."""
import unittest

import sympy as sp

import kulpy


class Shape(unittest.TestCase):
    class Shaped:
        def __init__(self, shape):
            self.shape = shape

    def test_extent_by_shape_or_length(self):
        cases = [  # (object, size, what 'end' alone is, 'end' at positions 0 and 1 of two)
            (sp.zeros(2, 3), (2, 3), 6, (2, 3)),
            (self.Shaped((4,)), (1, 4), 4, (1, 4)),  # one dimension is a row
            (self.Shaped(()), (1, 1), 1, (1, 1)),
            ([10, 20, 30], (1, 3), 3, (1, 3)),
            ('abcd', (1, 4), 4, (1, 4)),
        ]
        for o, size, alone, (first, second) in cases:
            with self.subTest(o=o):
                self.assertEqual(kulpy.size(o), size)
                self.assertEqual(kulpy.end(o, 0, 1), alone)
                self.assertEqual((kulpy.end(o, 0, 2), kulpy.end(o, 1, 2)), (first, second))
                self.assertEqual(kulpy.end(o, 2, 3), 1)  # past the second dimension

    def test_no_shape(self):
        self.assertEqual(kulpy.size(3.5), (1, 1))
        with self.assertRaisesRegex(kulpy.Error, "'end' needs a shape: py.float has none"):
            kulpy.end(3.5, 0, 1)

    def test_end_counts_the_elements_of_a_matrix(self):
        a = sp.Matrix([[1, 2, 3], [4, 5, 6]])
        e = kulpy.end(a, 0, 1)
        self.assertEqual((kulpy.item(a, (e,), 'A'), kulpy.item(a, (e - 1,), 'A')), (6, 5))


class Items(unittest.TestCase):
    def test_keys(self):
        s = [10, 20, 30, 40]
        cases = [((2,), 20), (([1, 3],), [10, 30]), (([[4], [3]],), [40, 30]),
                 ((None,), s), (([[1, 2]],), [10, 20])]
        for indexes, expected in cases:
            with self.subTest(indexes=indexes):
                self.assertEqual(kulpy.item(s, indexes, 's'), expected)

    def test_bad_index(self):
        cases = [((5,), 'index 5 is out of range for s, of size 1x4'),
                 ((0,), 'index 0 is not a whole number from 1 up \\(s is 1x4\\)'),
                 ((1.5,), 'index 1.5 is not a whole number'),
                 (([1, 2, 4],), 'evenly spaced'), ((True,), 'whole numbers')]
        for indexes, message in cases:
            with self.subTest(indexes=indexes), self.assertRaisesRegex(kulpy.Error, message):
                kulpy.item([10, 20, 30, 40], indexes, 's')


class Operators(unittest.TestCase):
    def test_matrix_rules(self):
        a = sp.Matrix([[1, 2], [3, 4]])
        p = sp.Matrix([[0, 1], [1, 0]])
        rules = kulpy.binary_rules
        cases = [
            ('/', a, p, sp.Matrix([[2, 1], [4, 3]])),  # A * P**-1, not element by element
            ('/', a, sp.Matrix([[1, 1], [0, 1]]), sp.Matrix([[1, 1], [3, 1]])),  # nor A * B
            ('/', a, 2, sp.Matrix([[sp.Rational(1, 2), 1], [sp.Rational(3, 2), 2]])),
            ('\\', p, a, sp.Matrix([[3, 4], [1, 2]])),
            ('.*', a, a, sp.Matrix([[1, 4], [9, 16]])),
            ('./', 1, a, sp.Matrix([[1, sp.Rational(1, 2)], [sp.Rational(1, 3), sp.Rational(1, 4)]])),
            ('.^', a, 2, sp.Matrix([[1, 4], [9, 16]])),
            ('^', a, 2, sp.Matrix([[7, 10], [15, 22]])),
            ('*', a, p, sp.Matrix([[2, 1], [4, 3]])),
        ]
        for op, left, right, expected in cases:
            with self.subTest(op=op, left=left, right=right):
                self.assertEqual(rules[op](left, right), expected)

    def test_a_scalar_goes_with_every_element(self):
        a = sp.Matrix([[1, 2]])
        x = sp.Symbol('x')
        self.assertEqual(kulpy.binary_rules['+'](a, x), sp.Matrix([[1 + x, 2 + x]]))
        self.assertEqual(kulpy.binary_rules['-'](1, a), sp.Matrix([[0, -1]]))
        self.assertEqual(kulpy.binary_rules['-'](a, a), sp.zeros(1, 2))

    def test_host_matrix_beside(self):
        for other in (sp.Integer(3), sp.Symbol('x'), sp.zeros(2, 2), sp.Eq(sp.Symbol('x'), 1)):
            self.assertTrue(kulpy.exact_matrix_beside(other, 'an Octave matrix'))
        for other, type_name in ((3, 'py.int'), ([1], 'py.list'), (sp.sin, 'py.sympy.core.function.FunctionClass')):
            with self.subTest(other=other), self.assertRaisesRegex(
                    kulpy.Error, f'^an Octave matrix cannot be an operand of a Python operator '
                    f'\\(the other side is {type_name}\\): write sympy__double2sym\\(M\\)'):
                kulpy.exact_matrix_beside(other, 'an Octave matrix')

    def test_python_rules_elsewhere(self):
        self.assertEqual(kulpy.binary_rules['\\'](2, 6), 3)
        self.assertEqual(kulpy.binary_rules['.^'](2, 3), 8)
        with self.assertRaisesRegex(kulpy.Error, 'sizes do not match: 2x2 and 1x2'):
            kulpy.binary_rules['.*'](sp.zeros(2, 2), sp.zeros(1, 2))


class KeywordArguments(unittest.TestCase):
    def test_pairs(self):
        k = kulpy.keyword_arguments('real', True, 'n', 2)
        self.assertEqual(str(k), 'pyargs(real=True, n=2)')
        self.assertEqual(kulpy.call(lambda *a, **kw: (a, kw), (1, k, 2)),
                         ((1, 2), {'real': True, 'n': 2}))

    def test_misuse(self):
        cases = [(('a',), 'not 1 argument'), ((1, 2), 'argument 1 must be a name as text, not py.int'),
                 (('a', 1, 'a', 2), "'a' given twice")]
        for pairs, message in cases:
            with self.subTest(pairs=pairs), self.assertRaisesRegex(kulpy.Error, message):
                kulpy.keyword_arguments(*pairs)
        twice = (kulpy.keyword_arguments('a', 1), kulpy.keyword_arguments('a', 2))
        with self.assertRaisesRegex(kulpy.Error, "keyword argument 'a' given twice"):
            kulpy.call(print, twice)


class Truth(unittest.TestCase):
    def test_decided(self):
        x = sp.Symbol('x')
        for o, expected in [(sp.Integer(2) > 1, True), (sp.Eq(x, x), True), (x, True),
                            (sp.Integer(0), False), ([], False), (None, False)]:
            with self.subTest(o=o):
                self.assertIs(kulpy.truth(o), expected)

    def test_an_undecidable_relation_names_itself(self):
        """The same message on every SymPy (some name the relation, some not)."""
        x = sp.Symbol('x')
        for relation in [x < 1, x >= 1, sp.Gt(x, sp.Rational(1, 2))]:
            with self.subTest(relation=relation):
                with self.assertRaises(TypeError) as caught:
                    kulpy.truth(relation)
                self.assertEqual(str(caught.exception),
                                 f'cannot determine truth value of Relational: {relation}')
                self.assertIsNone(caught.exception.__cause__)

    def test_other_failures_are_their_own(self):
        class Undecided:
            def __bool__(self):
                raise ValueError('no truth here')
        with self.assertRaisesRegex(ValueError, 'no truth here'):
            kulpy.truth(Undecided())


if __name__ == '__main__':
    unittest.main()
