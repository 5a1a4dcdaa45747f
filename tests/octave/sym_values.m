% Making sym values, and arrays with Octave's rules.
x = sym('x'), class(x)
p = sym('p', 'positive'); q = sym('q', {'real', 'integer'});
[isAlways(p > 0), isAlways(q == floor(q))]
sym(0.1), sym(pi), sym(sqrt(2)), sym(3.14159), sym(1/3), sym(-2.5), sym(0.5 + 2i)
sym(1.5e-7), sym(-2.5e-12), sym(0.000123), sym(1.5e17), sym(-2.5e20)
sym([1 2 3], 'd'), sym([0.5; 0.25], 'f')
sym(0.1, 'f'), sym(0.1, 'd'), sym(Inf), sym(-Inf), sym(NaN), sym(int8(-7)), sym(true)
sym('1/3'), sym('98765432109876543210'), sym([1 0.25; -3 2])
a = sym('a', [1 3]), A = sym('A', [2 3]), B = sym('B', 2), c = sym('c', [2 1])
X = sym('x_%d', [1 3]), Y = sym('A%d%d', [2 2])
syms u v real
syms f(t) w [1 3]
class(f), f, w, w2, argnames(f)
g(u) = u^2 + 1, g(2), g([1 2 3]), formula(g), class(g(2))
% arrays: sizes, indexing, assignment, deletion, concatenation, reshaping
M = [u 1 2; 3 v 4]
[size(M), numel(M), length(M), ndims(M), rows(M), columns(M)]
[isempty(M), isscalar(M), isvector(M), isrow(M(1, :)), iscolumn(M(:, 1)), ismatrix(M)]
M(2, 3), M(4), M(:, end), M(end), M([true false], :), M(:)'
N = M; N(3, 4) = u
N(:, [1 3]) = []
N(2, :) = []
[M; 0.25 u v], horzcat(u, 2), vertcat(u, 2), cat(1, u, v), cat(2, [u v], 1)
[1 u], [u; 1]
reshape(M, 3, 2), repmat([u 1], 2, 2), M.', [u 1i]', transpose([u; v])
zeros(2, 'sym'), ones(1, 2, 'sym'), eye(2, 'sym'), class(zeros(2, 'sym'))
for col = M, col, end
E = sym([]); E(2, 2) = u
% cells: cell2sym keeps the cell's shape
cell2sym({u; v}), cell2sym({[u v]; [1 2]}), cell2sym({u, [1 2]; [3; 4], [5 6; 7 8]}), cell2sym({})
% sym2cell gives a cell of the array's size, and cell2sym takes it back
c = sym2cell([u v; 1 2]), size(sym2cell([u; v])), isequal(cell2sym(sym2cell([u; 2])), [u; 2])
% an assignment changes its own variable alone: a copy keeps the elements it
% had, and the value used since (by a Python call) answers with the new ones
P = [u v]; Q = P; R = P + 1; P(1) = 7; P(3) = v; Q, P, P + 1, R
S = sym([]); for k = 1:4, S(end + 1) = k*u; end, S, T = S; S(2) = []; S, T
% f(x) = body defines a symbolic function whatever f held
F = x + 1; F(x) = x^2 + 1, F(2), G = sym(3); G(u, v) = u*v
% numeric sym arrays in Octave's conversions; eval runs a value's text
cast(sym([1 2]/4), 'double'), class(ans), num2str(sym(1)/3), num2str(sym([1 2]))
d = double(sym(1)/3), class(d), size(d), z = double(sqrt(sym(2)) - 3i), iscomplex(z), double(sym(true))
s = x^2 + 1; x = 3; eval(s), y = eval([s s/5]), x = sym('x');
