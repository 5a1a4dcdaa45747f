% Plots of sym values, drawn headless (gnuplot) into an invisible figure and
% printed to PNG files. Each row draws, then checks what was drawn against the
% expression (the residual of the data over the finite points), shows the
% parameter range, the pole breaks, the properties asked for, and that the file
% is a PNG of the size asked for (its IHDR header).
warning ('off', 'Octave:gnuplot-graphics');
graphics_toolkit ('gnuplot');
gnuplot_binary (fullfile (pwd (), 'checks', 'quiet_gnuplot'));
figure ('visible', 'off');
syms x y z t u v
syms g(y, x) p(t)
g(y, x) = y - 2*x;  % its first argument, y, goes along the x axis
p(t) = t^3 - t;
png = [tempname() '.png'];

function [X, Y, Z] = drawn_data (h)
  % The points an object shows: a contour's from its contour matrix, each
  % point's level as Z.
  if (strcmp (get (h, 'type'), 'patch'))
    V = get (h, 'vertices');
    X = V(:, 1)'; Y = V(:, 2)'; Z = V(:, 3)';
  elseif (strcmp (get (h, 'type'), 'hggroup'))
    C = get (h, 'contourmatrix');
    X = []; Y = []; Z = [];
    k = 1;
    while (k < columns (C))
      n = C(2, k);
      X = [X, C(1, k + 1:k + n)]; Y = [Y, C(2, k + 1:k + n)]; Z = [Z, repmat(C(1, k), 1, n)];
      k += n + 1;
    end
  else
    X = get (h, 'xdata'); Y = get (h, 'ydata'); Z = get (h, 'zdata');
    if (isempty (Z))
      Z = zeros (size (X));
    end
  end
end

function [width, height] = png_size (file)
  fid = fopen (file, 'r');
  header = fread (fid, 24, 'uint8')';
  fclose (fid);
  if (numel (header) < 24 || ! isequal (header(1:8), [137 80 78 71 13 10 26 10]) ...
      || ! isequal (char (header(13:16)), 'IHDR'))
    width = 0; height = 0;
    return;
  end
  width = header(17:20) * 256 .^ (3:-1:0)';
  height = header(21:24) * 256 .^ (3:-1:0)';
end

