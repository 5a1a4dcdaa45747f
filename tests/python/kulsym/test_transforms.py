"""kulsym.transforms: integral transforms and sympref, called as the adapter calls them."""
import unittest

import sympy as sp

import kulsym
from kulsym import Error, call
from math_checks import Check, ErrorCheck, F, I, R, Y, a, n, pi, row, s, t, v, w, x, y, z


class Transforms(Check):
    def test_transforms(self):
        self.check_rows([
            ('laplace', (sp.exp(-a * t),), 1, 1 / (a + s)),
            ('laplace', (t ** 2 + sp.sin(t),), 1, 2 / s ** 3 + 1 / (s ** 2 + 1)),
            ('laplace', (sp.DiracDelta(t),), 1, I(1)),
            ('laplace', (t * sp.sin(t),), 1, 2 * s / (s ** 2 + 1) ** 2),
            ('laplace', (sp.exp(-a * s),), 1, 1 / (a + z)),            # s is the variable: z
            ('laplace', (sp.exp(-a * x), x, y), 1, 1 / (a + y)),
            ('laplace', (row(1, t),), 1, row(1 / s, 1 / s ** 2)),
            ('laplace', (Y.diff(t),), 1, s * sp.LaplaceTransform(Y, t, s) - Y.subs(t, 0)),
            ('ilaplace', (1 / (s - a),), 1, sp.exp(a * t)),
            ('ilaplace', (1 / s ** 2,), 1, t),
            ('ilaplace', (sp.exp(-s) / s,), 1, sp.Heaviside(t - 1)),
            ('fourier', (sp.exp(-x ** 2),), 1, sp.sqrt(pi) * sp.exp(-w ** 2 / 4)),
            ('fourier', (sp.exp(-sp.Abs(x)),), 1, 2 / (w ** 2 + 1)),
            ('fourier', (1 / (x ** 2 + 1),), 1, pi * sp.exp(-sp.Abs(w))),     # both signs of w
            ('fourier', (I(1),), 1, 2 * pi * sp.DiracDelta(w)),
            ('fourier', (sp.DiracDelta(x - 3),), 1, sp.exp(-3 * sp.I * w)),
            ('fourier', (sp.cos(x),), 1, pi * sp.DiracDelta(w - 1) + pi * sp.DiracDelta(w + 1)),
            ('fourier', (sp.Heaviside(x) * sp.exp(-x),), 1, 1 / (1 + sp.I * w)),
            ('fourier', (sp.exp(-w ** 2),), 1, sp.sqrt(pi) * sp.exp(-v ** 2 / 4)),
            ('ifourier', (sp.sqrt(pi) * sp.exp(-w ** 2 / 4),), 1, sp.exp(-x ** 2)),
            ('ifourier', (I(1),), 1, sp.DiracDelta(x)),
            ('ifourier', (1 / (w ** 2 + 1),), 1, sp.exp(-sp.Abs(x)) / 2),
            ('ztrans', (a ** n,), 1, z / (z - a)),
            ('ztrans', (n,), 1, z / (z - 1) ** 2),
            ('ztrans', (I(1),), 1, z / (z - 1)),
            ('iztrans', (z / (z - 2),), 1, 2 ** n),
            ('iztrans', (2 * z / (z - 2) ** 2,), 1, n * 2 ** n),
            ('iztrans', (I(3),), 1, 3 * sp.KroneckerDelta(n, 0)),
        ])
        # a real transform is shown without imaginary units
        self.assertFalse(call('laplace', [t * sp.sin(t)], 1)[0].has(sp.I))

    def test_ztrans_matches_its_series(self):
        for f in (sp.sin(n), n * sp.cos(n), sp.exp(-n) * sp.sin(2 * n), sp.cos(n + 1),
                  2 ** n * n, n ** 2, sp.sinh(n) / 3 ** n, sp.KroneckerDelta(n, 2)):
            with self.subTest(f=f):
                F = call('ztrans', [f], 1)[0]
                series = sum(sp.N(f.subs(n, j)) * sp.Rational(1, 3) ** j for j in range(120))
                self.assertLess(abs(sp.N(F.subs(z, 3)) - series), 1e-12)

    def test_iztrans_inverts_ztrans(self):
        for F in (z / (z ** 2 + 1), z / (z ** 2 + z + 1), 2 * z / (z - 2) ** 2, z / (z - a),
                  (z ** 2 + 1) / (z - R(1, 2)) ** 3):
            with self.subTest(F=F):
                f = call('iztrans', [F], 1)[0]
                self.assertFalse(f.has(sp.I))
                self.assertEqual(sp.simplify(call('ztrans', [f], 1)[0] - F), 0)

    def test_held_transforms_show_as_calls(self):
        held = [call(name, [f], 1)[0] for name, f in (
            ('laplace', 1 / t), ('ilaplace', sp.exp(s ** 2)), ('fourier', sp.gamma(x)),
            ('ifourier', sp.gamma(w)), ('ztrans', sp.exp(n ** 2)), ('iztrans', sp.exp(1 / z)))]
        self.assertEqual(held[0], sp.LaplaceTransform(1 / t, t, s))
        self.assertEqual([kulsym.text(h) for h in held], [
            'laplace(1/t, t, s)', 'ilaplace(exp(s^2), s, t)', 'fourier(gamma(x), x, w)',
            'ifourier(gamma(w), w, x)', 'ztrans(exp(n^2), n, z)', 'iztrans(exp(1/z), z, n)'])
        f = sp.Function('f')
        self.assertEqual(call('ilaplace', [call('laplace', [f(t)], 1)[0]], 1)[0], f(t))

    def test_steps_and_pulses(self):
        """A step anywhere (and so a pulse, two steps): the impulses cancel."""
        self.assertEqual(call('fourier', [sp.Heaviside(x - 1)], 1)[0],
                         pi * sp.DiracDelta(w) - sp.I * sp.exp(-sp.I * w) / w)
        pulse = call('fourier', [sp.Heaviside(x + R(1, 2)) - sp.Heaviside(x - R(1, 2))], 1)[0]
        self.assertEqual(sp.simplify(pulse.rewrite(sp.sin) - 2 * sp.sin(w / 2) / w), 0)

    def test_fourier_parameters(self):
        """sympref's [c s]: the kernel c*exp(1i*s*w*x), the inverse to match;
        'default' restores [1 -1]."""
        try:
            self.assertEqual(call('sympref', ['FourierParameters', row(1, 1)], 1)[0], row(1, -1))
            self.assertEqual(call('fourier', [sp.DiracDelta(x - 1)], 1)[0], sp.exp(sp.I * w))
            call('sympref', ['FourierParameters', row(1 / (2 * pi), -2 * pi)], 1)
            self.assertEqual(call('fourier', [sp.exp(-pi * x ** 2)], 1)[0], sp.exp(-pi * w ** 2) / (2 * pi))
            self.assertEqual(call('ifourier', [call('fourier', [sp.exp(-x ** 2)], 1)[0]], 1)[0], sp.exp(-x ** 2))
            call('sympref', ['HeavisideAtOrigin', I(1)], 1)
            self.assertEqual(call('sympref', [], 1)[0],
                             {'FourierParameters': row(1 / (2 * pi), -2 * pi), 'HeavisideAtOrigin': 1})
        finally:
            call('sympref', ['default'], 1)
        self.assertEqual(call('sympref', ['fourierparameters'], 1)[0], row(1, -1))
        for args, message in ((['FourierParameters', row(1, 0)], "'FourierParameters' must be"),
                              (['Colour'], "unknown preference 'Colour'"), ([I(1)], 'PREF must be')):
            with self.assertRaises(Error) as caught:
                call('sympref', args, 1)
            self.assertIn(message, str(caught.exception))


class TransformsErrors(ErrorCheck):
    def test_every_row_has_help_in_octave_form(self):
        self.check_help('kulsym.transforms')


if __name__ == '__main__':
    unittest.main()
