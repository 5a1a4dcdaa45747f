"""The table of names the printer and the parser share: MATLAB name <->
SymPy function, with the argument orders that differ (register_name adds to
it, for the functions other modules define), and the fault a reader of text
raises.
"""


# ---- the shared table of names ------------------------------------------------
#
# READS: MATLAB name -> builder(*args) making the SymPy object (args are
#        payloads, or str for a quoted option); used by the parser.
# TEXTS: MATLAB name -> test of the quoted texts its builder takes (option
#        words: 'left', 'real', ...); a name without one takes none.
# SHOWS: SymPy class -> shower(printer, expr) giving the MATLAB text; used by
#        the printer.
# A SymPy function whose MATLAB name and argument order are its own needs no
# row: the printer writes its SymPy name and the parser reads SymPy names.

READS = {}
TEXTS = {}
SHOWS = {}
ELEMENTWISE = set()  # MATLAB names whose builder is applied element by element
LOADABLE = {}        # class name -> class, beyond SymPy's own, that load_text accepts


def register_name(matlab, sympy_class=None, build=None, show=None, elementwise=True, texts=None):
    """Adds MATLAB's `matlab` to the table: read by build (default
    sympy_class(*args)), sympy_class printed by show(printer, expr) (default
    matlab(args...)). Either side may be left out (sympy_class None: read only;
    build False: printed only). texts(text) says which quoted texts build
    takes as options; without it a quoted text in a call of `matlab` is an
    error, and build sees payloads alone."""
    if build is not False:
        READS[matlab] = build if build is not None else sympy_class
        if texts is not None:
            TEXTS[matlab] = texts
        if elementwise:
            ELEMENTWISE.add(matlab)
    if sympy_class is not None:
        SHOWS[sympy_class] = show if show is not None else _call_text(matlab)
        LOADABLE[sympy_class.__name__] = sympy_class


def _call_text(name):
    return lambda p, e: p.call(name, e.args)


def words(*options):
    """The texts test of register_name for option words, in any case."""
    return lambda text: text.lower() in options


class _ParseError(Exception):
    """A fault in the text; parse() reports it as an Error naming the function."""
