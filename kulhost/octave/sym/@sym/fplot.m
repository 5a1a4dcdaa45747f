## -- fplot (F)
## -- fplot (F, [A B])
## -- fplot (X, Y)
## -- fplot (X, Y, [T0 T1])
## -- fplot (..., LINESPEC, NAME, VALUE, ...)
## -- fplot (AX, ...)
## -- H = fplot (...)
## Plot of a sym expression or symbolic function of one variable over
## [-5 5] (or [A B]); a vector of them draws one curve each. Two of them
## draw the parametric curve X(t), Y(t), t in [-5 5]. Points are added where
## the curve bends; where it goes through a pole the curve breaks and a dashed
## line marks the pole ('ShowPoles', 'off' leaves the mark out).
## 'MeshDensity' (23) is the number of first points; the LineSpec and other
## pairs go to plot. H is the line handles.
##
##     syms x t
##     fplot (sin (x)^2)
##     fplot ([sin(x), cos(x)], [0 2*pi], '--')
##     fplot (cos (t), sin (t))

function h = fplot (varargin)
  handles = sym_plot ("fplot", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
