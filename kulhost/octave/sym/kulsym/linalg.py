"""Linear algebra and array functions on sym values (det, eig, lu, sum, max, find, ...).

Each Octave function is a row of kulsym's table. Arrays arrive as payloads
(kulsym.Array, column by column); linear algebra goes through SymPy's
ImmutableMatrix, and array functions (sum, sort, find, ...) work on the flat
tuples directly, which keeps them cheap. Indices and counts go back to Octave
as doubles (kulsym.Numbers), truth values as logicals.
"""
import cmath as _cmath
import math as _math

import mpmath
import sympy as sp

from . import numbers
from .errors import Error, warn
from .payloads import Array, Column, Numbers, SymFun, array, from_matrix, parts
from .table import call, octave_function
from .elementwise import elementwise
from .compat import laplace_adjugate
from .operators import determinant, inverse


# ---- arguments and results ----------------------------------------------------


def _payload(value):
    return value.formula if isinstance(value, SymFun) else value


def _is_value(value):
    return isinstance(value, (sp.Basic, Array, SymFun))


def _matrix(name, value, what='A'):
    """The argument as an ImmutableMatrix (a scalar is 1x1)."""
    value = _payload(value)
    flat = value.flat if isinstance(value, Array) else (value,)
    if not all(isinstance(e, sp.Expr) for e in flat):
        raise Error(f'{name}: {what} must be a matrix of expressions or numbers, '
                    'not of conditions or text')
    if isinstance(value, Array):
        return value.matrix()
    return sp.ImmutableMatrix([[value]])


def _square(name, value):
    M = _matrix(name, value)
    if M.rows != M.cols:
        raise Error(f'{name}: A must be a square matrix ({M.rows}x{M.cols})')
    return M


def _elements(name, value, what='A'):
    """(rows, cols, flat) of a sym or numeric argument."""
    if not _is_value(value):
        raise Error(f'{name}: {what} must be a sym or numeric array')
    return parts(value)


def _values(name, value, what='A'):
    """(rows, cols, flat) of an argument whose elements must be values
    (expressions or numbers), as for comparing them."""
    rows, cols, flat = _elements(name, value, what)
    if not all(isinstance(e, sp.Expr) for e in flat):
        raise Error(f'{name}: {what} must hold expressions or numbers, not conditions')
    return rows, cols, flat


def _is_empty_argument(value):
    return isinstance(value, Array) and value.rows * value.cols == 0


def _integer(name, value, what, minimum=None):
    """A whole-number argument (Octave passes doubles as exact Integers)."""
    value = _payload(value)
    whole = isinstance(value, sp.Integer) or (isinstance(value, int) and not isinstance(value, bool))
    if not whole:
        raise Error(f'{name}: {what} must be an integer')
    number = int(value)
    if minimum is not None and number < minimum:
        raise Error(f'{name}: {what} must be at least {minimum}')
    return number


def _dimension(name, dim):
    return _integer(name, dim, 'DIM', minimum=1)


def _option(name, value, choices):
    if not isinstance(value, str) or value.lower() not in choices:
        shown = ', '.join(f"'{c}'" for c in choices)
        raise Error(f'{name}: option must be one of {shown}')
    return value.lower()


def _doubles(rows, cols, values):
    return Numbers(rows, cols, [float(v) for v in values])


def _logicals(rows, cols, values):
    values = [bool(v) for v in values]
    if rows == 1 and cols == 1:
        return values[0]
    return Numbers(rows, cols, values, logical=True)


def _identity(n):
    return sp.ImmutableMatrix(sp.eye(n))


def _outputs(values, nargout, name):
    if nargout > len(values):
        raise Error(f'{name}: called with too many outputs')
    return tuple(values[:nargout])


def _real_symbols(M):
    """M with each free symbol replaced by a real one, and the way back: the
    'real' option of qr and chol computes as though the entries were real."""
    there = {s: sp.Dummy(s.name, real=True) for s in M.free_symbols if not s.is_real}
    back = {d: s for s, d in there.items()}
    return M.xreplace(there), back


# ---- determinants, inverses, spaces -----------------------------------------------


@octave_function('det', help='''
-- det (A)
Determinant of a square sym matrix, exact.
    syms a b c d
    det ([a b; c d])        % a*d - b*c
''')
def det(A):
    return determinant(_square('det', A))


@octave_function('inv', help='''
-- inv (A)
Inverse of a square sym matrix, exact. A singular matrix gives a warning and
a matrix of Inf.
    inv (sym ([2 1; 1 1]))  % [1, -1; -1, 2]
''')
def inv(A):
    M = _square('inv', A)
    result = inverse(M)
    if result is None:
        warn('inv: matrix is singular')
        return array(M.rows, M.cols, (sp.oo,) * (M.rows * M.cols))
    return from_matrix(result)


@octave_function('rank', help='''
-- rank (A)
Rank of a sym matrix (a double); symbolic entries are taken as generic.
    rank (sym ([1 2; 2 4]))  % 1
''')
def rank(A):
    return _matrix('rank', A).rank()


@octave_function('trace', help='''
-- trace (A)
Sum of the diagonal of a square sym matrix.
''')
def trace(A):
    return _square('trace', A).trace()


def _columns(vectors, rows):
    """Column vectors side by side as a payload (rows x 0 when there are none)."""
    flat = [e for v in vectors for e in v]
    return array(rows, len(vectors), flat)


@octave_function('null', help='''
-- null (A)
Basis of the null space of a sym matrix, as columns (not orthonormal); an
n x 0 sym when there is none.
    null (sym ([1 1; 1 1]))  % [-1; 1]
''')
def null(A):
    M = _matrix('null', A)
    return _columns(M.nullspace(), M.cols)


@octave_function('orth', help='''
-- orth (A)
-- orth (A, 'skipnormalization')
Orthonormal basis of the column space of a sym matrix, as columns; with
'skipnormalization' orthogonal, not normalised.
''')
def orth(A, option=None):
    M = _matrix('orth', A)
    if option is not None:
        _option('orth', option, ('skipnormalization',))
    normalise = option is None
    basis = M.columnspace()
    if not basis:
        return array(M.rows, 0, ())
    vectors = sp.GramSchmidt(basis, orthonormal=normalise)
    return _columns([[sp.simplify(e) for e in v] for v in vectors], M.rows)


@octave_function('rref', nargout=True, help='''
-- R = rref (A)
-- [R, K] = rref (A)
Reduced row echelon form of a sym matrix; K the pivot columns (doubles).
''')
def rref(A, nargout=1):
    R, pivots = _matrix('rref', A).rref()
    return _outputs((from_matrix(R), _doubles(1, len(pivots), [p + 1 for p in pivots])),
                    nargout, 'rref')


# ---- eigenvalues ----------------------------------------------------------------


def _is_vpa(M):
    """A matrix of numbers with a variable-precision one among them: eig and
    svd work numerically on it, at digits digits, as on vpa values."""
    return not M.free_symbols and M.has(sp.Float)


def _to_mp(M, dps):
    return mpmath.matrix([[sp.N(M[i, j], dps) for j in range(M.cols)] for i in range(M.rows)])


def _from_mp(value, digits):
    """An mpmath number as a sym one of digits significant digits."""
    if isinstance(value, mpmath.mpf):
        return sp.Float(value, digits)
    if value.imag == 0:
        return sp.Float(value.real, digits)
    return sp.Float(value.real, digits) + sp.I * sp.Float(value.imag, digits)


def _from_mp_matrix(X, digits):
    return sp.ImmutableMatrix([[_from_mp(X[i, j], digits) for j in range(X.cols)]
                               for i in range(X.rows)])


