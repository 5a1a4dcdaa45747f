% declareSymbolicFunction, through a test plug-in loaded beside main.so,
% declares its symbols in the workspace of the Octave code that called it.
1; % a script, not a function file
function declared_in_function()
  f = test__declare('f(u, v)');
  printf('in the function: f = %s; u = %s, v = %s\n', char(f), char(u), char(v));
end
declared_in_function();
printf('the script has u: %d, v: %d\n', exist('u', 'var'), exist('v', 'var'));
g = test__declare('g(x, y, z)')
who
class(x)
x + y * z
test__declare('t')                     % one symbol, nothing declared
exist('t', 'var')
% A failing declaration declares nothing.
try
  test__declare('h(a, 1b)')
catch err
  disp(err.message)
end
exist('a', 'var')
disp(get_help_text('test__declare'))
