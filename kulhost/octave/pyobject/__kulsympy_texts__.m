## -*- texinfo -*-
## @deftypefn {} {@var{args} =} __kulsympy_texts__ (@var{args})
## The cell @var{args} with each Python object in it as @code{str(obj)}.
## @end deftypefn
function args = __kulsympy_texts__ (args)
  for k = 1:numel (args)
    if (isa (args{k}, 'pyobject'))
      args{k} = char (args{k});
    end
  end
end