def _numeric_eig(M, nargout):
    digits = _digits()
    with mpmath.workdps(digits + 10):
        values, vectors = mpmath.eig(_to_mp(M, digits + 10), right=True)
        order = sorted(range(len(values)), key=lambda k: _value_order(_from_mp(values[k], 15)))
        values = [_from_mp(values[k], digits) for k in order]
        V = _from_mp_matrix(vectors, digits).extract(list(range(M.rows)), order)
    if nargout == 1:
        return (array(len(values), 1, values),)
    D = from_matrix(sp.ImmutableMatrix(sp.diag(*values)))
    return (from_matrix(V), D, _doubles(1, len(values), range(1, len(values) + 1)))[:nargout]


def _value_order(value):
    """Eigenvalues and singular values come in this order: real numbers
    ascending, then other numbers, then expressions (SymPy's own order)."""
    if value.is_number and value.is_extended_real:
        return (0, float(value), sp.default_sort_key(value))
    if value.is_number:
        return (1, complex(value).real, complex(value).imag, sp.default_sort_key(value))
    return (2, 0.0, 0.0, sp.default_sort_key(value))


@octave_function('eig', nargout=True, help='''
-- E = eig (A)
-- [V, D] = eig (A)
-- [V, D, P] = eig (A)
Eigenvalues of a square sym matrix as a column, each repeated by its
multiplicity. [V, D]: eigenvectors as the columns of V (not normalised;
fewer than the size of A when A is defective) and the eigenvalues on the
diagonal of D. P gives the indices with A*V = V*D(P,P).
    eig (sym ([2 0; 0 3]))  % [2; 3]
''')
def eig(A, nargout=1):
    M = _square('eig', A)
    if nargout > 3:
        raise Error('eig: called with too many outputs')
    if _is_vpa(M):
        return _numeric_eig(M, nargout)
    if nargout == 1:
        values = sorted(M.eigenvals().items(), key=lambda vm: _value_order(vm[0]))
        flat = [v for v, multiplicity in values for _ in range(multiplicity)]
        return (array(len(flat), 1, flat),)
    triples = sorted(M.eigenvects(), key=lambda t: _value_order(t[0]))
    diagonal, vectors, chosen = [], [], []
    for value, multiplicity, basis in triples:
        first = len(diagonal)
        diagonal.extend([value] * multiplicity)
        for k, v in enumerate(basis):
            vectors.append(list(v))
            chosen.append(first + k + 1)
    n = M.rows
    D = from_matrix(sp.ImmutableMatrix(sp.diag(*diagonal)))
    V = _columns(vectors, n)
    return (V, D, _doubles(1, len(chosen), chosen))[:nargout]


@octave_function('charpoly', help='''
-- charpoly (A)
-- charpoly (A, VAR)
Characteristic polynomial det(VAR*I - A) of a square sym matrix: its
coefficients as a row, leading 1 first, or with VAR the polynomial in VAR.
    charpoly (sym ([1 2; 3 4]))  % [1, -5, -2]
''')
def charpoly(A, var=None):
    M = _square('charpoly', A)
    if var is None:
        lam = sp.Dummy('lambda')
        coefficients = M.charpoly(lam).all_coeffs()
        return array(1, len(coefficients), coefficients)
    var = _payload(var)
    if not isinstance(var, sp.Expr):
        raise Error('charpoly: VAR must be a sym scalar')
    return sp.expand(M.charpoly(sp.Dummy('lambda')).as_expr(var))


@octave_function('jordan', nargout=True, help='''
-- J = jordan (A)
-- [V, J] = jordan (A)
Jordan normal form of a square sym matrix; V the similarity with V\\A*V = J.
''')
def jordan(A, nargout=1):
    M = _square('jordan', A)
    P, J = M.jordan_form()
    if nargout == 1:
        return (from_matrix(J),)
    return _outputs((from_matrix(P), from_matrix(J)), nargout, 'jordan')


# ---- factorisations ---------------------------------------------------------------


def _permutation_matrix(order):
    """The matrix P with (P*A)(i, :) = A(order(i), :) (0-based order)."""
    n = len(order)
    return sp.ImmutableMatrix(n, n, lambda i, j: 1 if order[i] == j else 0)


def _swaps_to_order(n, swaps):
    order = list(range(n))
    for a, b in swaps:
        order[a], order[b] = order[b], order[a]
    return order


def _flags(name, options, choices):
    found = set()
    for o in options:
        if not isinstance(o, (str, bool)) and o == 0:
            found.add('econ')
            continue
        found.add(_option(name, o, choices))
    return found


@octave_function('lu', nargout=True, help='''
-- Y = lu (A)
-- [L, U] = lu (A)
-- [L, U, P] = lu (A)
-- [L, U, P, Q] = lu (A)
-- [L, U, P, Q, R] = lu (A)
-- [...] = lu (A, 'vector')
LU factorisation of a sym matrix, exact. [L, U]: A = L*U with L a
row-permuted lower triangle; [L, U, P]: P*A = L*U; with 'vector' P (and Q)
are index rows, A(P,:) = L*U. Q (columns) and R (scaling) are identities:
P*(R\\A)*Q = L*U. One output: U + L - eye.
    [L, U, P] = lu (sym ([0 1; 2 3]))
''')
def lu(A, *options, nargout=1):
    M = _matrix('lu', A)
    vector = 'vector' in _flags('lu', options, ('vector', 'matrix'))
    if nargout > 5:
        raise Error('lu: called with too many outputs')
    m, n = M.shape
    L, U, swaps = M.LUdecomposition(rankcheck=False)
    k = min(m, n)
    L, U = L[:, :k], U[:k, :]
    order = _swaps_to_order(m, swaps)
    P = _permutation_matrix(order)
    if nargout == 1:
        padded_l = L.row_join(sp.zeros(m, n - k))
        padded_u = U.col_join(sp.zeros(m - k, n))
        return (from_matrix(padded_l + padded_u - sp.eye(m, n)),)
    if nargout == 2:
        return (from_matrix(P.T * L), from_matrix(U))

    def permutation(order_, size):
        if vector:
            return _doubles(1, size, [i + 1 for i in order_])
        return from_matrix(_permutation_matrix(order_))

    outputs = [from_matrix(L), from_matrix(U), permutation(order, m),
               permutation(list(range(n)), n), from_matrix(_identity(m))]
    return tuple(outputs[:nargout])


def _complete_basis(Q, m):
    """Q's orthonormal columns extended to an orthonormal basis of m-space."""
    columns = [Q[:, j] for j in range(Q.cols)]
    for i in range(m):
        if len(columns) == m:
            break
        e = sp.ImmutableMatrix(m, 1, lambda r, _: 1 if r == i else 0)
        v = e - sum((c * (c.H * e)[0] for c in columns), sp.zeros(m, 1))
        v = v.applyfunc(sp.simplify)
        if any(not x.is_zero for x in v):
            columns.append(v / sp.sqrt(sp.simplify((v.H * v)[0])))
    return sp.ImmutableMatrix.hstack(*columns) if columns else sp.ImmutableMatrix(m, 0, [])


@octave_function('qr', nargout=True, help='''
-- R = qr (A)
-- [Q, R] = qr (A)
-- [Q, R, P] = qr (A)
-- [...] = qr (A, 'econ'), qr (A, 0), qr (A, 'vector'), qr (A, 'real')
QR factorisation of a sym matrix, exact: A = Q*R, Q unitary (full size; with
'econ' or 0 only as many columns as A has), R upper triangular. [Q, R, P]:
A*P = Q*R (P an identity, or with 'vector' the row 1:n). 'real' takes the
entries as real (no conjugates).
''')
def qr(A, *options, nargout=1):
    M = _matrix('qr', A)
    flags = _flags('qr', options, ('econ', 'vector', 'matrix', 'real'))
    if nargout > 3:
        raise Error('qr: called with too many outputs')
    back = {}
    if 'real' in flags:
        M, back = _real_symbols(M)
    m, n = M.shape
    Q, R = M.QRdecomposition()
    if 'econ' not in flags or m < n:
        Q = _complete_basis(Q, m)
        R = (Q.H * M).applyfunc(sp.simplify) if Q.cols != R.rows else R
    elif Q.cols < n:
        Q = _complete_basis(Q, m)[:, :n]
        R = (Q.H * M).applyfunc(sp.simplify)

    tidy = sp.simplify if M.free_symbols else (lambda e: e)

    def out(X):
        return from_matrix(X.applyfunc(tidy).xreplace(back))

    if nargout == 1:
        return (out(R),)
    P = _doubles(1, n, range(1, n + 1)) if 'vector' in flags else from_matrix(_identity(n))
    return (out(Q), out(R), P)[:nargout]


