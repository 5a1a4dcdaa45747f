## -- fcontour (F)
## -- fcontour (F, [MIN MAX])
## -- fcontour (F, [XMIN XMAX YMIN YMAX])
## -- fcontour (..., LINESPEC, NAME, VALUE, ...)
## -- fcontour (AX, ...)
## -- H = fcontour (...)
## Contour lines of the sym expression or symbolic function F(x, y) over
## [-5 5] x [-5 5], variables in symvar order. 'LevelList' gives the levels,
## 'Fill', 'on' fills between them (contourf), 'MeshDensity' (71) points a
## side; the LineSpec and other pairs go to contour. H is the contour handle.
##
##     syms x y
##     fcontour (x^2 + y^2, 'LevelList', [1 4 9])

function h = fcontour (varargin)
  handles = sym_plot ("fcontour", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
