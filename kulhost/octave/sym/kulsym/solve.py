"""Solving with sym values: solve, vpasolve, linsolve, equationsToMatrix and
dsolve.

solve answers in columns, one output per unknown, or in a struct with a
field per unknown; with 'ReturnConditions' it adds the parameters of
families of solutions and the conditions on them.
"""
import itertools
import random

import sympy as sp
from sympy.core.function import AppliedUndef
from sympy.solvers.solvers import check_assumptions

from . import numbers
from .errors import Error, warn
from .payloads import Array, array, from_matrix, parts
from .printer import text
from .convert import to_sympy
from .arguments import (_column, _count, _elements, _flag, _formula, _linear_coefficients,
                        _octave_function, _outputs, _positive_stand_ins, _row, _scalar,
                        _split_options, _symvar, _value)


# ---- solving ------------------------------------------------------------------------


def _flatten(name, values, what='an equation'):
    found = []
    for v in values:
        if isinstance(v, list):
            found += _flatten(name, v, what)
        else:
            found += list(_elements(_formula(_value(name, v, what))))
    return found


def _equations_and_unknowns(name, positional):
    """(equations, unknowns or None): the trailing arguments made only of
    variables are the unknowns (at least one argument stays an equation)."""
    if not positional:
        raise Error(f'{name}: needs at least one equation')
    for v in positional:
        if isinstance(v, str):
            raise Error(f"{name}: '{v}' is neither an equation, a variable nor an option of {name}")
    k = len(positional)
    while k > 1 and all(isinstance(e, sp.Symbol) for e in _flatten(name, [positional[k - 1]])):
        k -= 1
    unknowns = _flatten(name, positional[k:])
    return _flatten(name, positional[:k]), (unknowns or None)


def _as_equation(e):
    """An equation as an expression equal to 0; inequalities and logical
    values stay as they are."""
    if isinstance(e, sp.Eq):
        return e.lhs - e.rhs
    return e


def _parameter(taken, name='k'):
    """A fresh parameter k (k1, k2, ... when the equations have k)."""
    names = {s.name for s in taken}
    for candidate in itertools.chain([name], (f'{name}{i}' for i in itertools.count(1))):
        if candidate not in names:
            return sp.Symbol(candidate)


def _unique(items):
    found = []
    for item in items:
        if item not in found:
            found.append(item)
    return found


def _polynomial_roots(e, x, max_degree):
    """The roots of a polynomial in x, each once: explicit for factors of
    degree up to max_degree (and binomials), root(p, z, k) beyond (SymPy's
    CRootOf where the coefficients are numbers)."""
    found = sp.solve(e, x, cubics=max_degree >= 3, quartics=max_degree >= 4)
    if len(found) > 2 and all(v.is_number for v in found):
        found.sort(key=_root_order)
    if found or not (e.free_symbols - {x}) or sp.degree(e, x) <= max(max_degree, 2):
        return found
    # SymPy has no root object for symbolic coefficients: root(p, z, k) calls
    z, root = sp.Symbol('z'), sp.Function('root')
    for g, _ in sp.factor_list(e, x)[1]:
        d = sp.degree(g, x)
        if d <= max(max_degree, 2):
            found += sp.solve(g, x)
        else:
            found += [root(g.subs(x, z), z, k) for k in range(1, d + 1)]
    return _unique(found)


def _root_order(v):
    """The order of root(p, z, k): real roots ascending, then complex ones by
    real and imaginary part."""
    re, im = (float(part) for part in sp.N(v, 20).as_real_imag())
    real = abs(im) < 1e-15 * max(1.0, abs(re))
    return (not real, re, 0.0 if real else im)


def _from_solution_set(solutions, k):
    """(value, condition) pairs of a solveset answer, periodic families in
    the parameter k; None where the set is of another kind."""
    if isinstance(solutions, sp.FiniteSet):
        return [(v, sp.true) for v in solutions]
    if solutions is sp.EmptySet:
        return []
    if isinstance(solutions, sp.ImageSet) and solutions.base_set == sp.S.Integers:
        n = solutions.lamda.variables[0]
        return [(solutions.lamda.expr.subs(n, k), sp.Contains(k, sp.S.Integers))]
    if isinstance(solutions, sp.ConditionSet) and solutions.sym not in solutions.condition.free_symbols:
        # sin(C*x) == 1: the family where C ~= 0, the condition on the constant kept
        pairs = _from_solution_set(solutions.base_set, k)
        if pairs is None:
            return None
        return [(v, sp.And(c, solutions.condition)) for v, c in pairs]
    if isinstance(solutions, sp.Union):
        found = []
        for part in solutions.args:
            pairs = _from_solution_set(part, k)
            if pairs is None:
                return None
            found += pairs
        return found
    return None


