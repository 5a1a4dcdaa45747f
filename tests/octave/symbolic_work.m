sp = sympy__sp();
A = sympy__creatematrix('A', [2 3]); A(1, 2)
x = sp.Symbol('x'); s = sp.solve(x^2 - 4, x); s(1), s(end)
M = sp.Matrix([1 2; 3 4]); M(1, 1) = 5; M
[a, b, c] = sp.symbols('a b c')
try, [a, b] = sp.symbols('a b c'), catch e, disp(e.message), end
cell(s)
p = sp.Symbol('p', pyargs('positive', true)); p.is_positive
sp.solve({x^2 - 4}, {x}, pyargs('dict', true))
try, pyargs('a'), catch e, disp(e.message), end
N = sp.Matrix([1 2; 3 4]);
N .* N, N * N, N .^ 2, N', N.', N \ sp.Matrix([1; 1]), N * [1; 1], N + [0.5 0; 0 0]
size(A), numel(s), length(A), isempty(s)
double(s), double(sp.Matrix({1, 2*sp.I}))
sprintf('%s and %d', x, 3), num2str(x + 1)
fprintf('%s\n', x^2)
F = sp.lambdify(x, x^2 + 1); F(3)
try, s(5), catch e, disp(e.message), end
help pyobject
