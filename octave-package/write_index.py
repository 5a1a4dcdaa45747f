"""Prints the sym functions' part of the package's INDEX (pkg describe):
one category a module of the function table, and the plots of @sym.
    python3 write_index.py ADAPTER_SOURCE_FOLDER
The modules are imported from ADAPTER_SOURCE_FOLDER/python (they need SymPy)."""
import os
import sys

CATEGORIES = [('kulsym', 'Symbolic values, numbers, logic and assumptions'),
              ('kulsym_text', 'Symbolic text and numeric code'),
              ('kulsym_calculus', 'Calculus and vector calculus on sym values'),
              ('kulsym_transforms', 'Integral transforms of sym values'),
              ('kulsym_algebra', 'Simplification, polynomials and relations of sym values'),
              ('kulsym_solve', 'Solving equations and differential equations with sym values'),
              ('kulsym_linalg', 'Linear algebra and array functions on sym values'),
              ('kulsym_higher', 'Special functions and number theory on sym values')]


def main(adapter):
    sys.path.insert(0, os.path.join(adapter, 'python'))
    for module, _ in CATEGORIES:
        __import__(module)
    functions = sys.modules['kulsym'].FUNCTIONS
    for module, title in CATEGORIES:
        names = sorted(name for name, row in functions.items()
                       if row.function.__module__ == module)
        if names:
            print(title)
            print(' ' + ' '.join(names))
    plots = sorted(f[:-2] for f in os.listdir(os.path.join(adapter, '@sym')) if f.endswith('.m'))
    print('Plots of sym values')
    print(' ' + ' '.join(plots))


if __name__ == '__main__':
    main(sys.argv[1])