def _merged_families(pairs, k):
    """Families a*k + b whose offsets b lie evenly a/m apart merged into one
    of step a/m (2*pi*k and 2*pi*k + pi are pi*k)."""
    by_step, merged = {}, []
    for value, condition in pairs:
        kc = _linear_coefficients(value, k) if condition is not sp.true else None
        if kc is None:
            merged.append((value, condition))
        else:
            by_step.setdefault(kc[0], []).append((kc[1], condition))
    for step, members in by_step.items():
        turns = [sp.nsimplify(b / step) for b, _ in members]
        if len(members) > 1 and all(t.is_Rational for t in turns):
            fractions = sorted(t - sp.floor(t) for t in turns)
            m = len(fractions)
            if all(f == fractions[0] + sp.Rational(j, m) for j, f in enumerate(fractions)):
                merged.append((step / m * k + fractions[0] * step, members[0][1]))
                continue
        merged += [(step * k + b, c) for b, c in members]
    return merged


def _solved_condition(conditions, x):
    """Conditions on x (relations and logical formulas of them) solved for x."""
    both = sp.And(*conditions)
    try:
        return both.as_set().as_relational(x)
    except (NotImplementedError, ValueError, TypeError):
        return sp.reduce_inequalities(conditions, x)


def _without_infinite_bounds(condition):
    """A solved inequality without the bounds -Inf < x and x < Inf."""
    return condition.replace(lambda e: isinstance(e, sp.Rel) and e.has(sp.oo, -sp.oo),
                             lambda e: sp.true)


def _solve_one(e, x, real, max_degree, conditions):
    """(value, condition) pairs and the parameters of one equation in x."""
    if isinstance(e, sp.Expr) and e.is_polynomial(x) and e.has(x):
        return [(v, sp.true) for v in _polynomial_roots(e, x, max_degree)], []
    k = _parameter(e.free_symbols)
    domain = sp.S.Reals if real or x.is_real else sp.S.Complexes
    try:
        pairs = _from_solution_set(sp.solveset(e, x, domain), k)
    except (NotImplementedError, ValueError, TypeError):
        pairs = None
    if pairs is None:
        pairs = [(v, sp.true) for v in sp.solve(e, x)]
    pairs = _merged_families(pairs, k)
    if not conditions:      # the principal solutions: each family at k = 0
        pairs = [(v.subs(k, 0), sp.true) for v, _ in pairs]
    used = [k] if any(c != sp.true for _, c in pairs) else []
    pairs = _unique(pairs)
    # One order on every SymPy (the parts of solveset's unions come in another
    # order in some releases): by value, real ones ascending before complex
    # ones, a family by its member at k = 0.
    if all(v.subs(k, 0).is_number for v, _ in pairs):
        pairs.sort(key=lambda pair: _root_order(pair[0].subs(k, 0)))
    return pairs, used


_NO_ASSUMPTIONS = sp.Symbol('x').assumptions0


def _fits(x, value, real):
    """Does value meet the unknown's assumptions (and, with real, is it real)?"""
    if real and value.is_real is False:
        return False
    facts = x.assumptions0
    return facts == _NO_ASSUMPTIONS or check_assumptions(value, **facts) is not False


def _solutions(equations, unknowns, real, max_degree, conditions):
    """(solutions, parameters): each solution a (values by unknown, condition)."""
    if any(e is sp.false for e in equations):
        return [], []
    equations = [e for e in equations if e is not sp.true]
    if not equations:
        return [({u: u for u in unknowns}, sp.true)], list(unknowns)
    if any(isinstance(e, (sp.Rel, sp.logic.boolalg.BooleanFunction)) for e in equations):
        if len(unknowns) != 1:
            raise Error('solve: inequalities are solved for one variable only')
        x = unknowns[0]
        return [({x: x}, _without_infinite_bounds(_solved_condition(equations, x)))], [x]
    if len(equations) == 1 and len(unknowns) == 1:
        x = unknowns[0]
        pairs, parameters = _solve_one(equations[0], x, real, max_degree, conditions)
        return [({x: v}, c) for v, c in pairs if _fits(x, v, real)], parameters
    found = sp.solve(equations, unknowns, dict=True)
    solutions, free = [], []
    for s in found:
        values = {u: s.get(u, u) for u in unknowns}
        free += [u for u in unknowns if u not in s]
        if all(_fits(u, values[u], real) for u in unknowns):
            solutions.append((values, sp.true))
    return solutions, _unique(free)


