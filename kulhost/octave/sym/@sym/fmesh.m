## -- fmesh (F)
## -- fmesh (F, [MIN MAX])
## -- fmesh (F, [XMIN XMAX YMIN YMAX])
## -- fmesh (X, Y, Z)
## -- fmesh (X, Y, Z, [UMIN UMAX VMIN VMAX])
## -- fmesh (..., NAME, VALUE, ...)
## -- fmesh (AX, ...)
## -- H = fmesh (...)
## Mesh of z = F(x, y) of a sym expression or symbolic function over
## [-5 5] x [-5 5], or of the parametric surface X(u, v), Y(u, v), Z(u, v),
## as fsurf draws it but by mesh: variables in symvar order, 'MeshDensity'
## (35) points a side, 'ShowContours', 'on' adds contours below (meshc), the
## other pairs passed to mesh. H is its handle.
##
##     syms x y
##     fmesh (x^2 - y^2, [-2 2])

function h = fmesh (varargin)
  handles = sym_plot ("fmesh", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
