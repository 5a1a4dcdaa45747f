% A C-struct value is released exactly once, when its last Octave reference
% goes; copies share it. Seen through the adapter's count of payloads and
% through Python's reference count of the object.
sp = sympy__sp();
sys = sp.external.import_module('sys');
live = @() __kulsympy__('cstructs');
refs = @(o) double(sys.getrefcount(o));
s1 = sp.Symbol('q');                   % sympy keeps one Symbol('q') for all
base = refs(s1);
s2 = sp.Symbol('q');
printf('a second value holding q: %+d\n', refs(s1) - base);
s3 = s2; c = {s2, s2}; st.f = s2;      % copies share the one reference
printf('copies: %+d\n', refs(s1) - base);
clear s2 s3; c = {};
printf('some copies cleared: %+d\n', refs(s1) - base);
clear st
printf('last copy cleared: %+d\n', refs(s1) - base);
s2 = sp.Symbol('q');
h = @() s2;                            % a function handle keeps a copy
clear s2
printf('held by a function handle: %+d\n', refs(s1) - base);
clear h
printf('function handle cleared: %+d\n', refs(s1) - base);
s2 = sp.Symbol('q');
s2 = 5;                                % overwritten
printf('overwritten: %+d\n', refs(s1) - base);
function keep(o)
  local = o; name = o.name; number = sympy__double2sym(1);
end
n0 = live();
keep(sp.Symbol('q'));                   % a function's scope ends
printf('after a function call: %+d payloads, %+d references\n', live() - n0, refs(s1) - base);
m = sympy__creatematrix('A', [2 2]); m = sympy__creatematrix('A', [2 2]);
printf('overwritten matrix: %+d payloads\n', live() - n0);
clear m
% 2,000 command calls, failing ones and Python calls among them, leave no
% Python object behind.
blocks = @() double(sys.getallocatedblocks());
function calls(sp, rounds)
  for k = 1:rounds
    a = sympy__double2sym([k 0.5; 1/3 pi]);
    b = sympy__creatematrix('B', [1 2]);
    try, sympy__creatematrix('B', [0 0]); catch, end
    try, sympy__pprint(); catch, end
    try, sp.Integer('zz'); catch, end
    c = a * 2 + a;
    d = double(sympy__double2sym(k));
    e = sympy__sp();
    try, sympy__double2sym(); catch, end
    f = sympy__double2sym(zeros(0, 2));
  end
end
calls(sp, 200);                        % the caches fill
growth = Inf;
for round = 1:2                        % the least growth of two rounds
  before = blocks(); n0 = live();
  calls(sp, 250);                      % 8 commands each
  growth = min(growth, blocks() - before);
  printf('round %d: %+d payloads\n', round, live() - n0);
end
printf('Python blocks grew by fewer than 100: %d\n', growth < 100);
% Operators, truth and display take and give back their references: a
% thousand rounds of them leave no Python object behind.
function show(x, rounds)
  for k = 1:rounds
    p = (x + 1)^2; m = -p; u = +m; t = p == p;
    if t, end
    evalc('p, disp(m), c = {u}');
  end
end
% Python's garbage collector runs first and last, so that its timing does
% not show as growth: a leak of one block a round would be 1000.
gc = sp.external.import_module('gc');
x = sp.Symbol('x');
show(x, 100);
gc.collect(); before = blocks(); n0 = live();
show(x, 1000);
gc.collect();
printf('1000 displays: %+d C-structs, Python blocks grew by fewer than 100: %d\n', ...
       live() - n0, blocks() - before < 100);
% A command that hands back its lent input, or one value in two slots, is
% refused: nothing is assigned, the input's object stays alive, and the
% value made is released once.
n0 = live();
try
  test__echo(s1)
catch err
  disp(err.message)
end
printf('after a refused value: %+d payloads, %s\n', live() - n0, char(s1));
try
  [a, b] = test__twice()
catch err
  disp(err.message)
end
printf('after a value in two slots: %+d payloads, a: %d, b: %d\n', live() - n0, ...
       exist('a', 'var'), exist('b', 'var'));