def _answer(name, unknowns, solutions, parameters, conditions, nargout):
    """solve's outputs: one unknown's column; a struct of columns (field per
    unknown, with 'parameters' and 'conditions'); or one output each."""
    columns = [_column(values[u] for values, _ in solutions) for u in unknowns]
    extra = [_row(parameters), _column(c for _, c in solutions)] if conditions else []
    if nargout == 1:
        if len(unknowns) == 1 and not conditions:
            return (columns[0],)
        struct = {u.name: column for u, column in zip(unknowns, columns)}
        if conditions:
            struct['parameters'], struct['conditions'] = extra
        return (struct,)
    wanted = len(unknowns) + len(extra)
    if nargout != wanted:
        raise Error(f'{name}: {nargout} outputs for {len(unknowns)} unknowns; '
                    f'give one output or {wanted}')
    return tuple(columns + extra)


def _default_unknowns(name, equations, nargout, extra):
    count = max(len(equations), nargout - extra if nargout > 1 else 1)
    unknowns = _symvar(array(len(equations), 1, equations), count)
    if not unknowns:
        raise Error(f'{name}: the equations have no variable to solve for')
    return unknowns


def _without_assumptions(equations, unknowns):
    """Equations and unknowns over variables without assumptions, and the map back."""
    swap = {s: sp.Symbol(s.name) for e in equations for s in getattr(e, 'free_symbols', ())
            if s.assumptions0 != sp.Symbol(s.name).assumptions0}
    back = {plain: s for s, plain in swap.items()}
    return [e.xreplace(swap) for e in equations], [u.xreplace(swap) for u in unknowns], back


def _nonzero_denominators(values):
    """The conditions d ~= 0 for the symbolic denominators d of values."""
    found = []
    for v in values:
        d = sp.denom(sp.together(v)) if isinstance(v, sp.Expr) else sp.S.One
        if d.free_symbols and sp.Ne(d, 0) not in found:
            found.append(sp.Ne(d, 0))
    return found


def _positive_variables(equations, unknowns):
    """Equations and unknowns over positive variables (so that powers and
    logarithms combine freely), and the map back."""
    swap = _positive_stand_ins({s for e in equations for s in getattr(e, 'free_symbols', ())})
    back = {d: s for s, d in swap.items()}
    return [e.xreplace(swap) for e in equations], [u.xreplace(swap) for u in unknowns], back


_SOLVE_OPTIONS = ('ReturnConditions', 'Real', 'PrincipalValue', 'MaxDegree',
                  'IgnoreAnalyticConstraints', 'IgnoreProperties')


