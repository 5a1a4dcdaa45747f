## The plots of sym values (fplot, fsurf, fcontour, fimplicit3, ..., ezplot):
## each is a row of the table below. The expressions become handles by
## matlabFunction, in symvar order (a symbolic function: its arguments), and
## Octave's own plot, plot3, surf, mesh or contour draws what they compute on
## the row's default interval (for fimplicit3, isosurface finds the surface
## and patch draws it), with the LineSpec and the name/value pairs this file
## does not take itself passed on.
##
## H = sym_plot (NAME, ARGS...) draws for the function NAME and returns the
## graphics handles the drawing gave.

function h = sym_plot (name, varargin)
  ## form: what the expressions are (see draw_*); range: the default interval
  ## of every parameter; density: points a parameter gets (MeshDensity);
  ## titled: whether the plot gets the expression as its title and the
  ## variables as axis labels, as the ez functions do.
  persistent table = by_name ({
    ## name         form         draw      range         density  titled
      "fplot",      "curve",     @plot,    [-5 5],       23,      false
      "fplot3",     "curve3",    @plot3,   [-5 5],       23,      false
      "fsurf",      "surface",   @surf,    [-5 5],       35,      false
      "fmesh",      "surface",   @mesh,    [-5 5],       35,      false
      "fcontour",   "contour",   @contour, [-5 5],       71,      false
      "fimplicit",  "implicit",  @contour, [-5 5],       151,     false
      "fimplicit3", "implicit3", @patch,   [-5 5],       35,      false
      "ezplot",     "ezplot",    @plot,    [-2*pi 2*pi], 23,      true
      "ezplot3",    "curve3",    @plot3,   [0 2*pi],     23,      true
      "ezsurf",     "surface",   @surf,    [-2*pi 2*pi], 60,      true
      "ezsurfc",    "surface",   @surfc,   [-2*pi 2*pi], 60,      true
      "ezmesh",     "surface",   @mesh,    [-2*pi 2*pi], 60,      true
      "ezmeshc",    "surface",   @meshc,   [-2*pi 2*pi], 60,      true
      "ezcontour",  "contour",   @contour, [-2*pi 2*pi], 60,      true});
  row = table.(name);
  [ax, exprs, interval, options, rest] = split_inputs (name, varargin);
  if (strcmp (row.form, "ezplot"))
    row = ezplot_row (table, exprs);
  endif
  if (isempty (options.MeshDensity))
    options.MeshDensity = row.density;
  endif
  switch (row.form)
    case {"curve", "curve3"}
      h = draw_curves (name, row, ax, exprs, interval, options, rest);
    case "implicit3"
      h = draw_implicit3 (name, row, ax, exprs, interval, options, rest);
    otherwise
      h = draw_surface (name, row, ax, exprs, interval, options, rest);
  endswitch
endfunction

## The table's rows as a struct of structs, by the function's name.
function table = by_name (rows)
  fields = {"form", "draw", "range", "density", "titled"};
  for r = 1:size (rows, 1)
    table.(rows{r, 1}) = cell2struct (rows(r, 2:end), fields, 2);
  endfor
endfunction

## ezplot draws as fplot or fimplicit, titled: one expression of one variable
## is a curve (x in [-2pi 2pi]), one of two variables or an equation an
## implicit curve (both in [-2pi 2pi]), two expressions a parametric curve (t
## in [0 2pi]).
function row = ezplot_row (table, exprs)
  range = [-2*pi 2*pi];
  [~, relation] = as_zero (exprs{1});
  if (numel (exprs) == 2)
    row = table.fplot;
    range = [0 2*pi];
  elseif (relation || numel (symvar (exprs{1})) > 1)
    row = table.fimplicit;
  else
    row = table.fplot;
  endif
  row.range = range;
  row.titled = true;
endfunction

