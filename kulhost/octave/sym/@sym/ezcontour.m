## -- ezcontour (F)
## -- ezcontour (F, [MIN MAX])
## -- ezcontour (F, [XMIN XMAX YMIN YMAX])
## -- ezcontour (..., LINESPEC, NAME, VALUE, ...)
## -- H = ezcontour (...)
## The older form of fcontour, over [-2*pi 2*pi] x [-2*pi 2*pi] by default,
## 60 points a side ('MeshDensity'), with the expression as the title and the
## variables as axis labels.
##
##     syms x y
##     ezcontour (x * exp (-x^2 - y^2))

function h = ezcontour (varargin)
  handles = sym_plot ("ezcontour", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
