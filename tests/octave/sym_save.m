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
[head, from, to] = regexp(text, '# name: A\n# type: sym\n# length: (\d+)\n', 'tokens', 'start', ...
                          'end', 'once');
text = [text(1:from - 1) sprintf('# name: A\n# type: sym\n# length: %d\n', numel(bad)) bad ...
        text(to + str2double(head{1}) + 1:end)];
hostile = [tempname() '.txt'];
fid = fopen(hostile, 'w'); fputs(fid, text); fclose(fid);
clear f A g n
load(hostile);
A, f, g, n
delete(file), delete(bin), delete(hostile)
% Tampered files, each between the variables a (before) and z (after): the
% tampered variable is a warning naming it (the cell's or the struct's name
% for a value inside one) and loads as an empty sym; a and z load.
scalar = @(name, v) sprintf('# name: %s\n# type: scalar\n%d\n\n\n', name, v);
symtext = @(name, length, body) sprintf('# name: %s\n# type: sym\n%s\n%s\n\n\n', name, length, body);
sized = @(name, body) symtext(name, sprintf('# length: %d', numel(body)), body);
x_text = '(''sym'', 1, 1, (Symbol(''x''), ))';
i32 = @(n) char(typecast(int32(n), 'uint8'));
i64 = @(n) char(typecast(int64(n), 'uint8'));
header = @(name, type) [i32(numel(name)) name i32(0) char(0) char(255) i32(numel(type)) type];
bscalar = @(name, v) [header(name, 'scalar') char(7) char(typecast(double(v), 'uint8'))];
bsym = @(name, length, body) [header(name, 'sym') i64(length) body];
tampered = {
  'text: a length past the end of the file', '-text', symtext('b', '# length: 2000000000', x_text)
  'text: a negative length', '-text', symtext('b', '# length: -5', x_text)
  'text: a length too long to read', '-text', symtext('b', '# length: 99999999999999999999', x_text)
  'text: no length', '-text', symtext('b', '# size: 30', x_text)
  'text: a length shorter than the value', '-text', symtext('b', '# length: 9', x_text)
  'text: in a cell', '-text', [sprintf('# name: c\n# type: cell\n# rows: 1\n# columns: 2\n') ...
                               symtext('<cell-element>', '# length: 2000000000', x_text) ...
                               scalar('<cell-element>', 2)]
  'text: in a struct', '-text', [sprintf('# name: s\n# type: scalar struct\n# ndims: 2\n 1 1\n# length: 2\n') ...
                                 symtext('f', '# length: -1', x_text) scalar('g', 3)]
  'text: a power of numbers too large to compute', '-text', sized('b', sprintf('kulsym-saved 2 sym 1 1\nq 3 2\ni 1000000000\np 0 1\n= 2'))
  'text: the same in the earlier form', '-text', sized('b', '(''sym'', 1, 1, (Pow(Rational(3, 2), Integer(1000000000)),))')
  'text: a product of powers too large', '-text', sized('b', sprintf('kulsym-saved 2 sym 1 1\ni 2\ni 600000\np 0 1\ni 3\ni 400000\np 3 4\nm 2 5\n= 6'))
  'text: a float of too great a precision', '-text', sized('b', sprintf('kulsym-saved 2 sym 1 1\nf 0 3 -1 2 1000000000\n= 0'))
  'text: the same in the earlier form', '-text', sized('b', '(''sym'', 1, 1, (Float(''1.5'', precision=1000000000),))')
  'text: an impossible shape', '-text', sized('b', '(''sym'', 0, 9223372036854775807, ())')
  'text: a value only sharing makes small', '-text', sized('b', sprintf(['kulsym-saved 2 sym 1 1\ns x -\n' sprintf('a %d %d\n', [0:59; 0:59]) '= 60']))
  'text: a class that is not a sym value''s', '-text', sized('b', sprintf('kulsym-saved 2 sym 1 1\ns x -\nk __import__ 0\n= 1'))
  'text: a huge power in a cell', '-text', [sprintf('# name: c\n# type: cell\n# rows: 1\n# columns: 2\n') ...
                               sized('<cell-element>', sprintf('kulsym-saved 2 sym 1 1\nq 3 2\ni 1000000000\np 0 1\n= 2')) ...
                               scalar('<cell-element>', 2)]
  'text: a symbol named with code', '-text', sized('b', sprintf('kulsym-saved 2 sym 1 1\ns x;\\ssystem(''touch\\sFILE'') -\n= 0'))
  'text: a function named with code', '-text', sized('b', '(''sym'', 1, 1, (Function("system(''touch FILE''); f")(Symbol(''x'')),))')
  'binary: a length past the end of the file', '-binary', bsym('b', 2000000000, x_text)
  'binary: a negative length', '-binary', bsym('b', -5, x_text)
  'binary: a length shorter than the value', '-binary', bsym('b', 9, x_text)
  'binary: the file ends in the length', '-binary', [header('b', 'sym') i32(3)]
};
for k = 1:rows(tampered)
  [what, format, middle] = tampered{k, :};
  printf('-- %s\n', what);
  file = [tempname() '.dat'];
  fid = fopen(file, 'w');
  if (strcmp(format, '-text'))
    fputs(fid, [scalar('a', 1) middle scalar('z', 5)]);
  elseif (k == rows(tampered))
    fwrite(fid, ['Octave-1-L' char(0) bscalar('a', 1) bscalar('z', 5) middle]);
  else
    fwrite(fid, ['Octave-1-L' char(0) bscalar('a', 1) middle bscalar('z', 5)]);
  end
  fclose(fid);
  S = load(file);
  printf('loaded %s\n', strjoin(fieldnames(S)', ' '));
  if (strfind(what, 'named with code'))  % loaded empty: eval has nothing to run
    try, eval(S.b), catch err, disp(err.message), end
  end
  delete(file);
end
exist('FILE')
% Every format save offers: a workspace of sym values (also in a cell and a
% struct) among other values comes back whole, or is refused by name before
% anything is written (no file appears; a file appended to stays as it was).
clear
syms x
w.n = 7; w.v = [1 2 3]; w.t = 'text'; w.q = {1, 'two'}; w.e = x^2 + 1; w.M = [x 1; 2 x];
w.c = {x, 2}; w.s = struct('f', x, 'g', 3); w.h(x) = x + 1; w.r = sym(1) / 3;
formats = {'-text', '-binary', '-float-binary', '-hdf5', '-float-hdf5', '-zip', '-text -zip', ...
           '-v7', '-v6', '-v4', '-mat7-binary', '-mat-binary', '-ascii'};
for k = 1:numel(formats)
  options = strsplit(formats{k});
  file = [tempname() '.dat'];
  try
    save(options{:}, file, '-struct', 'w');
    S = load(file);
    same = cellfun(@(f) isequal(S.(f), w.(f)) && strcmp(class(S.(f)), class(w.(f))), fieldnames(w));
    printf('%s: %d of %d variables back the same\n', formats{k}, sum(same), numel(same));
    delete(file);
  catch err
    printf('%s: %s; file written: %d\n', formats{k}, err.message, exist(file, 'file'));
  end
end
v7 = [tempname() '.mat'];
n = w.n; e = w.e;
save('-v7', v7, 'n');
before = fileread(v7);
try, save('-v7', '-append', v7, 'e'), catch err, disp(err.message), end
isequal(fileread(v7), before)
sp = sympy__sp();
p = sp.Integer(2); in_cell = {1, {p}};
for format = {'-text', '-binary', '-hdf5', '-v7'}
  file = [tempname() '.dat'];
  try, save(format{1}, file, 'n', 'in_cell'), catch err, disp(err.message), end
  printf('%s: file written: %d\n', format{1}, exist(file, 'file'));
end
delete(v7)