## fplot (one expression or a vector of them: y against x; two: x(t), y(t))
## and fplot3 (three: x(t), y(t), z(t)), sampled where the curve bends.
function h = draw_curves (name, row, ax, exprs, interval, options, rest)
  parametric = numel (exprs) > 1;
  if (strcmp (row.form, "curve3") && numel (exprs) != 3)
    error ("%s: needs three expressions X(t), Y(t), Z(t)", name);
  elseif (numel (exprs) > 3 || (numel (exprs) == 3 && ! strcmp (row.form, "curve3")))
    error ("%s: called with too many sym inputs", name);
  endif
  if (parametric)
    scalars (name, exprs);
    elements = exprs;
    default_name = "t";
  else
    elements = num2cell_sym (formula_of (exprs{1}));
    default_name = "x";
  endif
  var = variables (name, exprs, 1, {default_name});
  fns = cellfun (@(e) numeric (e, var), elements, "UniformOutput", false);
  limits = interval_of (name, interval, row.range, 1);
  t = samples (fns, limits, options.MeshDensity, ! parametric);
  values = cellfun (@(f) mended (f, t), fns, "UniformOutput", false);
  if (parametric)
    h = row.draw (ax, values{:}, rest{:});
  else
    Y = cell2mat (cellfun (@(v) v(:), values, "UniformOutput", false));
    poles = [];
    if (strcmpi (options.ShowPoles, "on"))
      [t, Y, poles] = break_at_poles (fns, t, Y);
    endif
    h = row.draw (ax, t(:), Y, rest{:});
    xlim (ax, limits);
    if (! isempty (poles))
      ## the y range of evenly spread points, so that the points crowding in
      ## towards a pole do not stretch it
      even = linspace (limits(1), limits(2), 200);
      yrange = typical_range (cell2mat (cellfun (@(f) f(even), fns(:), "UniformOutput", false)));
      ylim (ax, yrange);
      for p = poles(:).'
        line (ax, [p p], yrange, "linestyle", "--", "color", [0.5 0.5 0.5]);
      endfor
    endif
  endif
  if (row.titled)
    labels (ax, exprs, var, parametric);
  endif
endfunction

