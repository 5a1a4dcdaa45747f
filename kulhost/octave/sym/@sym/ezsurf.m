## -- ezsurf (F)
## -- ezsurf (F, [MIN MAX])
## -- ezsurf (F, [XMIN XMAX YMIN YMAX])
## -- ezsurf (X, Y, Z)
## -- ezsurf (X, Y, Z, [UMIN UMAX VMIN VMAX])
## -- ezsurf (..., NAME, VALUE, ...)
## -- H = ezsurf (...)
## The older form of fsurf, over [-2*pi 2*pi] x [-2*pi 2*pi] by default, 60
## points a side ('MeshDensity'), with the expression as the title and the
## variables as axis labels.
##
##     syms x y
##     ezsurf (sin (x) * y)

function h = ezsurf (varargin)
  handles = sym_plot ("ezsurf", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
