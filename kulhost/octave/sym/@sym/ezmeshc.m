## -- ezmeshc (F)
## -- ezmeshc (F, [MIN MAX])
## -- ezmeshc (F, [XMIN XMAX YMIN YMAX])
## -- ezmeshc (X, Y, Z)
## -- ezmeshc (..., NAME, VALUE, ...)
## -- H = ezmeshc (...)
## ezmesh with contour lines below the mesh (meshc): over [-2*pi 2*pi] x
## [-2*pi 2*pi] by default, 60 points a side ('MeshDensity'), the expression
## as the title.
##
##     syms x y
##     ezmeshc (cos (x) * sin (y))

function h = ezmeshc (varargin)
  handles = sym_plot ("ezmeshc", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
