% Calculus on sym values: each row is a call and its expected value, checked
% by value (see checks/check_cases.m); then a few results whose text form
% matters, and the refusals of bad input.
syms x y z t a n k
syms u(t) g(x, y)
f3(x) = x^3;
g(x, y) = x^2*y;
F = int (x^2, 'Hold', true);

check_cases ({
  % diff: default variable, order, variables, functions, element by element
  'diff (sin (x)^2)',                      sin(2*x)
  'diff (x^3, 2)',                         6*x
  'diff (x^2*y, y)',                       x^2
  'diff (x^3*y, x, 2)',                    6*x*y
  'diff (x^2*y^2, x, y)',                  4*x*y
  'diff (x^3*y, x, x)',                    6*x*y
  'diff (x^2, 0)',                         x^2
  'diff ([x^2, sin(x); exp(x), 1])',       [2*x, cos(x); exp(x), 0]
  'diff (f3)',                             '3*x^2'
  'class (diff (f3))',                     'symfun'
  'diff (u(t)^2 + diff (u(t), t)^2, diff (u(t), t))', 2*diff(u(t), t)
  'diff (u(t)^3, u(t))',                   3*u(t)^2
  'diff (g, y)',                           'x^2'
  'diff (@(x) x.^2 - 3*x - 4, x)',         2*x - 3
  'diff (a*x^3, ''x'')',                   3*a*x^2
  'diff (a*x^3, ''x'', 2)',                6*a*x
  % int: indefinite, definite in each form, options, unevaluated
  'int (x^2)',                             x^3/3
  'int (x*y, y)',                          x*y^2/2
  'int (sym (5))',                         5*x
  'int (x^2, 0, 1)',                       sym(1)/3
  'int (sin (x), [0 pi])',                 sym(2)
  'int (x*y, y, 0, 2)',                    2*x
  'int (@(x) x.^2, x)',                    x^3/3
  'int (@(t) exp (-t), 0, Inf)',           sym(1)
  'int (a*y^2, ''y'')',                    a*y^3/3
  'int (a*y^2, ''y'', 0, 1)',              a/3
  'int (x*y, y, [0 2])',                   2*x
  'int (sin (x), x, 0, a)',                1 - cos(a)
  'int (1/x^2, 1, inf)',                   sym(1)
  'int (exp (-x^2), -inf, inf)',           sqrt(sym(pi))
  'int ([x, x^2])',                        [x^2/2, x^3/3]
  'int (1/x)',                             'log(x)'
  'int (1/x, -1, 1)',                      sym(NaN)
  'int (1/x, -1, 1, ''PrincipalValue'', true)', sym(0)
  'int (x^n)',                             'piecewise(n == -1, log(x), n ~= -1, x^(n + 1)/(n + 1))'
  'int (x^n, ''IgnoreSpecialCases'', true)', x^(n + 1)/(n + 1)
  'int (log (a*x) - log (a) - log (x), x, ''IgnoreAnalyticConstraints'', true)', sym(0)
  'F',                                     'int(x^2, x)'
  'release (F)',                           x^3/3
  'int (exp (x^x))',                       'int(exp(x^x), x)'
  'double (int (exp (-x^3), 0, 1))',       0.807511182139671
  'vpa (int (exp (-x^3), 0, 1), 20)',      '0.80751118213967145286'
  'vpaintegral (exp (-x^3), 0, 1)',        0.807511182139671
  'vpaintegral (exp (-x^2), [-inf inf])',  sqrt(pi)
  % limit: two-sided, one-sided, at infinity, unequal sides
  'limit (sin (x)/x, x, 0)',               sym(1)
  'limit (sin (x)/x)',                     sym(1)
  'limit (x + 1)',                         sym(1)
  'limit (x/(x + 1), inf)',                sym(1)
  'limit (exp (-x), x, -inf)',             sym(Inf)
  'limit (1/x, x, 0)',                     sym(NaN)
  'limit (abs (x)/x, x, 0)',               sym(NaN)
  'limit (1/x, x, 0, ''right'')',          sym(Inf)
  'limit (1/x, x, 0, ''left'')',           -sym(Inf)
  'limit ([1/x, x], x, inf)',              [sym(0), sym(Inf)]
  'limit ((1 + a/n)^n, n, inf)',           exp(a)
  'limit (sin (1/x), x, 0)',               sym(NaN)
  'limit (x*log (x), x, 0, ''right'')',    sym(0)
  'limit ((x^2 - 1)/(x - 1), 1)',          sym(2)
  % taylor: order counts exponents below it; expansion point; relative order
  'taylor (exp (x))',                      1 + x + x^2/2 + x^3/6 + x^4/24 + x^5/120
  'taylor (sin (x), x, ''Order'', 4)',     x - x^3/6
  'taylor (exp (x), ''Order'', sym (3))',  1 + x + x^2/2
  'taylor (log (x), x, 1, ''Order'', 3)',  (x - 1) - (x - 1)^2/2
  'double (subs (taylor (exp (x*sin (x)), ''ExpansionPoint'', 2, ''Order'', 12), x, 2.3))', 5.557353390502597
  'taylor (cos (x)^2, x, pi/4, ''Order'', 3)', 1/2 - (x - pi/4)
  'taylor (x^2 + x, x, ''ExpansionPoint'', 1)', 2 + 3*(x - 1) + (x - 1)^2
  'taylor (x*sin (x), x, ''Order'', 3, ''OrderMode'', ''relative'')', x^2 - x^4/6
  'taylor (exp (x)*sin (y), [x y], [0 0], ''Order'', 3)', y + x*y
  'taylor (exp (a*t), t, ''Order'', 3)',   1 + a*t + a^2*t^2/2
  'taylor (x^3 + 1)',                      x^3 + 1
  % series: Puiseux terms, at infinity, by direction
  'series (cot (x), x)',                   1/x - x/3 - x^3/45 - 2*x^5/945
  'series (sqrt (x), x, 1, ''Order'', 2)', x/2 + sym(1)/2
  'series (exp (1/x), x, inf, ''Order'', 3)', 1 + 1/x + 1/(2*x^2)
  'series (abs (x), x, ''Direction'', ''left'')',  -x
  'series (abs (x), x, ''Direction'', ''right'')', x
  % symsum and symprod: definite, infinite, indefinite, unevaluated
  'symsum (k, k, 1, n)',                   n*(n + 1)/2
  'symsum (k^2, k, [1 n])',                n*(n + 1)*(2*n + 1)/6
  'symsum (1/k^2, k, 1, inf)',             sym(pi)^2/6
  'symsum (x^k/factorial (k), k, 0, inf)', exp(x)
  'symsum (k)',                            k^2/2 - k/2
  'symsum (1/log (k), k, 2, n)',           'symsum(1/log(k), k, 2, n)'
  'symprod (k, k, 1, n)',                  factorial(n)
  'symprod (k, k, [1 n])',                 factorial(n)
  'symprod (2, k, 1, n)',                  2^n
  'symprod (k)',                           factorial(k)
  'symprod (1 - 1/k^2, k, 2, 10)',         sym(11)/20
  % bounds that are expressions; without the index, the default variable's
  'symsum (k, k, 1, n + 1)',               (n + 1)*(n + 2)/2
  'symsum (x, 1, 2)',                      sym(3)
  'symsum (1/k^2, 1, inf)',                sym(pi)^2/6
  'symprod (k, 1, n)',                     factorial(n)
  'symprod (1 + 1/k, k, 1, n)',            'n + 1'
  'symsum (k, sym (''k''), 1, 3)',          sym(6)
  'symsum (u, t, 1, 2)',                   u(1) + u(2)
  % vector calculus
  'jacobian ([x*y, x + z], [x y z])',      [y, x, 0; 1, 0, 1]
  'jacobian (x^2*y)',                      [2*x*y, x^2]
  'hessian (x^2*y^3)',                     [2*y^3, 6*x*y^2; 6*x*y^2, 6*x^2*y]
  'hessian (g)',                           [2*y, 2*x; 2*x, 0]
  'class (gradient (g))',                  'symfun'
  'gradient (x^2*y)',                      [2*x*y; x^2]
  'gradient (x*y*z, [z x])',               [x*y; y*z]
  'divergence ([x^2, y*z, z], [x y z])',   2*x + z + 1
  'curl ([y, -x, 0], [x y z])',            sym([0; 0; -2])
  'curl ([x*y*z, x*y^2, y*z^2], [x y z])', [z^2; x*y; y^2 - x*z]
  'curl ([y*z, -x*z, x*y])',               [2*x; 0; -2*z]
  'laplacian (x^2 + y^2*z)',               2*z + 2
  'laplacian (x^2*y, x)',                  2*y
  'potential ([2*x*y, x^2], [x y])',       x^2*y
  'potential ([2*x, 2*y], [x y], [1 1])',  x^2 + y^2 - 2
  'potential ([y, -x], [x y])',            sym(NaN)
  'vectorPotential ([x, y, -2*z], [x y z])', [y*z; -x*z; 0]
  'vectorPotential ([x, y, z], [x y z])',  sym([NaN; NaN; NaN])
});

% The text of results where the form is the point.
int (x^n)
taylor (log (x), x, 1, 'Order', 3)
series (cot (x), x)
d = diff (u(t), t, 2)
subs (diff (u(t), t), t, 0)

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'r = diff (x, -1)'
  'r = diff (x, 1.5)'
  'r = int (x, ''Bogus'', true)'
  'r = int (x, ''2y'')'
  'r = diff (x, ''x + y'')'
  'r = limit (x, x, 0, ''up'')'
  'r = taylor (x, x, ''Order'', -1)'
  'r = taylor (1/x, x)'
  'r = curl ([x y], [x y])'
  'r = symsum (k, 2*k, 1, 3)'
  'r = symprod (k^2, k^2, [1 3])'
  'r = symsum (k, u, 1, 3)'
  'r = symsum ()'
  'r = jacobian (x, ''a b'')'
  'r = vpaintegral (x*y, y, 0, 2)'
  'r = vpaintegral (x)'
});
exist ('r')
