"""Prints the sym functions' part of the package's INDEX (pkg describe):
one category a group of the package's modules, and the plots of @sym.
    python3 write_index.py SYM_SOURCE_FOLDER
The package kulsym is imported from SYM_SOURCE_FOLDER (it needs SymPy), the
plots are read from its @sym."""
import importlib
import os
import sys

CORE = ('numbers', 'assumptions', 'construction', 'answers', 'subs', 'logic', 'cells',
        'elementary')
TEXT = ('display', 'parser', 'saved', 'codegen', 'text_functions')
CATEGORIES = [(CORE, 'Symbolic values, numbers, logic and assumptions'),
              (TEXT, 'Symbolic text and numeric code'),
              (('calculus',), 'Calculus and vector calculus on sym values'),
              (('transforms',), 'Integral transforms of sym values'),
              (('algebra',), 'Simplification, polynomials and relations of sym values'),
              (('solve',), 'Solving equations and differential equations with sym values'),
              (('linalg',), 'Linear algebra and array functions on sym values'),
              (('higher',), 'Special functions and number theory on sym values')]


def main(sym):
    sys.path.insert(0, sym)
    for modules, _ in CATEGORIES:
        for module in modules:
            importlib.import_module('kulsym.' + module)
    functions = sys.modules['kulsym'].FUNCTIONS
    for modules, title in CATEGORIES:
        names = sorted(name for name, row in functions.items()
                       if row.function.__module__ in {'kulsym.' + m for m in modules})
        if names:
            print(title)
            print(' ' + ' '.join(names))
    plots = sorted(f[:-2] for f in os.listdir(os.path.join(sym, '@sym')) if f.endswith('.m'))
    print('Plots of sym values')
    print(' ' + ' '.join(plots))


if __name__ == '__main__':
    main(sys.argv[1])
