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
% Failures: a Python exception as "Type: message", a value Python cannot get
% (named by its class), an index Python has no form for; the next call works.
s.a = 1;
cases = {
  @() sp.Integer('zz')
  @() sp.no_such_function(1)
  @() double(x)
  @() sp.Integer(s)
  @() sp.Matrix({{1}})
  @() sp.Integer(@sin)
  @() sp.Integer(int8([1 2]))
  @() sp.Matrix([1i 2])
  @() sp.Symbol(['ab'; 'cd'])
  @() x{1}
  @() x + s
  @() sp.Matrix([1 2]) * sp.Matrix([3 4])
};
for k = 1:numel(cases)
  try
    r = cases{k}();
    printf('%s: no error\n', func2str(cases{k}));
  catch err
    printf('%-30s %s\n', func2str(cases{k}), err.message);
  end
end
sp.Integer(int8(5)) + true
sp.Integer(intmax('int64')) - sp.Integer(intmin('int64'))  % 64-bit integers keep every bit
sp.Integer(intmax('uint64'))
