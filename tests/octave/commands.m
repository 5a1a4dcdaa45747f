% The four commands on scalars, non-square matrices, empty shapes and text
% names; results shown as Octave displays them.
x = sympy__double2sym(0.75)
sympy__double2sym([1 2 3; 4 5 6])           % row by row, as the host stores it
sympy__double2sym([0.5; 0.25])
sympy__double2sym([pi -Inf; exp(1) sqrt(2)])
sympy__double2sym(zeros(0, 3))
sympy__double2sym(zeros(2, 0))
A = sympy__creatematrix('A', [2 3])
B = sympy__creatematrix('Bé', [1 2])
sympy__creatematrix(['ab'; 'cd'], [1 1])
sympy__pprint(sympy__double2sym([1 2; 3 4]))
sympy__pprint(A)
sympy__pprint(sympy__double2sym(1/3))
sp = sympy__sp(1, 'any', {});
class(sp)
char(sp.__name__)
sympy__double2sym(0.1 + 0.2);              % a value to ans, not shown
char(ans)
% The row's help text is the function's help; a row without one says so.
disp(get_help_text('sympy__pprint'))
disp(get_help_text('sympy__double2sym'))
% main.so bound to this adapter's libkul.so: the stand-in is not loaded.
maps = strsplit(fileread('/proc/self/maps'), "\n");
libkul = unique(regexprep(maps(!cellfun(@isempty, regexp(maps, 'libkul\.so'))), '^.* ', ''));
printf('%d libkul.so mapped, in a folder named %s\n', numel(libkul), ...
       regexprep(libkul{1}, '^.*/([^/]+)/libkul\.so$', '$1'));
% Only full double arrays are double arrays to the plug-in: for the others
% sympy__double2sym returns no value.
kinds = {'logical', true; 'int8', int8(1); 'single', single(1); 'sparse', sparse(1)
         'cell', {1}; 'struct', struct('a', 1); 'complex', 1 + 2i};
for k = 1:rows(kinds)
  try
    v = sympy__double2sym(kinds{k, 2});
    printf('%s: a value\n', kinds{k, 1});
  catch err
    printf('%s: %s\n', kinds{k, 1}, err.message);
  end
end
