% The adapter stays for the whole session: clear functions and clear all
% unload neither it nor the plug-ins, and clear all releases the variables'
% objects as any clear does.
x = sympy__double2sym(0.5);
__kulsympy__('cstructs')
clear functions
x
__kulsympy__('cstructs')
clear all
__kulsympy__('cstructs')
y = sympy__double2sym([0.25 4])
sp = sympy__sp();
z = sp.Symbol('z') + 1
test__declare('w')
% The path's empty segments name no plug-in: the tests' list has some.
getenv('KULSYMPY_OCTAVE_PLUGINS')(1) == ':'
