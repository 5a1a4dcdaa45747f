% Operators with Octave's meanings, relations that stay relations, logic.
syms x y
A = [x 1; 2 y]; B = sym([1 2; 3 4]);
x + 0.1, 1/3*x, sym(1)/3, x - [1 2], [1 2] + [x; y], x .* [1 2], A .^ 2, A ./ x, x .\ A
A * B, A * 2, B / B, B \ [1; 2], B ^ 2, B ^ -1, 2 ^ sym([0 1; 0 0]), -A, +A
x == 2, x ~= 2, x < 1, x <= 1, x > 1, x >= 1, A == B
(x > 0) & (y < 1), (x > 0) | (y < 1), ~(x > 0), xor(x > 0, y > 0)
sym(1) == 1, sym(2) > 1
isequal(x + 1, 1 + x), isequal((x + 1)^2, x^2 + 2*x + 1), isequal(A, A, A), isequal(A, B)
isAlways((x + 1)^2 == x^2 + 2*x + 1), isAlways(x > 0), isAlways(sym(2) > 1)
if sym(2) > 1, disp('decided literally'), end
logical([sym(1) < 2, sym(3) == 3])
logical([sym(NaN) == sym(NaN), sym(NaN) ~= sym(NaN), (x > 0) & (sym(1) > 2), (x > 0) | (sym(1) < 2)])
logical([sym(NaN) < 1, sym(NaN) >= sym(NaN)]), isAlways([sym(NaN) < 1, sym(NaN) ~= 1])
sym(1)/0, sym(0)/0, x^0.5, sin(sym(pi)/6), exp(sym(1)), log(sym(-1))
% A condition with an undecidable part is no truth value, whatever the rest.
check_errors ({
  'c = (x > 0 & sym (1) < 2); if c, r = 1; end'
  'r = logical ((x > 0) & (sym (1) < 2))'
  'r = logical ((x > 0) | (sym (1) > 2))'
});
exist ('r')
% An equation is literally true when its sides are the same expression
% (neither NaN) and false otherwise; ~= is its negation; numbers compare
% exactly, Inf too. if judges an equation the same way.
check_cases ({
  'logical (x + 1 == (x^2 + 2*x + 1)/(x + 1))', false
  'logical ([x == x, x^2 == x^2, sin(x) == sin(y), x == x + 0])', logical([1 1 0 1])
  'logical ([x ~= x + 1, x ~= x])',        logical([1 0])
  'logical ([x == NaN, sym(NaN) ~= NaN])', logical([0 1])
  'logical ([(x == 1) | (sym(2) == 2), (x == 1) & (x == x)])', logical([1 0])
  'logical (sym (Inf) < 3)',               false
  'logical ([sym(-Inf) < Inf, sym(Inf) == Inf, sym(Inf) >= 1e308, -Inf > sym(-2)])', logical([1 1 1 0])
  'isAlways ((x + 1)^2 == x^2 + 2*x + 1)', true
  'isAlways (x ~= 0, ''Unknown'', ''false'')', false
});
if x == y, disp('x == y is true'), else, disp('x == y is false'), end
if x ~= y, disp('x ~= y is true'), end
% ' conjugates each side of a relation; truth values stay
[x == 1, y == 2]', (x < y)', symtrue', class(symtrue), logical([symtrue symfalse])
check_errors ({'r = logical (x < Inf)', 'if x < y, r = 1; end'});
exist ('r')
% A sym integer is an index, an array of decided conditions a mask; a
% condition that cannot be decided literally, or a non-integer, is refused
v = [x y 5]; d = [10 20 30];
check_cases ({
  'd (sym (2))',                           20
  'v (end - sym (1))',                     y
  'v (sym ([3 1]))',                       [sym(5), x]
  'd ([symtrue symfalse symtrue])',        [10 30]
  'v (sym ([1 2 3]) > 1)',                 [y, sym(5)]
  'd (sym (2) > 1)',                       10
});
w = v; w(sym(2)) = 7
check_errors ({'r = d (x > 0)', 'r = v (sym (1)/2)', 'r = d (x)', 'v(x < 1) = 3'});
exist ('r'), v
