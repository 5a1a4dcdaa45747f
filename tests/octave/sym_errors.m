% Bad input is a clear error; nothing is assigned, nothing runs.
syms x y
A = [x 1; 2 y];
try, sym('__import__("os").system("echo ran")'), catch e, disp(e.message), end
try, str2sym('x.__class__'), catch e, disp(e.message), end
try, str2sym('(1'), catch e, disp(e.message), end
try, r = A + [1 2 3], catch e, disp(e.message), end
exist('r')
try, A * [1 2 3], catch e, disp(e.message), end
try, A(3, 1), catch e, disp(e.message), end
try, A(0), catch e, disp(e.message), end
try, A(x), catch e, disp(e.message), end
try, double(x + 1), catch e, disp(e.message), end
try, if x > 1, end, catch e, disp(e.message), end
try, sym('x', 'colorful'), catch e, disp(e.message), end
try, sym(ones(2, 2, 2)), catch e, disp(e.message), end
try, A.field, catch e, disp(e.message), end
try, A{1}, catch e, disp(e.message), end
try, subs(x, [x y], [1 2 3]), catch e, disp(e.message), end
try, r = cast([x 1], 'double'), catch e, disp(e.message), end
try, num2str(x == 1), catch e, disp(e.message), end
try, A(sym(1)/2) = 5, catch e, disp(e.message), end
try, r = diff(@sin, x), catch e, disp(e.message), end
try, r = int(@(t) {t}, x), catch e, disp(e.message), end
try, r = diff(@(t) t > 1 && t < 2, x), catch e, disp(e.message), end
exist('r')
A
% Sym arrays have two dimensions: whatever would make more is refused as
% sym(ones(2, 2, 2)) is, and the variable stays as it was (also one whose
% elements are its own, assigned in place); trailing ones are as Octave has
% them.
for c = {'B(1, 1, 2) = x;', 'B = [x 1; 2 y]; B(1, 1, 2) = x;', 'B(1, 1, 1, 2) = y;', 'B(:, :, 3) = A;', 'B = cat(3, A, A);', ...
         'B = reshape(A, 2, 1, 2);', 'B = A(:, :, [1 1]);', 'B = permute(A, [3 1 2]);', ...
         'B = resize(A, [2 2 2]);', 'B = zeros(2, 2, 2, ''sym'');', 'B = sym(true(2, 2, 2));', ...
         'B = cell2sym(num2cell(ones(2, 2, 2)));', 'B = sym(''b'', [1 2 2]);', 'syms B [2 2 2]'}
  B = A;
  try
    eval(c{1});
    printf('%s made a %s\n', c{1}, mat2str(size(B)));
  catch e
    printf('%s %s (B %s as it was: %d)\n', c{1}, e.message, mat2str(size(B)), isequal(B, A));
  end
end
C = A; C(2, 3, 1) = x, A(2, 2, 1), permute(A, [2 1 3]), reshape(A, 1, 4, 1)
[size(zeros(2, 3, 1, 'sym')), size(sym('c', [1 2 1]))]
% Names Octave cannot give a variable, sizes no sym array can hold, decimal
% text longer than the package reads: each refused by name, nothing made.
for c = {'syms end', 'sym(''for'')', 'syms y 3q', 'syms f(end)', 'syms _a', 'syms a-b', ...
         'sym(''A'', [1e9 1])', 'zeros(1e5, ''sym'')', 'syms D [100000 1000]', ...
         'str2sym([''0.'' repmat(''7'', 1, 5000)])', 'sym([''1.'' repmat(''7'', 1, 5000) ''e3''])'}
  try
    eval([c{1} ';']);
    disp([c{1} ': made']);
  catch e
    disp([c{1} ': ' e.message]);
  end
end
[exist('q'), exist('D'), exist('f')]  % nothing made
words = iskeyword(); refused = 0;
for k = 1:numel(words)
  try, sym(words{k}); catch, refused = refused + 1; end
  try, eval(['syms ' words{k}]); catch, refused = refused + 1; end
end
printf('sym and syms refused %d of %d keywords\n', refused / 2, numel(words));
