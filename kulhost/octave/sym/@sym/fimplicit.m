## -- fimplicit (F)
## -- fimplicit (F, [MIN MAX])
## -- fimplicit (F, [XMIN XMAX YMIN YMAX])
## -- fimplicit (..., LINESPEC, NAME, VALUE, ...)
## -- fimplicit (AX, ...)
## -- H = fimplicit (...)
## The curve F(x, y) = 0 of a sym expression or symbolic function, or the
## points where an equation holds (LHS - RHS = 0), over [-5 5] x [-5 5],
## variables in symvar order. 'MeshDensity' (151) points a side; the LineSpec
## and other pairs go to contour. H is the contour handle.
##
##     syms x y
##     fimplicit (x^2 + y^2 == 9)
##     fimplicit (y^2 - x^3 + x)

function h = fimplicit (varargin)
  handles = sym_plot ("fimplicit", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
