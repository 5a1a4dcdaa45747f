"""No function of the sym table runs text it is given: a hostile text in
each argument position of every row, and inside the text the readers read,
is refused or taken as text, never run (SymPy's sympify would run it); and
SymPy's own evaluation of text stays closed during every call of the
package, so that a path handing it text fails instead of running it."""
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
from kulsym import assumptions, names, numbers, parser, saved, text_guard
from kulsym.elementary import OCTAVE_FUNCTIONS

import hostile_texts

x = sp.Symbol('x')


class TooSlow(Exception):
    pass


def _too_slow(*_):
    raise TooSlow()


def _state():
    """What a refused call must leave as it was: assumptions, digits, queued warnings."""
    return dict(assumptions._flags), numbers.digits, list(kulsym.pending_warnings)


class Marker:
    """A file that hostile text would create."""

    def __init__(self):
        self.path = os.path.join(tempfile.mkdtemp(), 'ran')

    def appeared(self):
        if os.path.exists(self.path):
            os.remove(self.path)
            return True
        return False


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
                    if os.path.exists(marker) or text_guard.refused:
                        ran.append(f'{name} with {len(args)} arguments')
                        if os.path.exists(marker):
                            os.remove(marker)
                        text_guard.refused.clear()
        finally:
            signal.signal(signal.SIGALRM, previous)
        self.assertEqual(ran, [])


