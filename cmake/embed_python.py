"""Writes a Python source the libraries embed, as C++:
    python3 embed_python.py MODULE INPUT OUTPUT SHOWN
kulpy_embedded_MODULE[] is INPUT's text (null-terminated), kulpy_embedded_MODULE_file
the name tracebacks show (SHOWN), and kulpy_embedded_MODULE_code[] (of
kulpy_embedded_MODULE_code_size bytes) its code object compiled by this
Python: its magic number, then the marshal'd code. A Python of the same
bytecode loads the code without compiling; any other compiles the text."""
import importlib.util
import marshal
import os
import sys


def array(data):
    """data as the lines of a C++ brace initialiser, sixteen bytes a line."""
    return '\n'.join(''.join(f'0x{b:02x},' for b in data[i:i + 16])
                     for i in range(0, len(data), 16))


def main(module, source_file, output, shown):
    with open(source_file, 'rb') as f:
        source = f.read()
    code = importlib.util.MAGIC_NUMBER + marshal.dumps(
        compile(source, shown, 'exec', dont_inherit=True))
    text = (f'// Written by the build from {shown}: edit that file, not this one.\n'
            '#include <cstddef>\n'
            f'extern const char kulpy_embedded_{module}[];\n'
            f'extern const char kulpy_embedded_{module}_file[];\n'
            f'extern const unsigned char kulpy_embedded_{module}_code[];\n'
            f'extern const std::size_t kulpy_embedded_{module}_code_size;\n'
            f'const char kulpy_embedded_{module}[] = {{\n{array(source)}\n0}};\n'
            f'const char kulpy_embedded_{module}_file[] = "{shown}";\n'
            f'const unsigned char kulpy_embedded_{module}_code[] = {{\n{array(code)}\n}};\n'
            f'const std::size_t kulpy_embedded_{module}_code_size = {len(code)};\n')
    if os.path.exists(output):
        with open(output) as f:
            if f.read() == text:
                return  # unchanged: nothing to rebuild
    with open(output + '.tmp', 'w') as f:
        f.write(text)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    main(*sys.argv[1:])
