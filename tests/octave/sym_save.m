% sym values in files: saved as text, rebuilt without running the file's code.
syms x y
f = x^2 + sin(y); A = [x 1; 2 y]; g(x) = x + 1; n = 3;
file = [tempname() '.txt'];
save('-text', file, 'f', 'A', 'g', 'n');
clear f A g n
load(file);
f, A, g, class(g), n
bin = [tempname() '.bin'];
save('-binary', bin, 'f', 'A', 'g');
clear f A g
load(bin);
isequal(f, x^2 + sin(y)), isequal(A, [x 1; 2 y]), g(2)
% A file whose value text is not what this package writes: a warning names
% the variable, it loads empty, nothing runs and the rest of the file loads.
text = fileread(file);
bad = '__import__(''os'').system(''echo ran'')';
text = strrep(text, sprintf('# name: A\n# type: sym\n# length: 67\n'), ...
              sprintf('# name: A\n# type: sym\n# length: %d\n', numel(bad)));
text = regexprep(text, '\(''sym'', 2, 2, [^\n]*', bad);
hostile = [tempname() '.txt'];
fid = fopen(hostile, 'w'); fputs(fid, text); fclose(fid);
clear f A g n
load(hostile);
A, f, g, n
delete(file), delete(bin), delete(hostile)