class TextInsideTextRunsNothing(unittest.TestCase):
    """Hostile text inside the text a reader reads: str2sym (and so sym of an
    expression), and the rows that take a value where text could stand."""

    def setUp(self):
        self.marker = Marker()

    def known_names(self):
        """Every name the parser reads as a function: its table, the
        package's own classes, SymPy's function classes, unknown names."""
        return (set(names.READS) | set(OCTAVE_FUNCTIONS) | {'f', 'system'}
                | {n for n in dir(sp) if parser._sympy_function(n)})

    def test_an_error_names_the_reader_nothing_runs_nothing_changes(self):
        shapes = hostile_texts.texts(self.marker.path)
        calls = hostile_texts.calls(self.marker.path, self.known_names())
        readers = [('str2sym', shapes + calls, lambda t: [t]), ('vpa', shapes, lambda t: [t]),
                   ('sym', shapes, lambda t: [t]), ('subs', shapes, lambda t: [x, x, t]),
                   ('solve', shapes, lambda t: [t]), ('piecewise', shapes, lambda t: [sp.Gt(x, 0), t])]
        before = _state()
        faults = []
        for reader, cases, arguments in readers:
            for label, text in cases:
                try:
                    kulsym.call(reader, arguments(text), 1)
                    faults.append(f'{reader}: {label}: no error')
                except kulsym.Error as e:  # str2sym's own, naming the place in the text
                    if reader == 'str2sym' and not str(e).startswith('str2sym: '):
                        faults.append(f'{reader}: {label}: {e}')
                if self.marker.appeared() or text_guard.refused:
                    faults.append(f'{reader}: {label}: ran {text!r}')
                    text_guard.refused.clear()
        self.assertEqual(faults, [])
        self.assertEqual(_state(), before)

    def test_the_saved_file_reader_runs_nothing(self):
        """Hostile text as a saved form, and inside each place of the saved
        forms where text stands: refused, or a name, never run."""
        forms = [
            lambda t: t,
            lambda t: f"('sym', 1, 1, (sin({t!r}),))",
            lambda t: f"('sym', 1, 1, (Float({t!r}),))",
            lambda t: f"('sym', 1, 1, (Symbol({t!r}),))",
            lambda t: f"('sym', 1, 1, (Function({t!r})(Symbol('x')),))",
            lambda t: f'kulsym-saved 2 sym 1 1\ns {t} -\n= 0',
            lambda t: f'kulsym-saved 2 sym 1 1\ns x -\nk {t} 1\na 0\n= 1',
            lambda t: f'kulsym-saved 2 sym 1 1\nf 0 {t} 53\n= 0']
        faults = []
        for label, text in hostile_texts.texts(self.marker.path):
            for k, form in enumerate(forms):
                try:
                    kulsym.load_text(form(text), 'v')
                except kulsym.Error:
                    pass
                if self.marker.appeared() or text_guard.refused:
                    faults.append(f'form {k}: {label}: ran {text!r}')
                    text_guard.refused.clear()
        self.assertEqual(faults, [])

    def test_a_saved_name_that_is_no_octave_name_is_a_damaged_value(self):
        """A symbol, dummy or function of such a name, in either saved form
        and in each place a name stands: refused naming the variable, nothing
        run; the package's own names (a limit's side among them) load."""
        forms = [
            lambda n: f"('sym', 1, 1, (Add(Symbol({n!r}), Integer(1)),))",
            lambda n: f"('sym', 1, 1, (Dummy({n!r}, dummy_index=3),))",
            lambda n: f"('sym', 1, 1, (Function({n!r})(Symbol('x')),))",
            lambda n: f"('symfun', 1, 1, (Symbol('x'),), (Symbol({n!r}), Symbol('x')))",
            lambda n: f"('sym', 1, 2, (Symbol('x'), Integral(Symbol({n!r}), Tuple(Symbol({n!r})))))",
            lambda n: f'kulsym-saved 2 sym 1 1\ns {saved._escape(n)} -\n= 0',
            lambda n: f'kulsym-saved 2 sym 1 1\nd {saved._escape(n)} 3 -\n= 0',
            lambda n: f'kulsym-saved 2 sym 1 1\ns x -\nu {saved._escape(n)} 0\n= 1',
            lambda n: f'kulsym-saved 2 symfun 1 1\ns x -\ns {saved._escape(n)} -\n= 0\n= 1 0']
        faults = []
        for label, name in hostile_texts.names(self.marker.path):
            for k, form in enumerate(forms):
                try:
                    kulsym.load_text(form(name), 'v')
                    faults.append(f'form {k}: {label}: loaded')
                except kulsym.Error as e:
                    if not str(e).startswith("load: variable 'v': "):
                        faults.append(f'form {k}: {label}: {e}')
                if self.marker.appeared() or text_guard.refused:
                    faults.append(f'form {k}: {label}: ran')
                    text_guard.refused.clear()
        self.assertEqual(faults, [])
        for value in [sp.Symbol('A1_1') + sp.Function('f')(x), sp.Limit(1 / x, x, 0, dir='-')]:
            self.assertEqual(kulsym.load_text(kulsym.save_text(value)), value)

    def test_a_quoted_text_is_an_option_or_an_error_naming_its_place(self):
        for text, message in [
                ("sin('x')", "sin: the quoted text at position 5 is not an option of sin"),
                ("gamma('print(1)')", "gamma: the quoted text at position 7 is not an option of gamma"),
                ("  x + 'y'", "the quoted text at position 7 cannot be used as a value here"),
                ('fix("x")', "fix: the quoted text at position 5 is not an option of fix"),
                ("f(x, 'y')", "f: the quoted text at position 6 is not an option of f"),
                ("limit(x, x, 0, 'up')", "limit: the quoted text at position 16 is not an option of limit"),
                ("in(x, 'Real')", "in: the quoted text at position 7 is not an option of in"),
                ("sym('1 + x')", "sym: the quoted text at position 5 is not an option of sym"),
                ("x 'y'", "unexpected quoted text at position 3"),
                ("x.__class__", "unexpected character '.' at position 2"),
                ("sin(__import__)", "names may not start with '_' (__import__ at position 5)")]:
            with self.subTest(text=text):
                with self.assertRaises(kulsym.Error) as caught:
                    kulsym.call('str2sym', [text], 1)
                self.assertEqual(str(caught.exception), 'str2sym: ' + message)
        # the options the grammar knows are read as such
        for text, value in [("limit(1/x, x, 0, 'right')", sp.Limit(1 / x, x, 0, dir='+')),
                            ("in(x, 'real')", sp.Contains(x, sp.S.Reals)),
                            ("sym('y') + sym('1/3')", sp.Symbol('y') + sp.Rational(1, 3)),
                            ("gammainc(x, 1, 'upper')", sp.uppergamma(1, x) / sp.gamma(1))]:
            with self.subTest(text=text):
                self.assertEqual(kulsym.call('str2sym', [text], 1)[0], value)


