% Assumptions live per name. A value made before an assumption swaps the
% symbol on its next use and nothing else: it means what it meant, and the
% assumption acts on what is done with it next.
syms x
f = sqrt(x^2); g = abs(x);
assume(x, 'positive')
f, g, assumptions(x), simplify(f), isAlways(g > 0)
assumeAlso(x, 'integer'), assumptions(x)
assume(x > 2), isAlways(x > 1), assumptions(x)
assume(x, 'clear'), assumptions(x), f
syms y real
assumptions, isAlways(y^2 >= 0)
syms y, assumptions(y)
a = sym('a', 'positive'); b = sym('a'); isAlways(b > 0)
syms x, assume(x >= 0), [isAlways(x >= 0), isAlways(x > 0), isAlways(x ~= 0)]
syms a b, assume(0 < a), assumeAlso(a < b), assumptions(b), assumptions(a)
% wherever the value is kept, and nothing re-evaluated (dirac(t) is not 0)
syms s t
f5 = ilaplace(1, s, t); c = {t, heaviside(t)}; q.h = heaviside(t); k(t) = dirac(t) + t;
syms t positive
f5, c{2}, q.h, k, isAlways(c{1} > 0), subs(f5, t, 1)
% several sets at once, and arrays of variables; a wrong set changes nothing
syms u v, assume(u, 'integer', 'positive'), assumptions(u)
assume([u v], 'real'), assumeAlso([u v], 'positive', 'integer'), assumptions(v)
check_errors ({'assume (u, ''real'', 3)', 'assumeAlso (u, ''real'', ''clear'')'}), assumptions(u)
