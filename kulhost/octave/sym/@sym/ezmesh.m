## -- ezmesh (F)
## -- ezmesh (F, [MIN MAX])
## -- ezmesh (F, [XMIN XMAX YMIN YMAX])
## -- ezmesh (X, Y, Z)
## -- ezmesh (X, Y, Z, [UMIN UMAX VMIN VMAX])
## -- ezmesh (..., NAME, VALUE, ...)
## -- H = ezmesh (...)
## The older form of fmesh, over [-2*pi 2*pi] x [-2*pi 2*pi] by default, 60
## points a side ('MeshDensity'), with the expression as the title and the
## variables as axis labels.
##
##     syms x y
##     ezmesh (cos (x) * sin (y))

function h = ezmesh (varargin)
  handles = sym_plot ("ezmesh", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
