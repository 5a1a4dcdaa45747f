## -- fplot3 (X, Y, Z)
## -- fplot3 (X, Y, Z, [T0 T1])
## -- fplot3 (..., LINESPEC, NAME, VALUE, ...)
## -- fplot3 (AX, ...)
## -- H = fplot3 (...)
## Plot of the 3-D curve X(t), Y(t), Z(t) of sym expressions or symbolic
## functions of one variable, t in [-5 5] (or [T0 T1]), with points added
## where the curve bends. 'MeshDensity' (23) is the number of first points;
## the LineSpec and other pairs go to plot3. H is the line handle.
##
##     syms t
##     fplot3 (cos (t), sin (t), t, [0 4*pi])

function h = fplot3 (varargin)
  handles = sym_plot ("fplot3", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
