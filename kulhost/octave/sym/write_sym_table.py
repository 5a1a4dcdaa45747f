"""Writes the sym functions' table as C++, so that loading the package
installs the functions (their names and help texts) without starting Python:
    python3 write_sym_table.py PACKAGE_PARENT OUTPUT AREA...
The package kulsym is imported from PACKAGE_PARENT (it needs SymPy) with each
AREA module of functions, as the adapter loads them."""
import importlib
import sys


def literal(text):
    """text as a C++ string literal: printable ASCII as itself, every other
    byte as an octal escape (never one that runs on into a digit)."""
    out = ['"']
    for byte in text.encode('utf-8'):
        c = chr(byte)
        if c in '"\\':
            out.append('\\' + c)
        elif 32 <= byte < 127 and c != '?':  # '?' could start a trigraph
            out.append(c)
        else:
            out.append(f'\\{byte:03o}')
    out.append('"')
    return ''.join(out)


def main(parent, output, areas):
    sys.path.insert(0, parent)
    for area in areas:
        importlib.import_module('kulsym.' + area)
    functions = sys.modules['kulsym'].FUNCTIONS
    rows = ''.join(f'    {{{literal(name)},\n     {literal(row.help)},\n     '
                   f'{"true" if row.numeric else "false"}}},\n'
                   for name, row in sorted(functions.items()))
    text = ('// Written by the build from the package kulsym\'s function table '
            '(kulhost/octave/sym/write_sym_table.py).\n'
            '#include "sym_table.hpp"\n\n'
            'namespace kuloct::sym {\n'
            f'const TableRow tableRows[] = {{\n{rows}    {{nullptr, nullptr, false}}}};\n'
            '} // namespace kuloct::sym\n')
    with open(output, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
