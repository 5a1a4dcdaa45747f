function check_cases (cases)
  % Runs each row {code, expected} of CASES in the caller's workspace and
  % prints one line per row: the code and "ok", or what it gave instead.
  % How the result is compared follows the class of the expected value:
  %   sym        the same value: structurally equal (NaN too), or a difference that
  %              simplifies to 0 (the form is free, the value is not);
  %   char       the result's text form, exactly (the form is under test);
  %   double     the result's numbers within 1e-12, relative to their size;
  %   logical    a logical of the same values;
  %   struct, cell  the same fields or size, each field or element by these rules.
  % A row whose code fails prints the error's message.
  for i = 1:rows (cases)
    [code, expected] = cases{i, :};
    try
      got = evalin ('caller', [code ';']);
    catch err
      printf ('%s: error: %s\n', code, err.message);
      continue;
    end
    try
      ok = same_result (got, expected);
    catch
      ok = false;  % not comparable (a sym with variables against numbers)
    end
    if (ok)
      printf ('%s: ok\n', code);
    else
      printf ('%s: got %s, expected %s\n', code, as_text (got), as_text (expected));
    end
  end
end

function ok = same_result (got, expected)
  ok = false;
  if (isstruct (expected))
    ok = isstruct (got) && isequal (sort (fieldnames (got)), sort (fieldnames (expected)));
    for f = fieldnames (expected)'
      ok = ok && same_result (got.(f{1}), expected.(f{1}));
    end
  elseif (iscell (expected))
    ok = iscell (got) && isequal (size (got), size (expected));
    for k = 1:(numel (expected) * ok)
      ok = ok && same_result (got{k}, expected{k});
    end
  elseif (ischar (expected))
    ok = (ischar (got) && strcmp (got, expected)) || (isa (got, 'sym') && strcmp (char (got), expected));
  elseif (islogical (expected))
    ok = islogical (got) && isequal (size (got), size (expected)) && all (got(:) == expected(:));
  elseif (isa (expected, 'sym'))
    if (! isa (got, 'sym') || ! isequal (size (got), size (expected)))
      return;
    end
    ok = isequaln (got, expected) || (! isempty (got) && (is_zero (got - expected) ...
                                                           || is_zero (rewrite (got - expected, 'exp'))));
  elseif (isnumeric (expected))
    if (! isequal (size (got), size (expected)))
      return;
    end
    got = double (got);
    same_nan = isnan (got) == isnan (expected);
    close = abs (got - expected) <= 1e-12 * max (1, abs (expected)) | got == expected;
    ok = all (same_nan(:)) && all (close(:) | isnan (expected(:)));
  end
end

function yes = is_zero (difference)
  % SymPy's simplify leaves some zeros (sin(x) against its exponentials)
  % that their exponential form shows.
  yes = all (isAlways (simplify (difference) == 0, 'Unknown', 'false')(:));
end

function text = as_text (value)
  if (isa (value, 'sym'))
    text = char (value);
  elseif (ischar (value))
    text = ['''' value ''''];
  elseif (isnumeric (value) || islogical (value))
    text = mat2str (value, 17);
  elseif (iscell (value))
    text = ['{' strjoin(cellfun (@as_text, value(:)', 'UniformOutput', false), ', ') '}'];
  elseif (isstruct (value))
    parts = cellfun (@(f) [f ' = ' as_text(value.(f))], fieldnames (value)', 'UniformOutput', false);
    text = ['struct (' strjoin(parts, ', ') ')'];
  else
    text = ['<' class(value) '>'];
  end
end
