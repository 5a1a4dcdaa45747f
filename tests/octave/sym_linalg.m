% Linear algebra and array functions on sym arrays, each row checked by
% value (see checks/check_cases.m): factorisations by the identities that
% define them, the rest by their exact results; then the refusals.
syms x y a b
syms q positive
A = sym ([2 1; 1 2]);
M = sym ([1 2; 3 4]);
B = [a b; b a];
J2 = sym ([1 1; 0 1]);
S = sym ([4 2; 2 5]);
Z = sym (zeros (2));
K = jacobian ([a*cos(x) + b*cos(x + y); asin(a*sin(x) + b*sin(x + y))], [x y]);
[V, D] = eig (A);
[Vd, Dd, pd] = eig (J2);
[L, U] = lu (M);
[L3, U3, P3] = lu (sym ([0 1; 1 0]));
[Lv, Uv, pv] = lu (sym ([0 1; 1 0]), 'vector');
A3 = sym ([0 1 2; 0 0 3; 4 5 6]);   % rows taken 3, 1, 2: P is no transpose of itself
[L4, U4] = lu (A3);
[L5, U5, P5] = lu (A3);
[Q, R] = qr (M);
[Qp, Rp, Pp] = qr (M);
[Qe, Re] = qr (sym ([1 2; 3 4; 5 6]), 'econ');
Rc = chol (S);
[Rn, pn] = chol (sym ([1 2; 2 1]));
[Rs, ps, Ss] = chol (S);
[Rf, pf] = chol (sym ([4 2 1; 2 1 3; 1 3 5]));   % the second pivot is 0
[Rh, ph] = chol (M);                              % not Hermitian
[Rq, pq] = chol ([q 1; 1 q]);                     % q - 1/q may be negative
[Rv, pv0, sv] = chol (S, 'vector');
[rf, cf, vf] = find ([x == x, y == 2; 1 == 1, q > 0]);
[Vj, Jj] = jordan (sym ([3 1; -1 1]));
[Us, Ssv, Vs] = svd (sym ([1 2; 3 4]));
[mx, imx] = max (sym ([1 5 3]));
[sorted, order] = sort (sym ([3 1 2]));
[rr, cc] = find (sym ([0 1; 1 0]));
[r4, c4, v4] = find (sym ([0 1 0 2; 3 0 0 4]));
[uc, uia, uic] = unique ([y; x; y]);
[mtf, mloc] = ismember ([x 3], [y x 3 x]);
ksum = 0;
for k = sym (1):3
  ksum = ksum + k;
end

