## -- fsurf (F)
## -- fsurf (F, [MIN MAX])
## -- fsurf (F, [XMIN XMAX YMIN YMAX])
## -- fsurf (X, Y, Z)
## -- fsurf (X, Y, Z, [UMIN UMAX VMIN VMAX])
## -- fsurf (..., NAME, VALUE, ...)
## -- fsurf (AX, ...)
## -- H = fsurf (...)
## Surface z = F(x, y) of a sym expression or symbolic function over
## [-5 5] x [-5 5], the first variable of symvar (a symbolic function: its
## first argument) along the x axis; three of them draw the parametric surface
## X(u, v), Y(u, v), Z(u, v). 'MeshDensity' (35) points a side;
## 'ShowContours', 'on' adds contours below (surfc); the other pairs go to
## surf. H is the surface handle.
##
##     syms x y u v
##     fsurf (sin (x) * cos (y))
##     fsurf (cos (u) * cos (v), sin (u) * cos (v), sin (v), [0 2*pi -pi/2 pi/2])

function h = fsurf (varargin)
  handles = sym_plot ("fsurf", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
