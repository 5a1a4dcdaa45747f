% A tour of the kulsympy plug-in in GNU Octave, the same as examples/tour.kul:
%   octave-cli --path build/octave examples/tour.m
% Every line is an Octave statement; '%' starts a comment, ';' hides a result.

% --- Exact numbers -----------------------------------------------------------
% sympy__double2sym turns doubles into exact SymPy numbers wherever a short
% continued fraction reproduces them to within 1e-15.
x = 0.1 + 0.2                     % the double 0.30000000000000004 ...
r = sympy__double2sym(x)          % ... is exactly 3/10 to SymPy
price = sympy__double2sym(1234567.89)
sympy__double2sym(pi)             % pi, e and the infinities become SymPy's constants
sympy__double2sym(-Inf)
sympy__double2sym(sqrt(2))        % no short fraction: a SymPy Float of the value

% A matrix converts element by element, row by row as in every host.
M = sympy__double2sym([0.5 0.25; 3 pi])

% --- Symbolic matrices -------------------------------------------------------
% sympy__creatematrix makes a matrix of symbols named after it: A(i,j).
A = sympy__creatematrix('A', [2 2])

% --- Pretty printing ---------------------------------------------------------
sympy__pprint(M)
sympy__pprint(A)

% --- SymPy itself --------------------------------------------------------------
% sympy__sp hands out the sympy module: call any SymPy function on the results.
sp = sympy__sp();
d = sp.simplify(A.det())
sympy__pprint(d)
inv = M.inv().applyfunc(sp.factor);
sympy__pprint(inv)
t = sp.Symbol('t');
f = sp.integrate(t^2 * sp.exp(-t), t)
sympy__pprint(sp.series(sp.cos(t), t, 0, 6))
r * 10                            % exact arithmetic: 3/10 * 10 is 3
double(r)                         % and back to an Octave double

% --- Everyday symbolic work ------------------------------------------------------
% Keyword arguments through pyargs, items by index from 1, several outputs.
p = sp.Symbol('p', pyargs('positive', true));
roots = sp.solve(t^2 - p, t)
roots(1)                          % the first root: roots[0] in Python
[a, b] = sp.symbols('a b');
A(1, 2)                           % the item in row 1, column 2
% On SymPy matrices * is the matrix product and .* works element by element;
% an Octave matrix beside one goes over as exact numbers.
M .* M
M * [1; 1]
% lambdify makes a function of numbers from an expression.
g = sp.lambdify(t, t^2 + 1);
g(3)

% --- Symbolic math in Octave's own language ------------------------------------
% sym values are arrays of SymPy expressions with Octave's operators and
% functions; numbers beside them are exact (1/3*x is x/3).
syms x y
f = sin(x)^2 + 1/3*x
df = diff(f)                      % the derivative, in Octave's syntax
int(sin(x)^2, 0, pi)
s = solve(x^2 - 2*x == 3, x)      % == makes an equation: a column of solutions
B = [x 1; 2 y];
B(2, :), B * [1; 1], det(B)
subs(B, x, 0.5)                   % 0.5 goes in as 1/2
h = matlabFunction(df);           % numeric code Octave runs at its own speed
h(pi/4)

% --- Help ----------------------------------------------------------------------
help sympy__pprint
disp('The tour ran to its end.')
