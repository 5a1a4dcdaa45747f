## -- ezplot (F)
## -- ezplot (F, [A B])
## -- ezplot (F, [XMIN XMAX YMIN YMAX])
## -- ezplot (X, Y)
## -- ezplot (X, Y, [T0 T1])
## -- ezplot (..., LINESPEC, NAME, VALUE, ...)
## -- H = ezplot (...)
## The older form of fplot and fimplicit, with the expression as the title:
## F of one variable is a curve over [-2*pi 2*pi]; F of two variables, or an
## equation, the implicit curve F = 0 over [-2*pi 2*pi] x [-2*pi 2*pi]; X and
## Y the parametric curve, t in [0 2*pi].
##
##     syms x y t
##     ezplot (sin (x) / x)
##     ezplot (x^2 + y^2 == 4)
##     ezplot (cos (t), sin (2*t))

function h = ezplot (varargin)
  handles = sym_plot ("ezplot", varargin{:});
  if (nargout > 0)
    h = handles;
  endif
endfunction
