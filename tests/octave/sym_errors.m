% Bad input is a clear error; nothing is assigned, nothing runs.
syms x y
A = [x 1; 2 y];
try, sym('__import__("os").system("echo ran")'), catch e, disp(e.message), end
try, str2sym('x.__class__'), catch e, disp(e.message), end
try, str2sym('(1'), catch e, disp(e.message), end
try, r = A + [1 2 3], catch e, disp(e.message), end
exist('r')
try, A * [1 2 3], catch e, disp(e.message), end
try, A(3, 1), catch e, disp(e.message), end
try, A(0), catch e, disp(e.message), end
try, A(x), catch e, disp(e.message), end
try, double(x + 1), catch e, disp(e.message), end
try, if x > 1, end, catch e, disp(e.message), end
try, sym('x', 'colorful'), catch e, disp(e.message), end
try, sym(ones(2, 2, 2)), catch e, disp(e.message), end
try, A.field, catch e, disp(e.message), end
try, A{1}, catch e, disp(e.message), end
try, subs(x, [x y], [1 2 3]), catch e, disp(e.message), end
try, r = cast([x 1], 'double'), catch e, disp(e.message), end
try, num2str(x == 1), catch e, disp(e.message), end
try, A(sym(2)) = 5, catch e, disp(e.message), end
try, r = diff(@sin, x), catch e, disp(e.message), end
try, r = int(@(t) {t}, x), catch e, disp(e.message), end
try, r = diff(@(t) t > 1 && t < 2, x), catch e, disp(e.message), end
exist('r')
A
