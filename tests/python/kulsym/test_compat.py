"""The differences between supported SymPy releases, handled in one module."""
import importlib
import unittest
from unittest import mock

import sympy as sp
from sympy.printing.octave import OctaveCodePrinter

from kulsym import compat


class Compat(unittest.TestCase):
    def test_an_older_sympy_is_one_clear_error(self):
        for version in ['1.10.1', '1.9', '0.7.6']:
            with self.subTest(version=version), mock.patch.object(sp, '__version__', version):
                with self.assertRaises(ImportError) as caught:
                    importlib.reload(compat)
                message = str(caught.exception)
                self.assertIn(f'needs SymPy 1.11 or newer', message)
                self.assertIn(f'has SymPy {version}', message)
                self.assertIn('python3-sympy', message)
        importlib.reload(compat)  # the real one again

    def test_supported_releases_load(self):
        for version in ['1.11.1', '1.12', '1.13.3', '1.14.0', '1.15.0rc1', '2.0']:
            with self.subTest(version=version), mock.patch.object(sp, '__version__', version):
                importlib.reload(compat)
        importlib.reload(compat)

    def test_the_singular_matrix_error_is_sympys(self):
        with self.assertRaises(compat.NonInvertibleMatrixError):
            sp.Matrix([[1, 2], [2, 4]]).inv()

    def test_printer_settings_are_those_the_printer_knows(self):
        settings = compat.printer_settings(OctaveCodePrinter, strict=False, inline=True, bogus=1)
        self.assertEqual(settings.get('inline'), True)
        self.assertNotIn('bogus', settings)
        self.assertEqual('strict' in settings, 'strict' in OctaveCodePrinter._default_settings)
        OctaveCodePrinter(settings)  # accepted as it is


if __name__ == '__main__':
    unittest.main()
