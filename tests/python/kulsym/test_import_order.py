"""The package's imports run one way: the adapter makes its modules in the
order kulhost/octave/CMakeLists.txt lists them (sym_modules), from sources it
embedded, never from files, so a module can import only the ones made before
it. An import of a later module (or a circle) loads here, from the files, and
fails in Octave alone; this test names it."""
import ast
import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', '..')
PACKAGE = os.path.join(ROOT, 'kulhost', 'octave', 'sym', 'kulsym')


def build_order():
    """The module names of sym_modules, in order."""
    with open(os.path.join(ROOT, 'kulhost', 'octave', 'CMakeLists.txt'), encoding='utf-8') as f:
        found = re.search(r'set\(sym_modules\s([^)]*)\)', f.read())
    return found.group(1).split()


def package_imports(module):
    """The package's modules this module imports: (line, name) pairs."""
    with open(os.path.join(PACKAGE, module + '.py'), encoding='utf-8') as f:
        tree = ast.parse(f.read())
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom) and node.level == 1:
            if node.module:
                yield node.lineno, node.module.split('.')[0]
            else:
                for alias in node.names:
                    yield node.lineno, alias.name
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            names = [a.name for a in node.names] if isinstance(node, ast.Import) else [node.module]
            for name in names:
                if name and (name == 'kulsym' or name.startswith('kulsym.')):
                    yield node.lineno, name.split('.', 1)[1] if '.' in name else '__init__'


class ImportOrder(unittest.TestCase):
    def test_every_module_is_built_in(self):
        files = {f[:-3] for f in os.listdir(PACKAGE) if f.endswith('.py')}
        self.assertEqual(sorted(files - set(build_order())), [],
                         'modules of the package missing from sym_modules')
        self.assertEqual(sorted(set(build_order()) - files), [],
                         'sym_modules names modules the package lacks')

    def test_a_module_imports_only_the_ones_before_it(self):
        order = build_order()
        for k, module in enumerate(order):
            for line, imported in package_imports(module):
                with self.subTest(module=module, imports=imported):
                    self.assertIn(imported, order[:k],
                                  f'kulsym/{module}.py:{line} imports {imported}, which the '
                                  'adapter makes after it (or never)')


if __name__ == '__main__':
    unittest.main()
