% An error nobody catches ends the script: the message on standard error,
% status 1, and the Python objects still alive go at Octave's exit.
a = sympy__double2sym(2)
b = sympy__creatematrix('A', [0 2])
c = 3
