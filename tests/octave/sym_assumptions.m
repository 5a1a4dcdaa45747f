% Assumptions live per name: assume rebuilds the workspace's values.
syms x
f = sqrt(x^2); g = abs(x);
assume(x, 'positive')
f, g, assumptions(x)
assumeAlso(x, 'integer'), assumptions(x)
assume(x > 2), isAlways(x > 1), assumptions(x)
assume(x, 'clear'), assumptions(x), f
syms y real
assumptions, isAlways(y^2 >= 0)
syms y, assumptions(y)
a = sym('a', 'positive'); b = sym('a'); isAlways(b > 0)
syms x, assume(x >= 0), [isAlways(x >= 0), isAlways(x > 0), isAlways(x ~= 0)]
syms a b, assume(0 < a), assumeAlso(a < b), assumptions(b), assumptions(a)
