% Everyday symbolic work: items by index, several outputs, keyword
% arguments, SymPy matrices with the host's operator meanings, shapes,
% numbers and text back, lambdify.
sp = sympy__sp();
A = sympy__creatematrix('A', [2 3]);
A(1, 2), A(end, end), A(2, :)
x = sp.Symbol('x');
s = sp.solve(x^2 - 4, x);
s(1), s(end), s(2:-1:1)
t = s; t(1) = 7; s                     % in place: the copy sees it
M = sp.Matrix([1 2; 3 4]);
M(1, 1) = 5
[a, b, c] = sp.symbols('a b c')         % a tuple
[r1, r2] = sp.solve(x^2 - 4, x)         % a list
cell(s)
p = sp.Symbol('p', pyargs('positive', true));
p.is_positive
sp.solve({x^2 - 4}, {x}, pyargs('dict', true))
N = sp.Matrix([1 2; 3 4]);
N .* N, N * N, N .^ 2, N ./ 2, N ^ 2
(sp.I * N)'
N.', N \ sp.Matrix([1; 1])
N * [1; 1], N + [0.5 0; 0 0]           % Octave matrices as exact SymPy matrices
N .* [true false; false true]          % a logical one as 0 and 1
sp.Integer(7) / 2
size(A), numel(s), length(A), isempty(s), size(x)
double(s), double(sp.Matrix({1, 2*sp.I}))
sprintf('%s and %d', x, 3), num2str(x + 1)
fprintf('%s\n', x^2)
F = sp.lambdify(x, x^2 + 1);
F(3)
% Misuse names what is wrong and changes nothing.
cases = {@() s(5), @() s(0), @() A(3, 1), @() pyargs('a'), @() pyargs(1, 2), @() N * [1i; 1]};
for k = 1:numel(cases)
  try, r = cases{k}(); catch err, printf('%s: %s\n', func2str(cases{k}), err.message); end
end
try, [u, v] = sp.symbols('u v w'), catch err, disp(err.message), end
exist('u', 'var')
s