@_octave_function('solve', nargout=True, help='''
-- S = solve (EQN)
-- S = solve (EQN, VAR)
-- S = solve (EQN1, ..., EQNN, VAR1, ..., VARN)
-- [S1, ..., SN] = solve (EQNS, VARS)
-- [S1, ..., SN, PARAMS, CONDS] = solve (..., 'ReturnConditions', true)
-- S = solve (..., NAME, VALUE)
Solves equations (EQN: a relation ==, or an expression equal to 0) or an
inequality for the unknowns VARS (by default symvar picks one per equation
or output). One unknown: a column of solutions. Several unknowns and one
output: a struct with a field per unknown, columns aligned row by row.
Several outputs: a column each. Nothing found: an empty 0x1 sym.
Options: 'ReturnConditions' (false; true gives the general solution with
its parameters and the conditions they meet, as fields or two more
outputs), 'Real' (false; true drops the solutions that are not real and
keeps those that are real for some values of the other variables, as
sqrt(a) of x^2 == a), 'PrincipalValue' (false; one solution),
'MaxDegree' (2; polynomial factors of higher degree, up to 4, solved
explicitly, else given as root(p, z, k)),
'IgnoreAnalyticConstraints' (false; true solves as if the variables were
positive, so that powers and logarithms combine), 'IgnoreProperties'
(false; true ignores the assumptions on the variables, which otherwise
filter the solutions).

    syms x y
    solve (x^2 == 2, x)                % [-sqrt(2); sqrt(2)]
    S = solve ([x + y == 3, x - y == 1], [x y]);   % S.x = 2, S.y = 1
    S = solve (cos (x) == 1, x, 'ReturnConditions', true);
    % S.x = 2*pi*k, S.parameters = k, S.conditions = in(k, 'integer')
''')
def _solve(*args, nargout):
    positional, options = _split_options('solve', args, _SOLVE_OPTIONS)
    flags = {k: _flag('solve', k, v) for k, v in options.items() if k != 'MaxDegree'}
    conditions = flags.get('ReturnConditions', False)
    max_degree = _count('solve', options.get('MaxDegree', sp.Integer(2)), "'MaxDegree'", minimum=1)
    equations, unknowns = _equations_and_unknowns('solve', positional)
    if unknowns is None:
        unknowns = _default_unknowns('solve', equations, nargout, 2 if conditions else 0)
    equations = [_as_equation(e) for e in equations]
    back = {}
    if flags.get('IgnoreProperties'):
        equations, unknowns_plain, back = _without_assumptions(equations, unknowns)
    elif flags.get('IgnoreAnalyticConstraints'):
        equations, unknowns_plain, back = _positive_variables(equations, unknowns)
    else:
        unknowns_plain = unknowns
    try:
        solutions, parameters = _solutions(equations, unknowns_plain, flags.get('Real', False),
                                           max_degree, conditions)
    except NotImplementedError as error:
        if len(equations) != len(unknowns):
            warn(f'solve: no solution found ({error})')
            solutions, parameters = [], []
        else:
            warn('solve: no symbolic solution found; the solution is numeric (vpasolve)')
            solutions, parameters = _numeric_solutions('solve', equations, unknowns_plain, None, False), []
    if back:
        solutions = [({back.get(u, u): v.xreplace(back) for u, v in values.items()}, c.xreplace(back))
                     for values, c in solutions]
    if conditions:
        solutions = [(values, sp.And(c, *_nonzero_denominators(values.values())))
                     for values, c in solutions]
    elif any(c is not sp.true for _, c in solutions):
        warn("solve: the solutions are ranges of values; use 'ReturnConditions', true")
        solutions = []
    if flags.get('PrincipalValue'):
        solutions = solutions[:1]
    return _answer('solve', unknowns, solutions, parameters, conditions, nargout)


# ---- numeric solving ----------------------------------------------------------------


_STARTS = (0, 1, -1, 0.5, -0.5, 2, -2, 5, -5, 10, -10)


def _start_points(init, count, at_random):
    """Starting points (each a list, one per unknown) and the ranges results
    must fall in (None where free), from init: starts or [a b] ranges."""
    ranges = [None] * count
    if init is not None:
        rows, cols, flat = parts(init)
        if rows * cols == count:
            starts = [[v] for v in flat]
        elif cols == 2 and rows == count:
            starts = []
            for i in range(count):
                a, b = flat[i], flat[rows + i]
                if sp.nan in (a, b):
                    starts.append([sp.nan])
                    continue
                ranges[i] = (a, b)
                starts.append([(a + b) / 2] + [a + (b - a) * t / 10 for t in range(11)])
        else:
            raise Error(f'vpasolve: the starting points must be {count}x1 or ranges {count}x2')
        starts = [[s for s in column if s is not sp.nan] or list(_STARTS) for column in starts]
        return list(zip(*[itertools.islice(itertools.cycle(c), 12) for c in starts])), ranges
    if at_random:
        return [[random.uniform(-10, 10) for _ in range(count)] for _ in range(12)], ranges
    return [[s] * count for s in _STARTS], ranges


def _in_range(value, bounds):
    if bounds is None:
        return True
    return value.is_real and bounds[0] <= value <= bounds[1]


