% Python objects as values of Octave's own type pyobject.
sp = sympy__sp();
x = sp.Symbol('x');
class(x), isa(x, 'pyobject')
% Truth is Python's; a truth Python cannot decide is an error, never false.
if sp.true, disp('if: true'), end
if sp.Integer(0), disp('if: 0 true'), else, disp('if: 0 false'), end
n = sp.Integer(0);
while n < sp.Integer(3), n = n + 1; end
n
b = sp.true && true, c = sp.false || false, d = !sp.true, e = !x
cases = {@() logical(x > 1 && true), @() ifelse(x < 1), @() sp.true && (x >= 1)};
function ifelse(c), if c, end, end
for k = 1:numel(cases)
  try, cases{k}(); catch err, disp(err.message), end
end
% Comparisons are Python's rich comparisons; isequal is Python's ==.
x == x, x ~= x, sp.Integer(2) < 3, 3 <= sp.Integer(2), sp.Integer(2) > 1.5, x >= 0
isequal(x + 1, 1 + x), isequal(x, sp.Symbol('y')), isequal(sp.Integer(2), 2, 2)
% Unary plus keeps the sign; logicals go over as bool, complex scalars whole;
% a matrix goes over row by row, whatever its shape.
+(-x), -(+x)
sp.sympify(true), sp.sympify(false)
sp.sympify(3 - 2i)
sp.Matrix([1 2 3; 4 5 6]), sp.Matrix([1; 2])
sp.sympify({true, false, 1})
% Concatenation with a Python object is refused; nothing is made.
live = __kulsympy__('cstructs');
cases = {@() [x 1], @() [x x], @() ['f' x], @() [x true], @() [7.5; x]};
for k = 1:numel(cases)
  try, r = cases{k}(); catch err, printf('%s: %s\n', func2str(cases{k}), err.message); end
end
printf('made: %+d\n', __kulsympy__('cstructs') - live);
% Display: x = ..., disp, inside cells and structs, a block for more lines.
A = sympy__creatematrix('A', [3 6]);
P = sp.pretty(A)
disp(x + 1)
holder = {x, sp.pretty(x / 2)}
s.f = x; s.g = {x^2};
s
% Text of any length reaches the console whole.
sympy__pprint(A)
% Bytes a plug-in reads from a character matrix come row by row.
test__chars(['ab'; 'cd'])
test__chars('é')
% save refuses a Python object, naming it, and the workspace keeps it;
% loading a file that claims to hold one runs no Python.
file = [tempname() '.txt'];
for format = {'-text', '-binary'}
  try
    save(format{1}, file, 'x');
  catch err
    printf('%s: %s\n', format{1}, err.message);
  end
end
x
fid = fopen(file, 'w');
fprintf(fid, '# name: q\n# type: pyobject\n__import__("os").system("echo ran")\n');
fclose(fid);
try, load(file); catch err, disp(err.message), end
exist('q', 'var')
delete(file);
% A MEX function handed a Python object sees an array of unknown class.
[name, first] = mex_reader(x)
% An object whose text fails: its display is an error, and it stays alive.
builtins = sp.external.import_module('builtins');
scope = builtins.dict();
builtins.exec(sprintf('class Mute:\n    def __str__(self):\n        raise ValueError("no text")\n'), scope);
mute = builtins.eval('Mute()', scope);
try, mute, catch err, disp(err.message), end
try, disp(mute), catch err, disp(err.message), end
class(mute), isa(mute.__str__, 'pyobject')
