% Text and generated code run nothing: hostile text inside the text str2sym
% and sym read is refused by its place, generated files hold only what the
% expression describes, and a rewritten function file is the one that runs.
syms x
home = pwd (); work = tempname (); mkdir (work); cd (work);
try, r = str2sym ('sin(''__import__("os").system("touch FILE")'')'), catch e, disp (e.message), end
try, r = sym ('gamma(''print(4242)'')'), catch e, disp (e.message), end
try, r = str2sym ('limit(x, x, 0, "__import__(''os'').system(''touch FILE'')")'), catch e, disp (e.message), end
try, r = str2sym ('[x, ''open("FILE", "w")'']'), catch e, disp (e.message), end
try, r = subs (x, x, 'gamma(''print(4242)'')'), catch e, disp (e.message), end
try, r = solve ('sin(''print(4242)'')'), catch e, disp (e.message), end
try, r = piecewise (x > 0, 'sin(''print(4242)'')'), catch e, disp (e.message), end
try, r = vpa ('gamma(''print(4242)'')'), catch e, disp (e.message), end
str2sym ('limit(1/x, x, 0, ''right'')'), str2sym ('in(x, ''real'')')
exist ('FILE'), exist ('r')
% a comment is one line of the file, whatever it holds
h = matlabFunction (x^2, 'File', 'commented', 'Comments', ['x' char(10) 'system(''touch FILE'')']);
h (2), printf ('%s', fileread ('commented.m')); exist ('FILE')
% no code for what has no numeric meaning, and only names Octave can use
try, matlabFunction (str2sym ('system(x)')), catch e, disp (e.message), end
try, matlabFunction (str2sym ('f(x)') + 1, 'File', 'undefined'), catch e, disp (e.message), end
try, matlabFunction (x, 'File', 'outputs', 'Outputs', {'y; system(1)'}), catch e, disp (e.message), end
try, matlabFunction (x, 'File', 'outputs', 'Outputs', {'end'}), catch e, disp (e.message), end
try, matlabFunction (x, 'File', ['name' char(10) 'system(1)']), catch e, disp (e.message), end
try, matlabFunction (x, 'File', 'a;b'), catch e, disp (e.message), end
try, matlabFunction (x, 'Vars', {'x; 1'}), catch e, disp (e.message), end
exist ('undefined.m'), exist ('outputs.m')
% the file written is the one that runs, by the handle and by its name
h = matlabFunction (x^2, 'File', 'rewritten'); h (3)
h = matlabFunction (x^3, 'File', 'rewritten'); h (3), rewritten (3)
% eval runs a sym value's text only where each name in it is an Octave name
% (a SymPy object or a file can name a symbol or a function otherwise)
e = x^2 + 1; x = 3; eval (e), syms x
sp = sympy__sp (); f = sp.Function ('system(''touch FILE''); f');
v = sym (f (sp.Symbol ('x')))
try, eval (v), catch e, disp (e.message), end
w = [x, sym(sp.Symbol ('x; system(''touch FILE'')'))]
try, eval (w), catch e, disp (e.message), end
try, eval (sym (sp.Symbol ('end'))), catch e, disp (e.message), end
exist ('FILE')
cd (home); confirm_recursive_rmdir (false); rmdir (work, 's');
