% Elementary and special functions and number theory on sym values, with the
% interface's argument orders and conventions, each row checked by value or
% by its text (see checks/check_cases.m); then the refusals.
syms x y n k a b
[G, Cg, Dg] = gcd (sym (12), sym (18));
[Ke, Ee] = ellipke (sym (0));
half = sym (1)/2;
[qq, qr] = quorem (x^3 + 1, x^2 - 1, x);
[qi, ri] = quorem (sym (-10), sym (4));
[pb, pe] = factorIntegerPower (sym (8)); pw = [pb, pe];

check_cases ({
  % gamma family, zeta: zeta(n, z) is a derivative, Hurwitz's has its name
  'gamma (sym (5))',                       sym(24)
  'gamma (half)',                          sqrt(sym(pi))
  'beta (sym (2), sym (3))',               sym(1)/12
  'psi (sym (1))',                         -eulergamma
  'psi (1, sym (1))',                      sym(pi)^2/6
  'pochhammer (x, 2)',                     x*(x + 1)
  'igamma (sym (1), x)',                   exp(-x)
  'gammainc (x, 2)',                       1 - (x + 1)*exp(-x)
  'gammainc (x, 2, ''upper'')',            (x + 1)*exp(-x)
  'zeta (sym (2))',                        sym(pi)^2/6
  'zeta (1, x)',                           'zeta(1, x)'
  'hurwitzZeta (sym (2), sym (2))',        sym(pi)^2/6 - 1
  'factorial (sym (5))',                   sym(120)
  'nchoosek (sym (5), 2)',                 sym(10)
  'nchoosek (n, 2)',                       n*(n - 1)/2
  'nchoosek (n, k)',                       'nchoosek(n, k)'
  % error functions and integrals: exact where known, else the call stays
  'erf (sym (0))',                         sym(0)
  'erf (half)',                            'erf(1/2)'
  'double (erf (half))',                   erf(0.5)
  'double (erfc (half))',                  erfc(0.5)
  'erfinv (sym (0))',                      sym(0)
  'erfcinv (sym (1))',                     sym(0)
  'dawson (x)',                            sqrt(sym(pi))/2*exp(-x^2)*erfi(x)
  'dawson (sym ([0 Inf -Inf]))',           sym([0 0 0])
  'diff (dawson (x), x)',                  1 - 2*x*dawson(x)
  'double (dawson (sym (1)))',             0.538079506912768
  'dawson ([1 -30])',                      [0.538079506912768 -0.0166759414010592]
  'fresnelc (sym (0))',                    sym(0)
  'sinint (sym (0))',                      sym(0)
  'ssinint (x)',                           sinint(x) - sym(pi)/2
  'expint (x)',                            'expint(x)'
  'expint (2, x)',                         'expint(2, x)'
  'double (expint (sym (1)))',             0.219383934395520
  'double (ei (sym (1)))',                 1.89511781635594
  'double (cosint (sym (1)))',             0.337403922900968
  'double (logint (sym (2)))',             1.04516378011749
  'polylog (2, sym (1))',                  sym(pi)^2/6
  'dilog (sym (1))',                       sym(0)
  'dilog (sym (0))',                       sym(pi)^2/6
  % Bessel, Airy, hypergeometric
  'besselj (half, x)',                     'besselj(1/2, x)'
  'besselh (0, 2, x)',                     'besselh(0, 2, x)'
  'double (besselj (sym (1), sym (2)))',   besselj(1, 2)
  'double (bessely (0, sym (1)))',         bessely(0, 1)
  'double (besseli (1, sym (1)))',         besseli(1, 1)
  'double (besselk (0, sym (1)))',         besselk(0, 1)
  'besseljn (1, x)',                       'besseljn(1, x)'
  'besselyn (n, x)',                       'besselyn(n, x)'
  'besseljn (half, x)',                    sqrt(sym(pi)/(2*x))*besselj(1, x)
  'double (besseljn (sym (1), sym (2)))',  sin(2)/4 - cos(2)/2
  'double (besselyn (2, sym (3)))',        sqrt(pi/6)*bessely(2.5, 3)
  'besselyn ([0 1], 2)',                   sqrt(pi/4)*bessely([0.5 1.5], 2)
  'besselyn (0, sym (0))',                 sym(-Inf)
  'taylor (besseljn (0, x), x, ''Order'', 4)', 1 - x^2/6
  'limit (besseljn (1, x)/x, x, 0)',       sym(1)/3
  'limit (x*besselyn (0, x), x, 0)',       sym(-1)
  'airy (2, x)',                           'airy(2, x)'
  'double (airy (0, sym (1)))',            airy(0, 1)
  'double (airy (1, sym (1)))',            airy(1, 1)
  'double (airy (3, sym (1)))',            airy(3, 1)
  'hypergeom ([1 2], 3, x)',               'hypergeom([1, 2], 3, x)'
  'double (hypergeom (1, 2, sym (1)))',    exp(1) - 1
  % Lambert W (branch first), steps, impulses, pulses
  'lambertw (x)',                          'lambertw(0, x)'
  'lambertw (-1, x)',                      'lambertw(-1, x)'
  'lambertw (sym (0))',                    sym(0)
  'lambertw (-exp (sym (-1)))',            sym(-1)
  'lambertw (-exp (-1))',                  -1
  'lambertw (-1, -exp (-1))',              -1
  'heaviside (sym ([-1 0 2]))',            [sym(0), half, sym(1)]
  'dirac (sym (0))',                       sym(Inf)
  'dirac (1, x)',                          'dirac(1, x)'
  'diff (heaviside (x))',                  dirac(x)
  'kroneckerDelta (sym (1), sym (1))',     sym(1)
  'kroneckerDelta (sym (2))',              sym(0)
  'rectangularPulse (0, 2, sym ([0 1 3]))', [half, sym(1), sym(0)]
  'rectangularPulse (sym (1), sym (2), x)', heaviside(x - 1) - heaviside(x - 2)
  'triangularPulse (sym (1)/2)',           half
  'triangularPulse (0, 1, 2, sym ([1/2 1 3/2]))', [half, sym(1), half]
  % elliptic integrals by parameter m; the C-variants take 1 - m
  'ellipticK (sym (0))',                   sym(pi)/2
  'ellipticE (sym (1))',                   sym(1)
  'ellipticE (x, 0)',                      x
  'ellipticF (x, 0)',                      x
  'ellipticPi (sym (0), sym (0))',         sym(pi)/2
  '[Ke, Ee]',                              [sym(pi)/2, sym(pi)/2]
  'ellipticCK (sym (1))',                  sym(pi)/2
  'ellipticCE (sym (0))',                  sym(1)
  'ellipticCPi (0, sym (1))',              sym(pi)/2
  % numbers: bernoulli(1) is -1/2, polynomials in the interface's order
  'harmonic (sym (4))',                    sym(25)/12
  'fibonacci (sym (10))',                  sym(55)
  'bernoulli (sym (1))',                   -half
  'bernoulli (2, x)',                      x^2 - x + sym(1)/6
  'euler (sym (2))',                       sym(-1)
  'euler (1, x)',                          x - half
  'chebyshevT (3, x)',                     4*x^3 - 3*x
  'chebyshevU (2, x)',                     4*x^2 - 1
  'legendreP (2, x)',                      3*x^2/2 - half
  'hermiteH (2, x)',                       4*x^2 - 2
  'laguerreL (2, x)',                      x^2/2 - 2*x + 1
  'laguerreL (1, 2, x)',                   3 - x
  'jacobiP (1, a, b, x)',                  (a + 1) + (a + b + 2)*(x - 1)/2
  'gegenbauerC (1, a, x)',                 2*a*x
  'gcd (sym (12), sym (18))',              sym(6)
  'lcm (sym (4), sym (6))',                sym(12)
  'gcd (x^2 - 1, x - 1)',                  x - 1
  'lcm (x^2 - 1, x + 1)',                  x^2 - 1
  '[G, 12*Cg + 18*Dg]',                    sym([6 6])
  'isprime (sym ([2 4 7]))',               logical([1 0 1])
  'nextprime (sym (10))',                  sym(11)
  'prevprime (sym (10))',                  sym(7)
  'nthprime (sym (5))',                    sym(11)
  'divisors (sym (12))',                   sym([1 2 3 4 6 12])
  'eulerPhi (sym (10))',                   sym(4)
  'jacobiSymbol (sym (2), sym (7))',       sym(1)
  'powermod (sym (2), 10, 7)',             sym(2)
  '[qq, qr]',                              [x, x + 1]
  '[qi, ri]',                              sym([-3 2])
  'isPrimitiveRoot (sym ([2 3]), sym (7))', logical([0 1])
  'pw',                                    sym([2 3])
  'eulergamma',                            -psi(sym(1))
  'vpa (catalan, 10)',                     '0.9159655942'
  'vpa (''pi'', 32)',                       '3.1415926535897932384626433832795'
  'vpa (''1/3'')',                          '0.33333333333333333333333333333333'
  'vpa (''sqrt(2)*x'', 10)',                '1.414213562*x'
  'nextprime (sym (''100000000000000000000''))', sym('100000000000000000039')
  % elementary functions: exact values, principal branches
  'sin (sym (pi)/6)',                      half
  'cos (sym (pi)/3)',                      half
  'tan (sym (pi)/4)',                      sym(1)
  'cot (sym (pi)/4)',                      sym(1)
  'sec (sym (0))',                         sym(1)
  'csc (sym (pi)/2)',                      sym(1)
  'asin (sym (1))',                        sym(pi)/2
  'acos (sym (0))',                        sym(pi)/2
  'atan (sym (1))',                        sym(pi)/4
  'acot (sym (1))',                        sym(pi)/4
  'asec (sym (2))',                        sym(pi)/3
  'acsc (sym (2))',                        sym(pi)/6
  'sinh (sym (0)) + cosh (sym (0))',       sym(1)
  'tanh (x)*cosh (x)',                     sinh(x)
  'coth (x) - cosh (x)/sinh (x)',          sym(0)
  'sech (sym (0)) + csch (x)*sinh (x)',    sym(2)
  'asinh (sym (0)) + acosh (sym (1)) + atanh (sym (0))', sym(0)
  'double (acoth (sym (2)))',              atanh(0.5)
  'asech (sym (1))',                       sym(0)
  'double (acsch (sym (2)))',              asinh(0.5)
  'exp (log (x))',                         x
  'sqrt (sym (-4))',                       2i*sym(1)
  'sqrt (x)',                              'sqrt(x)'
  'diff (sin (x)^2, x)',                   sin(2*x)
  % elementary functions where the interface differs from SymPy
  'sinc (half)',                           2/sym(pi)
  'nthroot (sym (-27), 3)',                sym(-3)
  'round (sym ([5/2 -5/2 7/3]))',          sym([3 -3 2])
  'fix (sym (-3/2))',                      sym(-1)
  'frac (sym (-3/2))',                     -half
  'mod (sym (-7), 3)',                     sym(2)
  'rem (sym (-7), 3)',                     sym(-1)
  'log (sym (-1))',                        sym(pi)*1i
  'log10 (x)',                             'log(x)/log(10)'
  'log2 (sym (8))',                        sym(3)
  'sign (sym (0))',                        sym(0)
  'sign (sym (3 + 4i))',                   sym(3 + 4i)/5
  'signIm (1 + 2i*sym (1))',               sym(1)
  'angle (sym (1i))',                      sym(pi)/2
  'atan2 (sym (1), sym (1))',              sym(pi)/4
  'hypot (sym (1), sym (2), 2)',           sym(3)
  'hypot ([sym(3) x], 4, 12)',             [sym(13), sqrt(abs(x)^2 + 160)]
  'abs (sym (-3))',                        sym(3)
  'conj (sym (2 + 3i))',                   sym(2 - 3i)
  % in degrees, exact where the radian forms are
  'sind (sym (30))',                       half
  'cosd (sym ([60 90]))',                  [half, sym(0)]
  'tand (sym (45)) + cotd (sym (45))',     sym(2)
  'secd (sym (60)) + cscd (sym (30))',     sym(4)
  'sind (x)',                              sin(sym(pi)*x/180)
  'asind (half) + acosd (half)',           sym(90)
  'atand (sym (1)) + acotd (sym (1))',     sym(90)
  'asecd (sym (2)) + acscd (sym (2))',     sym(90)
  'atan2d (sym (1), -1)',                  sym(135)
  'cbrt (sym (-27))',                      sym(-3)
  'gammaln (sym (5))',                     log(sym(24))
  'lgamma (x)',                            'gammaln(x)'
  'sind (30)',                             0.5
  % finite, infinite, NaN: exactly one holds for each element
  'isfinite ([sym(1), sym(Inf), sym(NaN), 1i*sym(Inf)])', logical([1 0 0 0])
  'isinf ([sym(1), sym(-Inf), sym(NaN), 1i*sym(Inf)])',   logical([0 1 0 1])
  'isnan ([sym(1), sym(-Inf), sym(NaN), sym(Inf) - sym(Inf)])', logical([0 0 1 1])
  'isinf (1/sin (sym (pi)))',              true
  'isinf (1/sin (vpa (pi)))',              false
  'isna ([sym(NaN), x; 1, sym(Inf)])',     logical([0 0; 0 0])
  'isna (x)',                              false
  % element by element, a scalar stretching
  'besselj ([0 1], sym (0))',              sym([1 0])
  'gamma (sym ([1 2; 3 4]))',              sym([1 1; 2 6])
  'chebyshevT ([0 1 2], x)',               [sym(1), x, 2*x^2 - 1]
});

% Plain numbers keep to doubles.
gamma (5), besselj (0, 1), heaviside (0)
% and single to single, as Octave's own functions do
class (heaviside (single ([-1 0 1]))), class (lambertw (single (1))), class (heaviside (1))

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'r = besselj (x)'
  'r = airy (5, x)'
  'r = besselh (0, 3, x)'
  'r = nextprime (sym (1)/2)'
  'r = prevprime (sym (2))'
  'r = powermod (sym (2), 3, 0)'
  'r = gamma (sym ([1 2]), sym ([1 2 3]))'
  'r = jacobiP (1, x)'
  'r = sind (x, 2)'
  'r = atan2d (x)'
  'r = gammaln (x, 2)'
  'r = hypot (sym (1))'
  'r = dawson (x, 2)'
  'r = besselyn (x)'
});
exist ('r')
