% Algebra on sym values: rewriting, polynomials and equations, each row
% checked by value or, where the form is the point, by its text (see
% checks/check_cases.m); then the refusals of bad input.
syms x y a b
[r, sigma] = subexpr (sqrt (x + 1) + 1/sqrt (x + 1));
[N, D] = numden (x/y + 1/x);
[C, T] = coeffs (3*x^2 + 2*x + 1);
[Cx, Tx] = coeffs (a*x^2 + b*x*y, x);
[Cb, Tb] = coeffs (a*x^2 + b*x*y, [x y]);
[Fp, Fm] = factor (sym (360));
[Gp, Gm] = factor (3*(x - 1)^2*(x + 1));
pw = piecewise (x < 1, 0, x > 1, 2);
H = int (x, 'Hold', true) + int (x*y, 'Hold', true);

check_cases ({
  % simplify and its options
  'simplify (sin (x)^2 + cos (x)^2)',      sym(1)
  'simplify ([sin(x)^2 + cos(x)^2, exp(log(x))])', '[1, x]'
  'simplify (log (x*y))',                  'log(x*y)'
  'simplify (sqrt (x^2))',                 'sqrt(x^2)'
  'simplify (log (x) + log (y), ''IgnoreAnalyticConstraints'', true)', 'log(x*y)'
  'simplify ((x^2 - 1)/(x - 1), ''Steps'', 10)', 'x + 1'
  'simplify (cos (x)^2 - sin (x)^2, ''All'', true)', 'cos(2*x)'
  'simplify (x^2 + 2*x + 1, ''Seconds'', 5, ''Criterion'', ''preferReal'')', (x + 1)^2
  'simplifyFraction ((x^2 - 1)/(x + 1))',  'x - 1'
  'simplifyFraction ((x^2 + 2*x + 1)/(x*(x + 1)), ''Expand'', true)', '(x + 1)/x'
  % expand, with addition theorems and options
  'expand ((x + 1)^2)',                    'x^2 + 2*x + 1'
  'expand (sin (x + y))',                  'sin(x)*cos(y) + sin(y)*cos(x)'
  'expand (exp (a + b))',                  'exp(a)*exp(b)'
  'expand (log (x*y))',                    'log(x*y)'
  'expand (log (x*y), ''IgnoreAnalyticConstraints'', true)', 'log(x) + log(y)'
  'expand ((x + 1)*sin (2*x), ''ArithmeticOnly'', true)', 'x*sin(2*x) + sin(2*x)'
  % factor: a row of factors, integers as primes, the factor modes
  'factor (sym (-60))',                    sym([-1 2 2 3 5])
  'factor (sym (2)^60 + 1)',               sym([17 241 61681 4562284561])
  'factor (sym (''123456789012345678901234567890''))', sym([2 3 3 3 5 7 13 31 37 211 241 2161 3607 3803 2906161])
  'factor (x^2 - 1)',                      '[x - 1, x + 1]'
  'factor (x^2*y - y, x)',                 '[y, x - 1, x + 1]'
  'factor ((x^2 - 1)/(x + 2)/3)',          '[1/3, x - 1, x + 1, 1/(x + 2)]'
  'factor (x^2 - 2, ''FactorMode'', ''full'')', '[x + sqrt(2), x - sqrt(2)]'
  'double (subs (factor (x^2 - 2, ''FactorMode'', ''real''), x, 0))', [sqrt(2), -sqrt(2)]
  'double (subs (factor (x^2 + 1, ''FactorMode'', ''complex''), x, 0))', [1i, -1i]
  'Fp',                                    sym([2 3 5])
  'Fm',                                    [3 2 1]
  'class (Fm)',                            'double'
  'prod (Gp.^Gm)',                         3*(x - 1)^2*(x + 1)
  'sort (Gm)',                             [1 1 2]
  % collect by a variable, several variables, an expression
  'collect ((x + 1)*(x + y))',             'x^2 + x*(y + 1) + y'
  'collect (x*y + x + y*x^2, y)',          'x + y*(x^2 + x)'
  'collect (x*y + x + a*x*y, [x y])',      'x*y*(a + 1) + x'
  'collect (exp (x)*a + exp (x)*b, exp (x))', '(a + b)*exp(x)'
  % combine by target
  'combine (x^a*x^b)',                     'x^(a + b)'
  'combine (sqrt (2)*sqrt (x))',           'sqrt(2*x)'
  'combine (sqrt (x)*sqrt (y))',           'sqrt(x)*sqrt(y)'
  'combine (sqrt (x)*sqrt (y), ''IgnoreAnalyticConstraints'', true)', 'sqrt(x*y)'
  'simplify (sqrt (2)*sqrt (x), ''IgnoreAnalyticConstraints'', true)', 'sqrt(2*x)'
  'subs (combine (sqrt (2)*sqrt (x)), x, 8)', sym(4)
  'combine (log (x) + log (y))',           'log(x) + log(y)'
  'combine (log (x) + log (y), ''log'', ''IgnoreAnalyticConstraints'', true)', 'log(x*y)'
  'combine (sin (x)*cos (y), ''sincos'')', 'sin(x - y)/2 + sin(x + y)/2'
  'combine (sinh (x)*cosh (y), ''sinhcosh'')', 'sinh(x - y)/2 + sinh(x + y)/2'
  'combine (exp (x)*exp (y), ''exp'')',    'exp(x + y)'
  'combine (atan (x) + atan (y), ''atan'')', 'atan(x) + atan(y)'
  'combine (gamma (x)*x, ''gamma'')',      'gamma(x + 1)'
  'combine (H, ''int'')',                  'int(x*y + x, x)'
  % rewrite to each kind of target
  'rewrite (sin (x), ''exp'')',            sin(x)
  'isAlways (has (rewrite (sin (x), ''exp''), exp (1i*x)))', true
  'rewrite (tan (x), ''sincos'')',         'sin(x)/cos(x)'
  'rewrite (cos (x), ''tan'')',            '(1 - tan(x/2)^2)/(tan(x/2)^2 + 1)'
  'rewrite (cot (x), ''sin'')',            cot(x)
  'rewrite (cosh (x), ''exp'')',           'exp(x)/2 + exp(-x)/2'
  'rewrite (exp (1i*x), ''sincos'')',      'sin(x)*1i + cos(x)'
  'double (subs (rewrite (atan (x), ''log''), x, 1/2))', atan(0.5)
  'rewrite (asin (x), ''log'')',           '-log(x*1i + sqrt(1 - x^2))*1i'
  'rewrite (heaviside (x), ''piecewise'')', 'piecewise(x < 0, 0, x == 0, 1/2, 1)'
  'rewrite ([sin(x), cos(x)], ''exp'')',   [sin(x), cos(x)]
  % partial fractions, nested form, common subexpressions
  'partfrac (1/(x^2 - 1), x)',             '-1/(2*(x + 1)) + 1/(2*(x - 1))'
  'partfrac (1/(x^2 - 2), x)',             '1/(x^2 - 2)'
  'partfrac (1/(x^2 - 2), x, ''FactorMode'', ''full'')', 1/(x^2 - 2)
  'partfrac (x^2/(x^2 + 1))',              '1 - 1/(x^2 + 1)'
  'partfrac (1/(x^2 + 1), x, ''FactorMode'', ''complex'')', 1/(x^2 + 1)
  'horner (x^3 + 2*x^2 + 3*x + 4)',        'x*(x*(x + 2) + 3) + 4'
  'horner (x^2*y + x*y + 1, y)',           'x*y*(x + 1) + 1'
  'r',                                     'sqrt(sigma) + 1/sqrt(sigma)'
  'sigma',                                 x + 1
  % numerators, coefficients, polynomials as vectors
  'N',                                     x^2 + y
  'D',                                     x*y
  'numden (sym (3)/4)',                    sym(3)
  'coeffs (3*x^2 + 2*x + 1)',              sym([1 2 3])
  'C',                                     sym([3 2 1])
  'T',                                     [x^2, x, 1]
  'coeffs (x^3 + 1, ''All'')',             sym([1 0 0 1])
  'coeffs (x^2 + a, a)',                   [x^2, 1]
  'Cx',                                    [a, b*y]
  'Tx',                                    [x^2, x]
  'Cb',                                    [a, b]
  'Tb',                                    [x^2, x*y]
  'sym2poly (x^3 - 2*x + 5)',              [1 0 -2 5]
  'sym2poly (sym (1)/2*x^2 + 3)',          [0.5 0 3]
  'poly2sym ([1 2 3])',                    x^2 + 2*x + 3
  'poly2sym (sym ([1 -1/2]), y)',          y - sym(1)/2
  'polynomialDegree (x^3*y + y^2)',        sym(4)
  'polynomialDegree (x^3*y + y^2, y)',     sym(2)
  'polynomialDegree (sym (7))',            sym(0)
  'poly2sym ([1 0 -1], sin (x))',          sin(x)^2 - 1
  'sym2poly (a*x^2 + 3, x)',               [a, sym(0), sym(3)]
  'sym2poly (x^2*y + 3*y, y)',             [x^2 + 3, sym(0)]
  % sides of relations, isolate, piecewise
  'lhs (x + 1 == 2*y)',                    x + 1
  'rhs (x + 1 == 2*y)',                    2*y
  'lhs (x > 0)',                           sym(0)
  'rhs (x > 0)',                           x
  'lhs ([x == 1, y <= 2])',                [x, y]
  'rhs (x ~= y)',                          y
  'isolate (2*x + 3 == a, x)',             x == a/2 - sym(3)/2
  'isolate (exp (x) == y, x)',             x == log(y)
  'isolate (a*x + b == 0, b)',             b == -a*x
  'isolate (x + 1, x)',                    x == -1
  'isolate (sin (x) + x == 1, x)',         'x + sin(x) == 1'
  'pw',                                    'piecewise(x < 1, 0, 1 < x, 2)'
  'subs (pw, x, [0 1 3])',                 sym([0 NaN 2])
  'subs (piecewise (x < 0 | x > 2, 1, 0), x, [-1 1 3])', sym([1 0 1])
  'diff (piecewise (x < 0, -x, x^2), x)',  'piecewise(x < 0, -1, 2*x)'
  'int (piecewise (x < 0, -x, x), x, -1, 1)', sym(1)
  'simplify (piecewise (x < 0, x^2, x^2))', x^2
  'subs (piecewise (in (x, ''integer''), 1, 0), x, [1 3/2])', sym([1 0])
  'piecewise (0 <= x <= 10, x + 2, 10 < x <= 500, x^2)', 'piecewise(0 <= x & x <= 10, x + 2, x <= 500 & 10 < x, x^2)'
  'subs (piecewise (0 <= x <= 10, x + 2, 10 < x <= 500, x^2), x, [5 20 600])', sym([7 400 NaN])
  '5 > x >= 1',                            '1 <= x & x < 5'
});

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'q = simplify (x, ''Steps'', -1)'
  'q = simplify (x, ''Bogus'', 1)'
  'q = factor (x, ''FactorMode'', ''odd'')'
  'q = combine (x, ''nonsense'')'
  'q = rewrite (sin (x), ''nonsense'')'
  'q = coeffs (sin (x), x)'
  'q = sym2poly (x*y)'
  'q = polynomialDegree (sin (x))'
  'q = poly2sym (''abc'')'
  'q = poly2sym ([1 2], x == 1)'
  'q = sym2poly (x^2, x + 1)'
  'q = sym2poly (x^2, x, 1)'
  '[q, r, s] = factor (sym (6))'
  'q = lhs (x + 1)'
  'q = piecewise (x, 1)'
});
exist ('q')
