% Text in Octave's syntax, and numbers back.
syms x y
f = x^2 + 2*x*y - sqrt(sym(2))/2
char(f), class(char(f)), disp(f)
isequal(sym(char(f)), f), isequal(str2sym(char(f)), f)
e = [x^2, exp(x); abs(y), 1i*x]
char(e)
str2sym('x^2 + sin(y) == 1'), str2sym('a = b'), str2sym('[x, 1; 2, y]')
pretty(x^2/2), latex(x^2/2), latex([x 1])
double(sym(1)/3), double([sym(1)/4, sqrt(sym(2))]), double(sym(2) + 3i)
vpa(sym(pi)), vpa(sym(1)/3, 10), vpa(pi*x, 5)
old = digits(10), vpa(sym(1)/7), digits(old); digits
symvar(y + x + 1), symvar(x*y^2, 1), findsym(x + y), has(x^2 + y, x), has([x, y], y)
syms v w z, symvar(w + y, 1), symvar(v + z, 1), symvar(v + w + y + z, 2), diff(w*y^2)
syms lit_0 lit_1, str2sym('lit_0 + 2*lit_1 + 3')
children(x^2 + y)
% code and LaTeX of arrays: one assignment an element (C from 0, Fortran from 1)
ccode([x^2, 1; sin(y), x]), fortran([x^2; sin(y)]), latex([x == 1, y > 2]), ccode(piecewise(x < 0, -x, x))
% texlabel: the TeX of an expression for a plot's labels
check_cases ({
  'texlabel (x^2)',                        '{x}^{2}'
  'texlabel (''sin(sqrt(x^2 + y^2))/sqrt(x^2 + y^2)'')', '{sin}({sqrt}({x}^{2} + {y}^{2}))/{sqrt}({x}^{2} + {y}^{2})'
  'texlabel (''lambda12^(3/2)/pi - pi*delta^(2/3)'')', '{\lambda_{12}}^{{3}/{2}}/{\pi} - {\pi} {\delta}^{{2}/{3}}'
  'texlabel (''lambda12^(3/2)/pi'', ''literal'')', '{lambda_{12}}^{{3}/{2}}/{pi}'
});
check_errors ({'r = texlabel (x, ''tex'')', 'r = texlabel ({1})'});
