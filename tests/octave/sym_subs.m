% subs in its forms, and numeric code.
syms x y
f = x^2 + y;
subs(f, x, 2), subs(f, 3), subs(f, x, 0.25), subs(f, [x y], [1 2]), subs(f, {x, y}, {y, x})
subs(f, x, [1 2 3]), subs(x*y, {x, y}, {[1 2], [3 4]}), subs([x y; y x], x, 1)
subs(x == 1, x, 1), subs(sin(x), x, sym(pi)/2)
subs(x + 2*y, {x; y}, {1; 2}), subs(x*y, {x; y}, {[1 2]; [3 4]}), subs([x; y], {x; y}, {y; x})
g(x) = x^2 + 1; h = subs(g, x, y + 1), class(h)
y = 5; subs(f)
clear y; syms y
F = matlabFunction(x^2 * y), F(2, 3), F([1 2], [3 4])
G = matlabFunction(sin(x)^2); G(linspace(0, 1, 3))
H = matlabFunction([x, x^2; 1, y]), H(2, 3)
K = matlabFunction(x + y, 'Vars', [y x]), K(1, 10)
P = function_handle(x^3), P(2)
