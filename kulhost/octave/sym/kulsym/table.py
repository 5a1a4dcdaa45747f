"""The function table: Octave's name -> Function (the row and its help text).

octave_function registers a row; call runs one as Octave calls it.
"""
from .errors import Error


# ---- the function table ---------------------------------------------------------


class Function:
    """A row of the table: the Python function and the help text Octave shows.

    The function takes the converted arguments positionally; with nargout=True
    it also gets nargout= (the number of outputs Octave asks for, at least 1)
    and returns a tuple of that many outputs, else it returns one output.
    A numeric row answers a call without a sym argument with doubles, as
    Octave's numeric functions do (the adapter converts its result)."""

    __slots__ = ('name', 'function', 'help', 'nargout', 'numeric')

    def __init__(self, name, function, help, nargout):
        self.name, self.function, self.help, self.nargout = name, function, help, nargout
        self.numeric = False


FUNCTIONS = {}

# The session's preferences (sympref), only those set; the rows read them.
preferences = {}


def octave_function(name, help, *, nargout=False):
    """Decorator: registers the function as Octave's `name` on sym arguments."""
    def register(f):
        if name in FUNCTIONS:
            raise RuntimeError(f'{name} registered twice')
        FUNCTIONS[name] = Function(name, f, help.strip('\n'), nargout)
        return f
    return register


def answers_numbers(*names):
    """Marks the rows of names numeric: on plain numbers they answer with doubles."""
    for name in names:
        FUNCTIONS[name].numeric = True


def call(name, args, nargout):
    """Octave's name(args...) with nargout outputs: a tuple of the outputs."""
    row = FUNCTIONS.get(name)
    if row is None:
        raise Error(f"'{name}' is not defined for sym values")
    if nargout > 1 and not row.nargout:
        raise Error(f'{name}: called with too many outputs')
    try:
        if row.nargout:
            return tuple(row.function(*args, nargout=max(nargout, 1)))
        return (row.function(*args),)
    except TypeError as error:
        inputs_error(name, error)
        raise


def inputs_error(name, error):
    """Raises the user's error for a TypeError raised in the caller's own
    frame: the row's parameters do not take these arguments (a TypeError
    from inside the row has frames below)."""
    if error.__traceback__.tb_next is None:
        few = 'missing' in str(error)
        raise Error(f"{name}: called with too {'few' if few else 'many'} inputs") from None
