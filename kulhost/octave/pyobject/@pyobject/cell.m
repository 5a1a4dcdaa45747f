## -*- texinfo -*-
## @deftypefn {} {@var{c} =} cell (@var{obj})
## A cell row of the items of the Python iterable @var{obj}.
## @end deftypefn
function c = cell (obj)
  c = __kulsympy__ ('cell', obj);
end
