% The host's Python features on the objects the commands return, with the
% same rules as kulsh.
sp = sympy__sp();
x = sp.Symbol('x');
p = (x + 1)^2
sp.expand(p)
sp.Matrix([1 2; 3 4]).det()            % a matrix goes over as a list of rows
sp.Matrix({1, 'y'})                    % a cell as a list, text as str
sp.Rational(3, 4) + 0.5                % an integral double as int, others as float
2 - sp.Integer(5)
1 / sp.Integer(4) * x
x .^ 2 .* 3 ./ 2
-p
n = sp.Integer(7);
double(n) / 2
double(sp.sqrt(-4))                    % complex(obj)
double(sp.Matrix([1.5 2; 3 4]))        % a matrix of numbers
class(double(n))
char(x.name)
class(x.name)
x.name                                 % a returned Python object comes back wrapped
disp(sp.pi.evalf(20))
M = sympy__double2sym([1 2; 3 4]);
inv = M.inv()
M.shape
sp.pretty(M)                           % text of more than one line
sympy__pprint(sp.sqrt(x))
sp.Float(pi, 30)
sp.nsimplify(0.5)
sp.Eq(x, 1)
% Octave values meeting Python ones: a matrix beside a SymPy object of any
% kind is its exact SymPy matrix, never a list of rows; containers keep their
% shape, a cell in a cell is a nested list, a struct a dict.
y = sp.Symbol('y');
[1 2] * sp.Integer(3), x * [1 2; 3 4], [1 2 3] + x, [0.5 1] + sp.Matrix([1 1]), [] * x
sp.Matrix({1, x; y, 2}), sp.Matrix({1; x}), sp.Matrix({{1, x}, {x^2, 2}})
(x + y).subs({{x, 1}, {y, 2}}), (x + y).subs(struct('x', 3, 'y', x))
sp.srepr(struct('a', 1, 'b', {{x, 'c'}}, 'm', [1 2; 3 4]))   % a dict of its fields
% for v = obj: the items of an object with a length, the columns of a shaped
% one.
for r = sp.solve(x^2 - 4, x), r, end
for v = sp.FiniteSet(3, 1, 2), disp(v), end
for c = sp.Matrix([1 2; 3 4]), disp(c), end
for c = sp.Matrix([1 2]), disp(c), end
for v = sp.Matrix(zeros(0, 3)), disp('no pass'), end
% Failures: a Python exception as "Type: message", a value Python cannot get
% (named by its class), an index Python has no form for; the next call works.
s.a = 1;
cases = {
  @() sp.Integer('zz')
  @() sp.no_such_function(1)
  @() double(x)
  @() sp.Dict(struct('a', {1, 2}))
  @() sp.Integer(@sin)
  @() sp.Integer(int8([1 2]))
  @() sp.Matrix([1i 2])
  @() sp.Symbol(['ab'; 'cd'])
  @() x{1}
  @() sp.Matrix([1 2]) * sp.Matrix([3 4])
  @() [1 2] * sp.Integer(3).p
  @() sp.Integer(3).p + [1; 2]
  @() sp.Matrix(ones(2, 2, 2))
  @() sp.Matrix(cell(1, 2, 2))
  @() sympy__double2sym(ones(2, 2, 2))
  @() sympy__creatematrix('A', ones(1, 1, 2))
};
for k = 1:numel(cases)
  try
    r = cases{k}();
    printf('%s: no error\n', func2str(cases{k}));
  catch err
    printf('%-30s %s\n', func2str(cases{k}), err.message);
  end
end
% A for loop over an object with no items names its type; nothing is assigned.
clear v
try, for v = x, end, catch err, disp(err.message), end
try, for v = sp.numbered_symbols(), end, catch err, disp(err.message), end
exist('v', 'var')
sp.Integer(int8(5)) + true
sp.Integer(intmax('int64')) - sp.Integer(intmin('int64'))  % 64-bit integers keep every bit
sp.Integer(intmax('uint64'))
