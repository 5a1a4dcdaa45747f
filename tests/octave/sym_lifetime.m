% sym and pyobject values keep nothing once dropped: neither memory of the
% process (the heap's bytes in use, which count each C++ allocation exactly)
% nor Python references or objects.
heap = @() __kulsympy__('heap');
syms x y
A = [x y; 1 2];
sp = sympy__sp();
s = sp.Symbol('s');
function r = symValues(x, A, rounds)   % five sym values a round
  for k = 1:rounds
    r = x + 1; r = A(2, 1); r = [A A]; r = A; r(1, 2) = x;
  end
end
function r = pyobjectValues(s, rounds) % five pyobject values a round
  for k = 1:rounds
    r = s + 1; r = s.name; r = s; r = s.args; r = -s;
  end
end
symValues(x, A, 2000); pyobjectValues(s, 2000); % what grows once has grown
before = heap();
symValues(x, A, 20000);
printf('100000 sym values made and dropped: the heap grew by fewer than 10000 bytes: %d\n', ...
       heap() - before < 10000);
before = heap();
pyobjectValues(s, 20000);
printf('100000 pyobject values made and dropped: the heap grew by fewer than 10000 bytes: %d\n', ...
       heap() - before < 10000);

% Each reference a sym value takes it gives back, and none that it did not
% take: the Python reference counts of the symbols a loop uses stay as they
% were, Python's objects do not grow, nor the heap. The loop makes, indexes,
% assigns, deletes and concatenates sym values, passes them through
% functions, defines and calls symbolic functions and fails in each kind of
% call. SymPy's cache is emptied before each count, so that what it keeps
% does not show as growth.
sys = sp.external.import_module('sys');
gc = sp.external.import_module('gc');
refs = @(v) double(sys.getrefcount(pyobject(v)));
blocks = @() double(sys.getallocatedblocks());
function churn(x, y, rounds)
  for k = 1:rounds
    n = mod(k, 7);
    A = [x y; x + n, y*n];
    b = A(2, :); c = A(:); A(1, 2) = x^2; A(:, 1) = []; d = [A; b(1)];
    e = repmat(b, 2, 1); t = A.'; m = -d; l = A == x; z = zeros(2, 'sym');
    f(x) = x^2 + n;
    g = f(n); h = f(y); u = formula(f); v = argnames(f);
    F(x, y) = x*y; w = F(y, 2);
    p = diff(x^3, x); q = subs(A, x, n); o = expand((x + y)^2); [num, den] = numden(x/(y + n));
    cs = {x, A}; st.f = A; cs{2}(1) = y; st.f(1) = y; dd = double(sym(n));
    pp = pyobject(A); ss = sym(pp); tx = char(A); dp = evalc('disp(A)');
    try, A(5, 5); catch, end
    try, A(0) = x; catch, end
    try, f(1, 2); catch, end
    try, [x y] + [x y x]; catch, end
    try, sym('1 +'); catch, end
    try, solve(x, y, 1); catch, end
    try, if x > 0, end, catch, end
    try, double(x); catch, end
  end
end
emptied = @() {sp.core.cache.clear_cache(), gc.collect()};
churn(x, y, 50);
emptied();
refsBefore = [refs(x), refs(y)]; blocksBefore = blocks(); before = heap();
churn(x, y, 300);
emptied();
printf('300 rounds: references of x and y %+d %+d\n', [refs(x), refs(y)] - refsBefore);
printf('Python blocks grew by fewer than 300: %d\n', blocks() - blocksBefore < 300);
printf('the heap grew by fewer than 30000 bytes: %d\n', heap() - before < 30000);
