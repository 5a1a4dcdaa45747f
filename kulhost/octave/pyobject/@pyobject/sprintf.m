## -*- texinfo -*-
## @deftypefn {} {@var{s} =} sprintf (@var{template}, @dots{})
## Octave's sprintf, with each Python object among the arguments as
## @code{str(obj)}.
## @end deftypefn
function s = sprintf (varargin)
  s = builtin ('sprintf', __kulsympy_texts__ (varargin){:});
end