def _proven_positive(e):
    positive = e.is_positive
    if positive is None:
        positive = sp.factor(e).is_positive  # a + 2 - 1/(a + 2) is, as one fraction
    return positive is True


def _cholesky(M, conjugate, checked):
    """(R, p, pivot): upper R with M = conjugate(R).T*R, p = 0; or, checked,
    at the first pivot not proven positive, the factor of the leading p-1
    rows, that p and the pivot. Unchecked, every pivot is taken as it is."""
    n = M.rows
    R = sp.zeros(n, n)
    for k in range(n):
        pivot = sp.simplify(M[k, k] - sum(conjugate(R[i, k]) * R[i, k] for i in range(k)))
        if checked and not _proven_positive(pivot):
            return R[:k, :k], k + 1, pivot
        R[k, k] = sp.sqrt(pivot)
        for j in range(k + 1, n):
            R[k, j] = sp.simplify((M[k, j] - sum(conjugate(R[i, k]) * R[i, j]
                                                 for i in range(k))) / R[k, k])
    return R, 0, None


def _unchanged(e):
    return e


@octave_function('chol', nargout=True, help='''
-- R = chol (A)
-- R = chol (A, 'lower')
-- [R, P] = chol (A)
-- [R, P, S] = chol (A)
-- [...] = chol (..., 'vector' | 'matrix' | 'nocheck' | 'real')
Cholesky factorisation of a Hermitian positive definite sym matrix: upper R
with A = R'*R ('lower': L with A = L*L'). A that is not Hermitian or whose
positive definiteness cannot be proven (a variable's sign unknown: assume
it) is an error; with P it is no error: P is the index of the first pivot
not proven positive (1 when A is not Hermitian; 0 on success) and R the
factor of the rows before it, R'*R = A(1:P-1, 1:P-1). S is the permutation
(an identity) with S'*A*S = R'*R; 'vector' gives it as the row 1:n.
'nocheck' checks nothing: R is computed as though A were Hermitian positive
definite (for an A that is not, R'*R = A fails to hold; P is 0); 'real'
computes in real arithmetic: A symmetric, A = R.'*R, no conjugates.
    chol (sym ([4 2; 2 3]))  % [2, 1; 0, sqrt(2)]
    syms a b
    chol ([a b; b a], 'real', 'nocheck')
    % [sqrt(a), b/sqrt(a); 0, sqrt(a - b^2/a)]
''')
def chol(A, *options, nargout=1):
    M = _square('chol', A)
    flags = _flags('chol', options, ('lower', 'upper', 'vector', 'matrix', 'nocheck', 'real'))
    if nargout > 3:
        raise Error('chol: called with too many outputs')
    n = M.rows
    real = 'real' in flags
    back = {}
    if real:
        M, back = _real_symbols(M)
    R, failed, pivot = None, 0, None
    if 'nocheck' not in flags:
        kind = 'symmetric' if real else 'Hermitian'
        differences = [sp.simplify(e).is_zero for e in (M - (M.T if real else M.H))]
        if nargout == 1 and False in differences:
            raise Error(f'chol: A must be a {kind} matrix')
        if nargout == 1 and None in differences:
            raise Error(f'chol: cannot prove that A is {kind}' + (
                '' if real else " (its variables are complex); use 'real' or 'nocheck'"))
        if False in differences or None in differences:
            R, failed = sp.zeros(0, 0), 1
    if R is None:
        R, failed, pivot = _cholesky(M, _unchanged if real else sp.conjugate,
                                     'nocheck' not in flags)
    if failed and nargout == 1:
        if pivot.is_positive is None and pivot.is_extended_real is not False:
            raise Error("chol: cannot prove that A is positive definite (assume its variables' "
                        "signs, or use 'nocheck')")
        raise Error('chol: A must be positive definite')
    R = sp.ImmutableMatrix(R).xreplace(back)
    if 'lower' in flags:
        R = R.T if real else R.T.applyfunc(sp.conjugate)  # .H: adjoint(e) of a symbolic e
    outputs = [from_matrix(R), float(failed)]
    outputs.append(_doubles(1, n, range(1, n + 1)) if 'vector' in flags
                   else from_matrix(_identity(n)))
    return tuple(outputs[:nargout])


def _digits():
    return int(getattr(numbers, 'digits', 32)) if not callable(getattr(numbers, 'digits', None)) \
        else int(numbers.digits())


def _numeric_svd(M, compute_uv, full=False):
    digits = _digits()
    with mpmath.workdps(digits + 10):
        decompose = mpmath.svd_r if all(e.is_extended_real for e in M) else mpmath.svd_c
        return decompose(_to_mp(M, digits + 10), full_matrices=full, compute_uv=compute_uv)


def _singular_values(M):
    if _is_vpa(M):
        values = [_from_mp(v, _digits()) for v in _numeric_svd(M, compute_uv=False)]
        return sorted(values, key=_value_order, reverse=True)
    m, n = M.shape
    G = (M.H * M) if m >= n else (M * M.H)
    values = []
    for value, multiplicity in G.eigenvals().items():
        values.extend([sp.sqrt(sp.simplify(value))] * multiplicity)
    values.sort(key=_value_order, reverse=True)
    return values


@octave_function('svd', nargout=True, help='''
-- S = svd (A)
-- [U, S, V] = svd (A)
-- [U, S, V] = svd (A, 'econ'), svd (A, 0)
Singular values of a sym matrix, exact, as a column (largest first where
they compare). [U, S, V] only numerically (variable precision, digits
digits): A = U*S*V'; A must have no free variables.
''')
def svd(A, *options, nargout=1):
    M = _matrix('svd', A)
    flags = _flags('svd', options, ('econ',))
    if nargout == 1:
        values = _singular_values(M)
        return (array(len(values), 1, values),)
    if nargout > 3:
        raise Error('svd: called with too many outputs')
    free = sorted(M.free_symbols, key=sp.default_sort_key)
    if free:
        raise Error(f'svd: [U, S, V] needs a matrix of numbers; A has the variable {free[0]}')
    U, S, Vh = _numeric_svd(M, compute_uv=True, full='econ' not in flags)
    digits = _digits()
    m, n = M.shape
    k = S.rows
    rows_s, cols_s = (k, k) if 'econ' in flags else (m, n)
    Umat = _from_mp_matrix(U, digits)
    Smat = sp.ImmutableMatrix([[_from_mp(S[i], digits) if i == j else sp.S.Zero
                                for j in range(cols_s)] for i in range(rows_s)])
    Vmat = _from_mp_matrix(Vh, digits).H
    return tuple(from_matrix(X) for X in (Umat, Smat, Vmat))


@octave_function('expm', help='''
-- expm (A)
Matrix exponential of a square sym matrix, exact.
    expm (sym ([0 1; 0 0]))  % [1, 1; 0, 1]
''')
def expm(A):
    M = _square('expm', A)
    E = M.exp()
    # exp(1i*x) terms of a real matrix read better as cos and sin; simplify
    # is worth it on small entries only.
    if E.has(sp.I) and not M.has(sp.I) and sp.count_ops(E) < 400:
        E = E.applyfunc(lambda e: sp.simplify(e.rewrite(sp.cos)))
    return from_matrix(E)


