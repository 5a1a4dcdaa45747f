syms x y real
f = x^2*sin(x) + 1/3*x
df = diff(f)
int(x*exp(-x), 0, Inf)
limit(sin(x)/x, x, 0)
taylor(exp(x), 'Order', 4)
s = solve(x^2 - 2*x == 3, x)
syms u(t)
dsolve(diff(u, t) == -2*u, u(0) == 1)
A = [2 1; 1 3];
b = sym(A) \ [1; 2]
eig(sym(A))
B = [x 1; 2 y];
B(2, :), B.', det(B), subs(B, x, 0.5)
x == 2, x > 1, isAlways(x^2 >= 0)
g = matlabFunction(df); g(pi)
