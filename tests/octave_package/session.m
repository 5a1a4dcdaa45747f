% A session with the installed package, run from a directory of its own with
% nothing on Octave's path: `pkg load kulsympy` brings the package's functions,
% the plug-in loaded is the package's own main.so (with its bridge and the
% adapter's libkul.so, all from the package's folder), `pkg describe` shows
% it, and `pkg unload` takes the functions away. The Python object still
% alive at the unload dies at Octave's exit without an error.
names = {'sympy__double2sym', 'sympy__creatematrix', 'sympy__pprint', 'sympy__sp', 'pyobject', 'pyargs'};
function show(names)
  for name = names
    printf('%-20s %s\n', name{1}, {'absent', 'present'}{1 + (exist(name{1}) != 0)});
  end
end
show(names)
pkg load kulsympy
show(names)
x = sympy__double2sym(0.25)
libraries = regexp(fileread('/proc/self/maps'), '\S*/(main|libkul|libkulPython)\.so', 'match');
printf('%s\n', unique(libraries){:});
pkg describe kulsympy
pkg unload kulsympy
show(names)