def _numeric_solutions(name, equations, unknowns, init, at_random):
    """Solutions by Newton's method at digits precision (all the roots of a
    polynomial in one variable); [] when none is found."""
    precision = numbers.digits
    if any(isinstance(e, sp.Rel) for e in equations):
        raise Error(f'{name}: numeric solving needs equations, not inequalities')
    if len(equations) == 1 and len(unknowns) == 1:
        e, x = equations[0], unknowns[0]
        if e.is_polynomial(x) and not (e.free_symbols - {x}):
            ranges = _start_points(init, 1, False)[1] if init is not None else [None]
            roots = sp.Poly(e, x).nroots(n=precision) if sp.degree(e, x) > 0 else []
            return [({x: r}, sp.true) for r in roots if _in_range(r, ranges[0]) and _fits(x, r, False)]
    if len(equations) < len(unknowns):
        raise Error(f'{name}: {len(equations)} equations for {len(unknowns)} unknowns')
    starts, ranges = _start_points(init, len(unknowns), at_random)
    if _is_polynomial_system(equations, unknowns) and (init is None or any(ranges)):
        # all the solutions, as of one polynomial (a start asks for the one near it)
        try:
            exact = sp.solve(equations, unknowns, dict=True)
        except (NotImplementedError, ValueError):
            exact = []
        found = [{u: sp.N(s[u], precision) for u in unknowns} for s in exact if all(u in s for u in unknowns)]
        found = [values for values in found if all(
            v.is_number and _in_range(v, r) and _fits(u, v, False)
            for (u, v), r in zip(values.items(), ranges))]
        if found:
            return [(values, sp.true) for values in found]
    for start in starts:
        try:
            found = sp.nsolve(equations, unknowns, [sp.sympify(s, strict=True) for s in start], prec=precision)
        except (ValueError, ZeroDivisionError, TypeError):
            continue
        values = dict(zip(unknowns, (sp.sympify(v, strict=True) for v in found)))
        if all(_in_range(values[u], r) and _fits(u, values[u], False) for u, r in zip(unknowns, ranges)):
            return [(values, sp.true)]
    return []


def _is_polynomial_system(equations, unknowns):
    """Several polynomial equations in the unknowns alone, as many as
    unknowns and of low degree (their exact solutions are quick)."""
    return (len(unknowns) > 1 and len(equations) == len(unknowns)
            and all(isinstance(e, sp.Expr) and e.is_polynomial(*unknowns) and not (e.free_symbols - set(unknowns))
                    and sp.Poly(e, *unknowns).total_degree() <= 4 for e in equations))


def _is_start(value):
    """Is value starting points or ranges (numbers only, NaN for free)?"""
    numbers = _flatten('vpasolve', [value], 'INIT')
    return bool(numbers) and all(isinstance(e, sp.Number) for e in numbers)


@_octave_function('vpasolve', nargout=True, help='''
-- S = vpasolve (EQN)
-- S = vpasolve (EQN, VAR)
-- S = vpasolve (EQN, VAR, INIT)
-- [S1, ..., SN] = vpasolve (EQNS, VARS, INIT)
-- S = vpasolve (..., 'Random', true)
Numeric solutions to digits () significant digits: all the roots of a
polynomial, otherwise the first solution found. INIT is a starting point or
a range [a b] (for a system, a column of starts or rows of ranges, NaN for
free). Output forms as solve; nothing found: empty.

    syms x
    vpasolve (x^3 - 2*x - 5 == 0, x)   % its three roots
    vpasolve (cos (x) == x, x, [0 1])  % 0.73908513321516064165531208767387
''')
def _vpasolve(*args, nargout):
    positional, options = _split_options('vpasolve', args, ('Random',))
    at_random = _flag('vpasolve', 'Random', options.get('Random', False))
    init = None
    if len(positional) >= 2 and _is_start(positional[-1]) and all(
            isinstance(e, sp.Symbol) for e in _flatten('vpasolve', [positional[-2]])):
        init = _formula(positional.pop())
    equations, unknowns = _equations_and_unknowns('vpasolve', positional)
    if unknowns is None:
        unknowns = _default_unknowns('vpasolve', equations, nargout, 0)
    equations = [_as_equation(e) for e in equations]
    solutions = _numeric_solutions('vpasolve', equations, unknowns, init, at_random)
    return _answer('vpasolve', unknowns, solutions, [], False, nargout)


# ---- linear systems -----------------------------------------------------------------


