## -*- texinfo -*-
## @deftypefn {} {@var{s} =} num2str (@var{obj})
## @code{str(obj)} of a Python object.
## @end deftypefn
function s = num2str (obj, varargin)
  s = char (obj);
end
