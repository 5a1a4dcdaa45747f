% Solving with sym values: solve in its output forms and options, vpasolve,
% linsolve, equationsToMatrix and dsolve, each row checked by value (see
% checks/check_cases.m); then results whose form matters, and refusals.
syms x y a b
syms p positive
syms u(t) v(t)
Du = diff (u, t);
[sx, sy] = solve (x + y == 3, x - y == 1);
[rs, rp, rc] = solve (sin (x) == 0, x, 'ReturnConditions', true);
[us, vs] = dsolve ([diff(u, t) == v, diff(v, t) == -u], [u(0) == 1, v(0) == 0]);
[X, R] = linsolve (sym ([2 1; 1 3]), sym ([1; 2]));
[A, B] = equationsToMatrix ([x + 2*y == 3, 4*x - y == 1], [x y]);
[m, n] = vpasolve ([x^2 + y^2 == 1, x == y], [x y], [1; 1]);
[pa, pb] = vpasolve ([x + y == 3, x*y == 2], [x y]);

check_cases ({
  % one unknown: a column of solutions
  'solve (x^2 == 2, x)',                   [-sqrt(sym(2)); sqrt(sym(2))]
  'solve (x^2 - 3*x + 2)',                 sym([1; 2])
  'solve (x)',                             sym(0)
  'solve (x, x)',                          sym(0)
  'solve (a*x == b, x)',                   b/a
  'solve (a*x^2 + b*x, x)',                [0; -b/a]
  'solve (x^3 == 1, x)',                   [1; -sym(1)/2 - sqrt(sym(3))*1i/2; -sym(1)/2 + sqrt(sym(3))*1i/2]
  'solve (x^3 == 1, x, ''Real'', true)',   sym(1)
  'solve (x^2 == -1, x, ''Real'', true)',  sym(zeros(0, 1))
  'solve (x^2 == a, x, ''Real'', true)',   [-sqrt(a); sqrt(a)]
  'solve (x^2 == 4, x, ''PrincipalValue'', true)', sym(-2)
  'solve (exp (x) == -1, x)',              sym(pi)*1i
  'solve (p^2 == 4)',                      sym(2)
  'solve (x^3 - x + 1 == 0, x)',           '[root(z^3 - z + 1, z, 1); root(z^3 - z + 1, z, 2); root(z^3 - z + 1, z, 3)]'
  'sort (double (solve (x^3 - x + 1, x, ''MaxDegree'', 3)))', sort(double(vpasolve(x^3 - x + 1 == 0, x)))
  % several unknowns: a struct of aligned columns, or one output each
  'solve ([x + y == 3, x - y == 1], [x y])', struct('x', sym(2), 'y', sym(1))
  'solve (x + y == 3, x - y == 1)',        struct('x', sym(2), 'y', sym(1))
  'solve (x^2 + y == 1, x - y == 1)',      struct('x', sym([-2; 1]), 'y', sym([-3; 0]))
  'sx',                                    sym(2)
  'sy',                                    sym(1)
  % conditions and parameters
  'solve (cos (x) == 1, x, ''ReturnConditions'', true)', ...
      struct('x', 2*sym(pi)*sym('k'), 'parameters', sym('k'), 'conditions', 'in(k, ''integer'')')
  'rs',                                    sym(pi)*sym('k')
  'rp',                                    sym('k')
  'rc',                                    'in(k, ''integer'')'
  'subs (solve (sin (a*x) == 1, x, ''ReturnConditions'', true).x, sym (''k''), 1)', 5*sym(pi)/(2*a)
  'solve (sin (a*x) == 1, x, ''ReturnConditions'', true).parameters', sym('k')
  'solve (x > 2, x, ''ReturnConditions'', true)', ...
      struct('x', x, 'parameters', x, 'conditions', '2 < x')
  % vpasolve: all roots of a polynomial, or one from a start or in a range
  'vpasolve (x^3 - 2 == 0, x)',            [2^(1/3); -2^(1/3)/2 - 1i*2^(1/3)*sqrt(3)/2; -2^(1/3)/2 + 1i*2^(1/3)*sqrt(3)/2]
  'vpasolve (cos (x) == x, x)',            0.739085133215161
  'vpasolve (sin (x) == 0, x, 3)',         pi
  'vpasolve (sin (x) == 0, x, [2 4])',     pi
  'vpasolve ([x^2 + y^2 == 1, x == y], [x y], [1; 1])', struct('x', sqrt(2)/2, 'y', sqrt(2)/2)
  '[m, n]',                                [sqrt(2)/2, sqrt(2)/2]
  '[pa, pb]',                              [1, 2; 2, 1]
  % linear systems
  'X',                                     sym([1; 3])/5
  'R',                                     5/16
  'linsolve ([x 1; 1 x], [1; 0])',         [x/(x^2 - 1); -1/(x^2 - 1)]
  'A',                                     sym([1 2; 4 -1])
  'B',                                     sym([3; 1])
  'equationsToMatrix ([x + y == 1, x - y])', sym([1 1; 1 -1])
  % dsolve: general solutions, conditions, derivative and boundary conditions, systems
  'dsolve (diff (u, t) == a*u)',           'C1*exp(a*t)'
  'dsolve (diff (u, t) == -u, u(0) == 1)', exp(-t)
  'dsolve (diff (u, t, 2) == -u, u(0) == 1, Du(0) == 0)', cos(t)
  'dsolve (diff (u, t, 2) == -u, u(0) == 0, u(sym(pi)/2) == 1)', sin(t)
  'dsolve (diff (u, t) == u^2)',           -1/(sym('C1') + t)
  'dsolve ([diff(u, t) == v, diff(v, t) == -u])', ...
      struct('u', sym('C1')*sin(t) + sym('C2')*cos(t), 'v', sym('C1')*cos(t) - sym('C2')*sin(t))
  'us',                                    cos(t)
  'vs',                                    -sin(t)
});

% The text of results where the form is the point.
S = solve (cos (x) == 1, x, 'ReturnConditions', true)
solve (x^2 + y == 1, x - y == 1)
uSol(t) = dsolve (diff (u, t) == 2*u)
class (uSol)
empty = dsolve (diff (u, t, 3) == t*u^2)

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'r = solve ()'
  'r = solve (x == 1, ''x'')'
  'r = solve (x == 1, x, ''Bogus'', true)'
  'r = solve (x == 1, x, ''Real'', ''yes'')'
  'r = vpasolve (x^2 == 2, x, [1 2 3])'
  'r = linsolve (sym ([1 2; 3 4]), sym ([1; 2; 3]))'
  'r = equationsToMatrix (x^2 == 1, x)'
  'r = dsolve (x == 1)'
  'r = dsolve (diff (u, t) == u, u(0) == 1, u(0) == 2)'
});
exist ('r')