def _reciprocal_condition(A):
    """1/(norm(A, 1)*norm(inv(A), 1)), exactly; 0 for a singular A."""
    def norm1(M):
        return sp.Max(*(sum(sp.Abs(M[i, j]) for i in range(M.rows)) for j in range(M.cols)))
    if A.det() == 0:
        return sp.S.Zero
    return sp.simplify(1 / (norm1(A) * norm1(A.inv())))


@_octave_function('linsolve', nargout=True, help='''
-- X = linsolve (A, B)
-- [X, R] = linsolve (A, B)
Solves A*X = B: the solution when unique; one solution (free parameters 0)
with a warning when there are many; Inf entries with a warning when there
is none. R is the reciprocal condition number of a square A (in the 1-norm),
else the rank of A.

    A = sym ([2 1; 1 3]);
    linsolve (A, sym ([3; 5]))      % [4/5; 7/5]
''')
def _linsolve(a, b, *, nargout):
    _outputs('linsolve', nargout, 2)
    A = to_sympy(_value('linsolve', a, 'A'))
    B = to_sympy(_value('linsolve', b, 'B'))
    A = A if isinstance(A, sp.MatrixBase) else sp.ImmutableMatrix([[A]])
    B = B if isinstance(B, sp.MatrixBase) else sp.ImmutableMatrix([[B]])
    if A.rows != B.rows:
        raise Error(f'linsolve: A is {A.rows}x{A.cols} and B {B.rows}x{B.cols}; '
                    'they need as many rows')
    try:
        solution, free = A.gauss_jordan_solve(B)
    except ValueError:
        warn('linsolve: the system has no solution; the result has Inf entries')
        solution = sp.ImmutableMatrix(A.cols, B.cols, [sp.oo] * (A.cols * B.cols))
    else:
        if free.rows:
            warn('linsolve: the solution is not unique; the one given sets the free parameters to 0')
            solution = solution.subs({p: 0 for p in free})
        solution = solution.applyfunc(sp.cancel)
    x = from_matrix(solution)
    if nargout == 1:
        return (x,)
    r = _reciprocal_condition(A) if A.rows == A.cols else sp.Integer(A.rank())
    return x, r


@_octave_function('equationsToMatrix', nargout=True, help='''
-- A = equationsToMatrix (EQNS)
-- A = equationsToMatrix (EQNS, VARS)
-- [A, B] = equationsToMatrix (EQN1, ..., EQNN, VAR1, ..., VARN)
The matrix form A*VARS(:) = B of linear equations (expressions count as
equal to 0); VARS are symvar (EQNS) by default and give the columns' order.

    syms x y
    [A, b] = equationsToMatrix ([x + y == 1, x - 2*y == 4], [x y])
    % A = [1, 1; 1, -2], b = [1; 4]
''')
def _equations_to_matrix(*args, nargout):
    _outputs('equationsToMatrix', nargout, 2)
    equations, unknowns = _equations_and_unknowns('equationsToMatrix', list(args))
    equations = [_as_equation(e) for e in equations]
    if unknowns is None:
        unknowns = _symvar(array(len(equations), 1, equations))
    if any(isinstance(e, sp.Rel) for e in equations):
        raise Error('equationsToMatrix: the equations must be equations (==) or expressions')
    try:
        A, b = sp.linear_eq_to_matrix(equations, unknowns)
    except ValueError as error:     # SymPy's NonlinearError
        shown = ', '.join(text(u) for u in unknowns)
        raise Error(f'equationsToMatrix: the equations are not linear in {shown}') from error
    return (from_matrix(A), from_matrix(b))[:nargout]


# ---- differential equations ---------------------------------------------------------


def _unknown_functions(relations):
    """The unknown functions y(t) (applications of undefined functions to
    variables) of the relations, by name, and their independent variables."""
    calls = set()
    for r in relations:
        calls |= {c for c in r.atoms(AppliedUndef) if all(isinstance(a, sp.Symbol) for a in c.args)}
    functions = sorted(calls, key=lambda c: str(c.func))
    independent = set().union(*(c.args for c in functions)) if functions else set()
    return functions, independent


def _initial_condition(condition):
    """A condition y(a) == v or Dy(a) == v as the (key, value) SymPy takes."""
    if not isinstance(condition, sp.Eq):
        raise Error(f'dsolve: the condition {text(condition)} must be an equation')
    for point, value in ((condition.lhs, condition.rhs), (condition.rhs, condition.lhs)):
        if isinstance(point, (AppliedUndef, sp.Subs, sp.Derivative)) and not value.atoms(AppliedUndef):
            return point, value
    raise Error(f'dsolve: the condition {text(condition)} must give y(a) or a derivative at a')


