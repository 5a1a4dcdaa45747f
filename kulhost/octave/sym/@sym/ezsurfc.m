## -- ezsurfc (F)
## -- ezsurfc (F, [MIN MAX])
## -- ezsurfc (F, [XMIN XMAX YMIN YMAX])
## -- ezsurfc (X, Y, Z)
## -- ezsurfc (..., NAME, VALUE, ...)
## -- H = ezsurfc (...)
## ezsurf with contour lines below the surface (surfc): over [-2*pi 2*pi] x
## [-2*pi 2*pi] by default, 60 points a side ('MeshDensity'), the expression
## as the title.
##
##     syms x y
##     ezsurfc (x * exp (-x^2 - y^2), [-2 2])

function h = ezsurfc (varargin)
  handles = sym_plot ("ezsurfc", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