% drawing, residual of the data (0 on the expression), tolerance, properties shown
cases = {
  'fplot (sin (x)^2)',                              @(X, Y, Z, k) Y - sin (X).^2,            1e-12, {}
  'fplot ([sin(x), cos(x)], [0 2*pi], ''--r'', ''LineWidth'', 2)', ...
                                                    @(X, Y, Z, k) Y - [sin(X); cos(X)](k, :), 1e-12, {'linestyle', 'linewidth', 'color'}
  'fplot (tan (x))',                                @(X, Y, Z, k) Y - tan (X),               1e-6,  {}
  'fplot (1/x^2)',                                  @(X, Y, Z, k) (Y - 1 ./ X.^2) ./ Y,      1e-12, {}
  'fplot (tan (x), ''ShowPoles'', ''off'')',        @(X, Y, Z, k) Y - tan (X),               1e-6,  {}
  'fplot (p, [-1 2])',                              @(X, Y, Z, k) Y - (X.^3 - X),            1e-12, {}
  'fplot (gca (), exp (-x), [0 3], ''Color'', ''g'')', @(X, Y, Z, k) Y - exp (-X),           1e-12, {'color'}
  'fplot (cos (x), [0 2*sym(pi)])',                 @(X, Y, Z, k) Y - cos (X),               1e-12, {}
  'fplot (sqrt (x))',                               @(X, Y, Z, k) Y - sqrt (X),              1e-12, {}
  'fplot (sym (2), [0 1])',                         @(X, Y, Z, k) Y - 2,                     0,     {}
  'fplot (cos (t), sin (t))',                       @(X, Y, Z, k) X.^2 + Y.^2 - 1,           1e-12, {}
  'fplot3 (cos (t), sin (t), t, [0 4*pi], ''MeshDensity'', 50)', ...
                                                    @(X, Y, Z, k) abs (X - cos (Z)) + abs (Y - sin (Z)), 1e-12, {}
  'fsurf (x - 2*y)',                                @(X, Y, Z, k) Z - (X - 2*Y),             1e-12, {}
  'fsurf (sin (y), [0 1 2 3])',                     @(X, Y, Z, k) Z - sin (Y),               1e-12, {}
  'fsurf (g)',                                      @(X, Y, Z, k) Z - (X - 2*Y),             1e-12, {}
  'fmesh (x^2 - y^2, [-2 2], ''MeshDensity'', 10)', @(X, Y, Z, k) Z - (X.^2 - Y.^2),         1e-12, {}
  'fsurf (x*y, [-1 1], ''ShowContours'', ''on'', ''EdgeColor'', ''none'')', ...
                                                    @(X, Y, Z, k) Z - X .* Y,                1e-12, {'edgecolor'}
  'fsurf (cos (u)*cos (v), sin (u)*cos (v), sin (v), [0 2*pi -pi/2 pi/2])', ...
                                                    @(X, Y, Z, k) X.^2 + Y.^2 + Z.^2 - 1,    1e-12, {}
  'fcontour (x^2 + y^2, ''LevelList'', [1 4 9])',   @(X, Y, Z, k) X.^2 + Y.^2 - Z,           1e-2,  {'levellist'}
  'fimplicit (x^2 + y^2 == 9)',                     @(X, Y, Z, k) X.^2 + Y.^2 - 9,           1e-2,  {}
  'fimplicit (y^2 - x^3 + x, [-2 2])',              @(X, Y, Z, k) Y.^2 - X.^3 + X,           1e-2,  {}
  'fimplicit3 (x^2 + y^2 + z^2 == 9)',              @(X, Y, Z, k) X.^2 + Y.^2 + Z.^2 - 9,    0.2,   {}
  'fimplicit3 (x^2 + z^2 - 1, [-2 2], ''MeshDensity'', 20)', @(X, Y, Z, k) X.^2 + Z.^2 - 1, 0.2, {}
  'ezplot (sin (x) / x)',                           @(X, Y, Z, k) Y - sin (X) ./ X,          1e-12, {}
  'ezplot (x^2 + y^2 == 4)',                        @(X, Y, Z, k) X.^2 + Y.^2 - 4,           0.1,   {}
  'ezplot (cos (t), sin (2*t))',                    @(X, Y, Z, k) Y.^2 - 4 * X.^2 .* (1 - X.^2), 1e-12, {}
  'ezplot3 (cos (t), sin (t), t)',                  @(X, Y, Z, k) abs (X - cos (Z)) + abs (Y - sin (Z)), 1e-12, {}
  'ezsurfc (x * exp (-x^2 - y^2), [-2 2])',         @(X, Y, Z, k) Z - X .* exp (-X.^2 - Y.^2), 1e-12, {}
  'ezsurf (sin (x) * y)',                           @(X, Y, Z, k) Z - sin (X) .* Y,          1e-12, {}
  'ezmesh (cos (x) * sin (y), [0 1])',              @(X, Y, Z, k) Z - cos (X) .* sin (Y),    1e-12, {}
  'ezcontour (x * exp (-x^2 - y^2))',               @(X, Y, Z, k) X .* exp (-X.^2 - Y.^2) - Z, 0.02, {}
  'fplot (piecewise (0 <= x <= 1, x, 1 < x <= 2, 2 - x), [-1 3])', @(X, Y, Z, k) Y - min (X, 2 - X), 1e-12, {}
  % Octave's own plots of sym arrays of numbers, as their doubles
  'plot ([0 1 2], subs (x^2, x, [0 1 2]))',         @(X, Y, Z, k) Y - X.^2,                  0,     {}
  'plot (sym ([0 1 2]), 2*sym ([0 1 2]) + 1, ''r'')', @(X, Y, Z, k) Y - (2*X + 1),           0,     {'color'}
  'plot3 (sym ([0 1]), [0 2], sym ([1 3]))',        @(X, Y, Z, k) abs (Y - 2*X) + abs (Z - (2*X + 1)), 0, {}
  'semilogy (1:3, sym (10).^(1:3))',                @(X, Y, Z, k) Y - 10.^X,                 1e-12, {}
  'line ([0 1], sym ([1 3]))',                      @(X, Y, Z, k) Y - (2*X + 1),             0,     {}
};
for c = 1:rows (cases)
  [statement, residual, tolerance, shown] = cases{c, :};
  clf ();
  h = eval (statement);
  ax = gca ();
  parts = {};
  for k = 1:numel (h)
    [X, Y, Z] = drawn_data (h(k));
    r = residual (X, Y, Z, k);
    finite = isfinite (r);
    worst = max ([0, abs(r(finite))(:)']);
    if (worst > tolerance)
      parts{end + 1} = sprintf ('residual %g', worst);
    end
    parts{end + 1} = sprintf ('x %.4g..%.4g', min (X(isfinite (Y))), max (X(isfinite (Y))));
    if (any (isnan (Y(:))) && strcmp (get (h(k), 'type'), 'line'))
      parts{end + 1} = sprintf ('%d NaN', sum (isnan (Y)));
    end
  end
  for property = shown
    value = get (h(1), property{1});
    if (! ischar (value))
      value = mat2str (value, 4);
    end
    parts{end + 1} = sprintf ('%s %s', property{1}, value);
  end
  marks = numel (findobj (ax, 'type', 'line', 'linestyle', '--')) - numel (findobj (h, 'linestyle', '--'));
  if (marks > 0)
    parts{end + 1} = sprintf ('%d pole marks', marks);
  end
  if (! strcmp (get (h(1), 'type'), 'hggroup') && ! isempty (findobj (ax, 'type', 'hggroup')))
    parts{end + 1} = 'contours below';
  end
  if (! isempty (get (get (ax, 'title'), 'string')))
    parts{end + 1} = sprintf ('title ''%s''', get (get (ax, 'title'), 'string'));
  end
  print ('-dpng', '-S400,300', png);
  [width, height] = png_size (png);
  parts{end + 1} = sprintf ('PNG %dx%d', width, height);
  printf ('%s: %d %s, %s\n', statement, numel (h), get (h(1), 'type'), strjoin (parts, ', '));
  delete (png);
end

% without a sym argument, Octave's own fplot draws
clf ();
fplot (@(z) z.^2, [0 1]);
printf ('fplot (@(z) z.^2, [0 1]): %d line\n', numel (findobj (gca (), 'type', 'line')));

% what a sym array of numbers sets is doubles
clf ();
h = plot (1:3, sym ([1 2 3]));
set (h, 'YData', sym ([3 2 1]) / 2);
printf ('set (h, ''YData'', sym ([3 2 1]) / 2): %s %s\n', class (get (h, 'ydata')), mat2str (get (h, 'ydata')));

% what the plots refuse, by name
for statement = {'fplot (x*y)', 'fsurf (x, y)', 'fplot3 (x, y)', 'fplot (sin (x), [1 0])', ...
                 'fsurf (x*y, [0 1 2])', 'fimplicit3 (x, [0 1 2 3])', 'fplot (x, ''MeshDensity'', 1)', 'fplot (x, 3, 4)', ...
                 'fcontour ([x y])', 'fplot (x, ''Color'')', 'plot ([1 2], [sym(1) x])', ...
                 'set (h, ''YData'', [y 1 2])'}
  try
    eval ([statement{1} ';']);
    printf ('%s: drew\n', statement{1});
  catch err
    printf ('%s: %s\n', statement{1}, err.message);
  end
end
close all
