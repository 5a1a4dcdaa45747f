% Clearing the gateway ends the plug-ins and drops the values they made; the
% next command loads them again. Octave then exits with values still alive,
% with status 0 and nothing on standard error.
x = sympy__double2sym(0.5);
kulsympy_gateway('payloads')
clear functions                        % klPluginFini, then every payload goes
kulsympy_gateway('payloads')
try
  sympy__pprint(x)
catch err
  disp(err.message)
end
clear x
y = sympy__double2sym([0.25 4])        % loaded and opened again
sp = sympy__sp();
z = sp.Symbol('z') + 1;
kulsympy_gateway('payloads')
clear all
kulsympy_gateway('payloads')
keep = {sympy__sp(), sympy__creatematrix('K', [1 1])};
% A plug-in that cannot be loaded fails the command that loads it; with the
% path mended, the next command loads them all.
plugins = getenv('KULSYMPY_OCTAVE_PLUGINS');
setenv('KULSYMPY_OCTAVE_PLUGINS', [plugins ':/nonexistent/none.so']);
clear functions
try
  sympy__double2sym(0.5)
catch err
  disp(err.message)
end
setenv('KULSYMPY_OCTAVE_PLUGINS', plugins);
test__declare('w')