## fsurf, fmesh, fcontour, fimplicit and their ez forms: z = f(x, y) (or
## f(x, y) = 0) on a grid, or the parametric surface x(u,v), y(u,v), z(u,v).
function h = draw_surface (name, row, ax, exprs, interval, options, rest)
  parametric = numel (exprs) == 3 && strcmp (row.form, "surface");
  if (! parametric && numel (exprs) != 1)
    error ("%s: called with %d sym inputs, takes %s", name, numel (exprs),
           ifelse_text (strcmp (row.form, "surface"), "1 or 3", "1"));
  endif
  scalars (name, exprs);
  if (parametric)
    defaults = {"u", "v"};
  else
    defaults = {"x", "y"};
  endif
  vars = variables (name, exprs, 2, defaults);
  limits = interval_of (name, interval, row.range, 2);
  n = options.MeshDensity;
  [U, V] = meshgrid (linspace (limits(1), limits(2), n), linspace (limits(3), limits(4), n));
  drawn = exprs;
  if (strcmp (row.form, "implicit"))
    drawn{1} = as_zero (formula_of (exprs{1}));
  endif
  values = cellfun (@(e) numeric (e, vars) (U, V), drawn, "UniformOutput", false);
  if (! parametric)
    values = {U, V, values{1}};
  endif
  switch (row.form)
    case "surface"
      draw = row.draw;
      if (strcmpi (options.ShowContours, "on") && any (strcmp (func2str (draw), {"surf", "mesh"})))
        draw = str2func ([func2str(draw) "c"]);  # surfc, meshc: contours below
      endif
      h = draw (ax, values{:}, rest{:});
      h = h(1);
    case "implicit"
      [~, h] = row.draw (ax, values{:}, [0 0], rest{:});
    otherwise
      draw = row.draw;
      if (strcmpi (options.Fill, "on"))
        draw = @contourf;
      endif
      if (isempty (options.LevelList))
        [~, h] = draw (ax, values{:}, rest{:});
      else
        [~, h] = draw (ax, values{:}, repmat (options.LevelList(:).', 1, 1 + isscalar (options.LevelList)), rest{:});
      endif
  endswitch
  if (! parametric)
    axis (ax, [limits, axis(ax)(5:end)]);
  endif
  if (row.titled)
    labels (ax, exprs, vars, parametric);
  endif
endfunction

## fimplicit3: the surface F(x, y, z) = 0 (or where an equation holds), as
## isosurface finds it on a grid, coloured by height.
function h = draw_implicit3 (name, row, ax, exprs, interval, options, rest)
  if (numel (exprs) != 1)
    error ("%s: called with %d sym inputs, takes 1", name, numel (exprs));
  endif
  scalars (name, exprs);
  vars = variables (name, exprs, 3, {"x", "y", "z"});
  limits = interval_of (name, interval, row.range, 3);
  n = options.MeshDensity;
  [X, Y, Z] = meshgrid (linspace (limits(1), limits(2), n), linspace (limits(3), limits(4), n),
                        linspace (limits(5), limits(6), n));
  V = numeric (as_zero (formula_of (exprs{1})), vars) (X, Y, Z);
  surface = isosurface (X, Y, Z, V, 0);
  h = row.draw (ax, "faces", surface.faces, "vertices", surface.vertices,
                "facevertexcdata", surface.vertices(:, 3), "facecolor", "interp",
                "edgecolor", "none", rest{:});
  view (ax, 3);
  axis (ax, limits);
endfunction

function scalars (name, exprs)
  for k = 1:numel (exprs)
    if (numel (exprs{k}) != 1)
      error ("%s: each expression must be a scalar, not %dx%d", name, rows (exprs{k}),
             columns (exprs{k}));
    endif
  endfor
endfunction

## The inputs: an optional axes handle, the sym expressions, an optional
## interval, then a LineSpec and name/value pairs. Of the pairs, this file
## takes MeshDensity (all), ShowPoles (fplot), ShowContours (fsurf, fmesh),
## LevelList and Fill (fcontour); the others go to the drawing.
function [ax, exprs, interval, options, rest] = split_inputs (name, args)
  ax = [];
  if (! isempty (args) && isscalar (args{1}) && ! isa (args{1}, "sym")
      && ishghandle (args{1}) && strcmp (get (args{1}, "type"), "axes"))
    ax = args{1};
    args(1) = [];
  endif
  count = 0;
  while (count < numel (args) && isa (args{count + 1}, "sym"))
    count += 1;
  endwhile
  if (count == 0)
    error ("%s: the first input (after an axes) must be a sym expression or function", name);
  endif
  interval = [];
  last = args{count};
  if (count > 1 && any (numel (last) == [2 4 6]) && isempty (symvar (last)))
    interval = double (last);  # [0 2*sym(pi)]: numbers, not an expression
    count -= 1;
  endif
  exprs = args(1:count);
  args(1:count + ! isempty (interval)) = [];
  if (isempty (interval) && ! isempty (args) && isnumeric (args{1}))
    interval = args{1};
    args(1) = [];
  endif
  options = struct ("MeshDensity", [], "ShowPoles", "on", "ShowContours", "off",
                    "LevelList", [], "Fill", "off");
  rest = {};
  if (mod (numel (args), 2) == 1)  # a LineSpec first
    if (! ischar (args{1}))
      error ("%s: a LineSpec must be text, not %s", name, class (args{1}));
    endif
    rest = args(1);
    args(1) = [];
  endif
  taken = fieldnames (options);
  for k = 1:2:numel (args)
    if (! ischar (args{k}) || rows (args{k}) > 1)
      error ("%s: a property name must be text, not %s", name, class (args{k}));
    endif
    which = find (strcmpi (args{k}, taken));
    if (isempty (which))
      rest(end + (1:2)) = args(k:k + 1);
    else
      options.(taken{which}) = args{k + 1};
    endif
  endfor
  n = options.MeshDensity;
  if (! isempty (n) && ! (isnumeric (n) && isscalar (n) && n == fix (n) && n >= 2))
    error ("%s: MeshDensity must be an integer of at least 2", name);
  endif
  if (isempty (ax))
    ax = gca ();
  endif
endfunction

## The parameters the expressions are functions of, as a sym row of COUNT
## variables in symvar order (a symbolic function: its arguments), filled up
## with the first of DEFAULTS not in use; fewer than COUNT that are all
## DEFAULTS keep their places (sin (y) varies along y). More variables than
## COUNT is an error.
function vars = variables (name, exprs, count, defaults)
  vars = sym ([]);
  names = {};
  for k = 1:numel (exprs)
    if (isa (exprs{k}, "symfun"))
      found = argnames (exprs{k});
    else
      found = symvar (exprs{k});
    endif
    for j = 1:numel (found)
      if (! any (strcmp (char (found(j)), names)))
        vars = [vars, found(j)];
        names{end + 1} = char (found(j));
      endif
    endfor
  endfor
  if (numel (vars) > count)
    error ("%s: the expressions must be functions of at most %d variable%s, not of %s",
           name, count, ifelse_text (count == 1, "", "s"), strjoin (names, ", "));
  endif
  if (numel (names) < count && numel (defaults) == count && all (ismember (names, defaults)))
    vars = sym (defaults{1});
    for k = 2:count
      vars = [vars, sym(defaults{k})];
    endfor
    return;
  endif
  spare = [defaults, {"s", "t", "u", "v", "w"}];
  spare = spare(! ismember (spare, names));
  for k = 1:count - numel (names)
    vars = [vars, sym(spare{k})];
  endfor
endfunction

## A handle computing the expression E of the variables VARS on Octave
## arrays: real values where E is real, NaN where it is not, and a constant
## spread over its argument's size.
function f = numeric (e, vars)
  g = matlabFunction (formula_of (e), "Vars", vars);
  f = @(varargin) real_part (double (g (varargin{:})) + zeros (size (varargin{1})));
endfunction

function v = real_part (v)
  if (iscomplex (v))
    v(abs (imag (v)) > 1e-10 * max (1, abs (real (v)))) = NaN;
    v = real (v);
  endif
endfunction

## The interval of COUNT parameters: [a b] (for all of them) or, for two,
## [xmin xmax ymin ymax]; DEFAULT when none was given.
function limits = interval_of (name, interval, default, count)
  if (isempty (interval))
    interval = default;
  endif
  interval = double (interval(:).');
  if (numel (interval) == 2)
    interval = repmat (interval, 1, count);
  endif
  if (numel (interval) != 2 * count || any (! isfinite (interval)) || any (interval(2:2:end) <= interval(1:2:end)))
    if (count == 1)
      error ("%s: the interval must be [a b] with a < b", name);
    endif
    bounds = {"xmin xmax", "ymin ymax", "zmin zmax"};
    error ("%s: the interval must be [a b] or [%s], each min below its max", name,
           strjoin (bounds(1:count), " "));
  endif
  limits = interval;
endfunction

## Parameter values from N even steps over [a b], refined where some curve
## bends (its midpoint far from the chord) or jumps, up to six halvings.
function t = samples (fns, limits, n, explicit)
  t = linspace (limits(1), limits(2), n);
  values = evaluate_all (fns, t, explicit);
  for pass = 1:6
    mid = (t(1:end-1) + t(2:end)) / 2;
    at_mid = evaluate_all (fns, mid, explicit);
    chord = (values(:, 1:end-1) + values(:, 2:end)) / 2;
    tolerance = 1e-3 * typical_spread (values);
    bends = any (abs (at_mid - chord) > tolerance | isfinite (at_mid) != isfinite (chord), 1);
    if (! any (bends))
      break;
    endif
    [t, order] = sort ([t, mid(bends)]);
    values = [values, at_mid(:, bends)](:, order);
  endfor
endfunction

## F on T, where a single NaN between finite values (sin(x)/x at 0) takes the
## value both sides approach, when they agree.
function v = mended (f, t)
  v = f(t);
  i = find (isnan (v(2:end-1)) & isfinite (v(1:end-2)) & isfinite (v(3:end))) + 1;
  if (isempty (i))
    return;
  endif
  step = 1e-7 * max (1, abs (t(i)));
  left = f(t(i) - step);
  right = f(t(i) + step);
  agree = abs (left - right) <= 1e-5 * max (1, abs (left));
  v(i(agree)) = (left(agree) + right(agree)) / 2;
endfunction

## One row of values per curve coordinate (an explicit curve's x too).
function values = evaluate_all (fns, t, explicit)
  values = cell2mat (cellfun (@(f) f(t), fns(:), "UniformOutput", false));
  if (explicit)
    values = [t; values];
  endif
endfunction

## Per row, the spread of its finite values between the 5th and the 95th
## percentile (1 where that is 0), so that a pole does not flatten the rest.
function spread = typical_spread (values)
  spread = ones (rows (values), 1);
  for r = 1:rows (values)
    limits = typical_range (values(r, :));
    if (limits(2) > limits(1))
      spread(r) = limits(2) - limits(1);
    endif
  endfor
endfunction

function limits = typical_range (v)
  v = sort (v(isfinite (v)));
  if (isempty (v))
    limits = [-1 1];
    return;
  endif
  limits = [v(max (1, ceil (0.05 * numel (v)))), v(ceil (0.95 * numel (v)))];
  margin = max (0.25 * (limits(2) - limits(1)), 1e-3 * max (1, abs (limits(1))));
  limits += [-margin margin];
endfunction

## The poles of each curve: where it is infinite at a sample, where it
## changes sign between two samples and grows without bound towards the change
## (bisected; at a root it shrinks instead), and where its size peaks at a
## sample and grows without bound towards the peak (1/x^2; a smooth peak
## stays bounded). That curve gets a break (NaN) there, and the positions
## come back.
function [t, Y, poles] = break_at_poles (fns, t, Y)
  t = t(:);
  mine = cell (1, columns (Y));
  for c = 1:columns (Y)
    y = Y(:, c);
    Y(isinf (y), c) = NaN;
    finite = isfinite (y);
    i = find (finite(1:end-1) & finite(2:end) & y(1:end-1) .* y(2:end) < 0);
    odd = unbounded (fns{c}, t(i), t(i + 1), max (abs (y(i)), abs (y(i + 1))), @sign_change);
    a = abs (y);
    j = find (finite(1:end-2) & finite(2:end-1) & finite(3:end)
              & a(2:end-1) > a(1:end-2) & a(2:end-1) > a(3:end)) + 1;
    even = unbounded (fns{c}, t(j - 1), t(j + 1), a(j), @peak);
    mine{c} = merged ([t(isinf (y)); odd; even], t);
  endfor
  poles = merged (vertcat (mine{:}, zeros (0, 1)), t);
  fresh = ! ismember (poles, t);
  if (any (fresh))
    at = cell2mat (cellfun (@(f) f(poles(fresh).').', fns(:).', "UniformOutput", false));
    [t, order] = sort ([t; poles(fresh)]);
    Y = [Y; at](order, :);
  endif
  for c = 1:columns (Y)
    Y(ismember (t, mine{c}), c) = NaN;
  endfor
endfunction

## The positions P sorted, each once: those closer than a millionth of the
## sampled range to the one before are the same pole found twice.
function p = merged (p, t)
  p = sort (p(:));
  p = p([true(min (numel (p), 1), 1); diff(p) > 1e-6 * (t(end) - t(1))]);
endfunction

## Of the intervals [LO HI], narrowed 40 times by NARROW towards where F is
## largest, the middles of those where F grew beyond ten times START.
function p = unbounded (f, lo, hi, start, narrow)
  for step = 1:40
    [lo, hi] = narrow (f, lo, hi);
  endfor
  p = (lo + hi) / 2;
  p = p(abs (f(p.').') > 10 * start);
endfunction

## The half of each interval where the sign still changes.
function [lo, hi] = sign_change (f, lo, hi)
  mid = (lo + hi) / 2;
  at_mid = f(mid.').';
  left = sign (at_mid) != sign (f(lo.').') | ! isfinite (at_mid);
  hi(left) = mid(left);
  lo(! left) = mid(! left);
endfunction

## The two thirds of each interval on the larger side (ternary search).
function [lo, hi] = peak (f, lo, hi)
  a = lo + (hi - lo) / 3;
  b = hi - (hi - lo) / 3;
  left = abs (f(a.').') >= abs (f(b.').');
  hi(left) = b(left);
  lo(! left) = a(! left);
endfunction

## An equation (or inequality) as LHS - RHS, anything else as it is.
function [g, relation] = as_zero (f)
  try
    g = lhs (f) - rhs (f);
    relation = true;
  catch
    g = f;
    relation = false;
  end_try_catch
endfunction

function f = formula_of (f)
  if (isa (f, "symfun"))
    f = formula (f);
  endif
endfunction

## The elements of a sym array, column by column, in a cell.
function c = num2cell_sym (f)
  c = arrayfun (@(k) f(k), 1:numel (f), "UniformOutput", false);
endfunction

## The ez functions' title (the expressions) and axis labels (the variables).
function labels (ax, exprs, vars, parametric)
  texts = cellfun (@(e) char (formula_of (e)), exprs, "UniformOutput", false);
  names = arrayfun (@(j) char (vars(j)), 1:numel (vars), "UniformOutput", false);
  if (parametric)
    axes_names = {"x", "y", "z"};
    title (ax, strjoin (strcat (axes_names(1:numel (texts)), {" = "}, texts), ", "));
  else
    title (ax, texts{1});
    xlabel (ax, names{1});
    if (numel (names) > 1)
      ylabel (ax, names{2});
    endif
  endif
endfunction

function text = ifelse_text (condition, yes, no)
  if (condition)
    text = yes;
  else
    text = no;
  endif
endfunction
