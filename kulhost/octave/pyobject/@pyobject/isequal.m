## -*- texinfo -*-
## @deftypefn {} {@var{t} =} isequal (@var{x}, @var{y}, @dots{})
## True when Python's @code{==} holds for @var{x} and each further argument.
## @end deftypefn
function t = isequal (x, varargin)
  t = true;
  for k = 1:numel (varargin)
    t = t && (x == varargin{k});
  end
end
