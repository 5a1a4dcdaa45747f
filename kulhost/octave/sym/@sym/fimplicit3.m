## -- fimplicit3 (F)
## -- fimplicit3 (F, [MIN MAX])
## -- fimplicit3 (F, [XMIN XMAX YMIN YMAX ZMIN ZMAX])
## -- fimplicit3 (..., NAME, VALUE, ...)
## -- fimplicit3 (AX, ...)
## -- H = fimplicit3 (...)
## The surface F(x, y, z) = 0 of a sym expression or symbolic function, or
## where an equation holds (LHS - RHS = 0), over [-5 5] in each variable,
## variables in symvar order, coloured by height. 'MeshDensity' (35) points a
## side; the other pairs go to patch. H is the patch handle.
##
##     syms x y z
##     fimplicit3 (x^2 + y^2 + z^2 == 9)

function h = fimplicit3 (varargin)
  handles = sym_plot ("fimplicit3", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
