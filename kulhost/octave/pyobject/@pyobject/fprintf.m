## -*- texinfo -*-
## @deftypefn {} {} fprintf (@var{fid}, @var{template}, @dots{})
## Octave's fprintf, with each Python object among the arguments as
## @code{str(obj)}.
## @end deftypefn
function varargout = fprintf (varargin)
  [varargout{1:nargout}] = builtin ('fprintf', __kulsympy_texts__ (varargin){:});
end
