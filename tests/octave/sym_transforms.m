% Integral transforms of sym values: the default variables, the kernels (and
% sympref's Fourier parameters), element by element, and the calls that stay
% unevaluated; each row checked by value or by its text (see
% checks/check_cases.m); then the refusals.
syms t s x w n z a k v y
syms f(t)
held = laplace (f(t));

check_cases ({
  % laplace: t -> s; no t: symvar; s the variable: z
  'laplace (t)',                           1/s^2
  'laplace (exp (-a*t))',                  1/(s + a)
  'laplace (t*sin (a*t))',                 2*a*s/(s^2 + a^2)^2
  'laplace (exp (2*t)*cos (3*t))',         (s - 2)/((s - 2)^2 + 9)
  'laplace (dirac (t))',                   sym(1)
  'laplace (heaviside (t - 1))',           exp(-s)/s
  'laplace (sym (1))',                     1/s
  'laplace (x^2)',                         2/s^3
  'laplace (exp (-s))',                    1/(z + 1)
  'laplace (t*s)',                         1/s
  'laplace (t^3, t, x)',                   6/x^4
  'laplace (sin (a*x), x, z)',             a/(a^2 + z^2)
  'laplace ([t, t^2])',                    [1/s^2, 2/s^3]
  'laplace (t, [s x])',                    [1/s^2, 1/x^2]
  'laplace ([t exp(t)], t, [s x])',        [1/s^2, 1/(x - 1)]
  'laplace (diff (f(t), t))',              s*held - f(0)
  'laplace (1/t, t, s)',                   'laplace(1/t, t, s)'
  % ilaplace: s -> t; no s: symvar; t the variable: x
  'ilaplace (1/s^2)',                      t
  'ilaplace (1/(s + a))',                  exp(-a*t)
  'ilaplace (s/(s^2 + 4))',                cos(2*t)
  'ilaplace (1/(s*(s + 1)))',              1 - exp(-t)
  'ilaplace (exp (-s)/s)',                 heaviside(t - 1)
  'ilaplace (sym (1))',                    dirac(t)
  'ilaplace (1/(s^2 + 1), s, x)',          sin(x)
  'ilaplace (t/s)',                        t
  'ilaplace (held)',                       f(t)
  % fourier: symvar -> w; w the variable: v; kernel exp(-1i*w*x)
  'fourier (exp (-x^2))',                  sqrt(sym(pi))*exp(-w^2/4)
  'fourier (exp (-abs (x)))',              2/(w^2 + 1)
  'fourier (dirac (x))',                   sym(1)
  'fourier (a*abs (t))',                   -2*a/w^2
  'fourier (abs (3*x))',                   -6/w^2
  'fourier (dirac (x - 3))',               exp(-3i*w)
  'fourier (sym (1), x, w)',               2*sym(pi)*dirac(w)
  'fourier (heaviside (x)*exp (-x), x, w)', 1/(1 + 1i*w)
  'fourier (heaviside (x - 1))',           sym(pi)*dirac(w) - 1i*exp(-1i*w)/w
  'fourier (rectangularPulse (x))',        2*sin(w/2)/w
  'fourier (cos (x))',                     sym(pi)*(dirac(w - 1) + dirac(w + 1))
  'fourier (sin (x))',                     1i*sym(pi)*(dirac(w + 1) - dirac(w - 1))
  'fourier (exp (2i*x))',                  2*sym(pi)*dirac(w - 2)
  'fourier (x*exp (-x^2))',                -1i*sqrt(sym(pi))*w*exp(-w^2/4)/2
  'fourier (exp (-x^2), x, v)',            sqrt(sym(pi))*exp(-v^2/4)
  'fourier (exp (-w^2))',                  sqrt(sym(pi))*exp(-v^2/4)
  'fourier (gamma (x))',                   'fourier(gamma(x), x, w)'
  % ifourier: w -> x; x the variable: t; 1/(2*pi) times the integral
  'ifourier (2/(w^2 + 1))',                exp(-abs(x))
  'ifourier (sqrt (sym (pi))*exp (-w^2/4))', exp(-x^2)
  'ifourier (exp (-w^2))',                 exp(-x^2/4)/(2*sqrt(sym(pi)))
  'ifourier (dirac (w))',                  1/(2*sym(pi))
  'ifourier (sym (1), w, t)',              dirac(t)
  'ifourier (sym (pi)*dirac (w - 1) + sym (pi)*dirac (w + 1))', cos(x)
  % ztrans: n -> z; z the variable: w; iztrans back: z -> n; n the variable: k
  'ztrans (sym (1))',                      z/(z - 1)
  'ztrans (n)',                            z/(z - 1)^2
  'ztrans (heaviside (n - 3), n, z)',      (1/(z - 1) + sym(1)/2)/z^3
  'ztrans (heaviside (n + 2), n, z)',      z/(z - 1)
  'ztrans (n*heaviside (n - 1), n, z)',    z/(z - 1)^2 - 1/(2*z)
  'ztrans (n^2)',                          z*(z + 1)/(z - 1)^3
  'ztrans (a^n)',                          z/(z - a)
  'ztrans (sin (n))',                      z*sin(sym(1))/(z^2 - 2*z*cos(sym(1)) + 1)
  'ztrans (kroneckerDelta (n))',           sym(1)
  'ztrans (kroneckerDelta (n - 2))',       1/z^2
  'ztrans (a^k, k, x)',                    x/(x - a)
  'ztrans ([n, sym(1)])',                  [z/(z - 1)^2, z/(z - 1)]
  'iztrans (z/(z - 1))',                   sym(1)
  'iztrans (z/(z - a))',                   a^n
  'iztrans (z/(z - 1)^2)',                 n
  'iztrans (z/(z - 1)^3)',                 n*(n - 1)/2
  'iztrans (z/(z - sym (1)/2))',           2^(-n)
  'iztrans (1/z^2)',                       kroneckerDelta(sym(2), n)
  'iztrans (sym (1))',                     kroneckerDelta(n)
  'iztrans (z/(z - 2), z, k)',             2^k
  'iztrans (exp (1/z))',                   'iztrans(exp(1/z), z, n)'
});

% The kernel's parameters [c s] of c*exp(1i*s*w*x), [1 -1] by default.
old = sympref ('FourierParameters', [1 1])
check_cases ({
  'fourier (dirac (x - 1))',               exp(1i*w)
  'fourier (exp (-abs (x)))',              2/(w^2 + 1)
  'ifourier (fourier (exp (-x^2)))',       exp(-x^2)
});
sympref ('FourierParameters', [1/(2*sym(pi)), -2*sym(pi)]);
check_cases ({
  'fourier (exp (-sym (pi)*x^2))',         exp(-sym(pi)*w^2)/(2*sym(pi))
  'ifourier (fourier (exp (-x^2)))',       exp(-x^2)
  'sympref (''FourierParameters'')',       [1/(2*sym(pi)), -2*sym(pi)]
});
sympref ('FourierParameters', 'default')
sympref ('HeavisideAtOrigin', 1);
heaviside (sym ([-1 0 1]))
sympref ('default');
heaviside (sym (0))

% Bad input names the function and what it expected; nothing is assigned.
check_errors ({
  'r = laplace (t, t, s, x)'
  'r = laplace (t, t^2, s)'
  'r = fourier (x, ''w'')'
  'r = sympref (''Colour'', 1)'
  'r = sympref (''FourierParameters'', [1 0])'
});
exist ('r')

% The variable a transform introduces is the workspace's, with its
% assumptions: the results work with the user's t, x and n.
syms t positive
syms x real
syms n integer
check_cases ({
  'subs (ilaplace (1/(s + 1)), t, 1)',     exp(sym(-1))
  'logical (ilaplace (1/s^2) == t)',       true
  'isAlways (ilaplace (1/(s*(s + 1))) == 1 - exp (-t))', true
  'logical (ifourier (exp (-w^2/4)) == exp (-x^2)/sqrt (sym (pi)))', true
  'subs (iztrans (z/(z - 2)), n, 3)',      sym(8)
});
