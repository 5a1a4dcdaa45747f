## -- ezplot3 (X, Y, Z)
## -- ezplot3 (X, Y, Z, [T0 T1])
## -- ezplot3 (..., LINESPEC, NAME, VALUE, ...)
## -- H = ezplot3 (...)
## The older form of fplot3: the 3-D curve X(t), Y(t), Z(t), t in [0 2*pi]
## by default, with the expressions as the title.
##
##     syms t
##     ezplot3 (cos (t), sin (t), t)

function h = ezplot3 (varargin)
  handles = sym_plot ("ezplot3", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