@octave_function('kron', help='''
-- kron (A, B)
Kronecker product of sym (or numeric) matrices.
''')
def kron(A, B):
    ra, ca, fa = _elements('kron', A)
    rb, cb, fb = _elements('kron', B, 'B')
    rows, cols = ra * rb, ca * cb

    def element(i, j):
        return fa[(j // cb) * ra + i // rb] * fb[(j % cb) * rb + i % rb]

    return array(rows, cols, (element(i, j) for j in range(cols) for i in range(rows)))


# ---- vectors -------------------------------------------------------------------------


def _vector_dim(name, rows, cols, dim, length=None):
    """The dimension a vector function works along: DIM, else the vector's own,
    else (a matrix) the first of length `length` (or the first non-singleton)."""
    if dim is not None:
        return _dimension(name, dim)
    if length is not None:
        return 1 if rows == length else 2 if cols == length else 0
    return 1 if rows != 1 else 2


def _lines(rows, cols, flat, dim):
    """The vectors along dim: columns (dim 1), rows (dim 2) or single elements."""
    if dim == 1:
        return [flat[j * rows:(j + 1) * rows] for j in range(cols)]
    if dim == 2:
        return [flat[i::rows] if rows else () for i in range(rows)]
    return [(e,) for e in flat]


def _reduced(rows, cols, dim, values):
    """The payload of one value per line."""
    if dim == 1:
        return array(1, cols, values)
    if dim == 2:
        return array(rows, 1, values)
    return array(rows, cols, values)


def _reduced_shape(rows, cols, dim):
    return (1, cols) if dim == 1 else (rows, 1) if dim == 2 else (rows, cols)


def _rebuilt(rows, cols, dim, lines):
    """The payload of whole lines put back in place (cumsum, sort, ...)."""
    if dim == 2:
        return array(rows, cols, (lines[i][j] for j in range(cols) for i in range(rows)))
    return array(rows, cols, (e for line in lines for e in line))


@octave_function('dot', help='''
-- dot (A, B)
-- dot (A, B, DIM)
Dot product sum(conj(A).*B): the first argument is conjugated. Vectors of
equal length; matrices column by column (or along DIM).
    syms x y real
    dot ([x y], [1 2])      % x + 2*y
''')
def dot(A, B, dim=None):
    ra, ca, fa = _elements('dot', A)
    rb, cb, fb = _elements('dot', B, 'B')
    if len(fa) != len(fb) or ((ra, ca) != (rb, cb) and not (1 in (ra, ca) and 1 in (rb, cb))):
        raise Error(f'dot: sizes of A and B must match ({ra}x{ca} and {rb}x{cb})')
    if dim is None and 1 in (ra, ca):
        return sp.Add(*(sp.conjugate(a) * b for a, b in zip(fa, fb)))
    dim = _vector_dim('dot', ra, ca, dim)
    sums = [sp.Add(*(sp.conjugate(a) * b for a, b in zip(la, lb)))
            for la, lb in zip(_lines(ra, ca, fa, dim), _lines(rb, cb, fb, dim))]
    return _reduced(ra, ca, dim, sums)


def _cross3(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


@octave_function('cross', help='''
-- cross (A, B)
-- cross (A, B, DIM)
Cross product of 3-element sym vectors (no conjugates), or of the columns
(or the vectors along DIM) of 3 x n matrices.
''')
def cross(A, B, dim=None):
    ra, ca, fa = _elements('cross', A)
    rb, cb, fb = _elements('cross', B, 'B')
    if len(fa) == 3 and len(fb) == 3 and dim is None:
        return array(ra, ca, _cross3(fa, fb))
    if (ra, ca) != (rb, cb):
        raise Error(f'cross: sizes of A and B must match ({ra}x{ca} and {rb}x{cb})')
    dim = _vector_dim('cross', ra, ca, dim, length=3)
    if dim not in (1, 2) or (ra, ca)[dim - 1] != 3:
        raise Error(f'cross: A and B must have 3 elements along the dimension ({ra}x{ca})')
    lines = [_cross3(la, lb) for la, lb in zip(_lines(ra, ca, fa, dim), _lines(rb, cb, fb, dim))]
    return _rebuilt(ra, ca, dim, lines)


def _norm_order(p):
    if p is None:
        return 2
    if isinstance(p, str):
        return {'fro': 'fro', 'inf': sp.oo, '-inf': -sp.oo}.get(p.lower()) or \
            _option('norm', p, ('fro', 'inf', '-inf'))
    p = _payload(p)
    if isinstance(p, sp.Expr):
        return p
    raise Error("norm: P must be a number, Inf, -Inf or 'fro'")


@octave_function('norm', help='''
-- norm (A)
-- norm (A, P)
Norm of a sym vector or matrix. Vector: (sum(abs(A).^P))^(1/P) for any P
(default 2), Inf the largest and -Inf the smallest abs(A(k)), 'fro' the
2-norm. Matrix: P = 2 (default, the largest singular value), 1 (column
sums), Inf (row sums) or 'fro' (Frobenius).
    syms x y
    norm ([x y])            % sqrt(abs(x)^2 + abs(y)^2)
''')
def norm(A, p=None):
    rows, cols, flat = _elements('norm', A)
    p = _norm_order(p)
    if rows * cols == 0:
        return sp.Integer(0)
    magnitudes = [sp.Abs(e) for e in flat]
    if rows == 1 or cols == 1:
        if p == 'fro':
            p = 2
        if p == sp.oo:
            return sp.Max(*magnitudes)
        if p == -sp.oo:
            return sp.Min(*magnitudes)
        if p == 2:
            return sp.sqrt(sp.Add(*(m ** 2 for m in magnitudes)))
        return sp.Add(*(m ** p for m in magnitudes)) ** (1 / sp.sympify(p, strict=True))
    if p == 'fro':
        return sp.sqrt(sp.Add(*(m ** 2 for m in magnitudes)))
    if p == 1:
        return sp.Max(*(sp.Add(*line) for line in _lines(rows, cols, magnitudes, 1)))
    if p == sp.oo:
        return sp.Max(*(sp.Add(*line) for line in _lines(rows, cols, magnitudes, 2)))
    if p == 2:
        return sp.Max(*_singular_values(_matrix('norm', A)))
    raise Error("norm: a matrix norm needs P = 1, 2, Inf or 'fro'")


@octave_function('adjoint', help='''
-- adjoint (A)
Classical adjoint (adjugate) of a square sym matrix: the transposed
cofactors, so that A*adjoint(A) = det(A)*eye(n); 1 for a scalar.
    syms a b c d
    adjoint ([a b; c d])    % [d, -b; -c, a]
''')
def adjoint(A):
    M = _square('adjoint', A)
    if M.rows <= 1:
        return sp.Integer(1) if M.rows else Array(0, 0, ())
    return from_matrix(laplace_adjugate(M))


@octave_function('pinv', help='''
-- pinv (A)
Moore-Penrose pseudoinverse of a sym matrix, exact (the inverse of an
invertible one).
    pinv (sym ([1 2; 2 4]))  % [1/25, 2/25; 2/25, 4/25]
''')
def pinv(A):
    M = _matrix('pinv', A)
    if M.rows * M.cols == 0:
        return Array(M.cols, M.rows, ())
    return from_matrix(M.pinv().applyfunc(sp.simplify))


@octave_function('cond', help='''
-- cond (A)
-- cond (A, P)
Condition number of a square sym matrix in the P-norm (norm's P: 2, the
default, 1, Inf or 'fro'): norm(A, P)*norm(inv(A), P); Inf for a singular one.
    cond (sym ([2 0; 0 1]))  % 2
''')
def cond(A, p=None):
    M = _square('cond', A)
    if M.rows == 0:
        return sp.Integer(0)
    inverted = inverse(M)
    if inverted is None or any(e.has(sp.zoo, sp.nan) for e in inverted):
        return sp.oo
    args = [] if p is None else [p]
    return sp.simplify(norm(from_matrix(M), *args) * norm(from_matrix(inverted), *args))


@octave_function('toeplitz', help='''
-- toeplitz (R)
-- toeplitz (C, R)
Toeplitz sym matrix with first column C and first row R (C(1) wins where
they differ, with a warning); of R alone the symmetric one.
    syms a b c
    toeplitz ([a b c])      % [a, b, c; b, a, b; c, b, a]
''')
def toeplitz(C, R=None):
    column = _elements('toeplitz', C, 'C')
    if R is None:
        row = column
    else:
        row = _elements('toeplitz', R, 'R')
    for shape in (column, row):
        if shape[0] != 1 and shape[1] != 1 and shape[0] * shape[1] != 0:
            raise Error('toeplitz: C and R must be vectors')
    c, r = column[2], row[2]
    if not c or not r:
        return Array(len(c), len(r), ())
    if R is not None and c[0] != r[0]:
        warn('toeplitz: column wins diagonal conflict')
    return array(len(c), len(r), (c[i - j] if i >= j else r[j - i]
                                  for j in range(len(r)) for i in range(len(c))))


def _size_argument(name, n):
    n = _payload(n)
    if not isinstance(n, sp.Integer) or n < 0:
        raise Error(f'{name}: N must be a nonnegative integer')
    return int(n)


@octave_function('hilb', help='''
-- hilb (N)
The N x N Hilbert matrix, exact: H(i, j) = 1/(i + j - 1).
    hilb (sym (2))          % [1, 1/2; 1/2, 1/3]
''')
def hilb(n):
    n = _size_argument('hilb', n)
    return array(n, n, (sp.Rational(1, i + j + 1) for j in range(n) for i in range(n)))


@octave_function('invhilb', help='''
-- invhilb (N)
The inverse of the N x N Hilbert matrix, exact (its entries are integers).
    invhilb (sym (2))       % [4, -6; -6, 12]
''')
def invhilb(n):
    n = _size_argument('invhilb', n)
    b = sp.binomial

    def entry(i, j):   # 1-based
        return ((-1) ** (i + j) * (i + j - 1) * b(n + i - 1, n - j) * b(n + j - 1, n - i)
                * b(i + j - 2, i - 1) ** 2)
    return array(n, n, (sp.Integer(entry(i, j)) for j in range(1, n + 1)
                        for i in range(1, n + 1)))


# ---- building and rearranging arrays --------------------------------------------------


@octave_function('diag', help='''
-- diag (V)
-- diag (V, K)
-- diag (A)
-- diag (A, K)
A vector V on the K-th diagonal (0 the main one, K > 0 above) of a square
sym matrix; or the K-th diagonal of a matrix A as a column.
''')
def diag(A, k=0):
    rows, cols, flat = _elements('diag', A)
    k = _integer('diag', k, 'K')
    if rows == 1 or cols == 1:
        n = len(flat) + abs(k)
        r0, c0 = (0, k) if k >= 0 else (-k, 0)
        place = {(r0 + t, c0 + t): e for t, e in enumerate(flat)}
        return array(n, n, (place.get((i, j), sp.S.Zero) for j in range(n) for i in range(n)))
    r0, c0 = (0, k) if k >= 0 else (-k, 0)
    values = [flat[(c0 + t) * rows + r0 + t] for t in range(max(0, min(rows - r0, cols - c0)))]
    return array(len(values), 1, values)


def _triangle(name, A, k, keep):
    rows, cols, flat = _elements(name, A)
    k = _integer(name, k, 'K')
    return array(rows, cols, (flat[j * rows + i] if keep(j - i, k) else sp.S.Zero
                              for j in range(cols) for i in range(rows)))


@octave_function('tril', help='''
-- tril (A)
-- tril (A, K)
Lower triangle of a sym matrix: the elements on and below the K-th diagonal.
''')
def tril(A, k=0):
    return _triangle('tril', A, k, lambda offset, k: offset <= k)


@octave_function('triu', help='''
-- triu (A)
-- triu (A, K)
Upper triangle of a sym matrix: the elements on and above the K-th diagonal.
''')
def triu(A, k=0):
    return _triangle('triu', A, k, lambda offset, k: offset >= k)


@octave_function('fliplr', help='''
-- fliplr (A)
A sym array with its columns in reverse order.
''')
def fliplr(A):
    rows, cols, flat = _elements('fliplr', A)
    return array(rows, cols, (flat[(cols - 1 - j) * rows + i]
                              for j in range(cols) for i in range(rows)))


@octave_function('flipud', help='''
-- flipud (A)
A sym array with its rows in reverse order.
''')
def flipud(A):
    rows, cols, flat = _elements('flipud', A)
    return array(rows, cols, (flat[j * rows + rows - 1 - i]
                              for j in range(cols) for i in range(rows)))


def _repeat_counts(args):
    if len(args) == 1:
        counts = args[0]
        if isinstance(counts, Array):
            if len(counts.flat) < 2:
                raise Error('repmat: the size must be [M N]')
            return [_integer('repmat', c, 'the size') for c in counts.flat[:2]] + \
                [_integer('repmat', c, 'the size') for c in counts.flat[2:]]
        n = _integer('repmat', counts, 'M')
        return [n, n]
    if len(args) == 2:
        return [_integer('repmat', args[0], 'M'), _integer('repmat', args[1], 'N')]
    raise Error('repmat: called as repmat (A, M, N) or repmat (A, [M N])')


@octave_function('repmat', help='''
-- repmat (A, M, N)
-- repmat (A, [M N])
-- repmat (A, N)
M x N copies of the sym array A (N x N with one count).
''')
def repmat(A, *counts):
    rows, cols, flat = _elements('repmat', A)
    m, n, *more = [max(0, c) for c in _repeat_counts(counts)]
    if any(c != 1 for c in more):
        raise Error('repmat: sym arrays have two dimensions')
    R, C = rows * m, cols * n
    return array(R, C, (flat[(j % cols) * rows + i % rows] for j in range(C) for i in range(R)))


@octave_function('linspace', help='''
-- linspace (A, B)
-- linspace (A, B, N)
Row of N (default 100) equally spaced values from A to B, exact.
    linspace (sym (0), 1, 5)  % [0, 1/4, 1/2, 3/4, 1]
''')
def linspace(a, b, n=100):
    a, b = _payload(a), _payload(b)
    if not (isinstance(a, sp.Expr) and isinstance(b, sp.Expr)):
        raise Error('linspace: A and B must be sym or numeric scalars')
    n = _integer('linspace', n, 'N')
    if n < 1:
        return array(1, 0, ())
    if n == 1:
        return b
    step = (b - a) / (n - 1)
    return array(1, n, [a + k * step for k in range(n - 1)] + [b])


@octave_function('logspace', help='''
-- logspace (A, B)
-- logspace (A, B, N)
Row of N (default 50) values from 10^A to 10^B, equally spaced in their
exponents, exact; as Octave's logspace, a B of pi ends the row at pi itself.
    logspace (sym (0), 2, 3)    % [1, 10, 100]
    logspace (sym (0), pi, 3)   % [1, sqrt(pi), pi]
''')
def logspace(a, b, n=50):
    a, b = _payload(a), _payload(b)
    if not (isinstance(a, sp.Expr) and isinstance(b, sp.Expr)):
        raise Error('logspace: A and B must be sym or numeric scalars')
    n = _integer('logspace', n, 'N')
    if b != sp.pi:
        row = linspace(a, b, n)
        return sp.Pow(10, row) if isinstance(row, sp.Expr) else array(
            1, len(row.flat), [sp.Pow(10, e) for e in row.flat])
    if n < 1:
        return array(1, 0, ())
    if n == 1:
        return b
    start = sp.Pow(10, a)
    return array(1, n, [start] + [start * (b / start) ** sp.Rational(k, n - 1)
                                  for k in range(1, n - 1)] + [b])


@octave_function('colon', help='''
-- colon (A, B)
-- colon (A, D, B)
The row A, A+D, ... up to B (D = 1 by default), with sym ends:
colon (x, x+2) is [x, x + 1, x + 2]. B - A must be a number of steps.
''')
def colon(a, *rest):
    if len(rest) == 1:
        step, b = sp.S.One, rest[0]
    elif len(rest) == 2:
        step, b = rest
    else:
        raise Error('colon: called as colon (A, B) or colon (A, D, B)')
    a, step, b = (_payload(v) for v in (a, step, b))
    if not all(isinstance(v, sp.Expr) for v in (a, step, b)):
        raise Error('colon: A, D and B must be sym or numeric scalars')
    if step.is_zero:
        return array(1, 0, ())
    steps = sp.simplify((b - a) / step)
    if not (steps.is_number and steps.is_extended_real):
        raise Error(f'colon: the number of steps from {a} to {b} is not a number')
    count = int(sp.floor(steps)) + 1 if steps >= 0 else 0
    return array(1, count, [a + k * step for k in range(count)])


# ---- sums and products ----------------------------------------------------------------


def _reduction_dim(name, rows, cols, dim):
    if dim is None:
        return 1 if rows != 1 else 2
    return _dimension(name, dim)


def _reduce(name, A, dim, combine, empty_value):
    rows, cols, flat = _elements(name, A)
    if dim is None and rows == 0 and cols == 0:
        return empty_value
    dim = _reduction_dim(name, rows, cols, dim)
    return _reduced(rows, cols, dim, [combine(*line) for line in _lines(rows, cols, flat, dim)])


def _accumulate(name, A, dim, combine):
    rows, cols, flat = _elements(name, A)
    dim = _reduction_dim(name, rows, cols, dim)
    lines = []
    for line in _lines(rows, cols, flat, dim):
        running, total = [], None
        for e in line:
            total = e if total is None else combine(total, e)
            running.append(total)
        lines.append(running)
    return _rebuilt(rows, cols, dim, lines)


@octave_function('sum', help='''
-- sum (A)
-- sum (A, DIM)
Sum of the elements of a sym array along the first non-singleton dimension
(a matrix gives its column sums), or along DIM.
    syms x y
    sum ([x y; 1 2])        % [x + 1, y + 2]
''')
def sum_(A, dim=None):
    return _reduce('sum', A, dim, sp.Add, sp.S.Zero)


@octave_function('prod', help='''
-- prod (A)
-- prod (A, DIM)
Product of the elements of a sym array along the first non-singleton
dimension (a matrix gives its column products), or along DIM.
''')
def prod(A, dim=None):
    return _reduce('prod', A, dim, sp.Mul, sp.S.One)


@octave_function('cumsum', help='''
-- cumsum (A)
-- cumsum (A, DIM)
Running sums of a sym array along the first non-singleton dimension, or DIM.
''')
def cumsum(A, dim=None):
    return _accumulate('cumsum', A, dim, lambda a, b: a + b)


@octave_function('cumprod', help='''
-- cumprod (A)
-- cumprod (A, DIM)
Running products of a sym array along the first non-singleton dimension, or DIM.
''')
def cumprod(A, dim=None):
    return _accumulate('cumprod', A, dim, lambda a, b: a * b)


# ---- comparing values: min, max, sort ----------------------------------------------------


def _is_nan(e):
    return e is sp.nan


def _comparable(e):
    return isinstance(e, sp.Expr) and e.is_number and not _is_nan(e)


def _compare_numbers(a, b, by_magnitude):
    """-1, 0 or 1 as number a is below, equal to or above number b (complex
    ones, or all with by_magnitude, by magnitude then angle)."""
    if by_magnitude:
        for f in (sp.Abs, sp.arg):
            c = _compare_numbers(f(a), f(b), False)
            if c:
                return c
        return 0
    if a.is_Rational and b.is_Rational:
        left, right = a.p * b.q, b.p * a.q
        return (left > right) - (left < right)
    difference = a - b
    if difference.is_zero:
        return 0
    if difference.is_extended_positive:
        return 1
    if difference.is_extended_negative:
        return -1
    value = sp.N(difference, 50)
    if value == 0:
        return 0
    return 1 if value > 0 else -1


def _by_magnitude(line):
    return any(_comparable(e) and e.is_extended_real is False for e in line)


class _SortKey:
    """An element's place in sort's order: numbers by value, NaN after every
    number, then other expressions in SymPy's own order. A number carries a
    double approximation, so most comparisons need no exact arithmetic."""

    __slots__ = ('element', 'kind', 'approx', 'by_magnitude', 'tie')

    def __init__(self, element, by_magnitude):
        self.element, self.by_magnitude = element, by_magnitude
        self.kind = 0 if _comparable(element) else 1 if _is_nan(element) else 2
        self.approx = None
        if self.kind == 0:
            try:
                z = complex(element)
                self.approx = (abs(z), _cmath.phase(z)) if by_magnitude else (z.real,)
            except (TypeError, ValueError, OverflowError):
                self.approx = None
        self.tie = sp.default_sort_key(element) if self.kind == 2 else None

    def compare(self, other):
        if self.kind != other.kind:
            return -1 if self.kind < other.kind else 1
        if self.kind == 1:
            return 0
        if self.kind == 2:
            return (self.tie > other.tie) - (self.tie < other.tie)
        if self.approx is not None and other.approx is not None:
            for u, v in zip(self.approx, other.approx):
                if abs(u - v) > 1e-9 * max(abs(u), abs(v)):
                    return -1 if u < v else 1
                if u != v and not _math.isfinite(u - v):
                    break
        return _compare_numbers(self.element, other.element, self.by_magnitude)

    def __lt__(self, other):
        return self.compare(other) < 0


def _decide(a, b, sign, by_magnitude):
    """True when a is better than b (above it for max, sign 1; below it for
    min, sign -1); None when that cannot be decided."""
    if _comparable(a) and _comparable(b):
        return _compare_numbers(a, b, by_magnitude) * sign > 0
    if not (isinstance(a, sp.Expr) and isinstance(b, sp.Expr)):
        return None
    difference = (a - b) * sign
    if difference.is_extended_positive:
        return True
    if difference.is_extended_nonpositive:
        return False
    return None


def _extreme_of_line(name, line, sign, want_index):
    """(value, 1-based index) of the largest (sign 1) or smallest element; NaN
    elements count only when all are NaN. An undecidable line gives SymPy's
    Max/Min (or an error when its index is asked for)."""
    candidates = [k for k, e in enumerate(line) if not _is_nan(e)]
    if not candidates:
        return sp.nan, 1
    by_magnitude = _by_magnitude(line)
    best = candidates[0]
    if all(_comparable(line[k]) for k in candidates):
        keys = {k: _SortKey(line[k], by_magnitude) for k in candidates}
        for k in candidates[1:]:
            if keys[k].compare(keys[best]) * sign > 0:
                best = k
        return line[best], best + 1
    for k in candidates[1:]:
        better = _decide(line[k], line[best], sign, by_magnitude)
        if better is None:
            if want_index:
                raise Error(f'{name}: cannot decide which element is the {name}imum '
                            f'({line[k]} or {line[best]}), so no index')
            return (sp.Max if sign > 0 else sp.Min)(*(line[c] for c in candidates)), None
        if better:
            best = k
    return line[best], best + 1


def _pairwise_extreme(name, a, b, sign):
    if _is_nan(a):
        return b
    if _is_nan(b):
        return a
    better = _decide(a, b, sign, _by_magnitude((a, b)))
    if better is None:
        return (sp.Max if sign > 0 else sp.Min)(a, b)
    return a if better else b


def _extreme(name, sign, A, B, dim, nargout):
    if B is not None and not _is_empty_argument(B):
        if dim is not None:
            raise Error(f'{name}: called as {name} (A, B) or {name} (A, [], DIM)')
        if nargout > 1:
            raise Error(f'{name}: two outputs only with one array: [M, I] = {name} (A)')
        _values(name, A), _values(name, B, 'B')
        return (elementwise(name, lambda a, b: _pairwise_extreme(name, a, b, sign),
                                   _payload(A), _payload(B)),)
    if nargout > 2:
        raise Error(f'{name}: called with too many outputs')
    rows, cols, flat = _values(name, A)
    if dim is None and rows == 0 and cols == 0:
        return (array(0, 0, ()), Numbers(0, 0, []))[:nargout]
    dim = _reduction_dim(name, rows, cols, dim)
    lines = _lines(rows, cols, flat, dim)
    if rows * cols == 0:
        # Octave's max of an empty array: a dimension reduced from length 0 stays 0.
        r, c = _reduced_shape(rows, cols, dim)
        r, c = (0 if dim == 1 and rows == 0 else r), (0 if dim == 2 and cols == 0 else c)
        return (array(r, c, ()), Numbers(r, c, []))[:nargout]
    found = [_extreme_of_line(name, line, sign, nargout > 1) for line in lines]
    values = _reduced(rows, cols, dim, [v for v, _ in found])
    if nargout == 1:
        return (values,)
    r, c = _reduced_shape(rows, cols, dim)
    return values, _doubles(r, c, [k for _, k in found])


_EXTREME_HELP = '''
-- M = {0} (A)
-- M = {0} (A, [], DIM)
-- [M, I] = {0} (A)
-- [M, I] = {0} (A, [], DIM)
-- M = {0} (A, B)
The {1} of the elements of a sym array along the first non-singleton
dimension (a matrix: of each column) or along DIM, with I the index (a
double) of the first such element. Numbers compare by value (complex ones
by magnitude, then angle); NaN counts only when all are NaN. {0} (A, B)
compares element by element, a scalar stretching. Where the elements cannot
be compared the result is the symbolic {0} (and asking for I is an error).
    {0} (sym ([1 5 3]))     % {2}
'''


@octave_function('max', nargout=True, help=_EXTREME_HELP.format('max', 'largest', '5'))
def max_(A, B=None, dim=None, nargout=1):
    return _extreme('max', 1, A, B, dim, nargout)


@octave_function('min', nargout=True, help=_EXTREME_HELP.format('min', 'smallest', '1'))
def min_(A, B=None, dim=None, nargout=1):
    return _extreme('min', -1, A, B, dim, nargout)


@octave_function('sort', nargout=True, help='''
-- B = sort (A)
-- B = sort (A, DIM)
-- B = sort (A, MODE)
-- B = sort (A, DIM, MODE)
-- [B, I] = sort (...)
A sym array sorted along the first non-singleton dimension (a matrix: each
column) or DIM, MODE 'ascend' (default) or 'descend'; I the original indices
(doubles). Numbers sort by value (when any is complex, all by magnitude and
then angle), NaN after them, other expressions after those in a fixed
internal order. Equal elements keep their order.
    sort (sym ([3 1 2]), 'descend')  % [3, 2, 1]
''')
def sort(A, *args, nargout=1):
    if nargout > 2:
        raise Error('sort: called with too many outputs')
    rows, cols, flat = _elements('sort', A)
    dim, descending = None, False
    for arg in args:
        if isinstance(arg, str):
            descending = _option('sort', arg, ('ascend', 'descend')) == 'descend'
        elif dim is None:
            dim = arg
        else:
            raise Error('sort: called as sort (A, DIM, MODE)')
    dim = _reduction_dim('sort', rows, cols, dim)
    sorted_lines, index_lines = [], []
    for line in _lines(rows, cols, flat, dim):
        by_magnitude = _by_magnitude(line)
        keys = [_SortKey(e, by_magnitude) for e in line]
        order = sorted(range(len(line)), key=keys.__getitem__, reverse=descending)
        sorted_lines.append([line[k] for k in order])
        index_lines.append([sp.Integer(k + 1) for k in order])
    B = _rebuilt(rows, cols, dim, sorted_lines)
    if nargout == 1:
        return (B,)
    _, _, indices = parts(_rebuilt(rows, cols, dim, index_lines))
    return B, _doubles(rows, cols, indices)


# ---- sets: unique, union, intersect, setdiff, setxor, ismember -------------------------
#
# Elements are the same when they are the same expression (as isequal finds
# them); results are sorted as sort orders them, or with 'stable' in the order
# of first appearance. A result is a row when every input is a row (or empty),
# else a column; the index outputs are columns of doubles.


def _set_options(name, args, choices=('sorted', 'stable')):
    """The options of a set function: whether 'stable' was given."""
    stable = False
    for arg in args:
        stable = _option(name, arg, choices) == 'stable'
    return stable


def _set_elements(name, value, what):
    """(rows, cols, flat) of a set function's argument: a sym or numeric
    array, or a cell of sym scalars (as children gives them)."""
    if not isinstance(value, list):
        return _elements(name, value, what)
    if isinstance(value, Column):
        rows, cols, items = len(value), 1, list(value)
    elif value and all(isinstance(line, list) for line in value):
        rows, cols = len(value), len(value[0])
        items = [value[i][j] for j in range(cols) for i in range(rows)]
    else:
        rows, cols, items = 1, len(value), list(value)
    if not all(isinstance(e, sp.Basic) for e in items):
        raise Error(f'{name}: {what} must be a sym or numeric array or a cell of sym scalars')
    return rows, cols, tuple(items)


def _first_places(flat):
    """Each distinct element with the 0-based index of its first appearance."""
    places = {}
    for k, e in enumerate(flat):
        places.setdefault(e, k)
    return places


def _in_set_order(elements, stable, places):
    if stable:
        return sorted(elements, key=places.__getitem__)
    by_magnitude = _by_magnitude(elements)
    return sorted(elements, key=lambda e: _SortKey(e, by_magnitude))


def _set_result(elements, row):
    n = len(elements)
    return array(1, n, elements) if row else array(n, 1, elements)


def _is_row_set(rows, cols):
    return rows == 1 or rows * cols == 0 and rows == cols


def _index_column(indices):
    return _doubles(len(indices), 1, [k + 1 for k in indices])


@octave_function('unique', nargout=True, help='''
-- C = unique (A)
-- C = unique (A, 'stable')
-- [C, IA, IC] = unique (...)
The distinct elements of a sym array, sorted as sort orders them (with
'stable', in the order they first appear): a row for a row, else a column.
IA, IC (columns of doubles): C = A(IA), A(:) = C(IC); IA the first
appearance of each.
    syms x y
    unique ([y x y 1])          % [1, x, y]
''')
def unique(A, *options, nargout=1):
    if nargout > 3:
        raise Error('unique: called with too many outputs')
    stable = _set_options('unique', options)
    rows, cols, flat = _set_elements('unique', A, 'A')
    places = _first_places(flat)
    C = _in_set_order(list(places), stable, places)
    where = {e: k for k, e in enumerate(C)}
    outputs = (_set_result(C, rows == 1 and cols != 0),
               _index_column([places[e] for e in C]),
               _index_column([where[e] for e in flat]))
    return outputs[:nargout]


def _two_sets(name, A, B, options):
    stable = _set_options(name, options)
    ra, ca, fa = _set_elements(name, A, 'A')
    rb, cb, fb = _set_elements(name, B, 'B')
    row = _is_row_set(ra, ca) and _is_row_set(rb, cb) and (ra * ca or rb * cb)
    return stable, bool(row), fa, fb


def _set_of(name, A, B, options, keep, nargout):
    """The elements of A and of B (0-based places: A's, then B's after them)
    that keep(in A, in B) accepts, each once; with the indices IA, IB."""
    if nargout > 3:
        raise Error(f'{name}: called with too many outputs')
    stable, row, fa, fb = _two_sets(name, A, B, options)
    in_a, in_b = _first_places(fa), _first_places(fb)
    places = dict(in_a)
    for e, k in in_b.items():
        places.setdefault(e, len(fa) + k)
    C = _in_set_order([e for e in places if keep(e in in_a, e in in_b)], stable, places)
    if nargout == 1:
        return (_set_result(C, row),)
    if name == 'intersect':
        ia, ib = [in_a[e] for e in C], [in_b[e] for e in C]
    else:
        ia = [in_a[e] for e in C if e in in_a]
        ib = [in_b[e] for e in C if e not in in_a]
    return (_set_result(C, row), _index_column(ia), _index_column(ib))[:nargout]


_SET_HELP = '''
-- C = {0} (A, B)
-- C = {0} (A, B, 'stable')
-- [C, IA, IB] = {0} (...)
{1} of the elements of sym arrays A and B, each once, sorted as sort
orders them (with 'stable', in the order they first appear, A's first): a
row when A and B are rows, else a column. IA, IB (columns of doubles) {2}.
    syms x y
    {0} ([x y], [y 1])
'''


@octave_function('union', nargout=True, help=_SET_HELP.format(
    'union', 'The union', 'give where C\'s elements are in A and, for those not in A, in B'))
def union(A, B, *options, nargout=1):
    return _set_of('union', A, B, options, lambda a, b: a or b, nargout)


@octave_function('intersect', nargout=True, help=_SET_HELP.format(
    'intersect', 'The intersection', 'give where C\'s elements are in A and in B'))
def intersect(A, B, *options, nargout=1):
    return _set_of('intersect', A, B, options, lambda a, b: a and b, nargout)


@octave_function('setdiff', nargout=True, help=_SET_HELP.format(
    'setdiff', 'The difference (in A, not in B)', 'give where C\'s elements are in A; IB is empty'))
def setdiff(A, B, *options, nargout=1):
    return _set_of('setdiff', A, B, options, lambda a, b: a and not b, nargout)


@octave_function('setxor', nargout=True, help=_SET_HELP.format(
    'setxor', 'The symmetric difference (in one of A, B only)',
    'give where C\'s elements are in A or in B'))
def setxor(A, B, *options, nargout=1):
    return _set_of('setxor', A, B, options, lambda a, b: a != b, nargout)


@octave_function('ismember', nargout=True, help='''
-- TF = ismember (A, S)
-- [TF, LOC] = ismember (A, S)
Whether each element of the sym array A is an element of S (logical, A's
size); LOC (doubles) the lowest index in S of each, 0 where there is none.
    syms x y
    ismember (x, [y x])         % true
''')
def ismember(A, S, nargout=1):
    if nargout > 2:
        raise Error('ismember: called with too many outputs')
    rows, cols, flat = _set_elements('ismember', A, 'A')
    places = _first_places(_set_elements('ismember', S, 'S')[2])
    found = _logicals(rows, cols, [e in places for e in flat])
    if nargout == 1:
        return (found,)
    return found, _doubles(rows, cols, [places.get(e, -1) + 1 for e in flat])


# ---- finding and judging elements -----------------------------------------------------


def _is_condition(e):
    return isinstance(e, (sp.logic.boolalg.Boolean, sp.core.relational.Relational)) \
        and not isinstance(e, sp.Expr)


def _nonzero(flat):
    """Whether each element counts as nonzero for find and nnz: an expression
    unless it is zero as it stands (a variable counts); a relation or other
    condition when it is true as isAlways decides it under the assumptions
    (a false or undecidable one does not)."""
    verdicts = [None if _is_condition(e) else not (isinstance(e, sp.Expr) and e.is_zero is True)
                for e in flat]
    conditions = [e for e, v in zip(flat, verdicts) if v is None]
    if not conditions:
        return verdicts
    judged = iter(_hold(1, len(conditions), conditions))
    return [next(judged) if v is None else v for v in verdicts]


@octave_function('nnz', help='''
-- nnz (A)
Number of nonzero elements of a sym array (a double), the elements find
finds: a symbolic expression counts as nonzero, a relation when it is true
(as isAlways decides it under the assumptions).
''')
def nnz(A):
    return sum(_nonzero(_elements('nnz', A)[2]))


@octave_function('find', nargout=True, help='''
-- K = find (A)
-- K = find (A, N)
-- K = find (A, N, DIRECTION)
-- [R, C] = find (...)
-- [R, C, V] = find (...)
Indices (doubles, column by column) of the nonzero elements of a sym array:
a symbolic expression counts as nonzero, a relation (x == 2, x > 0) when it
is true as isAlways decides it under the assumptions (with x positive,
x > 0 is; an undecidable one is not). N the first (DIRECTION 'first') or
last ('last') N of them; R, C the rows and columns, V the elements (sym).
A row gives rows, other arrays columns.
''')
def find(A, n=None, direction='first', nargout=1):
    if nargout > 3:
        raise Error('find: called with too many outputs')
    rows, cols, flat = _elements('find', A)
    found = [k for k, counts in enumerate(_nonzero(flat)) if counts]
    if n is not None:
        limit = _integer('find', n, 'N', minimum=1)
        last = _option('find', direction, ('first', 'last')) == 'last'
        found = found[-limit:] if last else found[:limit]
    count = len(found)
    if rows == 1 and cols != 1:
        shape = (1, count)
    elif rows * cols == 0 and rows == cols:
        shape = (0, 0)
    else:
        shape = (count, 1)
    if nargout == 1:
        return (_doubles(*shape, [k + 1 for k in found]),)
    outputs = (_doubles(*shape, [k % rows + 1 for k in found]),
               _doubles(*shape, [k // rows + 1 for k in found]),
               array(*shape, [flat[k] for k in found]))
    return outputs[:nargout]


def _condition(e):
    """An element as a condition: itself if it is one, else 'e ~= 0'."""
    return e if _is_condition(e) else sp.Ne(e, 0)


def _hold(rows, cols, flat):
    """Whether each element holds for every value of its variables, as isAlways
    judges it (an undecidable one does not, silently)."""
    conditions = [_condition(e) for e in flat]
    if all(c in (sp.S.true, sp.S.false) for c in conditions):
        return [c is sp.S.true for c in conditions]
    judged = call('isAlways', [array(rows, cols, conditions), 'Unknown', 'false'], 1)[0]
    return list(judged.values) if isinstance(judged, Numbers) else [bool(judged)]


def _judge(name, A, dim, combine, empty_value):
    rows, cols, flat = _elements(name, A)
    if dim is None and rows == 0 and cols == 0:
        return empty_value
    dim = _reduction_dim(name, rows, cols, dim)
    verdicts = _hold(rows, cols, flat) if flat else []
    values = [combine(line) for line in _lines(rows, cols, verdicts, dim)]
    return _logicals(*_reduced_shape(rows, cols, dim), values)


@octave_function('any', help='''
-- any (A)
-- any (A, DIM)
Whether any element of a sym array is nonzero (or true), along the first
non-singleton dimension (a matrix: each column) or DIM; each element is
judged mathematically, as isAlways does (logical result).
''')
def any_(A, dim=None):
    return _judge('any', A, dim, any, False)


@octave_function('all', help='''
-- all (A)
-- all (A, DIM)
Whether all elements of a sym array are nonzero (or true), along the first
non-singleton dimension (a matrix: each column) or DIM; each element is
judged mathematically, as isAlways does (logical result).
''')
def all_(A, dim=None):
    return _judge('all', A, dim, all, True)