def _series_solution(equation, function, point, order):
    """A power series solution about point (the 'ExpansionPoint' option)."""
    hints = [h for h in sp.classify_ode(equation, function) if 'series' in h]
    if not hints:
        raise NotImplementedError('no power series method applies')
    solution = sp.dsolve(equation, function, hint=hints[0], x0=point, n=order)
    return solution.func(solution.lhs, solution.rhs.removeO())


_DSOLVE_OPTIONS = ('ExpansionPoint', 'IgnoreAnalyticConstraints', 'Implicit', 'MaxDegree')


@_octave_function('dsolve', nargout=True, help='''
-- S = dsolve (EQN)
-- S = dsolve (EQN, COND)
-- S = dsolve (EQNS, CONDS)
-- [Y1, ..., YN] = dsolve (EQNS, CONDS)
-- S = dsolve (..., NAME, VALUE)
Solves ordinary differential equations in unknown functions declared by
syms y(t): the equations use diff (y, t), the conditions give values at
points, y(0) == 1, or of derivatives, Dy(0) == 0 with Dy = diff (y, t). One
equation: the solution (a column when there are several). A system, one
output: a struct with a field per unknown function; several outputs: one
per function, in alphabetical order of their names. Constants are C1, C2,
.... No solution found: a warning and an empty sym. Options:
'ExpansionPoint' (a power series solution about that point),
'IgnoreAnalyticConstraints', 'Implicit' and 'MaxDegree' (accepted).

    syms y(t) a
    dsolve (diff (y, t) == a*y)                % C1*exp(a*t)
    dsolve (diff (y, t, 2) == -y, y(0) == 1)  % cos(t) + C1*sin(t)
    syms f(t) g(t)
    S = dsolve ([diff(f) == g, diff(g) == -f]);   % S.f, S.g
''')
def _dsolve(*args, nargout):
    positional, options = _split_options('dsolve', args, _DSOLVE_OPTIONS)
    relations = [_formula(e) for e in _flatten('dsolve', positional)]
    relations = [r if isinstance(r, sp.Rel) else sp.Eq(r, 0) for r in relations]
    functions, independent = _unknown_functions(relations)
    if not functions:
        raise Error('dsolve: the equations have no unknown function (declare it with syms y(t))')
    equations = [r for r in relations if r.free_symbols & independent]
    ics = {}
    for r in relations:
        if not r.free_symbols & independent:
            point, value = _initial_condition(r)
            if point in ics and ics[point] != value:
                raise Error(f'dsolve: two conditions on {text(point)}')
            ics[point] = value
    present = [f for f in functions if any(e.has(f) for e in equations)]
    if len(present) > 1 and nargout not in (1, len(present)):
        raise Error(f'dsolve: {nargout} outputs for {len(present)} unknown functions')
    try:
        if 'ExpansionPoint' in options:
            if len(equations) != 1 or len(present) != 1:
                raise Error("dsolve: 'ExpansionPoint' solves one equation in one function")
            found = _series_solution(equations[0], present[0],
                                     _scalar('dsolve', options['ExpansionPoint'], "'ExpansionPoint'"), 6)
        elif len(equations) == 1 and len(present) == 1:
            found = sp.dsolve(equations[0], present[0], ics=ics or None)
        else:
            found = sp.dsolve(equations, present, ics=ics or None)
    except (NotImplementedError, ValueError) as error:
        warn('dsolve: no solution found')
        return (Array(0, 1, ()),) * nargout
    found = found if isinstance(found, list) else [found]
    if found and isinstance(found[0], list):      # several solution sets: the first
        found = found[0]
    by_function = {}
    for solution in found:
        explicit = solution.lhs in present
        value = solution.rhs if explicit else solution
        by_function.setdefault(solution.lhs if explicit else present[0], []).append(value)
    columns = [_column(by_function.get(f, [])) for f in present]
    if len(present) == 1:
        _outputs('dsolve', nargout, 1)
        return (columns[0],)
    if nargout == 1:
        return ({str(f.func): column for f, column in zip(present, columns)},)
    return tuple(columns)
