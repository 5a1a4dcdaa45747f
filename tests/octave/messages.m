% Every message of the plug-in reaches Octave byte for byte as the error's
% message; the command assigns nothing, and the workspace stays as it was.
% No value can be made by hand, also before any command has started Python.
try
  q = pyobject(1)
catch err
  disp(err.message)
end
x = 1;
sp = sympy__sp();
calls = {
  @() sympy__double2sym()
  @() sympy__creatematrix('A')
  @() sympy__creatematrix('A', 3)
  @() sympy__creatematrix('A', [0 2])
  @() sympy__creatematrix('A', [NaN 2])
  @() sympy__creatematrix('A', [100000 100000])
  @() sympy__pprint()
  @() sympy__pprint(1, 2)
  @() sympy__pprint(3)
  @() test__declare('(x)')
  @() test__declare('f()')
  @() sympy__pprint(sp.Integer('zz'))
  @() test__fail('100% \\n %s %d \\ "quoted"')
};
for k = 1:numel(calls)
  try
    x = calls{k}();
    printf('%s: no error\n', func2str(calls{k}));
  catch err
    printf('%-44s %s | %s | lasterr same: %d\n', func2str(calls{k}), err.message, ...
           err.identifier, strcmp(lasterr(), err.message));
  end
end
x
% A command that sets no value gives none to an assignment, and none to ans.
try
  y = sympy__pprint(sympy__double2sym(0.5));
catch err
  disp(err.message)
end
exist('y', 'var')
clear ans
sympy__double2sym(int8(3))
exist('ans', 'var')
try
  y = sympy__double2sym(single(3));
catch err
  disp(err.message)
end
% A failing command drops the values it made before it failed.
n0 = __kulsympy__('cstructs');
try, test__fail('failed'); catch, end
printf('after a failed command: %+d C-structs\n', __kulsympy__('cstructs') - n0);
% The next command works.
sympy__double2sym(2)
who