check_cases ({
  % determinant, inverse, rank, trace
  'det (B)',                               a^2 - b^2
  'det (sym (magic (4)))',                 sym(0)
  'inv (M)',                               [-2, 1; sym(3)/2, -sym(1)/2]
  'inv (B)',                               [a, -b; -b, a]/(a^2 - b^2)
  % small symbolic matrices by cofactors, nothing simplified on the way
  'inv ([a x; y b])',                      '[b/(a*b - x*y), -x/(a*b - x*y); -y/(a*b - x*y), a/(a*b - x*y)]'
  '[a x; y b] \ [1; 2]',                   '[(b - 2*x)/(a*b - x*y); (2*a - y)/(a*b - x*y)]'
  'B^-2',                                  inv(B)^2
  'det ([a x 1; y b 2; 1 2 3])',           3*a*b - 4*a - 3*x*y + 2*x + 2*y - b
  'double (subs (inv (K)*K, [x y a b], [0.3 0.4 1 0.5]))', eye(2)
  'double (subs (K \ [1; 0] - inv (K)*[1; 0], [x y a b], [0.3 0.4 1 0.5]))', [0; 0]
  'inv ([x x; 1 1])',                      sym([Inf Inf; Inf Inf])
  'rank (sym ([1 2; 2 4]))',               1
  'rank (B)',                              2
  'trace (B)',                             2*a
  % eigenvalues and vectors, characteristic polynomial, defective matrices
  'eig (A)',                               sym([1; 3])
  'eig (J2)',                              sym([1; 1])
  'eig (B)',                               [a - b; a + b]
  'A*V - V*D',                             Z
  'D',                                     sym([1 0; 0 3])
  'Vd',                                    sym([1; 0])
  'J2*Vd - Vd*Dd(pd, pd)',                 sym([0; 0])
  'charpoly (A)',                          sym([1 -4 3])
  'charpoly (A, x)',                       x^2 - 4*x + 3
  % spaces and echelon form
  'null (sym ([1 2; 2 4]))',               sym([-2; 1])
  'size (null (sym (eye (2))))',           [2 0]
  'orth (sym ([1 1; 1 1]))',               [sqrt(sym(2))/2; sqrt(sym(2))/2]
  'orth (sym ([1 1; 1 2]), ''skipnormalization'')', [1, -sym(1)/2; 1, sym(1)/2]
  'rref (sym ([1 2 3; 4 5 6]))',           sym([1 0 -1; 0 1 2])
  % factorisations by their identities
  'L*U - M',                               Z
  'lu (M)',                                sym([1 2; 3 -2])
  'P3*sym ([0 1; 1 0]) - L3*U3',           Z
  'pv',                                    [2 1]
  'L4*U4 - A3',                            sym(zeros(3))
  'P5*A3 - L5*U5',                         sym(zeros(3))
  'P5.''*L5 - L4',                         sym(zeros(3))
  'P5',                                    sym([0 0 1; 1 0 0; 0 1 0])
  'Q*R - M',                               Z
  'Q''*Q',                                 sym(eye(2))
  'R(2, 1)',                               sym(0)
  'M*Pp - Qp*Rp',                          Z
  'size (Qe)',                             [3 2]
  'Qe*Re - sym ([1 2; 3 4; 5 6])',         sym(zeros(3, 2))
  'Rc',                                    sym([2 1; 0 2])
  'chol (S, ''lower'')',                   sym([2 0; 1 2])
  'Rc''*Rc - S',                           Z
  'pn',                                    2
  'Rn',                                    sym(1)
  'Ss''*S*Ss - Rs''*Rs',                   Z
  'ps',                                    0
  'Rf',                                    sym(2)
  'pf',                                    2
  'size (Rh)',                             [0 0]
  'ph',                                    1
  'Rq',                                    sqrt(q)
  'pq',                                    2
  'sv',                                    [1 2]
  'chol ([q + 2, 1; 1, q + 2])',           [sqrt(q + 2), 1/sqrt(q + 2); 0, sqrt(q + 2 - 1/(q + 2))]
  'chol ([q 1; 1 q], ''nocheck'')',        [sqrt(q), 1/sqrt(q); 0, sqrt(q - 1/q)]
  'chol (sym ([1 2; 2 1]), ''nocheck'')',  [1, 2; 0, sqrt(sym(3))*1i]
  'chol ([a b; b a], ''real'', ''nocheck'')', [sqrt(a), b/sqrt(a); 0, sqrt(a - b^2/a)]
  'chol ([a b; b a], ''lower'', ''real'', ''nocheck'')', [sqrt(a), 0; b/sqrt(a), sqrt(a - b^2/a)]
  'jordan (J2)',                           J2
  'Jj',                                    sym([2 1; 0 2])
  'Vj\sym ([3 1; -1 1])*Vj - Jj',          Z
  'svd (A)',                               sym([3; 1])
  'svd (M)',                               [sqrt(15 + sqrt(sym(221))); sqrt(15 - sqrt(sym(221)))]
  'double (Us*Ssv*Vs'')',                  [1 2; 3 4]
  'expm (sym ([0 1; 0 0]))',               sym([1 1; 0 1])
  'expm (sym ([0 x; -x 0]))',              [cos(x), sin(x); -sin(x), cos(x)]
  'kron (sym ([1 2]), [x; y])',            [x, 2*x; y, 2*y]
  % products and norms: dot conjugates its first argument
  'dot ([x y], [1 2])',                    conj(x) + 2*conj(y)
  'dot (sym ([1i 2]), sym ([1i 2]))',      sym(5)
  'dot (M, sym (eye (2)))',                sym([1 4])
  'cross ([x y 0], [0 0 1])',              [y, -x, 0]
  'norm (sym ([3 4]))',                    sym(5)
  'norm (M, 1)',                           sym(6)
  'norm (M, ''fro'')',                     sqrt(sym(30))
  'norm (M, Inf)',                         sym(7)
  'norm (sym ([1 -3 2]), -Inf)',           sym(1)
  'norm (sym ([1 2 2]), 3)',               sym(17)^(sym(1)/3)
  'norm (sym ([1 2; 2 1]))',               sym(3)
  'norm ([x y])',                          'sqrt(abs(x)^2 + abs(y)^2)'
  % shapes: diagonals and triangles
  'diag ([x y])',                          [x, 0; 0, y]
  'diag ([x y], 1)',                       [0, x, 0; 0, 0, y; 0, 0, 0]
  'diag (M)',                              sym([1; 4])
  'diag (M, -1)',                          sym(3)
  'tril (sym (magic (3)))',                sym([8 0 0; 3 5 0; 4 9 2])
  'tril (sym (magic (3)), -1)',            sym([0 0 0; 3 0 0; 4 9 0])
  'triu (sym (magic (3)), 1)',             sym([0 1 6; 0 0 7; 0 0 0])
  'triu (sym (magic (3)), sym (1))',       sym([0 1 6; 0 0 7; 0 0 0])
  'tril ([x y; a b], sym (-1))',           [sym(0), sym(0); a, sym(0)]
  'class (zeros (2, 3, ''like'', x))',     'sym'
  'ones (1, 2, ''like'', x)',              sym([1 1])
  % sums and products along the first non-singleton dimension, or DIM
  'sum (M)',                               sym([4 6])
  'sum (M, 2)',                            sym([3; 7])
  'sum ([x y])',                           x + y
  'sum (sym (zeros (0, 3)))',              sym([0 0 0])
  'prod (M)',                              sym([3 8])
  'prod (M, 2)',                           sym([2; 12])
  'cumsum (M)',                            sym([1 2; 4 6])
  'cumsum (M, 2)',                         sym([1 3; 3 7])
  'cumprod ([x y 2])',                     [x, x*y, 2*x*y]
  % comparisons by value, column by column; complex by magnitude, then angle
  'max (sym ([1 5 3]))',                   sym(5)
  'imx',                                   2
  'min (M)',                               sym([1 2])
  'max (M, [], 2)',                        sym([2; 4])
  'max (sym ([1 2]), sym ([3 0]))',        sym([3 2])
  'max (M, 2)',                            sym([2 2; 3 4])
  'min (sym ([1i, -2]))',                  1i*sym(1)
  'max (x, y)',                            'max(x, y)'
  'children (max (x, y))',                 {x, y}
  'children (min (x, 2))',                 {sym(2), x}
  'children ([max(x, y), min(a, b)])',     {{x, y}, {a, b}}
  'sort (sym ([3 1 2]), ''descend'')',     sym([3 2 1])
  'sorted',                                sym([1 2 3])
  'order',                                 [2 3 1]
  'sort (sym ([1i, -2, 1]))',              [sym(1), 1i, sym(-2)]
  'sort ([y x])',                          [x, y]
  'sort (sym ([pi 3 exp(1)]))',            [exp(sym(1)), sym(3), sym(pi)]
  % flips, nonzeros, truth of elements
  'fliplr ([x y 1])',                      [sym(1), y, x]
  'flipud ([x; y])',                       [y; x]
  'find ([x 0 y])',                        [1 3]
  'rr',                                    [2; 1]
  'cc',                                    [1; 2]
  'r4',                                    [2; 1; 1; 2]
  'c4',                                    [1; 2; 4; 4]
  'v4',                                    sym([3; 1; 2; 4])
  'find (sym ([0 1; 2 0; 0 3]))',          [2; 4; 6]
  'nnz ([x 0 y])',                         2
  % a relation counts when true as isAlways decides it (q is positive)
  'find ([x == x, y == 2, 1 == 1])',       [1 3]
  'find ([q > 0, x > 0, sym(0), x, q < 0])', [1 4]
  'find ([x y] == [x 2])',                 1
  'nnz ([q > 0, x > 0, sym(0), x, q < 0])', 2
  '[rf, cf]',                              [1 1; 2 1; 2 2]
  'vf',                                    [x == x; sym(true); q > 0]
  'any (sym ([0 0; 0 1]))',                logical([0 1])
  'all (sym ([1 1; 0 1]))',                logical([0 1])
  'any (sym ([0 0]))',                     false
  'all ([x^2 + 1, 1] ~= 0)',               false
  % reshaping and joining, as for doubles (column by column)
  'reshape (sym (1:6), 2, 3)',             sym([1 3 5; 2 4 6])
  'reshape ([x y; a b], 1, 4)',            [x, a, y, b]
  'repmat ([x y], 2, 1)',                  [x, y; x, y]
  'cat (1, [x y], [1 2])',                 [x, y; 1, 2]
  'cat (2, [x; y], [1; 2])',               [x, 1; y, 2]
  'horzcat (x, y, 1)',                     [x, y, sym(1)]
  'reshape ([x 1; 2 3], 1, 4)',            [x, sym(2), sym(1), sym(3)]
  'size ([x y a; 1 2 3])',                [2 3]
  'size ([zeros(1, 0), x; 1, zeros(0, 1)])', [2 1]
  'cat (1, x, [])',                        x
  'horzcat (1, 2)',                        [1 2]
  'isobject (x)',                          true
  'class (zeros (2))',                     'double'
  'sym (eye (2))',                         sym([1 0; 0 1])
  % exact spacing
  'linspace (sym (0), 1, 5)',              sym([0 1 2 3 4])/4
  'numel (linspace (sym (0), 1))',         100
  'linspace (a, b, 3)',                    [a, (a + b)/2, b]
  'logspace (sym (0), 2, 3)',              sym([1 10 100])
  'logspace (sym (0), pi, 3)',             [sym(1), sqrt(sym(pi)), sym(pi)]
  'logspace (a, b, 2)',                    [10^a, 10^b]
  'numel (logspace (sym (0), 1))',         50
  % colon: as many steps as fit, the last end kept only when reached
  'colon (sym (0), 2, 5)',                 sym([0 2 4])
  'colon (sym (5), -2, 0)',                sym([5 3 1])
  'colon (sym (1)/2, 2)',                  [sym(1)/2, sym(3)/2]
  'colon (x, x + 2)',                      [x, x + 1, x + 2]
  'colon (sym (0), 2, 4)',                 sym([0 2 4])
  'sym (1):sym (5)',                       sym([1 2 3 4 5])
  '0:sym (1)/2:2',                         sym([0 1 2 3 4])/2
  'x:x + 2',                               [x, x + 1, x + 2]
  'sym (5):-2:0',                          sym([5 3 1])
  'size (1:sym (0))',                      [1 0]
  'ksum',                                  sym(6)
  % sets: each element once, sorted as sort orders them; rows stay rows
  'unique ([y x y 1])',                    [sym(1), x, y]
  'unique ([y; x; y], ''stable'')',        [y; x]
  'uc',                                    [x; y]
  'uia',                                   [2; 1]
  'uic',                                   [2; 1; 2]
  'union ([x y], [y 1])',                  [sym(1), x, y]
  'union ([x; y], 1)',                     [sym(1); x; y]
  'intersect (sym ([1 2 3]), [2 3 4])',    sym([2 3])
  'setdiff ([x y 1], 1)',                  [x, y]
  'setxor ([x y], [y 1])',                 [sym(1), x]
  'isempty (setxor (children (2*x + x*x + sin (y)), [2*x x*x sin(y)]))', true
  'ismember (x, [y x])',                   true
  'ismember ([x 3], [1 2])',               logical([0 0])
  'mloc',                                  [2 3]
  'size (intersect ([x y], [a b]))',       [1 0]
  % built from sizes and vectors, exact
  'adjoint ([a b; x y])',                  [y, -b; -x, a]
  'adjoint (M)*M',                         det(M)*sym(eye(2))
  'pinv (sym ([1 2; 2 4]))',               sym([1 2; 2 4])/25
  'pinv (M)',                              inv(M)
  'cond (sym ([2 0; 0 1]))',               sym(2)
  'cond (M, 1)',                           sym(21)
  'cond (sym ([1 2; 2 4]))',               sym(Inf)
  'toeplitz ([a b x])',                    [a, b, x; b, a, b; x, b, a]
  'toeplitz ([a; b; x], [a y])',           [a, y; b, a; x, b]
  'hilb (sym (3))',                        1./sym([1 2 3; 2 3 4; 3 4 5])
  'invhilb (sym (4))*hilb (sym (4))',      sym(eye(4))
});

% inv of a singular matrix warns and gives no usable result
inv (sym ([1 1; 1 1]))

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'r = det (sym ([1 2 3]))'
  'r = logspace (sym (0), ''a'')'
  'r = inv (sym ([1 2 3]))'
  'r = chol (sym ([1 2; 3 4]))'
  'r = chol ([q 1; 1 q])'
  'r = chol ([a b; b a], ''real'')'
  'r = chol (M, ''real'')'
  'r = cross ([x y], [1 2])'
  'r = dot ([x y], [1 2 3])'
  'r = norm (M, ''bogus'')'
  'r = kron (x)'
  'r = diag (M, x)'
  'r = sum (M, 3.5)'
  'r = max (x > 0)'
  'r = vertcat (x, [y 1])'
  'r = [x; 1 2 3]'
  'r = cat (0, x, y)'
  'r = x:3'
  'r = reshape ([x y], 3, 1)'
  'r = unique (x, ''rows'')'
  'r = union ([x y], {''a''})'
  'r = ismember (x)'
  'r = adjoint (sym ([1 2 3]))'
  'r = toeplitz (M)'
  'r = hilb (sym (1)/2)'
});
exist ('r')