class EvalRunsOnlyTheValuesText(unittest.TestCase):
    """eval of a sym value runs its text as Octave code: a value with a name
    that is not an Octave name is refused, naming it, in every place a name
    stands (a symbol, a function, a bound variable, an array, a symbolic
    function's arguments)."""

    def test_a_name_that_is_no_octave_name_is_refused_by_name(self):
        marker = Marker()
        y = sp.Symbol('y')
        for label, name in hostile_texts.names(marker.path):
            s, f = sp.Symbol(name), sp.Function(name)
            for kind, value in [('variable', s + 1), ('function', f(x) + 1),
                                ('variable', sp.Integral(x * s, (s, 0, 1))),
                                ('variable', kulsym.array(1, 2, [x, s])),
                                ('variable', kulsym.SymFun(y, (s, y))),
                                ('function', kulsym.SymFun(f(y), (y,)))]:
                with self.subTest(label=label, value=value):
                    with self.assertRaises(kulsym.Error) as caught:
                        kulsym.eval_text(value)
                    self.assertIn(f'the {kind} name {name!r} is not an Octave name',
                                  str(caught.exception))
        self.assertFalse(marker.appeared())
        # the package's own names are Octave names
        for value in [x ** 2 + sp.Function('f')(x), sp.Symbol('A1_2') * sp.Symbol('x_y'),
                      kulsym.SymFun(sp.Symbol('lambda') + y, (y,)), sp.Limit(1 / x, x, 0, dir='+')]:
            self.assertEqual(kulsym.eval_text(value), kulsym.text(value))


class TextEvaluationClosed(unittest.TestCase):
    """The guard: during the package's calls SymPy evaluates no text but its own."""

    def setUp(self):
        self.marker = Marker()
        self.hostile = f"__import__('os').system('touch {self.marker.path}')"
        text_guard.refused.clear()

    def test_a_row_handing_text_to_sympy_fails_instead_of_running_it(self):
        hostile = self.hostile

        @kulsym.table.octave_function('hands_text_to_sympy', help='-- hands_text_to_sympy ()')
        def row():
            try:
                return sp.sin(hostile)
            except Exception:  # a row that hides its errors does not hide this one
                return sp.S.Zero
        try:
            with self.assertRaises(text_guard.TextEvaluationRefused):
                kulsym.call('hands_text_to_sympy', [], 1)
        finally:
            del kulsym.FUNCTIONS['hands_text_to_sympy']
        self.assertFalse(self.marker.appeared())
        self.assertEqual(text_guard.refused, [hostile])

    def test_every_entry_point_is_closed(self):
        """What the adapter calls runs with the guard on: each entry point of
        the interface, and the operators, through a value whose conversion
        hands SymPy text."""
        for name in ('call', 'exact', 'complex_exact', 'flagged', 'truth', 'to_sympy', 'from_sympy',
                     'text', 'eval_text', 'show', 'name_tag', 'save_text', 'load_text', 'forget_assumptions'):
            with self.subTest(entry=name):
                self.assertTrue(getattr(getattr(kulsym, name), 'text_closed', False))
        hostile = self.hostile

        class Sneaky:
            def _sympy_(self):
                return sp.sympify(hostile)
        for name, entry in [('binary +', lambda: kulsym.binary['+'](x, Sneaky())),
                            ('unary -', lambda: kulsym.unary['-'](Sneaky())),
                            ('exact', lambda: kulsym.exact(Sneaky())),
                            ('from_sympy', lambda: kulsym.from_sympy(Sneaky()))]:
            with self.subTest(entry=name):
                with self.assertRaises(text_guard.TextEvaluationRefused):
                    entry()
                self.assertFalse(self.marker.appeared())
                self.assertEqual(text_guard.refused, [hostile])
                text_guard.refused.clear()

    def test_sympy_reads_its_own_text(self):
        """A table SymPy builds on first use from constant text (S('3/2') in
        meijerint's) and the formula nsimplify reads back still work."""
        from sympy.integrals import meijerint
        saved = meijerint._lookup_table
        meijerint._lookup_table = None
        try:
            with text_guard.closed:
                self.assertEqual(sp.integrate(sp.exp(-x**2), (x, 0, sp.oo), meijerg=True),
                                 sp.sqrt(sp.pi) / 2)
                self.assertEqual(sp.nsimplify(sp.Float(1.5)), sp.Rational(3, 2))
        finally:
            meijerint._lookup_table = saved
        self.assertEqual(text_guard.refused, [])

    def test_outside_the_package_sympy_is_unchanged(self):
        self.assertEqual(sp.sympify('x + 1'), x + 1)


if __name__ == '__main__':
    unittest.main()
